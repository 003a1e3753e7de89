// Program run, voltage scan and hotkeys through the real main window, on virtual time.
#include "mainformfixture.h"

#include "sequencing/dlgfastkey.h"
#include "sequencing/testlistgrid.h"
#include "widgets/analogoutput.h"
#include "widgets/knob.h"
#include "widgets/sevensegmentdisplay.h"

#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Formats each link call as "text@ms", with the time measured from origin. Calls whose text starts
// with "Poll" are dropped, so the timer's polls do not show up in the expected lists.
QStringList sentWithTimes(const RecordingLink& link, qint64 origin)
{
    QStringList out;
    for (const RecordingLink::Call& call : link.calls())
        if (!call.text.startsWith("Poll"))
            out << QString("%1@%2").arg(call.text).arg(call.atMs - origin);
    return out;
}

} // namespace

class TestRuns : public QObject
{
    Q_OBJECT
private slots:
    // The choice Custom with a count of 3 runs the two-step list three times. The steps wait 2.5 s
    // and 1 s, so a pass lasts 3500 ms. Passes start at 0, 3500 and 7000, and each second step
    // goes out 2500 ms after its first.
    void customProgramRunsThreePasses()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.ProgramLists[0] = {ProgramStep{5, 1, 2.5, 0}, ProgramStep{7, 0.5, 1, 0}};
        form.TeThemePageControl->setCurrentIndex(1);
        form.runTimesItems[2]->click();
        form.TeThemeSpinEdit->setValue(3);
        form.TeThemeSpeedButton5->click();
        QVERIFY(form.RunPanelOpen);
        QVERIFY(!form.TeThemePageControl->isEnabled());
        QVERIFY(!form.TeThemePageControl1->isEnabled());
        QCOMPARE(form.PanelProgram.allStepsValue->text(), QString("2"));
        f.link.clear();
        const qint64 origin = f.clock.elapsedMs();
        form.PanelProgram.run->click();
        // 12000 ms takes in the last send at 9500 and that step's 1 s delay, which ends at 10500.
        f.clock.advance(12000);
        QCOMPARE(sentWithTimes(f.link, origin),
                 (QStringList{"SetVoltageCurrentText(5,1)@0", "SetVoltageCurrentText(7,0.5)@2500",
                              "SetVoltageCurrentText(5,1)@3500", "SetVoltageCurrentText(7,0.5)@6000",
                              "SetVoltageCurrentText(5,1)@7000", "SetVoltageCurrentText(7,0.5)@9500"}));
        QVERIFY(form.PanelProgram.finished->isVisible());
        QCOMPARE(form.StaticText56->text(), QString("1"));
        QCOMPARE(form.channels[0].presetVoltage->value(), 7.0);
        QCOMPARE(form.channels[0].knobCurrent->position(), 0.5);
        // Ordinary replies do not give the controls back while the panel is open.
        f.reply("66:0.1,0.2,0.3");
        QVERIFY(!form.TeThemePageControl1->isEnabled());
        form.PanelProgram.stop->click();
        QVERIFY(!form.RunPanelOpen);
        QVERIFY(form.TeThemePageControl->isEnabled());
        QVERIFY(form.TeThemePageControl1->isEnabled());
        QCOMPARE(form.RunTimesMode, quint8(2));
        QCOMPARE(form.RunTimesCount, 2);  // the count at the moment "Custom" was chosen
    }

    // With channel 1's program list empty, the run button opens no panel.
    void emptyProgramDoesNotOpen()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.TeThemeSpeedButton5->click();
        QVERIFY(!form.RunPanelOpen);
        QVERIFY(!form.PanelProgram.frame->isVisible());
    }

    // A scan from 0 to 10 in steps of 3 gives 0, 3 and 6, and the end value of 10 is added as the
    // last point, 4 in all. The 0.3 s delay is raised to 1 s when the panel opens, yet the entry
    // still shows 0.3, so the points go out 1000 ms apart.
    void scanSweepsTheSelectedChannel()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.TeThemePageControl1->setCurrentIndex(1);
        form.iAnalogOutputStart->setText("0");
        form.iAnalogOutputEnd->setText("10");
        form.iAnalogOutputStep->setText("3");
        form.iAnalogOutputtime->setText("0.3");
        QCOMPARE(form.ScanSettings[1].ScanStop, 10.0);
        form.TeThemeSpeedButton4->click();
        QVERIFY(form.PanelScan.frame->isVisible());
        QCOMPARE(form.PanelScan.allStepsValue->text(), QString("4"));
        QCOMPARE(form.ScanSettings[1].ScanDelay, 1.0);
        QCOMPARE(form.iAnalogOutputtime->text(), QString("0.3"));
        f.link.clear();
        const qint64 origin = f.clock.elapsedMs();
        form.PanelScan.run->click();
        f.clock.advance(4500);
        QCOMPARE(sentWithTimes(f.link, origin),
                 (QStringList{"SetVoltageText(0)@0", "SetVoltageText(3)@1000",
                              "SetVoltageText(6)@2000", "SetVoltageText(10)@3000"}));
        QVERIFY(form.PanelScan.finished->isVisible());
        QCOMPARE(form.channels[1].knobVoltage->position(), 10.0);
        form.PanelScan.stop->click();
        QVERIFY(!form.RunPanelOpen);
    }

    void scanEntryIsBoundedByTheChannelMaximum()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        // Channel 1's maximum is 30 V, so 50 is cut to 30 in both the entry and ScanSettings[0].
        form.iAnalogOutputStart->setText("50");
        QCOMPARE(form.iAnalogOutputStart->text(), QString("30"));
        QCOMPARE(form.ScanSettings[0].ScanStart, 30.0);
    }

    // A typed delay no timer can hold: the operator is told which value and where, nothing is
    // sent, and the program goes on (before, the throw left the slot and ended the program).
    void aScanDelayNoTimerCanHoldIsReported()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.iAnalogOutputEnd->setText("10");
        form.iAnalogOutputStep->setText("3");
        // 3000000 s is 3000000000 ms, more than the 2147483647 ms that an int millisecond timer
        // can hold.
        form.iAnalogOutputtime->setText("3000000");
        form.TeThemeSpeedButton4->click();
        QVERIFY(form.PanelScan.frame->isVisible());
        f.link.clear();
        form.PanelScan.run->click();
        f.clock.advance(5000);
        QVERIFY(f.link.callTexts().filter("SetVoltage").isEmpty());
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors[0].contains("3000000 s of point 1 of the voltage scan of channel 1"),
                 qPrintable(f.errors[0]));
        QVERIFY(form.PanelScan.run->isVisible());
        QVERIFY(!form.PanelScan.run->isChecked());
    }

    // 0 to 30 in steps of 0.000001 gives 30 / 0.000001 + 1 = 30000001 points. The scan is refused
    // with an error before the panel opens.
    void aScanOfBillionsOfPointsDoesNotOpen()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.iAnalogOutputEnd->setText("30");
        form.iAnalogOutputStep->setText("0.000001");
        form.TeThemeSpeedButton4->click();
        QVERIFY(!form.PanelScan.frame->isVisible());
        QVERIFY(!form.RunPanelOpen);
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors[0].contains("30000001 points"), qPrintable(f.errors[0]));
    }

    // Values written into the scan entries read back as the same values when the entries are
    // refilled (a channel switch, a parameter file, the channel reply).
    void scanEntriesRoundTrip_data()
    {
        QTest::addColumn<double>("value");
        // The values run from very small numbers, which general number formatting would show with
        // an exponent, up to 29.999999, just under the 30 V maximum.
        for (const double v : {0.000001, 0.00005, 0.0001, 0.001, 0.1, 1.5, 29.999999})
            QTest::newRow(qPrintable(QString::number(v, 'g', 10))) << v;
    }

    void scanEntriesRoundTrip()
    {
        QFETCH(double, value);
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.ScanSettings[1] = ScanSetting{value, value, value, value};
        // Changing to channel 2 refills the entries from ScanSettings[1] and reads them back, so
        // every field must survive the text round trip, and none may be written in exponent form.
        form.TeThemePageControl1->setCurrentIndex(1);
        QCOMPARE(form.ScanSettings[1].ScanStart, value);
        QCOMPARE(form.ScanSettings[1].ScanStop, value);
        QCOMPARE(form.ScanSettings[1].ScanStep, value);
        QCOMPARE(form.ScanSettings[1].ScanDelay, value);
        QVERIFY(!form.iAnalogOutputStart->text().contains(u'E'));
    }

    void hotkeyEditAndApply()
    {
        MainFormFixture f;
        // The dialog is accepted with 12 V and 1.5 A entered, without being shown.
        f.execFastKeyDialog = [](TFormFastKey& dialog) {
            dialog.findChild<AnalogOutput*>("iAnalogOutput1")->setValue(12);
            dialog.findChild<AnalogOutput*>("iAnalogOutput2")->setValue(1.5);
            return int(QDialog::Accepted);
        };
        TFormmain& form = f.startConnected();
        QToolButton* key = form.tbFastKey[4];
        // A right click records which hotkey was pressed, and the menu item then edits that key.
        // Its caption shows both values with three decimals.
        QTest::mouseClick(key, Qt::RightButton);
        QCOMPARE(form.FastKeySender, key);
        form.MenuItemFastKey->trigger();
        QCOMPARE(form.FastKeys[4].Voltage, 12.0);
        QCOMPARE(form.FastKeys[4].Current, 1.5);
        QCOMPARE(key->text(), QString("12.000/1.500"));
        f.link.clear();
        form.TeThemePageControl1->setCurrentIndex(2);
        // A left click with channel 3 selected selects that channel on the supply first, then
        // sends the key's pair.
        QTest::mouseClick(key, Qt::LeftButton);
        QCOMPARE(f.link.callTexts(),
                 (QStringList{"SelectChannel(3)", "SetVoltageCurrentText(12,1.5)"}));
        // Channel 3 stops at its 5 V maximum; the pair goes out unchanged.
        QCOMPARE(form.channels[2].knobVoltage->position(), 5.0);
    }

    // The grid shows one row more than the list has steps. Editing the cell at row 1, column 1
    // changes that step's voltage, and changing channel writes the grid back into channel 1's list
    // before the grid shows channel 2's list.
    void channelChangeStoresTheGridOfTheChannelLeft()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.ProgramLists[0] = {ProgramStep{5, 1, 2, 0}};
        form.TeThemePageControl->setCurrentIndex(1);
        QCOMPARE(form.TeThemeStringGridList->rowCount(), 2);
        form.TeThemeStringGridList->item(1, 1)->setText("6.5");
        form.TeThemePageControl1->setCurrentIndex(1);
        QCOMPARE(form.ProgramLists[0][0].Voltage, 6.5);
        QCOMPARE(form.TeThemeStringGridList->rowCount(), 1);  // channel 2's empty list
    }
};

QTEST_MAIN(TestRuns)
#include "tst_runs.moc"

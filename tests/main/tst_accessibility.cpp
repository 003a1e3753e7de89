// What a screen reader hears from the main window and the dialogs, read through Qt's own
// accessibility interfaces.
#include "mainformfixture.h"

#include "results/dlggongdatabase.h"
#include "results/resultstore.h"
#include "widgets/analogoutput.h"
#include "widgets/knob.h"
#include "widgets/sevensegmentdisplay.h"
#include "widgets/verdictstyle.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QToolButton>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// One entry per ValueChanged event, holding the object and its new value text; init() empties it
// before each test.
QList<QPair<QObject*, QString>> g_valueChanges;

// Installed as the update handler in initTestCase(); events of any other type are dropped, and the
// cast relies on the type check before it.
void recordValueChange(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::ValueChanged)
        g_valueChanges.append(
            {event->object(), static_cast<QAccessibleValueChangeEvent*>(event)->value().toString()});
}

// A placeholder instead of an empty name, so a widget without an interface fails its comparison
// with a readable value.
QString nameOf(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The label a reader announces with the object: on Linux a combo box's name is its text, and
// its label comes through the label relation.
QString labelOf(QObject* object)
{
    // Each relation pairs an interface with its relation kind; the first label's name is taken,
    // and an empty string means no label.
    const auto relations =
        QAccessible::queryAccessibleInterface(object)->relations(QAccessible::Label);
    return relations.isEmpty() ? QString() : relations.first().first->text(QAccessible::Name);
}

// The value as a reader speaks it, such as "12.003 V" for a readout.
QString valueOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Value);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests; without an active platform accessibility, the change events
    // would not reach recordValueChange.
    void initTestCase()
    {
        // The offscreen platform attaches no screen reader; switching its accessibility on lets
        // the change notices through to the handler, as they would reach a reader.
        QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        QAccessible::installUpdateHandler(&recordValueChange);
        QVERIFY(QAccessible::isActive());
    }

    // Each test then sees only the events its own fixture caused.
    void init() { g_valueChanges.clear(); }

    // The rows show the replies below: line one of "67:" carries the three voltages and line two
    // the three currents, so channel 3 current is 0.3, shown as "0.300 A". "14:12.5" sets channel
    // 1's voltage set-point, which the readout shows with three decimals and the knob with two;
    // the switch and the lamp have no value.
    void instrumentsSayWhatTheyAreAndTheirValue_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("measured voltage") << "iSevenSegmentAnalogVoltage_1"
                                          << "Channel 1 measured voltage" << "12.003 V";
        QTest::newRow("measured current") << "iSevenSegmentAnalogCurrent_3"
                                          << "Channel 3 measured current" << "0.300 A";
        QTest::newRow("summary voltage") << "CH2_Voltage" << "Channel 2 voltage" << "5.000 V";
        QTest::newRow("set-point readout") << "iSevenSegmentAnalogPresetV_1"
                                           << "Channel 1 voltage set-point readout" << "12.500 V";
        QTest::newRow("voltage knob") << "iKnobVoltage_1" << "Channel 1 voltage set-point"
                                      << "12.50 V";
        QTest::newRow("current knob") << "iKnobCurrent_2" << "Channel 2 current set-point"
                                      << "0.00 A";
        QTest::newRow("output switch") << "iSwitchToggleRun" << "Output switch" << "";
        QTest::newRow("transmit lamp") << "iLedRectangleTx" << "Transmit indicator" << "";
    }

    void instrumentsSayWhatTheyAreAndTheirValue()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(QString, value);
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        // The measurement reply comes before the set-point reply, so both kinds of widget have
        // values when they are read.
        f.reply("67:12.003,5,1.5\n0.5,0.499,0.3");
        f.reply("14:12.5");
        auto* widget = form.findChild<QWidget*>(objectName);
        QVERIFY(widget);
        QCOMPARE(nameOf(widget), name);
        QCOMPARE(valueOf(widget), value);
    }

    // A reader following a readout hears each new value; a reply that leaves the shown digits
    // as they were is no change.
    void readoutsAnnounceTheirChanges()
    {
        // The second reply, 12.0031, shows as 12.003 again and raises no event; the third, 11.9,
        // shows as "11.900 V". Events from every other widget are filtered out by the object
        // comparison.
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        SevenSegmentDisplay* readout = form.channels[0].measuredVoltage;
        f.reply("67:12.003,5,1.5\n0.5,0.499,0.3");
        f.reply("67:12.0031,5,1.5\n0.5,0.499,0.3");
        f.reply("67:11.9,5,1.5\n0.5,0.499,0.3");
        QStringList heard;
        for (const auto& [object, value] : g_valueChanges)
            if (object == readout)
                heard << value;
        QCOMPARE(heard, QStringList({"12.003 V", "11.900 V"}));
    }

    // The expected names are the built-in English label texts beside each entry.
    void scanEntriesAreNamedAfterTheirLabels()
    {
        MainFormFixture f;
        TFormmain& form = f.start();
        QCOMPARE(nameOf(form.iAnalogOutputStart), QStringLiteral("StartValue"));
        QCOMPARE(nameOf(form.iAnalogOutputEnd), QStringLiteral("StopValue"));
        QCOMPARE(nameOf(form.iAnalogOutputStep), QStringLiteral("VoltageStep"));
        QCOMPARE(nameOf(form.iAnalogOutputtime), QStringLiteral("Delay"));
        QCOMPARE(nameOf(form.TeThemeEdit1), QStringLiteral("Current GoNG Recorder Name:"));
    }

    // The main window is only created, not shown; each dialog is shown before it is queried. Combo
    // boxes are checked through their label relation, the other entries through their own name.
    void dialogEntriesAreNamedAfterTheirLabels()
    {
        MainFormFixture f;
        f.create();
        TFormConfigSys& config = *f.configDialog;
        config.show();
        QCOMPARE(labelOf(config.findChild<QComboBox*>("TeThemeComboBoxRaudRate")),
                 QStringLiteral("BaudRate"));
        QCOMPARE(labelOf(config.findChild<QComboBox*>("TeThemeComboBoxComm")),
                 QStringLiteral("CommPort"));
        AnalogOutput* pageStep = config.voltageStepFields[1];
        QCOMPARE(nameOf(pageStep), QStringLiteral("Key--Page"));
        QCOMPARE(valueOf(pageStep), QStringLiteral("0.01 V"));
        // The text field inside takes the focus, so it carries the name too.
        QCOMPARE(nameOf(pageStep->findChild<QLineEdit*>()), QStringLiteral("Key--Page"));

        TFormFastKey& hotkey = *f.fastKeyDialog;
        hotkey.show();
        QCOMPARE(nameOf(hotkey.iAnalogOutput1), QStringLiteral("Voltage(V)"));
        QCOMPARE(nameOf(hotkey.iAnalogOutput2), QStringLiteral("Current(A)"));

        // The database browser is built on a store in the fixture's folder; its names are read
        // without showing it.
        ResultStore store(f.folder.path());
        TFormGoNGDatabase browser(f.form->loadSource(), store);
        QCOMPARE(nameOf(browser.DateTimePicker1), QStringLiteral("Date"));
        QCOMPARE(nameOf(browser.DateTimePicker2), QStringLiteral("Date To"));
        QCOMPARE(nameOf(browser.DateTimePicker3), QStringLiteral("Time"));
        QCOMPARE(nameOf(browser.DateTimePicker4), QStringLiteral("Time To"));
        QCOMPARE(nameOf(browser.TeThemeComboBox1), QStringLiteral("Name"));
    }

    // The verdict keeps green for pass and red for fail, readable at 4.5:1 in both.
    void verdictLabelReadsInBothStates()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        // One Go/NoGo step for channel 1; page 2 and speed button 8 start the run, and before any
        // measurement the label is in its fail state.
        form.GoNgLists[0] = {GoNgStep{5, 1.0, 0.5, 1, 0, 0}};
        form.TeThemePageControl->setCurrentIndex(2);
        form.TeThemeSpeedButton8->click();
        auto colours = [&] {
            const QPalette palette = form.StaticText64->palette();
            return std::pair(palette.color(QPalette::WindowText), palette.color(QPalette::Window));
        };
        auto [failText, failBack] = colours();
        // After this measurement the label shows language text 59, and the colours read next are
        // those of the pass state.
        f.reply("66:0.75,0.2,0.3");
        QCOMPARE(form.StaticText64->text(), f.text(59));
        auto [passText, passBack] = colours();
        QVERIFY(form.StaticText64->autoFillBackground());
        QVERIFY2(contrastRatio(failText, failBack) >= 4.5, qPrintable(failBack.name()));
        QVERIFY2(contrastRatio(passText, passBack) >= 4.5, qPrintable(passBack.name()));
        // Hue wraps at 360, so red is accepted at either end: up to 15 or from 345.
        const int failHue = failBack.toHsv().hue();
        QVERIFY2(failHue <= 15 || failHue >= 345, qPrintable(failBack.name()));
        QVERIFY2(passBack.toHsv().hue() >= 90 && passBack.toHsv().hue() <= 150,
                 qPrintable(passBack.name()));
    }
};

// A full GUI application, since the tests build widgets and query the platform integration.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

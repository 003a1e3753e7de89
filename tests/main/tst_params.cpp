// Parameter files through the main window: Save, Open, AllParam.Par at close and at start.
#include "mainformfixture.h"

#include "settings/configfile.h"
#include "settings/parameterfile.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QToolButton>

// Each slot builds its own MainFormFixture, so no state carries from one test to the next; files
// are written either into the fixture's folder or at the paths that programFile gives.
class TestParams : public QObject
{
    Q_OBJECT
private slots:
    // Nothing is edited between start and close, yet close must still write AllParam.Par; the size
    // is pinned at 344 bytes and the contents are not read.
    void closeWritesAllParamEvenUnchanged()
    {
        MainFormFixture f;
        f.start();
        QVERIFY(f.form->close());
        QFile file(programFile("AllParam.Par"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), qint64(344));
    }

    // The operator's answer is the row's value, and close() must return that same value: false
    // keeps the window open, true closes it without the file.
    void closeThatCannotSaveLetsTheOperatorChoose_data()
    {
        QTest::addColumn<bool>("closeAnyway");
        QTest::newRow("stay open") << false;
        QTest::newRow("close without saving") << true;
    }
    void closeThatCannotSaveLetsTheOperatorChoose()
    {
        QFETCH(bool, closeAnyway);
        MainFormFixture f;
        QStringList asked;
        // Records each message the form shows the operator and answers with the row's choice.
        f.confirmCloseUnsaved = [&](const QString& message) {
            asked << message;
            return closeAnyway;
        };
        // A folder in the way of the file makes the save fail.
        QVERIFY(QDir(f.folder.path()).mkdir("AllParam.Par"));
        f.start();
        QCOMPARE(f.form->close(), closeAnyway);
        // Exactly one question is asked, so a failed save is neither retried nor asked about
        // twice, and the message names the file that could not be written.
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("AllParam.Par"), qPrintable(asked[0]));
    }

    // Save and Open both resolve to the same path through the fixture's file choices, so clearing
    // the held data between them shows what the file alone brings back.
    void saveAndOpenRestoreTheState()
    {
        MainFormFixture f;
        const QString path = f.folder.filePath("bench.Par");
        f.saveFileChoice = path;
        f.openFileChoice = path;
        TFormmain& form = f.startConnected();
        form.FastKeys[3] = FastKey{12, 1.5};
        // The hotkey's caption is set along with its data because Open is checked to restore the
        // caption as well.
        form.tbFastKey[3]->setText("12/1.5");
        form.ScanSettings[0] = ScanSetting{1, 9, 0.5, 2};
        form.RunTimesMode = 2;
        form.RunTimesCount = 7;
        form.ProgramLists[1] = {ProgramStep{5, 1, 2.5, 0}};
        form.GoNgLists[2] = {GoNgStep{3, 0.6, 0.4, 1, 0.5, 1}};
        form.tbSaveClick();
        QVERIFY(QFile::exists(path));

        // Everything the checks below read from the file is cleared first; RunTimesCount is not
        // cleared and keeps the 7 set above.
        form.FastKeys = {};
        form.tbFastKey[3]->setText("0");
        form.ScanSettings = {};
        form.ProgramLists = {};
        form.GoNgLists = {};
        form.tbOpenClick();
        QCOMPARE(form.FastKeys[3].Voltage, 12.0);
        QCOMPARE(form.tbFastKey[3]->text(), QString("12/1.5"));
        // The scan setting was saved as {1, 9, 0.5, 2}, so its second field, ScanStop, must come
        // back as 9.
        QCOMPARE(form.ScanSettings[0].ScanStop, 9.0);
        QCOMPARE(form.RunTimesCount, 7);
        QCOMPARE(form.ProgramLists[1].size(), 1);
        QCOMPARE(form.ProgramLists[1][0].Delay, 2.5);
        QCOMPARE(form.GoNgLists[2].size(), 1);
        QCOMPARE(form.GoNgLists[2][0].Real, 0.0); // results never come from a file
        QCOMPARE(form.GoNgLists[2][0].Pass, quint8(0));
        QCOMPARE(form.iAnalogOutputEnd->text(), QString("9")); // shown for the selected channel
        QVERIFY(f.errors.isEmpty());
    }

    // Two bad files: one only 100 bytes long, which ends early, and one written by the real writer
    // with a GO/NG step that is refused on reading; index 1 of goNgLists is reported as channel 2
    // and its first step as step 1.
    void aBadFileKeepsWhatIsHeld_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named");
        QTest::newRow("ends early") << QByteArray(100, '\0') << "bad.Par";
        ParameterSet zeroDelay;
        zeroDelay.goNgLists[1] = {GoNgStep{1, 1, 0, 0.0001, 0, 0}};
        QTest::newRow("a delay of 0 ms")
            << writeParameterFile(zeroDelay) << "the Delay of step 1 of the GO/NG list of channel 2";
    }

    // The error must name both the file and the bad item, and nothing from the file may be
    // applied: the list and scan value set before Open remain, and GoNgLists[1] does not take the
    // file's step.
    void aBadFileKeepsWhatIsHeld()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        MainFormFixture f;
        const QString path = f.folder.filePath("bad.Par");
        writeTestFile(path, bytes);
        f.openFileChoice = path;
        TFormmain& form = f.startConnected();
        form.ProgramLists[0] = {ProgramStep{5, 1, 2, 0}};
        form.ScanSettings[0].ScanStop = 7;
        form.tbOpenClick();
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors[0].contains("bad.Par"), qPrintable(f.errors[0]));
        QVERIFY2(f.errors[0].contains(named), qPrintable(f.errors[0]));
        QCOMPARE(form.ProgramLists[0].size(), 1);
        QCOMPARE(form.ScanSettings[0].ScanStop, 7.0);
        QVERIFY(form.GoNgLists[1].isEmpty());
    }

    // The third row has no Config.dat at all and is expected to behave like a reload flag of 0.
    void reloadAtStartOnlyWhenConfigured_data()
    {
        QTest::addColumn<bool>("writeConfig");
        QTest::addColumn<quint8>("reload");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("reload set") << true << quint8(1) << true;
        QTest::newRow("reload clear") << true << quint8(0) << false;
        QTest::newRow("no Config.dat") << false << quint8(0) << false;
    }
    void reloadAtStartOnlyWhenConfigured()
    {
        QFETCH(bool, writeConfig);
        QFETCH(quint8, reload);
        QFETCH(bool, loaded);
        MainFormFixture f;
        ParameterSet set;
        set.programLists[0] = {ProgramStep{5, 1, 2, 0}};
        set.captions[0] = "5/1";
        // AllParam.Par is written in every row, so only the config decides whether it is loaded at
        // start.
        saveParameterFile(programFile("AllParam.Par"), set);
        if (writeConfig) {
            ConfigData config;
            config.reloadLastParam = reload;
            saveConfigFile(programFile("Config.dat"), config);
        }
        TFormmain& form = f.start();
        // When loaded, channel 1's program holds the one step and the first hotkey shows the saved
        // caption "5/1"; otherwise the list is empty and the key shows "0".
        QCOMPARE(form.ProgramLists[0].size(), loaded ? 1 : 0);
        QCOMPARE(form.tbFastKey[0]->text(), QString(loaded ? "5/1" : "0"));
    }
};

QTEST_MAIN(TestParams)
#include "tst_params.moc"

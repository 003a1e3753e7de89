// Runs the built voltaris-data tool the way the build does.

#include "settings/loadsource.h"
#include "settings/powertypes.h"

#include "platform/ansicodec.h"
#include "platform/atomicfile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// exitCode starts at -1, so a run that timed out never equals the 0 or 1 the tests expect.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Starts the tool at the path the build passes in VOLTARIS_DATA_TOOL and waits up to 60 s; on
// time-out it returns the empty Run. Standard output stays raw bytes because dumps are written
// back out as files. Standard error is decoded as UTF-8 for messages.
Run runTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VOLTARIS_DATA_TOOL), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

// Root of the source tree, passed in by the build; shipped data sources are read from its data
// folder.
const QString sourceDir = QStringLiteral(VOLTARIS_SOURCE_DIR);

} // namespace

class TestDataTool : public QObject
{
    Q_OBJECT
private slots:
    // Applies to this process only, where the readLanguageTexts calls without a code page are
    // made; the tool runs in a process of its own.
    void initTestCase() { Ansi::setCodePage(QStringLiteral("windows-1252")); }

    void shippedEnglishBuildsDumpsAndRebuildsIdentically()
    {
        QTemporaryDir dir;
        const QString source = sourceDir + QStringLiteral("/data/lang/English (United States).txt");
        const QString first = dir.filePath(QStringLiteral("first"));
        QCOMPARE(runTool({"lang-build", source, first}).exitCode, 0);

        // Read back in this process, so the texts can be compared with the built-in English below.
        const QStringList texts = readLanguageTexts(readWholeFile(first), first);
        QCOMPARE(texts.size(), 180);
        QCOMPARE(readWholeFile(first).left(2), QByteArray("\xb5\x00", 2));
        TLoadSource builtIn;
        builtIn.LoadBuiltInEnglish();
        QCOMPARE(texts, builtIn.Texts);

        // The dump goes to standard output as source text, which is saved and then built a second
        // time.
        const Run dump = runTool({"lang-dump", first});
        QCOMPARE(dump.exitCode, 0);
        writeFileAtomically(dir.filePath(QStringLiteral("dump.txt")), dump.out);
        const QString second = dir.filePath(QStringLiteral("second"));
        QCOMPARE(runTool({"lang-build", dir.filePath(QStringLiteral("dump.txt")), second}).exitCode,
                 0);
        // Equal bytes show that dumping and building again loses nothing from the shipped file.
        QCOMPARE(readWholeFile(second), readWholeFile(first));
    }

    // Every shipped language builds in its own code page and has every key English has.
    void shippedLanguagesBuildInTheirCodePages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("codePage");
        // The expected text of key 1 in that language.
        QTest::addColumn<QString>("config");
        QTest::newRow("German") << "German"
                                << "windows-1252" << QString::fromUtf8("Einstellungen");
        QTest::newRow("Chinese") << "Chinese (Simplified)"
                                 << "GBK" << QString::fromUtf8("设置");
    }

    void shippedLanguagesBuildInTheirCodePages()
    {
        QFETCH(QString, name);
        QFETCH(QString, codePage);
        QFETCH(QString, config);
        QTemporaryDir dir;
        const QString out = dir.filePath(name);
        // The option stands before the command and sets the code page the built file is written
        // in.
        const Run run = runTool(
            {"--codepage", codePage, "lang-build", sourceDir + "/data/lang/" + name + ".txt", out});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Read back in the same code page, since the file's bytes cannot be read as text without
        // it.
        const QStringList texts = readLanguageTexts(readWholeFile(out), out, codePage);
        TLoadSource english;
        english.LoadBuiltInEnglish();
        QCOMPARE(texts.size(), english.Texts.size());
        QCOMPARE(texts.at(1), config);
        // These keys hold no text in the built file.
        for (int key : {18, 19, 46, 102, 103, 104, 105, 106, 109, 110, 112, 145})
            QCOMPARE(texts.at(key), QString());
        // Emptiness must match English key by key. The failing key number goes into the message.
        for (int key = 0; key < texts.size(); ++key)
            QVERIFY2(texts.at(key).isEmpty() == english.Texts.at(key).isEmpty(),
                     qPrintable(QString::number(key)));
    }

    void shippedPowerTypesBuildAndDump()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("PowerType.dat"));
        QCOMPARE(
            runTool({"powertype-build", sourceDir + QStringLiteral("/data/PowerType.txt"), out})
                .exitCode,
            0);
        // Read back in this process with loadPowerTypes.
        const QList<TPowerType> types = loadPowerTypes(out);
        QCOMPARE(types.size(), 12); // the simulator's models and the real supplies' rows
        // Fields in order: the model name, six numbers, then one more number. Rows are checked by
        // position.
        QCOMPARE(types[0], (TPowerType{QStringLiteral("VLT3303"), {30, 3, 30, 3, 5, 3}, 3}));
        QCOMPARE(types[3], (TPowerType{QStringLiteral("DP832"), {30, 3, 30, 3, 5, 3}, 3}));
        QCOMPARE(types[2], (TPowerType{QStringLiteral("VLT6003"), {60, 3, 60, 3, 5, 3}, 2}));
        const Run dump = runTool({"powertype-dump", out});
        QCOMPARE(dump.exitCode, 0);
        // The dump writes one row per line, tab-separated, with the same seven numbers after the
        // name.
        QVERIFY(dump.out.contains("VLT3305\t30\t5\t30\t5\t5\t3\t3\n"));
    }

    void codePageOptionChangesTheBytes()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("zh.txt"));
        // A one-line source with key 0, written in UTF-8.
        writeFileAtomically(source, QString::fromUtf8("0\t电压\n").toUtf8());
        const QString out = dir.filePath(QStringLiteral("zh"));
        QCOMPARE(runTool({"--codepage", "GBK", "lang-build", source, out}).exitCode, 0);
        // Compared byte for byte with the hand-written expected file.
        QCOMPARE(readWholeFile(out), QByteArray("\x02\x00\x04\x00\xb5\xe7\xd1\xb9", 8));
        // Here the option follows the command. The dump comes back as UTF-8 text.
        const Run dump = runTool({"lang-dump", "--codepage", "GBK", out});
        QVERIFY(dump.out.contains(QString::fromUtf8("0\t电压\n").toUtf8()));
    }

    void errorsNameTheFileAndLineAndExitWith1_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("detail");
        // A leading @ names a file in the test's temporary folder; the test replaces it with the
        // full path before running.
        QTest::newRow("bad source line")
            << QStringList{"lang-build", "@bad.txt", "@out"} << "bad.txt, line 2: key 1 expected";
        QTest::newRow("lone surrogate escape")
            << QStringList{"lang-build", "@surrogate.txt", "@out"}
            << "surrogate.txt, line 3: \\uD800 is a UTF-16 high surrogate";
        // No --codepage is given, so the message names the tool's default, windows-1252.
        QTest::newRow("text the code page cannot hold")
            << QStringList{"lang-build", "@wide.txt", "@out"}
            << "key 1 (\"" + QString::fromUtf8("电压") +
                   "\") has characters that code page "
                   "windows-1252 cannot hold";
        QTest::newRow("missing input")
            << QStringList{"powertype-dump", "@missing"} << "Cannot open file";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command";
        QTest::newRow("unknown code page")
            << QStringList{"--codepage", "nope", "lang-dump", "@bad.txt"} << "\"nope\"";
    }

    void errorsNameTheFileAndLineAndExitWith1()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        // Key 1 is missing: the second line has key 2.
        writeFileAtomically(dir.filePath(QStringLiteral("bad.txt")), "0\ta\n2\tb\n");
        writeFileAtomically(dir.filePath(QStringLiteral("surrogate.txt")),
                            "# lone\n0\ta\n1\tb\\uD800c\n");
        // Key 1 holds characters that windows-1252 has no bytes for.
        writeFileAtomically(dir.filePath(QStringLiteral("wide.txt")),
                            QString::fromUtf8("0\ta\n1\t电压\n").toUtf8());
        for (QString& argument : arguments) {
            if (argument.startsWith(u'@'))
                argument = dir.filePath(argument.mid(1));
        }
        const Run run = runTool(arguments);
        // Each failure exits with 1, not just any non-zero code.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(detail), qPrintable(run.err));
        // A failed build leaves no output file, not even a partial one.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out"))));
    }
};

// Core application only; the tool runs as a separate process.
QTEST_GUILESS_MAIN(TestDataTool)
#include "tst_datatool.moc"

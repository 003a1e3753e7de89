/*
 * Checks how language texts are stored and found. The binary language file starts with a 16-bit
 * little-endian count one greater than its number of entries. Each entry is a 16-bit length and
 * that many bytes in the file's code page, and readLanguageTexts and writeLanguageTexts convert
 * between this and a list of texts. The editable source form, read by parseLanguageSource and
 * written by formatLanguageSource, holds one KEY<TAB>TEXT per line with escapes, quotes and
 * comments, and its errors give file and line. TLoadSource picks the language from CountryName.Txt
 * and the system language, loads the file of that name from the program folder and answers
 * GetText; cleanup resets the program folder after each test.
 */
#include "settings/loadsource.h"
#include "settings/textsources.h"

#include "platform/ansicodec.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/programfolder.h"

#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray u16(int v)
{
    // Low byte first: 258 gives 0x02, then 0x01.
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF);
}

// A language file by hand: count C, then entries of u16 length and the bytes, no trailing byte.
QByteArray languageFile(int count, const QList<QByteArray>& entries)
{
    // The count is written as given, not taken from the entries, so a test can build a file whose
    // count and entries disagree.
    QByteArray bytes = u16(count);
    for (const QByteArray& entry : entries)
        bytes += u16(int(entry.size())) + entry;
    return bytes;
}

QList<QByteArray> numberedEntries(int n)
{
    QList<QByteArray> entries;
    // An n of 0 gives no entries; otherwise the entries run from "T0" up to "T" followed by n-1.
    for (int i = 0; i < n; ++i)
        entries.append("T" + QByteArray::number(i));
    return entries;
}

} // namespace

class TestLoadSource : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Ansi::setCodePage(QStringLiteral("windows-1252")); }
    void cleanup() { setProgramFolder(QString()); }

    void fileWith154GivesKeys0To152()
    {
        // Count 154 with 153 entries gives keys 0 to 152, the last being T152.
        const QStringList texts =
            readLanguageTexts(languageFile(154, numberedEntries(153)), QStringLiteral("x"));
        QCOMPARE(texts.size(), 153);
        QCOMPARE(texts.first(), QStringLiteral("T0"));
        QCOMPARE(texts.last(), QStringLiteral("T152"));
    }

    // The whole 16-bit count counts: up to 256 that is what an 8-bit count reads, beyond it the
    // file may hold more than 255 entries.
    void entryCountIsCountMinusOne_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("1 gives none") << 1 << 0;
        QTest::newRow("256 gives 255") << 256 << 255;
        // Here the high byte matters: 258 is stored as 0x02, 0x01.
        QTest::newRow("258 gives 257") << 258 << 257;
        QTest::newRow("1000 gives 999") << 1000 << 999;
    }

    void entryCountIsCountMinusOne()
    {
        QFETCH(int, count);
        QFETCH(int, expected);
        const QStringList texts =
            readLanguageTexts(languageFile(count, numberedEntries(expected)), QStringLiteral("x"));
        QCOMPARE(texts.size(), expected);
        // Writing the texts gives back the same bytes, so the writer stores the number of texts
        // plus one.
        QCOMPARE(writeLanguageTexts(texts), languageFile(count, numberedEntries(expected)));
    }

    void countOfZeroNamesTheFile()
    {
        const QString message = errorOf([] {
            // A count of 0 cannot be one more than any number of entries. The message quotes the
            // name passed in, here just "German", not a path.
            readLanguageTexts(languageFile(0, numberedEntries(255)), QStringLiteral("German"));
        });
        QVERIFY2(message.contains(u"\"German\"") && message.contains(u"count of 0"),
                 qPrintable(message));
    }

    // Hand-made bytes of a Simplified Chinese file in code page 936: count 3, then "电压(V)" and
    // "通信中断".
    void chineseTextsInCodePage936()
    {
        // Two count bytes, then each text as two length bytes and its 7 or 8 bytes, giving 2 + 9 +
        // 10.
        const QByteArray bytes("\x03\x00"
                               "\x07\x00\xb5\xe7\xd1\xb9(V)"
                               "\x08\x00\xcd\xa8\xd0\xc5\xd6\xd0\xb6\xcf",
                               2 + 9 + 10);
        const QStringList texts{QString::fromUtf8("电压(V)"), QString::fromUtf8("通信中断")};
        // The code page is passed explicitly to both the writer and the reader.
        QCOMPARE(writeLanguageTexts(texts, QStringLiteral("GBK")), bytes);
        QCOMPARE(readLanguageTexts(bytes, QStringLiteral("x"), QStringLiteral("GBK")), texts);
    }

    void entriesKeepEmptyTextsBlanksAndAnsiCharacters()
    {
        // An empty entry, blanks at the end and a byte above 0x7F all survive. That byte is read
        // in windows-1252, set in initTestCase.
        const QStringList texts = readLanguageTexts(languageFile(4, {"", "Export To ",
                                                                     "20\xb0"
                                                                     "C"}),
                                                    QStringLiteral("x"));
        QCOMPARE(texts, (QStringList{"", "Export To ", QString::fromUtf8("20°C")}));
        QCOMPARE(writeLanguageTexts(texts), languageFile(4, {"", "Export To ",
                                                             "20\xb0"
                                                             "C"}));
    }

    void loadTextsReadsTheEnglishFileOfTheProgramFolder()
    {
        QTemporaryDir dir;
        setProgramFolder(dir.path());
        writeFileAtomically(dir.filePath(QStringLiteral("English (United States)")),
                            languageFile(3, {"Voltaris", "Config"}));
        TLoadSource source;
        // Found stays false with no CountryName.Txt, and the English file name is used.
        QVERIFY(!source.Found);
        source.LoadTexts();
        QCOMPARE(source.LanguageName, QStringLiteral("English (United States)"));
        QCOMPARE(source.TextFileName, QStringLiteral("English (United States)"));
        // Key 1 comes from the file, the second of its two entries.
        QCOMPARE(source.GetText(1), QStringLiteral("Config"));
    }

    void failedLoadLeavesTheTextsAndNamesTheFile()
    {
        QTemporaryDir dir;
        setProgramFolder(dir.path());
        TLoadSource source;
        source.Texts = QStringList{"kept"};
        const QString file = dir.filePath(QStringLiteral("English (United States)"));

        // A missing file throws a message naming the full path.
        QVERIFY(errorOf([&] {
                    source.LoadTexts();
                }).startsWith(QStringLiteral("Cannot open file \"%1\".").arg(file)));
        QCOMPARE(source.Texts, QStringList{"kept"});

        // Count 5 promises four entries, but after two of them a length of 9 is followed by only
        // three bytes.
        writeFileAtomically(file, languageFile(5, {"a", "b"}) + u16(9) + "cut");
        const QString message = errorOf([&] { source.LoadTexts(); });
        QVERIFY2(message.contains(u'"' + file + u'"') && message.contains(u"ends early"),
                 qPrintable(message));
        // On either failure the earlier texts stay as they were, so a failed load replaces
        // nothing.
        QCOMPARE(source.Texts, QStringList{"kept"});
    }

    void keyWithoutTextNamesTheIndex()
    {
        TLoadSource source;
        source.Texts = QStringList{"a", "b"};
        // Out-of-range keys on either side throw with the index in the message.
        QCOMPARE(errorOf([&] { source.GetText(2); }),
                 QStringLiteral("List index out of bounds (2)"));
        QCOMPARE(errorOf([&] { source.GetText(-1); }),
                 QStringLiteral("List index out of bounds (-1)"));
    }

    void builtInEnglishHasEveryKey()
    {
        TLoadSource source;
        source.LoadBuiltInEnglish();
        QCOMPARE(source.Texts.size(), 160);
        QCOMPARE(source.GetText(0), QStringLiteral("Voltaris"));
        QCOMPARE(source.GetText(26), QStringLiteral("Communication Status"));
        QCOMPARE(source.GetText(29), QStringLiteral("Voltage Scan  (CH1)"));
        QCOMPARE(source.GetText(127), QStringLiteral("Export To "));
        QCOMPARE(source.GetText(134), QStringLiteral(" (identified)"));
        // Key 18 exists but holds no text.
        QCOMPARE(source.GetText(18), QString());
        QCOMPARE(source.GetText(152), QStringLiteral("GoNGDatabaseOperation"));
    }

    void languageSourceRoundTrip()
    {
        // Covers blanks at either end, tab, line feed, backslash, quotes, a control character and
        // non-ASCII text.
        const QStringList texts{"plain",     "",           " lead",       "trail ",
                                "tab\there", "two\nlines", "back\\slash", "\"quoted\"",
                                "\"open",    "bell\x07",   "µ°"};
        const QByteArray source = formatLanguageSource(texts);
        QCOMPARE(parseLanguageSource(source, QStringLiteral("s.txt")), texts);
        // A trailing blank makes the text be written in quotes, so the blank is kept.
        QVERIFY(source.contains("3\t\"trail \"\n"));
        // A tab inside a text is written as \t, so it cannot be mistaken for the key separator.
        QVERIFY(source.contains("4\ttab\\there\n"));
    }

    void surrogatePairEscapeIsOneCharacter()
    {
        // A high and a low surrogate escape in a row make one character beyond the 16-bit range.
        QCOMPARE(parseLanguageSource("0\tok \\uD83D\\uDE00!\n", QStringLiteral("s.txt")),
                 QStringList{QString::fromUtf8("ok \xF0\x9F\x98\x80!")});
    }

    void languageSourceReadsCommentsCrLfAndQuotes()
    {
        // A UTF-8 byte order mark, # comment lines, blank lines and CRLF are all skipped. Quotes
        // round the whole text are removed, so "" is an empty text, while quotes inside a text
        // stay.
        const QByteArray source = "\xEF\xBB\xBF# header\r\n0\tVoltaris\r\n\r\n# note\n"
                                  "1\t\"Export To \"\n2\t\"\"\n3\tsay \"hi\"\n";
        QCOMPARE(parseLanguageSource(source, QStringLiteral("s.txt")),
                 (QStringList{"Voltaris", "Export To ", "", "say \"hi\""}));
    }

    void badLanguageSourceNamesFileAndLine_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("detail");
        // Keys must follow on from 0 with no gap. Line numbers count comment lines too, as the
        // rows starting with # show.
        QTest::newRow("gap") << QByteArray("0\ta\n2\tc\n") << "s.txt, line 2: key 1 expected";
        QTest::newRow("no tab") << QByteArray("0 a\n") << "s.txt, line 1: KEY<TAB>TEXT";
        QTest::newRow("bad key") << QByteArray("x\ta\n") << "line 1: 'x' is not a text key";
        QTest::newRow("bad escape") << QByteArray("#\n0\ta\\q\n") << "line 2: unknown escape \\q";
        QTest::newRow("short \\u") << QByteArray("0\ta\\u12\n") << "line 1: \\u needs four";
        // UTF-8 is checked for the whole file, so the message names the file without a line.
        QTest::newRow("not UTF-8") << QByteArray("0\t\xff\n") << "s.txt is not valid UTF-8";
        QTest::newRow("lone high surrogate")
            << QByteArray("0\ta\n1\tb\\uD800\n") << "s.txt, line 2: \\uD800 is a UTF-16 high";
        QTest::newRow("high then no low")
            << QByteArray("0\t\\uD83Dx\n") << "line 1: \\uD83D is a UTF-16 high surrogate";
        QTest::newRow("high then high")
            << QByteArray("0\t\\uD83D\\uD83D\n") << "line 1: \\uD83D is a UTF-16 high";
        QTest::newRow("lone low surrogate")
            << QByteArray("#\n#\n0\t\\udc00\n") << "line 3: \\udc00 is a lone UTF-16 low";
    }

    void badLanguageSourceNamesFileAndLine()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, detail);
        const QString message =
            errorOf([&] { parseLanguageSource(source, QStringLiteral("s.txt")); });
        QVERIFY2(message.contains(detail), qPrintable(message));
    }

    // CountryName.Txt: code in characters 1 to 6, any separator, the name from character 8 on.
    void findLanguageNameReadsTheList_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("system");
        QTest::addColumn<QStringList>("textFiles");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        // Lines end in CRLF, which is not part of the name. 0x0407 is listed twice, and 0x040c
        // appears only in lower case.
        const QByteArray list = "0x0409 English (United States)\r\n0x0804 Chinese (Simplified)\r\n"
                                "0x0407\tGerman\r\n0x0407 Deutsch\r\n0x040c French\r\n";
        const QStringList all{"English (United States)", "Chinese (Simplified)", "German",
                              "Deutsch", "French"};
        QTest::newRow("0804") << list << 0x0804 << all << "Chinese (Simplified)" << true;
        QTest::newRow("first of two, tab separator") << list << 0x0407 << all << "German" << true;
        // The system code is matched only in upper-case hex, so the lower-case line is passed
        // over.
        QTest::newRow("lower-case hex never matches") << list << 0x040C << all << "" << false;
        QTest::newRow("not listed") << list << 0x0411 << all << "" << false;
        // The name is in the list but its text file is absent, so the name is returned and Found
        // stays false.
        QTest::newRow("text file missing")
            << list << 0x0804 << QStringList{"English (United States)"} << "Chinese (Simplified)"
            << false;
        QTest::newRow("no list") << QByteArray() << 0x0409 << all << "" << false;
        const QString longName = QString(250, u'n');
        // Six characters of code, one blank and 250 of name make 257, and the whole name is read.
        QTest::newRow("line of 257 characters") << "0x0407 " + longName.toLatin1() << 0x0407
                                                << QStringList{longName} << longName << true;
        // A code with nothing after it gives no name.
        QTest::newRow("code without a name")
            << QByteArray("0x0407\n") << 0x0407 << all << "" << false;
    }

    void findLanguageNameReadsTheList()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, system);
        QFETCH(QStringList, textFiles);
        QFETCH(QString, name);
        QFETCH(bool, found);
        QTemporaryDir dir;
        setProgramFolder(dir.path());
        if (!list.isEmpty())
            writeTestFile(dir.filePath(QStringLiteral("CountryName.Txt")), list);
        // Each listed text file holds only a count of 1 and no entries, since only its presence
        // matters.
        for (const QString& file : textFiles)
            writeTestFile(dir.filePath(file), languageFile(1, {}));
        TLoadSource source;
        QCOMPARE(source.FindLanguageName(quint16(system)), name);
        QCOMPARE(source.Found, found);
    }

    void chineseSystemLoadsTheChineseFileInCodePage936()
    {
        QTemporaryDir dir;
        setProgramFolder(dir.path());
        writeTestFile(dir.filePath(QStringLiteral("CountryName.Txt")),
                      "0x0804 Chinese (Simplified)\n");
        writeTestFile(dir.filePath(QStringLiteral("Chinese (Simplified)")),
                      QByteArray("\x02\x00\x04\x00\xb5\xe7\xd1\xb9", 8));
        // The language is picked when the source is constructed, so LC_ALL is changed just around
        // the constructor and restored at once.
        qputenv("LC_ALL", "zh_CN.UTF-8");
        TLoadSource source;
        qputenv("LC_ALL", "C.UTF-8");
        QVERIFY(source.Found);
        QCOMPARE(source.LanguageName, QStringLiteral("Chinese (Simplified)"));
        source.LoadTexts();
        // After loading, the source holds GBK as its code page and reads the file with it.
        QCOMPARE(source.CodePage, QStringLiteral("GBK"));
        QCOMPARE(source.GetText(0), QString::fromUtf8("电压"));
    }

    // A file with fewer entries than keys: the missing keys keep the design (English) wording,
    // so no window's text setup stops at them.
    void shortFileTakesTheMissingKeysFromTheDesign()
    {
        QTemporaryDir dir;
        setProgramFolder(dir.path());
        // Count 3 with two entries fills keys 0 and 1 only.
        writeFileAtomically(dir.filePath(QStringLiteral("English (United States)")),
                            languageFile(3, {"Volt", "Konfig"}));
        TLoadSource english;
        english.LoadBuiltInEnglish();
        TLoadSource source;
        source.LoadTexts();
        QCOMPARE(source.Texts.size(), english.Texts.size());
        QCOMPARE(source.GetText(1), QStringLiteral("Konfig"));
        // Key 2 and every later key come from the built-in English.
        QCOMPARE(source.GetText(2), QStringLiteral("Save"));
        QCOMPARE(source.GetText(40), QStringLiteral("View Scan Panel"));
    }
};

// Core application only; nothing here needs widgets.
QTEST_GUILESS_MAIN(TestLoadSource)
#include "tst_loadsource.moc"

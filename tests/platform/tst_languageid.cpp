/*
 * Checks the mapping from a locale to a numeric Windows language identifier, to that identifier's
 * hex text and to a code page name. It also checks how systemLanguageId picks the locale from
 * environment variables. cleanup() runs after every test function and unsets LC_ALL, LC_MESSAGES
 * and LANG, so variables set by one test do not reach the next.
 */
#include "platform/languageid.h"

#include <QTest>

class TestLanguageId : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
            qunsetenv(variable);
    }

    void localeGivesWindowsIdAndCodePage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("codePage");
        QTest::newRow("zh_CN") << "zh_CN" << 0x0804 << "0x0804"
                               << "GBK";
        QTest::newRow("zh_TW") << "zh_TW" << 0x0404 << "0x0404"
                               << "Big5";
        QTest::newRow("de_DE") << "de_DE" << 0x0407 << "0x0407"
                               << "windows-1252";
        QTest::newRow("de_AT") << "de_AT" << 0x0C07 << "0x0C07"
                               << "windows-1252";
        // A region without its own entry falls back to the first identifier listed for its
        // language, here the one de_DE gets.
        QTest::newRow("de_BE takes German's first") << "de_BE" << 0x0407 << "0x0407"
                                                    << "windows-1252";
        QTest::newRow("en_US") << "en_US" << 0x0409 << "0x0409"
                               << "windows-1252";
        // The C locale counts as en_US.
        QTest::newRow("C is en_US") << "C" << 0x0409 << "0x0409"
                                    << "windows-1252";
        // The text is always 0x followed by four upper-case hex digits.
        QTest::newRow("fr_FR upper-case hex") << "fr_FR" << 0x040C << "0x040C"
                                              << "windows-1252";
        QTest::newRow("ru_RU") << "ru_RU" << 0x0419 << "0x0419"
                               << "windows-1251";
        // A language without an entry yields 0, shown as 0x0000, with windows-1252 as its code
        // page.
        QTest::newRow("unlisted language") << "cy_GB" << 0 << "0x0000"
                                           << "windows-1252";
    }

    void localeGivesWindowsIdAndCodePage()
    {
        QFETCH(QString, locale);
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(QString, codePage);
        const quint16 found = windowsLanguageId(QLocale(locale));
        QCOMPARE(int(found), id);
        QCOMPARE(languageCodeText(found), code);
        QCOMPARE(languageCodePage(found), codePage);
    }

    // Each step sets a stronger variable: LC_ALL beats LC_MESSAGES, which beats LANG. Encoding and
    // @modifier suffixes are ignored, and POSIX counts as en_US like C.
    void environmentFollowsPosixPrecedence()
    {
        qputenv("LANG", "de_DE.UTF-8");
        QCOMPARE(int(systemLanguageId()), 0x0407);
        qputenv("LC_MESSAGES", "zh_CN.GB18030");
        QCOMPARE(int(systemLanguageId()), 0x0804);
        qputenv("LC_ALL", "fr_FR.UTF-8@euro");
        QCOMPARE(int(systemLanguageId()), 0x040C);
        qputenv("LC_ALL", "POSIX");
        QCOMPARE(int(systemLanguageId()), 0x0409);
    }
};

QTEST_GUILESS_MAIN(TestLanguageId)
#include "tst_languageid.moc"

/*
 * Exercises the help window on a small hand-written manual placed in a temporary program folder.
 * initTestCase points the program folder at that directory and writes both pages once,
 * cleanupTestCase clears it again, and each test builds its own window from the built-in English
 * texts. The tests cover the contents tree built from the headings, back and forward history when
 * a link is followed, and find with wrap-around in both directions. They also check that a failed
 * open keeps the current manual, and that the window size is saved in a file of the program folder
 * between windows.
 */
#include "settings/helpwindow.h"
#include "settings/loadsource.h"

#include "platform/programfolder.h"

#include "testsupport.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// One h1, two h2 and an h3 under the first h2. "port" appears twice in the body text, which the
// find test relies on, and the link leads to the second page.
const QByteArray manual = R"(<html><body>
<h1>Manual</h1><p>Intro with a <a href="second.html">link</a>.</p>
<h2>Connecting</h2><h3>Serial</h3><p>dialout group, port busy.</p>
<h2>Troubleshooting</h2><p>The port again.</p>
</body></html>)";

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT
private:
    // Lives for the whole test run, so both pages stay in place for every test.
    QTemporaryDir m_dir;
    TLoadSource m_texts;

private slots:
    void initTestCase()
    {
        setProgramFolder(m_dir.path());
        m_texts.LoadBuiltInEnglish();
        writeTestFile(m_dir.filePath(QStringLiteral("manual.html")), manual);
        writeTestFile(m_dir.filePath(QStringLiteral("second.html")),
                      "<html><body><h2>Second</h2></body></html>");
    }
    void cleanupTestCase() { setProgramFolder(QString()); }

    void contentsFollowTheHeadings()
    {
        HelpWindow window(m_texts);
        QVERIFY(window.openManual(m_dir.filePath(QStringLiteral("manual.html"))));
        QCOMPARE(window.windowTitle(), QStringLiteral("Help"));
        QTreeWidget* contents = window.Contents;
        // h1 and h2 headings both become top-level items, the h1 being item 0. The h3 becomes a
        // child of the h2 before it.
        QCOMPARE(contents->topLevelItemCount(), 3);
        QCOMPARE(contents->topLevelItem(1)->text(0), QStringLiteral("Connecting"));
        QCOMPARE(contents->topLevelItem(1)->child(0)->text(0), QStringLiteral("Serial"));
        QCOMPARE(contents->topLevelItem(2)->text(0), QStringLiteral("Troubleshooting"));
    }

    void backAndForwardFollowLinks()
    {
        HelpWindow window(m_texts);
        window.openManual(m_dir.filePath(QStringLiteral("manual.html")));
        QVERIFY(!window.ButtonBack->isEnabled());
        // Opening the linked page rebuilds the contents from its own headings and enables Back.
        window.Browser->setSource(QUrl(QStringLiteral("second.html")));
        QCOMPARE(window.Contents->topLevelItem(0)->text(0), QStringLiteral("Second"));
        QVERIFY(window.ButtonBack->isEnabled());
        window.ButtonBack->click();
        // Back returns to the manual, whose text holds "dialout".
        QVERIFY(window.Browser->toPlainText().contains(QStringLiteral("dialout")));
        QVERIFY(window.ButtonForward->isEnabled());
        window.ButtonForward->click();
        QVERIFY(window.Browser->toPlainText().startsWith(QStringLiteral("Second")));
    }

    void findWrapsAroundAndGoesBackwards()
    {
        HelpWindow window(m_texts);
        window.openManual(m_dir.filePath(QStringLiteral("manual.html")));
        QVERIFY(window.findText(QStringLiteral("port")));
        const int first = window.Browser->textCursor().position();
        QVERIFY(window.findText(QStringLiteral("port")));
        const int second = window.Browser->textCursor().position();
        QVERIFY(second > first);
        QVERIFY(window.findText(QStringLiteral("port")));
        // The third search wraps from the second match back to the first.
        QCOMPARE(window.Browser->textCursor().position(), first);
        QVERIFY(window.findText(QStringLiteral("port"), true));
        // Searching backwards from the first match wraps round to the second.
        QCOMPARE(window.Browser->textCursor().position(), second);
        // A text found nowhere gives false.
        QVERIFY(!window.findText(QStringLiteral("nowhere")));
        window.EditFind->setText(QStringLiteral("Troubleshooting"));
        // The find field and its button run the same search and select the match.
        window.ButtonFindNext->click();
        QCOMPARE(window.Browser->textCursor().selectedText(), QStringLiteral("Troubleshooting"));
    }

    void missingManualLeavesTheWindow()
    {
        HelpWindow window(m_texts);
        window.openManual(m_dir.filePath(QStringLiteral("manual.html")));
        // Opening a missing file returns false and keeps the manual already shown.
        QVERIFY(!window.openManual(m_dir.filePath(QStringLiteral("gone.html"))));
        QVERIFY(window.manualPath().endsWith(QStringLiteral("manual.html")));
    }

    void sizeIsKeptForTheNextStart_data()
    {
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QSize>("expected");
        // Without a usable saved size, whether absent, unreadable, too small or too large, the
        // window opens at 900x640.
        QTest::newRow("none") << QByteArray() << QSize(900, 640);
        QTest::newRow("saved") << QByteArray("700x500\n") << QSize(700, 500);
        QTest::newRow("garbage") << QByteArray("wide") << QSize(900, 640);
        QTest::newRow("too small") << QByteArray("10x10") << QSize(900, 640);
        QTest::newRow("absurd") << QByteArray("99999x500") << QSize(900, 640);
    }

    void sizeIsKeptForTheNextStart()
    {
        QFETCH(QByteArray, saved);
        QFETCH(QSize, expected);
        // The size file sits in the program folder. It is removed first so each row starts without
        // the previous row's file.
        const QString file = programFile(QString::fromLatin1(HelpWindow::sizeFileName));
        QFile::remove(file);
        if (!saved.isEmpty())
            writeTestFile(file, saved);
        {
            HelpWindow window(m_texts);
            QCOMPARE(window.size(), expected);
            window.show();
            window.resize(640, 480);
            window.close();
        }
        // Saved as width x height with a line end.
        QCOMPARE(contentsOf(file), QByteArray("640x480\n"));
        HelpWindow again(m_texts);
        // A new window opens at the saved size.
        QCOMPARE(again.size(), QSize(640, 480));
    }
};

// Needs a full application, as the test creates widgets.
QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"

// The real main window and its windows started under a Chinese, a German and an unlisted locale,
// with the language files this build ships; the help menu's manual and about box.
#include "mainformfixture.h"

#include "results/dlggongdatabase.h"
#include "results/resultstore.h"
#include "settings/dlgabout.h"
#include "settings/helpwindow.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The build's own program folder, which holds the language files and manuals as shipped; the
// fixture's program folder is a separate copy that each test fills.
const QString builtProgramDir = QStringLiteral(VOLTARIS_PROGRAM_DIR);

// The shipped files of the language list, copied into the fixture's program folder.
void copyShippedLanguages()
{
    // Each file is removed first because QFile::copy will not overwrite an existing destination,
    // so a file already in the fixture's folder would otherwise stay in place of the shipped one.
    for (const QString name : {"CountryName.Txt", "German", "Chinese (Simplified)",
                               "English (United States)", "German.html"}) {
        QFile::remove(programFile(name));
        QVERIFY2(QFile::copy(builtProgramDir + u'/' + name, programFile(name)), qPrintable(name));
    }
}

// Returns the texts of the shipped file, decoded with the given code page, so the expectations
// come from the build's copy even when a test has rewritten the fixture's copy.
QStringList shippedTexts(const QString& language, const QString& codePage)
{
    const QString path = builtProgramDir + u'/' + language;
    return readLanguageTexts(contentsOf(path), path, codePage);
}

// Sets LC_ALL for the windows created in its lifetime, as the desktop session would.
struct LocaleScope
{
    // The destructor sets C.UTF-8 rather than the value found on entry, so every test in this
    // process leaves LC_ALL at C.UTF-8.
    explicit LocaleScope(const char* locale) { qputenv("LC_ALL", locale); }
    ~LocaleScope() { qputenv("LC_ALL", "C.UTF-8"); }
};

// The main window with every window created after it, in the program's order.
struct AllWindows : MainFormFixture
{
    // The store, about box and browser are owned here; the main window is only handed raw pointers
    // to them through setAboutBox and setResults.
    std::unique_ptr<ResultStore> store;
    std::unique_ptr<TFormAbout> about;
    std::unique_ptr<TFormGoNGDatabase> browser;
    // URLs that the about box would have opened, collected by the opener set in startAll instead
    // of launching anything.
    QList<QUrl> opened;

    // The extra windows are built after create(), each from the main window's loadSource, so they
    // get the texts of the language chosen when the main window was created.
    TFormmain& startAll()
    {
        create();
        about = std::make_unique<TFormAbout>(form->loadSource(), QStringList{"Qt 6"});
        about->setUrlOpener([this](const QUrl& url) { opened << url; });
        form->setAboutBox(about.get());
        store = std::make_unique<ResultStore>(folder.path());
        browser = std::make_unique<TFormGoNGDatabase>(form->loadSource(), *store);
        form->setResults(store.get(), browser.get());
        form->show();
        return *form;
    }

    // Destroys the browser and then the about box while the store and the fixture's main window
    // still exist.
    ~AllWindows()
    {
        browser.reset();
        about.reset();
    }
};

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a locale, the language file the window should pick, that file's code page,
    // and the configuration caption and status text it should show.
    void everyWindowTakesTheSystemLanguage_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("configCaption");
        QTest::addColumn<QString>("commLost");
        QTest::newRow("zh_CN") << QByteArray("zh_CN.UTF-8") << "Chinese (Simplified)"
                               << "GBK" << QString::fromUtf8("设置")
                               << QString::fromUtf8("通信中断");
        QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << "German"
                               << "windows-1252"
                               << "Einstellungen"
                               << "Kommunikation unterbrochen";
        // Expects de_AT to land on the same German file as de_DE.
        QTest::newRow("de_AT") << QByteArray("de_AT.UTF-8") << "German"
                               << "windows-1252"
                               << "Einstellungen"
                               << "Kommunikation unterbrochen";
        // A locale with no entry in the list falls back to English (United States).
        QTest::newRow("fr_FR is not listed")
            << QByteArray("fr_FR.UTF-8") << "English (United States)"
            << "windows-1252"
            << "Config"
            << "Communication Lost";
    }

    void everyWindowTakesTheSystemLanguage()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, language);
        QFETCH(QString, codePage);
        QFETCH(QString, configCaption);
        QFETCH(QString, commLost);
        AllWindows f;
        // The copy and the locale must both be in place before startAll, since the windows read
        // the language while they are created.
        copyShippedLanguages();
        const LocaleScope scope(locale.constData());
        TFormmain& form = f.startAll();
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
        QCOMPARE(form.LanguageName, language);

        // The texts are read back from the shipped file and indexed by key; key 1 is checked
        // against the row's caption first, so a wrong data row fails here rather than on the
        // window.
        const QStringList t = shippedTexts(language, codePage);
        QCOMPARE(t.at(1), configCaption);
        QCOMPARE(form.windowTitle(), t.at(0));
        QCOMPARE(form.tbConfig->text(), configCaption);
        QCOMPARE(form.TeThemeSpeedButton4->text(), t.at(40));
        // The status text is compared with the row's literal, since the window starts unconnected.
        QCOMPARE(f.status(2), commLost);
        QCOMPARE(f.configDialog->windowTitle(), configCaption);
        QCOMPARE(f.configDialog->GroupBox1->title(), t.at(62));
        QCOMPARE(f.fastKeyDialog->windowTitle(), t.at(28));
        QCOMPARE(f.scanPlot->windowTitle(), t.at(41));
        QCOMPARE(f.fillDialog->windowTitle(), t.at(80));
        QCOMPARE(f.browser->windowTitle(), t.at(152));
        QCOMPARE(f.about->TeThemeButton1->text(), t.at(72));
        // The about box's title is the start of text 6, taken without its closing period.
        QVERIFY(t.at(6).startsWith(f.about->windowTitle()));
        QVERIFY(!f.about->windowTitle().endsWith(u'.'));
    }

    // A language file shorter than the keys: start-up goes on, the keys it has are used and each
    // control whose key is missing keeps its design text.
    void shortLanguageFileKeepsTheDesignTexts()
    {
        AllWindows f;
        copyShippedLanguages();
        QStringList german = shippedTexts(QStringLiteral("German"), QStringLiteral("windows-1252"));
        // Only keys 0 to 29 stay: key 1 is still translated, while keys 40 and 152 and the status
        // panel's key are missing and keep the English design texts checked below.
        german = german.mid(0, 30);
        writeTestFile(programFile(QStringLiteral("German")), writeLanguageTexts(german));
        const LocaleScope scope("de_DE.UTF-8");
        TFormmain& form = f.startAll();
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
        QCOMPARE(form.tbConfig->text(), QStringLiteral("Einstellungen"));
        QCOMPARE(form.TeThemeSpeedButton4->text(), QStringLiteral("View Scan Panel"));
        QCOMPARE(f.browser->windowTitle(), QStringLiteral("GoNGDatabaseOperation"));
        QCOMPARE(f.status(2), QStringLiteral("Communication Lost"));
        // The rest of the creation ran: the power types were read and polling is on.
        QCOMPARE(form.PowerTypes.size(), 1);
        QVERIFY(form.session().TimerReadData->isEnabled());
    }

    void contextOpensTheManualOfTheLanguage()
    {
        AllWindows f;
        copyShippedLanguages();
        const LocaleScope scope("de_DE.UTF-8");
        TFormmain& form = f.startAll();
        // The German manual, German.html, is among the copied files, so the help window opens on
        // it.
        form.MenuItemContext->trigger();
        HelpWindow* help = form.helpWindow();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->manualPath(), QFileInfo(programFile("German.html")).absoluteFilePath());
        QCOMPARE(help->windowTitle(), QStringLiteral("Hilfe"));
        QVERIFY(help->Contents->topLevelItemCount() >= 10);
        QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("dialout")));
    }

    void missingManualDoesNothing()
    {
        AllWindows f;
        copyShippedLanguages();
        // Only German.html is copied, so the Chinese language has no manual: no help window
        // appears and no error is reported.
        const LocaleScope scope("zh_CN.UTF-8");
        TFormmain& form = f.startAll();
        form.MenuItemContext->trigger();
        QCOMPARE(form.helpWindow(), nullptr);
        QVERIFY(f.errors.isEmpty());
    }

    void rightPressOnHelpOpensTheSameMenu()
    {
        AllWindows f;
        TFormmain& form = f.startAll();
        // The signal is emitted directly, with no real right-click, to reach the slot that pops up
        // the help menu.
        emit form.tbHelp->customContextMenuRequested(QPoint(2, 2));
        QVERIFY(form.MenuHelp->isVisible());
        QCOMPARE(form.MenuHelp->actions(),
                 (QList<QAction*>{form.MenuItemContext, form.MenuItemAbout}));
        // Hides the popup so it does not outlast the test.
        form.MenuHelp->hide();
    }

    void aboutShowsTheBuildAndOpensLinks()
    {
        AllWindows f;
        TFormmain& form = f.startAll();
        form.MenuItemAbout->trigger();
        QVERIFY(f.about->isVisible());
        QVERIFY(f.about->isModal());
        QCOMPARE(f.about->windowTitle(), QStringLiteral("About"));
        QVERIFY(f.about->Label6->text().startsWith(QStringLiteral("Version " VOLTARIS_VERSION)));
        QVERIFY(f.about->LabelLibraries->text().contains(QStringLiteral("Qt 6")));
        // Both clicks go through the opener set in startAll, so they append to opened: first a web
        // link, then a mail link to the about box's mail address.
        f.about->Label3Click();
        f.about->Label4Click();
        QCOMPARE(f.opened.size(), 2);
        QCOMPARE(f.opened[0].scheme(), QStringLiteral("https"));
        QCOMPARE(f.opened[1].scheme(), QStringLiteral("mailto"));
        QCOMPARE(f.opened[1].path(), QString::fromLatin1(TFormAbout::mailAddress));
        // The close button ends the dialog as Rejected.
        f.about->TeThemeButton1->click();
        QVERIFY(!f.about->isVisible());
        QCOMPARE(f.about->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"

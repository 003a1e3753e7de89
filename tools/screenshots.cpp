// voltaris-screens: takes pictures of the real windows for the manuals, one set per shipped
// language, offscreen and on virtual time, connected to the simulated supply.
//
//   voltaris-screens PROGRAM_DIR OUT_DIR
//
// PROGRAM_DIR holds the built language files, CountryName.Txt and PowerType.dat; they are copied
// into a temporary program folder, so nothing the windows write lands in PROGRAM_DIR. The pictures
// go to OUT_DIR/<tag>/<window>.png, tag being en, de or zh.

#include "link/amperoocx.h"
#include "link/porttable.h"
#include "main/mainform.h"
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "results/dlggongdatabase.h"
#include "results/resultstore.h"
#include "sequencing/dlgfastkey.h"
#include "sequencing/dlgfixedselect.h"
#include "sequencing/dlgscanvoltage.h"
#include "settings/dlgabout.h"
#include "settings/dlgconfigsys.h"
#include "settings/loadsource.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

struct Language
{
    const char* tag;
    const char* locale;
};

constexpr Language languages[] = {
    {"en", "en_US.UTF-8"}, {"de", "de_DE.UTF-8"}, {"zh", "zh_CN.UTF-8"}};

const char* const programFiles[] = {"CountryName.Txt", "English (United States)", "German",
                                    "Chinese (Simplified)", "PowerType.dat"};

bool save(QWidget& window, const QString& path)
{
    window.show();
    QApplication::processEvents();
    const bool ok = window.grab().save(path, "PNG");
    window.hide();
    if (!ok)
        QTextStream(stderr) << "voltaris-screens: cannot write " << path << '\n';
    return ok;
}

bool takeLanguage(const Language& language, const QString& outDir)
{
    // The language is chosen from the locale when the main window creates its text store.
    qputenv("LC_ALL", language.locale);
    const QString dir = outDir + u'/' + QString::fromLatin1(language.tag);
    QDir().mkpath(dir);

    VirtualClock clock;
    PortTable ports;
    AmperoOcx link(clock, ports);
    ResultStore results(programFolder());
    MainFormDeps deps{&clock, &link, &ports, {}, {}};
    deps.showError = [](const QString& message) {
        QTextStream(stderr) << "voltaris-screens: " << message << '\n';
    };
    TFormmain mainForm(deps);
    TFormFastKey fastKeyDialog(mainForm.loadSource(), &mainForm);
    mainForm.setFastKeyDialog(&fastKeyDialog);
    TFormScanVoltage scanPlot(clock, mainForm.loadSource(), &mainForm);
    mainForm.setScanPlotWindow(&scanPlot);
    TFormConfigSys configDialog(mainForm.loadSource(), &mainForm);
    mainForm.setConfigDialog(&configDialog);
    TFormAbout aboutBox(mainForm.loadSource(),
                        {QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion()))}, &mainForm);
    TFormFixedSelect fillDialog(mainForm.loadSource(), &mainForm);
    mainForm.setFillDialog(&fillDialog);
    TFormGoNGDatabase resultsBrowser(mainForm.loadSource(), results, &mainForm);
    mainForm.setResults(&results, &resultsBrowser);

    mainForm.resize(1280, 800);
    mainForm.show();
    // Let the polls connect to the simulated supply and fill the readouts and plots.
    for (int tick = 0; tick < 40; ++tick) {
        clock.advance(250);
        QApplication::processEvents();
    }
    bool ok = save(mainForm, dir + QStringLiteral("/main.png"));
    configDialog.FillPortList(ports);
    ok = save(configDialog, dir + QStringLiteral("/config.png")) && ok;
    ok = save(fastKeyDialog, dir + QStringLiteral("/hotkey.png")) && ok;
    ok = save(scanPlot, dir + QStringLiteral("/scan.png")) && ok;
    ok = save(resultsBrowser, dir + QStringLiteral("/results.png")) && ok;
    ok = save(aboutBox, dir + QStringLiteral("/about.png")) && ok;
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: voltaris-screens PROGRAM_DIR OUT_DIR\n";
        return 1;
    }
    QTemporaryDir folder;
    for (const char* name : programFiles) {
        const QString file = QString::fromLatin1(name);
        if (!QFile::copy(arguments[1] + u'/' + file, folder.filePath(file))) {
            QTextStream(stderr) << "voltaris-screens: cannot copy " << arguments[1] << '/' << file
                                << '\n';
            return 1;
        }
    }
    setProgramFolder(folder.path());

    bool ok = true;
    for (const Language& language : languages)
        ok = takeLanguage(language, arguments[2]) && ok;
    return ok ? 0 : 1;
}

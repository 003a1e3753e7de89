// Voltaris: builds the program's objects in one place and runs the event loop.
#include "charts/largechart.h"
#include "link/amperoocx.h"
#include "link/dialect.h"
#include "link/porttable.h"
#include "main/mainform.h"
#include "main/quitsignals.h"
#include "main/singleinstance.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/programfolder.h"
#include "results/dlggongdatabase.h"
#include "results/resultstore.h"
#include "sequencing/dlgfastkey.h"
#include "sequencing/dlgfixedselect.h"
#include "sequencing/dlgscanvoltage.h"
#include "settings/dlgabout.h"
#include "settings/dlgconfigsys.h"
#include "widgets/widgetaccessibility.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <qcustomplot.h>
#include <xlsxwriter.h>
#include <QScreen>
#include <QStyleFactory>

#include <cstdio>

// Start-up milestones, in the same category as the file locations, so that one rule shows both.
Q_LOGGING_CATEGORY(lcStartup, "voltaris.files", QtWarningMsg)

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Before anything asks where files live: the user's data folder is named after it.
    QApplication::setApplicationName("Voltaris");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    installWidgetAccessibility();

    Clock& clock = Clock::system();

    // Before the link, the windows or AllParam.Par: a second start touches none of them.
    SingleInstance instance(clock, userFolder());
    switch (instance.acquire()) {
    case SingleInstance::Start::First:
        break;
    case SingleInstance::Start::Unlocked:
        std::fprintf(stderr,
                     "Voltaris: cannot write the lock file %s; not guarded against a "
                     "second start.\n",
                     qPrintable(instance.lockFilePath()));
        break;
    case SingleInstance::Start::AlreadyRunning: {
        std::fprintf(stderr, "Voltaris is already running (lock file %s).\n",
                     qPrintable(instance.lockFilePath()));
        bool raised = false;
        // Queued: the answer may come before the loop runs, and quit() outside it is lost.
        QObject::connect(
            &instance, &SingleInstance::raiseAnswered, &app,
            [&](bool delivered) {
                raised = delivered;
                QApplication::quit();
            },
            Qt::QueuedConnection);
        instance.askRunningToRaise();
        app.exec();
        if (raised) {
            std::fprintf(stderr, "Its window was brought to the front.\n");
            return 0;
        }
        QMessageBox::information(
            nullptr, QStringLiteral("Voltaris"),
            QStringLiteral("Voltaris is already running. Close it before starting it again.\n\n"
                           "Lock file: %1")
                .arg(instance.lockFilePath()));
        return 1;
    }
    }

    // Real supplies: their dialects and the COM numbers of their devices.
    QStringList linkProblems;
    DialectTable dialects;
    try {
        dialects = DialectTable::load(shippedFile("Dialects.txt"));
    } catch (const VoltarisError& error) {
        linkProblems << error.message();
    }
    PortTable ports;
    linkProblems << ports.loadPorts(userFile("Ports.txt"), dialects,
                                    PortTable::machineSerialDevices());
    AmperoOcx link(clock, ports);
    ResultStore results(userFolder());  // outlives every window that queries it

    // The windows in their creation order; each lives until the program ends.
    TFormmain mainForm(MainFormDeps{&clock, &link, &ports, {}, {}});
    TFormFastKey fastKeyDialog(mainForm.loadSource(), &mainForm);
    mainForm.setFastKeyDialog(&fastKeyDialog);
    TFormScanVoltage scanPlot(clock, mainForm.loadSource(), &mainForm);
    mainForm.setScanPlotWindow(&scanPlot);
    TFormConfigSys configDialog(mainForm.loadSource(), &mainForm);
    mainForm.setConfigDialog(&configDialog);
    configDialog.setNetworkPortAdder([&ports](const QString& target) { return ports.addNetworkPort(target); });
    const QStringList libraryVersions{
        QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())),
        QStringLiteral("QCustomPlot %1").arg(QStringLiteral(QCUSTOMPLOT_VERSION_STR)),
        QStringLiteral("libxlsxwriter %1").arg(QString::fromLatin1(lxw_version()))};
    TFormAbout aboutBox(mainForm.loadSource(), libraryVersions, &mainForm);
    mainForm.setAboutBox(&aboutBox);
    TFormFixedSelect fillDialog(mainForm.loadSource(), &mainForm);
    mainForm.setFillDialog(&fillDialog);
    TFormVoltageLargeChart largeVoltageChart(mainForm.loadSource(), &mainForm);
    TFormCurrentLargeChart largeCurrentChart(mainForm.loadSource(), &mainForm);
    mainForm.setLargeCharts(&largeVoltageChart, &largeCurrentChart);
    TFormGoNGDatabase resultsBrowser(mainForm.loadSource(), results, &mainForm);
    mainForm.setResults(&results, &resultsBrowser);

    // Port problems arise inside poll ticks, so they are shown without a nested event loop.
    QMessageBox linkProblem(QMessageBox::Warning, QApplication::applicationName(), QString(),
                            QMessageBox::Ok, &mainForm);
    linkProblem.setModal(false);
    const auto showLinkProblem = [&linkProblem](const QString& message) {
        linkProblem.setText(message);
        linkProblem.show();
    };
    ports.setProblemHandler(showLinkProblem);

    closeOnQuitSignals(&mainForm);
    qCDebug(lcStartup) << "started: SIGTERM and SIGINT now close the window";
    QObject::connect(&instance, &SingleInstance::raiseRequested, &mainForm, [&mainForm] {
        mainForm.setWindowState(mainForm.windowState() & ~Qt::WindowMinimized);
        mainForm.raise();
        mainForm.activateWindow();
    });
    // Without a window manager to maximise it, the window still takes the whole screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    if (!linkProblems.isEmpty())
        showLinkProblem(linkProblems.join('\n'));
    return app.exec();
}

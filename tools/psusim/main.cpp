// voltaris-psu-sim: the simulated three-channel supply as a separate program, on a
// pseudo-terminal and/or a TCP port, so that the serial and network paths of Voltaris (or any
// other client) can be tried with no hardware.
#include "simserver.h"

#include "platform/clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

// Parses the options into SimServer::Options, starts the server, applies the start-up faults, then
// serves while fault commands arrive on standard input. Usage errors exit with 2, and a failed
// start exits with 1.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("voltaris-psu-sim");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Serves the simulated three-channel supply in the SCPI (INST:NSEL) or VSET/ISET dialect "
        "on a pseudo-terminal and/or a TCP port. Fault commands typed on standard input: unplug "
        "[S], replug, slow MS, garble N, partial N, endless BYTES, silent on|off, model NAME, "
        "normal, status, quit.");
    parser.addHelpOption();
    const QCommandLineOption dialect("dialect", "scpi or vset (default scpi).", "NAME", "scpi");
    const QCommandLineOption model("model", "Model in the *IDN? answer (default DP832 or VLT3303).", "NAME");
    const QCommandLineOption pty("pty", "Serve on a pseudo-terminal and make LINK point to it.", "LINK");
    const QCommandLineOption ptyOnly("pty-only", "Serve on a pseudo-terminal without a link.");
    const QCommandLineOption tcp("tcp", "Serve on TCP PORT of 127.0.0.1 (0: any free port).", "PORT");
    const QCommandLineOption unplugAfter("unplug-after", "Unplug after S seconds.", "S");
    const QCommandLineOption replugAfter("replug-after", "Replug S seconds after unplugging.", "S");
    const QCommandLineOption slow("slow", "Answer MS milliseconds late.", "MS");
    const QCommandLineOption garble("garble", "Garble the first N answers.", "N");
    const QCommandLineOption partial("partial", "Cut the first N answers short, with no line end.", "N");
    const QCommandLineOption endless("endless", "Send a line of BYTES bytes with no end at start.", "BYTES");
    const QCommandLineOption silent("silent", "Never answer.");
    parser.addOptions({dialect, model, pty, ptyOnly, tcp, unplugAfter, replugAfter, slow, garble,
                       partial, endless, silent});
    parser.process(app);

    SimServer::Options options;
    // Case is ignored, so --dialect VSET works too.
    const QString dialectName = parser.value(dialect).toLower();
    if (dialectName == "vset") {
        options.dialect = SimServer::Dialect::Vset;
    } else if (dialectName != "scpi") {
        QTextStream(stderr) << "voltaris-psu-sim: --dialect is scpi or vset, not " << dialectName << Qt::endl;
        return 2;
    }
    options.model = parser.value(model);
    // --pty-only leaves ptyLink empty, so openPty makes no link.
    options.pty = parser.isSet(pty) || parser.isSet(ptyOnly);
    options.ptyLink = parser.value(pty);
    if (parser.isSet(tcp)) {
        bool ok = false;
        options.tcpPort = parser.value(tcp).toInt(&ok);
        // 0 is accepted and lets the system choose a port; listenTcp prints the bound one as "tcp
        // PORT".
        if (!ok || options.tcpPort < 0 || options.tcpPort > 65535) {
            QTextStream(stderr) << "voltaris-psu-sim: --tcp takes a port number" << Qt::endl;
            return 2;
        }
    }
    // A tcpPort below zero means no TCP, so at least one endpoint must be asked for.
    if (!options.pty && options.tcpPort < 0) {
        QTextStream(stderr) << "voltaris-psu-sim: give --pty LINK, --pty-only or --tcp PORT" << Qt::endl;
        return 2;
    }

    Clock& clock = Clock::system();
    SimServer server(clock, options);
    // start reports its own failure on standard error.
    if (!server.start())
        return 1;
    // Unset options give empty values, which convert to 0: no delay, and no garbled or cut
    // answers.
    server.setSlowMs(parser.value(slow).toInt());
    server.garbleNext(parser.value(garble).toInt());
    server.partialNext(parser.value(partial).toInt());
    server.setSilent(parser.isSet(silent));
    if (parser.isSet(endless))
        server.sendEndless(parser.value(endless).toLongLong());
    if (parser.isSet(unplugAfter)) {
        // -1 leaves it unplugged, since unplug schedules a replug only for zero or more seconds.
        const double replug = parser.isSet(replugAfter) ? parser.value(replugAfter).toDouble() : -1;
        // Seconds become whole milliseconds, cut down: 1.5 gives 1500, and 0.0004 gives 0.
        clock.callLater(int(parser.value(unplugAfter).toDouble() * 1000), &server,
                        [&server, replug] { server.unplug(replug); });
    }

    // Raw reads run only when the notifier reports input, so the event loop never blocks on
    // standard input.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (n <= 0) {
            // A closed input stays readable to the notifier, so it is switched off rather than
            // left firing.
            input.setEnabled(false); // standard input closed: keep serving
            return;
        }
        // A chunk may hold several lines; each non-empty trimmed line runs as its own command.
        for (const QByteArray& line : QByteArray(buffer, n).split('\n')) {
            const QString command = QString::fromLocal8Bit(line).trimmed();
            if (command.isEmpty())
                continue;
            if (command == "quit") {
                // Any lines after quit in the same chunk are not run.
                app.quit();
                return;
            }
            // The command's reply, or the list of commands for an unknown one, goes to standard
            // output.
            QTextStream(stdout) << server.runCommand(command) << Qt::endl;
        }
    });
    return app.exec();
}

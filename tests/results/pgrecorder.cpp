// A station for the results tests: records runs into a PostgreSQL server from its own program
// folder, as one Voltaris would.
//   pgrecorder FOLDER SOCKETFOLDER PORT PREFIX COUNT [hold]
// Run i is named PREFIX-i-S and has S = 1 + i % 7 steps. Without "hold" it exits 0 once every
// run reached the server; with "hold" it prints "recorded" and waits to be killed.
#include "platform/errors.h"
#include "results/resultstore.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: pgrecorder FOLDER SOCKETFOLDER PORT PREFIX COUNT [hold]\n");
        return 2;
    }
    ResultsSettings settings;
    settings.engine = ResultsSettings::Engine::PostgreSQL;
    settings.host = args.at(2);
    settings.port = args.at(3).toInt();
    settings.database = QStringLiteral("voltaris");
    settings.user = QStringLiteral("voltaris");
    const QString prefix = args.at(4);
    const int count = args.at(5).toInt();
    const bool hold = args.size() > 6 && args.at(6) == QLatin1String("hold");

    ResultStore store(args.at(1));
    store.setSettings(settings);
    try {
        for (int i = 0; i < count; ++i) {
            const int stepCount = 1 + i % 7;
            QList<GoNgStep> steps(stepCount);
            for (int k = 0; k < stepCount; ++k) {
                steps[k].Setting = k + 1;
                steps[k].Real = 0.1 * k;
                steps[k].Pass = k % 3 ? 1 : 0;
            }
            store.RecordGoNGRun(QStringLiteral("%1-%2-%3").arg(prefix).arg(i).arg(stepCount), steps,
                                QDateTime::currentDateTime(), 1);
        }
        if (hold) {
            std::printf("recorded %d waiting\n", store.waitingRuns());
            std::fflush(stdout);
            std::getchar();
            return 0;
        }
        store.DeliverWaitingRuns();
    } catch (const VoltarisError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    if (store.waitingRuns() != 0) {
        std::fprintf(stderr, "%d runs still waiting: %s\n", store.waitingRuns(),
                     qPrintable(store.deliveryError()));
        return 1;
    }
    return 0;
}

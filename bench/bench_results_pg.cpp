// The GO/NG result store on a PostgreSQL server, at the sizes of bench_results (SQLite): a
// 100-step run recorded through the local queue, a search by name and date over 1,000,000
// header rows, and "All Lines" step-row selection and delete over 100,000 runs of five steps.
// Uses the cluster whose folder VOLTARIS_PG_CLUSTER names (as CTest's smoke run does), or starts
// a throwaway one of its own with tests/results/pgcluster, with fsync on.
#include "results/resultstore.h"

#include "benchmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Runs the pgcluster script, whose path is fixed at build time, with a command and a cluster
// folder, passing its output through; success needs it to finish within 120 s and exit with 0.
bool control(const QString& command, const QString& dir)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(VOLTARIS_PGCLUSTER), {command, dir});
    return script.waitForFinished(120000) && script.exitCode() == 0;
}

// State shared by every benchmark here: the cluster in use, the store opened on it, which fill the
// tables hold and a counter that keeps recorded run times apart.
struct Bench
{
    // Declared first, so it is destroyed last, after the destructor body has stopped the cluster
    // whose files it holds.
    QTemporaryDir dir;
    QString clusterDir;
    bool ownCluster = false;
    std::unique_ptr<ResultStore> store;
    // -1 means the tables' contents are unknown, so the next fill always reloads them.
    int filledRuns = -1;
    qint64 recorded = 0;

    Bench()
    {
        // A cluster named by the environment is used as it is and left running; otherwise one is
        // started in the temporary folder, and failing to start ends the process.
        clusterDir = qEnvironmentVariable("VOLTARIS_PG_CLUSTER");
        if (clusterDir.isEmpty()) {
            clusterDir = dir.filePath("cluster");
            // Inherited by the script started next.
            qputenv("VOLTARIS_PG_FSYNC", "on");
            ownCluster = control("start", clusterDir);
            if (!ownCluster)
                std::abort();
        }
        ResultsSettings settings;
        settings.engine = ResultsSettings::Engine::PostgreSQL;
        settings.database = "voltaris";
        settings.user = "voltaris";
        // Host and port come from PGHOST= and PGPORT= lines; the seven-character prefix is cut off
        // each, and other lines are ignored.
        QFile env(clusterDir + "/cluster.env");
        if (!env.open(QIODevice::ReadOnly))
            std::abort();
        for (const QByteArray& line : env.readAll().split('\n')) {
            if (line.startsWith("PGHOST="))
                settings.host = QString::fromUtf8(line.mid(7));
            else if (line.startsWith("PGPORT="))
                settings.port = line.mid(7).toInt();
        }
        QDir().mkpath(dir.filePath("station"));
        // The store gets its own station folder, created first.
        store = std::make_unique<ResultStore>(dir.filePath("station"));
        store->setSettings(settings);
        store->OpenResultsDatabase();
    }
    ~Bench()
    {
        // The store is destroyed before a cluster this process started is stopped.
        store.reset();
        if (ownCluster)
            control("stop", clusterDir);
    }
};

std::unique_ptr<Bench> g_bench;

Bench& bench()
{
    if (!g_bench)
        g_bench = std::make_unique<Bench>();
    return *g_bench;
}

void run(const QString& sql)
{
    // Uses the connection named ResultsConnectionName; a failed statement is printed with its SQL
    // and the benchmark carries on.
    QSqlQuery query(QSqlDatabase::database(QLatin1String(ResultsConnectionName)));
    if (!query.exec(sql))
        std::fprintf(stderr, "%s\n%s\n", qPrintable(query.lastError().text()), qPrintable(sql));
}

// The same runs as bench_results: Run0 to Run999 over 365 days, generated inside the engine.
void fill(int runs, int stepsPerRun)
{
    Bench& b = bench();
    // Only a change of run count triggers a reload.
    if (b.filledRuns == runs)
        return;
    run("truncate GoNGRecorder, GoNGDateType");
    // Header i gets name Run(i mod 1000), a day offset of i mod 365 and every seventh one No Pass:
    // i = 1001 gives Run1, offset 271 and No Pass.
    run(QStringLiteral("insert into GoNGDateType select 'Run' || (i % 1000), "
                       "date '2026-01-01' + (i % 365), "
                       "time '00:00' + (i % 86400000) * interval '1 millisecond', "
                       "case when i % 7 = 0 then 'No Pass' else 'Pass' end "
                       "from generate_series(0, %1) i")
            .arg(runs - 1));
    // Each header gets steps 1 to N copying its name, pass, date and time, inserted in header row
    // order so a run's steps lie together.
    if (stepsPerRun > 0)
        run(QStringLiteral("insert into GoNGRecorder select s.j, h.Name, 1, s.j * 1.0, 0.25, "
                           "0.5, 0.1, 1.0, h.Pass, h.CurrentDate, h.CurrentTime from "
                           "GoNGDateType h, generate_series(1, %1) s(j) order by h.ctid, s.j")
                .arg(stepsPerRun));
    // Refreshes the planner's statistics after the bulk load, so the timed queries are planned for
    // the filled sizes.
    run("analyze GoNGDateType");
    run("analyze GoNGRecorder");
    b.filledRuns = runs;
}

void BM_PgRecordRun100Steps(benchmark::State& state)
{
    Bench& b = bench();
    // Recording adds rows, so the next fill must reload the tables.
    b.filledRuns = -1;
    QList<GoNgStep> steps(100);
    for (int i = 0; i < steps.size(); ++i) {
        steps[i].Setting = i * 0.1;
        steps[i].Real = 0.2;
        steps[i].Max = 0.3;
        steps[i].Min = 0.1;
        steps[i].Pass = 1;
    }
    const QDateTime start(QDate(2026, 1, 5), QTime(9, 0));
    // Each run starts one millisecond after the previous one, so no two recorded runs share a
    // time.
    for (auto _ : state)
        b.store->RecordGoNGRun("GoNG", steps, start.addMSecs(++b.recorded), 1);
    // Runs still waiting in the local queue mean delivery to the server failed; the figure is then
    // discarded with the store's error.
    if (b.store->waitingRuns() != 0)
        state.SkipWithError(qPrintable(b.store->deliveryError()));
}
BENCHMARK(BM_PgRecordRun100Steps)->Unit(benchmark::kMillisecond);

void BM_PgSearchNameAndDateOverAMillionRuns(benchmark::State& state)
{
    fill(1'000'000, 0);
    SearchFilters filters;
    filters.byName = true;
    filters.name = "Run42";
    filters.byDate = true;
    filters.oldDate = QDate(2026, 2, 1);
    filters.newDate = QDate(2026, 3, 2);
    // Built once outside the loop, so only listing the matching runs is timed.
    const SqlStatement search = BuildSearchStatement(filters);
    qsizetype found = 0;
    for (auto _ : state)
        found = bench().store->ListedRuns(search).size();
    state.counters["runs_found"] = double(found);
}
BENCHMARK(BM_PgSearchNameAndDateOverAMillionRuns)->Unit(benchmark::kMillisecond);

void BM_PgAllLinesStepRowsOfAHundredThousandRuns(benchmark::State& state)
{
    fill(100'000, 5);
    const SqlStatement all = BuildSearchStatement({});
    qsizetype rows = 0;
    for (auto _ : state) {
        ResultStore& store = *bench().store;
        // Listing all runs is part of the timed work, as well as reading their step rows.
        rows = store.StepRows(RunScope::AllLines, store.ListedRuns(all)).size();
    }
    state.counters["step_rows"] = double(rows);
}
BENCHMARK(BM_PgAllLinesStepRowsOfAHundredThousandRuns)->Unit(benchmark::kMillisecond);

void BM_PgAllLinesDeleteOfAHundredThousandRuns(benchmark::State& state)
{
    const SqlStatement all = BuildSearchStatement({});
    for (auto _ : state) {
        // A delete empties the tables, so each iteration reloads them with the timer paused.
        state.PauseTiming();
        bench().filledRuns = -1;
        fill(100'000, 5);
        state.ResumeTiming();
        ResultStore& store = *bench().store;
        store.DeleteRuns(RunScope::AllLines, store.ListedRuns(all));
    }
    // Leaves the tables marked unknown for whatever runs after.
    bench().filledRuns = -1;
}
BENCHMARK(BM_PgAllLinesDeleteOfAHundredThousandRuns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] { g_bench.reset(); });
}

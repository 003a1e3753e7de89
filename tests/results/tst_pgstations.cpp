// Several stations on one PostgreSQL server, and a server that goes away: runs are neither lost,
// doubled nor mixed, and a browser never sees a run without all of its steps.
#include "results/resultstore.h"

#include "platform/clock.h"
#include "platform/errors.h"

#include "pgtestcluster.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

bool openAdmin(const TestCluster& cluster)
{
    if (QSqlDatabase::contains(adminName)) {
        QSqlDatabase::database(adminName, false).close();
        QSqlDatabase::removeDatabase(adminName);
    }
    QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", adminName);
    admin.setHostName(cluster.socketFolder);
    admin.setPort(cluster.port);
    admin.setDatabaseName("voltaris");
    admin.setUserName("voltaris");
    return admin.open();
}

// The step count a run's name "PREFIX-i-S" promises.
int promisedSteps(const QString& name)
{
    return name.section('-', -1).toInt();
}

// What a browser sees through the store: every listed run with the number of its step rows.
QString incompleteRun(ResultStore& browser)
{
    // Lists every run with an empty filter, then counts the step rows of all those runs. The rows
    // are keyed by name plus stored time text. The function returns the first run whose count
    // differs from the number its name promises, or an empty string when all match.
    const QList<RunKey> runs = browser.ListedRuns(BuildSearchStatement({}));
    QHash<QString, int> steps;
    for (const GoNGStepRow& row : browser.StepRows(RunScope::AllLines, runs))
        ++steps[row.Name + StoredTimeText(row.CurrentTime)];
    for (const RunKey& run : runs) {
        // A run "S1-13-7" must have exactly 7 rows here, so a run listed with 6 of its rows is
        // returned as broken.
        if (steps.value(run.Name + StoredTimeText(run.CurrentTime)) != promisedSteps(run.Name))
            return run.Name;
    }
    return {};
}

// Only Setting and Pass (1) are set; every other field keeps the GoNgStep default.
GoNgStep passedStep(double setting)
{
    GoNgStep s;
    s.Setting = setting;
    s.Pass = 1;
    return s;
}

} // namespace

class TestPgStations : public QObject
{
    Q_OBJECT

    TestCluster m_shared;
    // The second cluster is started in initTestCase and stopped in cleanupTestCase. The fault
    // tests halt and resume it, so the shared cluster stays up for the other test.
    TestCluster m_faults;

private slots:
    void initTestCase()
    {
        // valid() is false when no CTest fixture has started the shared cluster, and the run stops
        // there with that hint.
        m_shared = TestCluster::read(QStringLiteral(VOLTARIS_PG_SHARED));
        QVERIFY2(m_shared.valid(), "no cluster: run through CTest, which starts it");
        // The faults cluster is started by this test itself, before its description is read.
        QVERIFY(TestCluster::control("start", QStringLiteral(VOLTARIS_PG_FAULTS)));
        m_faults = TestCluster::read(QStringLiteral(VOLTARIS_PG_FAULTS));
        QVERIFY(m_faults.valid());
    }

    void cleanupTestCase()
    {
        // The admin connection may point at either cluster, so it is closed and removed before the
        // faults cluster is stopped.
        if (QSqlDatabase::contains(adminName)) {
            QSqlDatabase::database(adminName, false).close();
            QSqlDatabase::removeDatabase(adminName);
        }
        TestCluster::control("stop", QStringLiteral(VOLTARIS_PG_FAULTS));
    }

    void fourStationsRecordAThousandRunsWhileABrowserSearches()
    {
        QVERIFY(openAdmin(m_shared));
        // Dropping the tables first means the final counts include only this test's runs.
        adminColumn("drop table if exists GoNGDateType, GoNGRecorder, GoNGDeliveredRuns");
        QTemporaryDir folders;
        std::vector<std::unique_ptr<QProcess>> stations;
        // Four station processes each get their own folder, the shared server's socket folder and
        // port, a prefix S0 to S3 and the count 250. That gives 4 × 250 = 1000 runs in all.
        for (int p = 0; p < 4; ++p) {
            const QString folder = folders.filePath(QString::number(p));
            QVERIFY(QDir().mkpath(folder));
            auto station = std::make_unique<QProcess>();
            station->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            station->start(QStringLiteral(VOLTARIS_PGRECORDER),
                           {folder, m_shared.socketFolder, QString::number(m_shared.port),
                            QStringLiteral("S%1").arg(p), "250"});
            QVERIFY(station->waitForStarted(10000));
            stations.push_back(std::move(station));
        }

        ResultStore browser(folders.path());
        browser.setSettings(m_shared.settings());
        int searches = 0;
        auto running = [&] {
            return std::any_of(stations.begin(), stations.end(),
                               [](const auto& s) { return s->state() != QProcess::NotRunning; });
        };
        QElapsedTimer limit;
        limit.start();
        // The loop keeps searching while any station runs, for at most 240 s. Each pass also gives
        // every process up to 50 ms to finish, so the loop does not spin.
        while (running() && limit.elapsed() < 240000) {
            try {
                // A non-empty result means the browser saw a run before all of its steps.
                const QString broken = incompleteRun(browser);
                QVERIFY2(broken.isEmpty(), qPrintable("incomplete run " + broken));
                ++searches;
            } catch (const VoltarisError& error) {
                // The tables may not exist yet when the first search comes.
                QVERIFY2(error.message().contains("does not exist"), qPrintable(error.message()));
            }
            for (auto& s : stations)
                s->waitForFinished(50);
        }
        for (auto& s : stations) {
            // A station still running after the loop gets another 60 s, and each one must end
            // normally with exit code 0.
            QVERIFY(s->state() == QProcess::NotRunning || s->waitForFinished(60000));
            QCOMPARE(s->exitStatus(), QProcess::NormalExit);
            QCOMPARE(s->exitCode(), 0);
        }
        QVERIFY(searches > 0);
        qInfo("%d searches while the stations recorded", searches);

        // 1000 rows and 1000 distinct names mean no run was lost or doubled. The step count
        // checked below works out to 4 × (980 + 15) = 3980.
        QCOMPARE(adminColumn("select count(*) from GoNGDateType"), QStringList({"1000"}));
        QCOMPARE(adminColumn("select count(distinct Name) from GoNGDateType"),
                 QStringList({"1000"}));
        // Run i has 1 + i % 7 steps: 250 runs give 35 weeks of 28 steps and 1 + 2 + ... + 5.
        QCOMPARE(adminColumn("select count(*) from GoNGRecorder"),
                 QStringList({QString::number(4 * (35 * 28 + 15))}));
        // Once all stations have ended, the complete listing must still show every step of every
        // run.
        QCOMPARE(incompleteRun(browser), QString());
        // Any step row without a run row of the same name, date and time would be counted here, so
        // 0 means no orphaned steps.
        QCOMPARE(adminColumn("select count(*) from GoNGRecorder s where not exists (select 1 "
                             "from GoNGDateType h where h.Name = s.Name and h.CurrentDate = "
                             "s.CurrentDate and h.CurrentTime = s.CurrentTime)"),
                 QStringList({"0"}));
    }

    void runsRecordedWhileTheServerIsDownArriveOnceInOrder()
    {
        QTemporaryDir folder;
        // The store takes its time from this clock. Advancing the clock by the retry interval is
        // what lets the waiting runs be sent later.
        VirtualClock clock(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        ResultStore store(folder.path(), clock);
        store.setSettings(m_faults.settings());
        store.RecordGoNGRun("Before", {passedStep(1)}, clock.currentDateTime(), 1);
        // "Before" is delivered while the server is up, so nothing waits.
        QCOMPARE(store.waitingRuns(), 0);

        // The server stops under an open connection: the next run finds out while sending.
        QVERIFY(TestCluster::control("halt", m_faults.dir));
        QElapsedTimer elapsed;
        elapsed.start();
        // The names are zero-padded to two digits, Down00 to Down20, so that text order matches
        // recording order. Each run has two steps.
        for (int i = 0; i < 21; ++i) {
            clock.advance(1);
            store.RecordGoNGRun(QStringLiteral("Down%1").arg(i, 2, 10, QChar('0')),
                                {passedStep(1), passedStep(2)}, clock.currentDateTime(), 1);
        }
        // All 21 runs wait, and the delivery error names the faults server.
        QCOMPARE(store.waitingRuns(), 21);
        QVERIFY2(store.deliveryError().contains(m_faults.settings().serverName()),
                 qPrintable(store.deliveryError()));
        // Waiting runs are kept without trying the server again for each of them.
        QVERIFY2(elapsed.elapsed() < 3 * ResultStore::ConnectTimeoutSeconds * 1000,
                 qPrintable(QString::number(elapsed.elapsed())));

        QVERIFY(TestCluster::control("resume", m_faults.dir));
        clock.advance(ResultStore::RetryIntervalMs);
        // QTRY polls for up to 15 s while processing events, so the store's delivery can run in
        // between.
        QTRY_COMPARE_WITH_TIMEOUT(store.waitingRuns(), 0, 15000);
        QCOMPARE(store.deliveryError(), QString());

        QVERIFY(openAdmin(m_faults));
        QStringList expected{"Before"};
        for (int i = 0; i < 21; ++i)
            expected << QStringLiteral("Down%1").arg(i, 2, 10, QChar('0'));
        // ctid is used as insertion order, so the list checks that the waiting runs arrived in
        // recording order after "Before".
        QCOMPARE(adminColumn("select Name from GoNGDateType order by ctid"), expected);
        // 1 step of "Before" plus 21 runs × 2 steps gives 43 step rows.
        QCOMPARE(adminColumn("select count(*) from GoNGRecorder"), QStringList({"43"}));
    }

    void aRunWhoseCommitWentUnheardIsNotSentTwice()
    {
        QTemporaryDir folder;
        VirtualClock clock;
        ResultStore store(folder.path(), clock);
        store.setSettings(m_faults.settings());
        // Halting before recording makes the run stay in the local queue.
        QVERIFY(TestCluster::control("halt", m_faults.dir));
        store.RecordGoNGRun("Unheard", {passedStep(1)}, clock.currentDateTime(), 1);
        QCOMPARE(store.waitingRuns(), 1);
        QVERIFY(TestCluster::control("resume", m_faults.dir));

        // As if the earlier attempt had committed: the server already holds the run and its id.
        QVERIFY(openAdmin(m_faults));
        {
            // The store's SQLite queue file is opened directly under a separate connection name to
            // read the id of its one waiting run.
            QSqlDatabase queue = QSqlDatabase::addDatabase("QSQLITE", "queue");
            queue.setDatabaseName(folder.filePath(ResultsQueueFileName));
            QVERIFY(queue.open());
            QSqlQuery id(queue);
            QVERIFY(id.exec("select RunId from WaitingRun"));
            QVERIFY(id.next());
            // Inserting that id into GoNGDeliveredRuns marks the run as delivered; an insert
            // returns no rows.
            QCOMPARE(adminColumn(QStringLiteral("insert into GoNGDeliveredRuns (RunId) values "
                                                "('%1')")
                                     .arg(id.value(0).toString())),
                     QStringList());
        }
        // The queue handle went out of scope at the end of the block, so the connection can be
        // removed here.
        QSqlDatabase::removeDatabase("queue");
        const QStringList before = adminColumn("select count(*) from GoNGDateType");

        // Delivery must find the id already delivered and drop the run from the queue, leaving the
        // server's run count unchanged.
        store.DeliverWaitingRuns();
        QCOMPARE(store.waitingRuns(), 0);
        QCOMPARE(adminColumn("select count(*) from GoNGDateType"), before);
    }

    void runsWaitingWhenTheProgramIsKilledAreSentAfterItsRestart()
    {
        QTemporaryDir folder;
        // The server is halted so the station's runs cannot be delivered and remain queued.
        QVERIFY(TestCluster::control("halt", m_faults.dir));
        QProcess station;
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With the extra "hold" argument, the station prints one line once its 5 runs are recorded
        // and waiting.
        station.start(QStringLiteral(VOLTARIS_PGRECORDER),
                      {folder.path(), m_faults.socketFolder, QString::number(m_faults.port),
                       "Killed", "5", "hold"});
        QVERIFY(station.waitForReadyRead(60000));
        QCOMPARE(station.readLine().trimmed(), QByteArray("recorded 5 waiting"));
        // kill ends the station without a normal shutdown, leaving only what its queue file holds.
        station.kill();
        QVERIFY(station.waitForFinished(10000));

        QVERIFY(TestCluster::control("resume", m_faults.dir));
        VirtualClock clock;
        // The new store finds the 5 waiting runs in the folder before it has any settings.
        // setSettings and advance(0) then start delivery.
        ResultStore restarted(folder.path(), clock);
        QCOMPARE(restarted.waitingRuns(), 5);
        restarted.setSettings(m_faults.settings());
        clock.advance(0);
        QTRY_COMPARE_WITH_TIMEOUT(restarted.waitingRuns(), 0, 15000);
        QVERIFY(openAdmin(m_faults));
        // Each name "Killed-i-S" has S = i + 1, and the list must match in insertion order.
        QCOMPARE(
            adminColumn("select Name from GoNGDateType where Name like 'Killed-%' "
                        "order by ctid"),
            QStringList({"Killed-0-1", "Killed-1-2", "Killed-2-3", "Killed-3-4", "Killed-4-5"}));
    }
};

QTEST_GUILESS_MAIN(TestPgStations)
#include "tst_pgstations.moc"

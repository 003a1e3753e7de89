// The result store on a PostgreSQL server: the tables it creates, the browser's statements as
// they stand, and the errors an operator sees. Needs the cluster that tests/results/pgcluster
// starts (a CTest fixture).
#include "results/resultstore.h"

#include "platform/errors.h"

#include "pgtestcluster.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// Registered so SearchFilters can be used as a QTest data column.
Q_DECLARE_METATYPE(SearchFilters)

namespace {

// Max is setting / 10 + 0.5 and Min is setting / 10. Setting 2 therefore gives Max 0.7 and Min
// 0.2, which the 0.7 check later relies on.
GoNgStep step(double setting, double real, quint8 pass)
{
    GoNgStep s;
    s.Setting = setting;
    s.Max = setting / 10 + 0.5;
    s.Min = setting / 10;
    s.Delay = 0.25;
    s.Real = real;
    s.Pass = pass;
    return s;
}

QDateTime at(int day, int h, int m, int s, int ms)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s, ms));
}

// The runs of the search cases: two of one name within one second, days 1 to 4 of March.
const QList<RunKey> knownRuns = {
    {"A", QDate(2026, 3, 1), QTime(8, 30, 0, 0)},     {"A", QDate(2026, 3, 1), QTime(8, 30, 0, 1)},
    {"B", QDate(2026, 3, 2), QTime(11, 59, 59, 999)}, {"C", QDate(2026, 3, 3), QTime(12, 0, 0, 1)},
    {"B", QDate(2026, 3, 4), QTime(7, 0, 0, 0)},
};

// Orders runs by date, time, then name, so results can be compared with knownRuns whatever order
// the store returns them in. knownRuns is already in this order.
QList<RunKey> sorted(QList<RunKey> runs)
{
    std::sort(runs.begin(), runs.end(), [](const RunKey& a, const RunKey& b) {
        return std::tie(a.CurrentDate, a.CurrentTime, a.Name) <
               std::tie(b.CurrentDate, b.CurrentTime, b.Name);
    });
    return runs;
}

} // namespace

class TestPgStore : public QObject
{
    Q_OBJECT

    TestCluster m_cluster;
    // The store is declared after its folder and is always reset first, so it never outlives the
    // folder it writes to.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ResultStore> m_store;

    ResultStore& freshStore(const ResultsSettings& settings)
    {
        // The old store is destroyed while its folder still exists; only then is the folder
        // replaced.
        m_store.reset();
        m_folder = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<ResultStore>(m_folder->path());
        m_store->setSettings(settings);
        return *m_store;
    }

    // Names are recorded with surrounding spaces, and all later checks expect the bare names, so
    // the store must trim them. Every run uses channel 2.
    void recordKnownRuns(ResultStore& store)
    {
        // The second A fails its second step; the last B has no measurement at all.
        const QList<QList<GoNgStep>> lists = {
            {step(1, 0.15, 1), step(2, 0.25, 1)},
            {step(1, 0.15, 1), step(2, 0.9, 0), step(3, 0.35, 1)},
            {step(5, 0.55, 1)},
            {step(6, 0.65, 1)},
            {step(7, 0, 0)},
        };
        for (int i = 0; i < knownRuns.size(); ++i) {
            const RunKey& run = knownRuns.at(i);
            store.RecordGoNGRun("  " + run.Name + " ", lists.at(i),
                                QDateTime(run.CurrentDate, run.CurrentTime), 2);
        }
        // No waiting runs means each run reached the server directly.
        QCOMPARE(store.waitingRuns(), 0);
    }

private slots:
    void initTestCase()
    {
        m_cluster = TestCluster::read(QStringLiteral(VOLTARIS_PG_SHARED));
        QVERIFY2(m_cluster.valid(), "no cluster: run through CTest, which starts it");
        QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", adminName);
        admin.setHostName(m_cluster.socketFolder);
        admin.setPort(m_cluster.port);
        admin.setDatabaseName("voltaris");
        admin.setUserName("voltaris");
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
        // This setting keeps notices, such as the one "drop table if exists" gives for a missing
        // table, out of the test output.
        adminColumn("set client_min_messages = warning");
    }

    // Runs before each test, so every test starts from no tables and the store creates them again.
    void init()
    {
        m_store.reset();
        QCOMPARE(adminColumn("drop table if exists GoNGDateType, GoNGRecorder, "
                             "GoNGDeliveredRuns"),
                 QStringList());
    }

    void cleanupTestCase()
    {
        m_store.reset();
        QSqlDatabase::database(adminName).close();
        QSqlDatabase::removeDatabase(adminName);
    }

    void createsTablesWithTheirColumnsInOrderOnFirstUse()
    {
        // PostgreSQL folds unquoted identifiers to lower case, which is why the catalog is queried
        // with lower-case table names.
        freshStore(m_cluster.settings()).OpenResultsDatabase();
        const QString columns = "select column_name || ' ' || data_type from "
                                "information_schema.columns where table_name = '%1' "
                                "order by ordinal_position";
        QCOMPARE(adminColumn(columns.arg("gongdatetype")),
                 QStringList({"name text", "currentdate date", "currenttime time without time zone",
                              "pass character varying"}));
        QCOMPARE(adminColumn(columns.arg("gongrecorder")),
                 QStringList({"order integer", "name text", "channel integer",
                              "setting double precision", "real double precision",
                              "max double precision", "min double precision",
                              "delay double precision", "pass character varying",
                              "currentdate date", "currenttime time without time zone"}));
        QCOMPARE(adminColumn("select indexname from pg_indexes where tablename in "
                             "('gongdatetype', 'gongrecorder') order by 1"),
                 QStringList({"gongdatetyperun", "gongdatetypewhen", "gongrecorderrun"}));
    }

    void recordsEveryStepWithTheRunsTripleToTheMillisecond()
    {
        ResultStore& store = freshStore(m_cluster.settings());
        recordKnownRuns(store);
        // knownRuns.at(1) is the second A, with three steps, the second of which fails.
        const QList<GoNGStepRow> rows = store.StepRows(RunScope::CurrentLine, {knownRuns.at(1)});
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows.at(i).Order, i + 1);
            QCOMPARE(rows.at(i).key(), knownRuns.at(1));
            QCOMPARE(rows.at(i).Channel, 2);
        }
        QCOMPARE(rows.at(1).Real, 0.9);
        // 2 / 10 + 0.5 = 0.7, from step().
        QCOMPARE(rows.at(1).Max, 0.7);
        QCOMPARE(rows.at(1).Delay, 0.25);
        QCOMPARE(rows.at(1).Pass, QString("No Pass"));
        // The two A runs 1 ms apart stay separate. The time text shows milliseconds only when they
        // are not zero, and the run with a failing step is stored as "No Pass".
        QCOMPARE(adminColumn("select Name || ' ' || CurrentTime || ' ' || Pass from GoNGDateType "
                             "where CurrentDate = '2026-03-01' order by CurrentTime"),
                 QStringList({"A 08:30:00 Pass", "A 08:30:00.001 No Pass"}));
    }

    void searchWithTheBrowsersStatements_data()
    {
        QTest::addColumn<SearchFilters>("filters");
        QTest::addColumn<QList<int>>("expected"); // indexes into knownRuns
        // f carries over from row to row; it is cleared only where it is reset with {}.
        SearchFilters f;
        QTest::newRow("no filter") << f << QList<int>{0, 1, 2, 3, 4};
        f.byName = true;
        f.name = "A";
        QTest::newRow("name, two in one second") << f << QList<int>{0, 1};
        f.byPass = true;
        f.passed = false;
        // byName and "A" are kept from the row before, so only the second A remains.
        QTest::newRow("name and not pass") << f << QList<int>{1};
        f = {};
        f.byPass = true;
        f.passed = false;
        // Run 1 fails its second step and run 4 has only a step with pass 0.
        QTest::newRow("not pass") << f << QList<int>{1, 4};
        f = {};
        f.byDate = true;
        f.oldDate = QDate(2026, 3, 2);
        f.newDate = QDate(2026, 3, 3);
        QTest::newRow("date range") << f << QList<int>{2, 3};
        // After the swap the old date, 3 March, is later than the new date, 2 March, and no run
        // matches.
        std::swap(f.oldDate, f.newDate);
        QTest::newRow("date range reversed") << f << QList<int>{};
        // The range is now 1 to 2 March and 8:00 to 12:00. That keeps both A runs and B at
        // 11:59:59.999, and drops C on 3 March at 12:00:00.001.
        f.oldDate = QDate(2026, 3, 1);
        f.byTime = true;
        f.oldTime = QTime(8, 0);
        f.newTime = QTime(12, 0);
        QTest::newRow("mornings of three days") << f << QList<int>{0, 1, 2};
    }

    void searchWithTheBrowsersStatements()
    {
        QFETCH(SearchFilters, filters);
        QFETCH(QList<int>, expected);
        ResultStore& store = freshStore(m_cluster.settings());
        recordKnownRuns(store);
        QList<RunKey> runs;
        for (int i : expected)
            runs << knownRuns.at(i);
        QCOMPARE(sorted(store.ListedRuns(BuildSearchStatement(filters))), runs);
        // The grid reads the same statement through Execute.
        QSqlQuery grid = store.Execute(BuildSearchStatement(filters));
        // last() is false on an empty result. Otherwise at() is the zero-based index of the last
        // row, so at() + 1 is the row count.
        QVERIFY(grid.last() || expected.isEmpty());
        QCOMPARE(expected.isEmpty() ? 0 : grid.at() + 1, expected.size());
    }

    void distinctNamesInOrderOfFirstAppearance()
    {
        ResultStore& store = freshStore(m_cluster.settings());
        recordKnownRuns(store);
        // B appears on 2 and 4 March but is listed once, after A of 1 March.
        QCOMPARE(store.DistinctRunNames(), QStringList({"A", "B", "C"}));
    }

    void allLinesReportsAndDeletesExactlyTheListedRunsInBatches()
    {
        ResultStore& store = freshStore(m_cluster.settings());
        recordKnownRuns(store);
        // More runs than one statement takes, all in one second.
        const QDateTime second = at(5, 9, 0, 0, 0);
        // The runs lie 1 ms apart within one second, giving more than twice TriplesPerStatement
        // run triples for listing, reading and deleting.
        for (int i = 0; i < 2 * TriplesPerStatement + 30; ++i)
            store.RecordGoNGRun("Many", {step(1, 0.15, 1), step(2, 0.25, 1)}, second.addMSecs(i),
                                1);
        SearchFilters many;
        many.byName = true;
        many.name = "Many";
        const QList<RunKey> listed = store.ListedRuns(BuildSearchStatement(many));
        QCOMPARE(listed.size(), 2 * TriplesPerStatement + 30);
        QCOMPARE(store.StepRows(RunScope::AllLines, listed).size(), 2 * listed.size());

        store.DeleteRuns(RunScope::AllLines, listed);
        QCOMPARE(sorted(store.ListedRuns(BuildSearchStatement({}))), knownRuns);
        // Only the known runs' steps remain: 2 + 3 + 1 + 1 + 1 = 8.
        QCOMPARE(adminColumn("select count(*) from GoNGRecorder"), QStringList({"8"}));

        // Deleting the first A removes its 2 steps, leaving the 3 step rows of the second A.
        store.DeleteRuns(RunScope::CurrentLine, {knownRuns.at(0)});
        QCOMPARE(sorted(store.ListedRuns(BuildSearchStatement({}))), knownRuns.mid(1));
        QCOMPARE(adminColumn("select count(*) from GoNGRecorder where Name = 'A'"),
                 QStringList({"3"}));
    }

    void errorsNameTheServerAndWhatFailed_data()
    {
        // A port of -1 means the cluster's own port; port 1 is expected to refuse the connection.
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("needsPassword");
        QTest::newRow("refused") << "127.0.0.1" << 1 << "voltaris"
                                 << "voltaris"
                                 << ""
                                 << "connection refused" << false;
        QTest::newRow("no password") << "127.0.0.1" << -1 << "voltaris"
                                     << "station"
                                     << ""
                                     << "authentication failed" << true;
        QTest::newRow("wrong password") << "127.0.0.1" << -1 << "voltaris"
                                        << "station"
                                        << "x"
                                        << "authentication failed" << true;
        QTest::newRow("no database") << "127.0.0.1" << -1 << "nothing"
                                     << "voltaris"
                                     << ""
                                     << "the database does not exist" << false;
        // "station" can log in to "readonly" with its password, but the store cannot create its
        // tables there.
        QTest::newRow("table that cannot be created")
            << "127.0.0.1" << -1 << "readonly"
            << "station"
            << "station-secret"
            << "table GoNGDateType is missing and cannot be created" << false;
    }

    void errorsNameTheServerAndWhatFailed()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, failure);
        QFETCH(bool, needsPassword);
        // No ~/.pgpass of the machine may answer for the test.
        QTemporaryDir home;
        qputenv("PGPASSFILE", (home.path() + "/none").toUtf8());
        ResultsSettings settings = m_cluster.settings(database);
        settings.host = host;
        settings.port = port < 0 ? m_cluster.port : port;
        settings.user = user;
        const QString server =
            QStringLiteral("\"%1:%2/%3\"").arg(host).arg(settings.port).arg(database);
        ResultStore& store = freshStore(settings);
        store.setPassword(password);
        try {
            store.OpenResultsDatabase();
            QFAIL("opened");
        } catch (const VoltarisError& error) {
            QVERIFY2(error.message().contains(server) && error.message().contains(failure),
                     qPrintable(error.message()));
        }
        // needsPassword is expected true only for the two authentication failures.
        QCOMPARE(store.needsPassword(), needsPassword);

        // A run recorded meanwhile is not lost: it waits, and the indicator says why.
        store.RecordGoNGRun("Kept", {step(1, 0.15, 1)}, at(6, 10, 0, 0, 0), 1);
        QCOMPARE(store.waitingRuns(), 1);
        QVERIFY2(store.deliveryError().contains(failure), qPrintable(store.deliveryError()));
        // Unset so later tests fall back to libpq's normal password lookup.
        qunsetenv("PGPASSFILE");
    }

    void usesTlsWhenTheServerOffersIt()
    {
        ResultsSettings settings = m_cluster.settings();
        settings.host = "127.0.0.1";
        freshStore(settings).OpenResultsDatabase();
        QSqlQuery ssl(QSqlDatabase::database(ResultsConnectionName));
        // pg_stat_ssl is read for this backend's own pid, so the check covers the store's own
        // connection.
        QVERIFY(ssl.exec("select ssl from pg_stat_ssl where pid = pg_backend_pid()"));
        QVERIFY(ssl.next());
        QVERIFY(ssl.value(0).toBool());
    }

    void passwordFromPgpassOrFromTheSession()
    {
        QTemporaryDir home;
        const QString pgpass = home.path() + "/pgpass";
        QFile file(pgpass);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The line has the form host:port:database:user:password, with * matching any database.
        file.write(
            QStringLiteral("127.0.0.1:%1:*:station:station-secret\n").arg(m_cluster.port).toUtf8());
        file.close();
        // libpq ignores a password file that group or others can read, so the file is made
        // owner-only.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ResultsSettings settings = m_cluster.settings();
        settings.host = "127.0.0.1";
        settings.user = "station";

        qputenv("PGPASSFILE", pgpass.toUtf8());
        // This open can succeed only through the password file, since no session password is set.
        freshStore(settings).OpenResultsDatabase();
        // The password file is then pointed at a missing file, so the second store can succeed
        // only with the session password, which a run delivered with nothing waiting shows.
        qputenv("PGPASSFILE", (home.path() + "/none").toUtf8());
        ResultStore& store = freshStore(settings);
        store.setPassword("station-secret");
        store.RecordGoNGRun("Station", {step(1, 0.15, 1)}, at(6, 10, 0, 0, 0), 1);
        QCOMPARE(store.waitingRuns(), 0);
        qunsetenv("PGPASSFILE");
        // Nothing of it reaches the settings file.
        QVERIFY(!settings.toText().contains("secret"));
    }
};

QTEST_GUILESS_MAIN(TestPgStore)
#include "tst_pgstore.moc"

#pragma once

#include "model/steps.h"
#include "platform/clock.h"
#include "settings/resultssettings.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <utility>

// The identity of one recorded run: its header row and all of its step rows carry the same
// triple. Names alone are not unique; the millisecond time separates runs of one name.
struct RunKey
{
    QString Name;
    QDate CurrentDate;
    QTime CurrentTime; // millisecond resolution

    bool operator==(const RunKey&) const = default;
};

// One row of the step table GoNGRecorder, in the table's column order.
struct GoNGStepRow
{
    int Order = 0; // 1-based position of the step in the GO/NG list
    QString Name;
    int Channel = 1;    // 1 to 3
    double Setting = 0; // V
    double Real = 0;    // A, 0 when no measurement arrived
    double Max = 0;     // A
    double Min = 0;     // A
    double Delay = 0;   // s
    QString Pass;       // "Pass" or "No Pass"
    QDate CurrentDate;
    QTime CurrentTime;

    RunKey key() const { return {Name, CurrentDate, CurrentTime}; }
    bool operator==(const GoNGStepRow&) const = default;
};

// SQL text with its named parameters (":Name" is bound as "Name"), in the order they appear.
struct SqlStatement
{
    QString text;
    QList<std::pair<QString, QVariant>> parameters;
};

// The four filters of the results browser; a filter that is not ticked is ignored.
struct SearchFilters
{
    bool byName = false;
    QString name;
    bool byPass = false;
    bool passed = true; // true looks for "Pass", false for "No Pass"
    bool byDate = false;
    QDate oldDate;
    QDate newDate;
    bool byTime = false;
    QTime oldTime;
    QTime newTime;
};

// What Report, Delete and Export act on: the run under the grid's cursor or every listed run.
enum class RunScope
{
    CurrentLine,
    AllLines
};

inline constexpr const char* ResultsConnectionName = "GoNGRecorder";
inline constexpr const char* ResultsDatabaseFileName = "GoNGRecorder.db";
// The runs of a station that wait for the server, kept beside the program in SQLite.
inline constexpr const char* ResultsQueueFileName = "ResultsQueue.db";

// The stored forms of dates and times: fixed-width text, so that text comparison in SQL is
// chronological and the statements compare them as they stand.
QString StoredDateText(const QDate& date); // yyyy-MM-dd
QString StoredTimeText(const QTime& time); // HH:mm:ss.zzz
QDate DateFromStoredText(const QString& text);
QTime TimeFromStoredText(const QString& text);

// The header search of the results browser: the ticked filters in the order Name, Pass, Date,
// Time, each a parenthesised condition joined with " and "; no filter lists every run.
SqlStatement BuildSearchStatement(const SearchFilters& filters);

// "All Lines" groups more runs into one statement than the engine takes (three parameters per
// run, and each " Or " nests the expression one level deeper, which SQLite stops at 1000), so the
// groups are split into statements of at most this many runs, run inside one transaction. The
// engine looks named parameters up one by one, so preparing a batch costs the square of its
// size; a hundred keeps that small beside the work of the statement itself.
inline constexpr int TriplesPerStatement = 100;

// The step-row selection for Report and Export. CurrentLine takes the first run only and gives
// the single-run statement; AllLines gives the OR'ed groups, k counting on across the batches.
QList<SqlStatement> BuildStepRowStatements(RunScope scope, const QList<RunKey>& runs);
// The deletes of the runs: every step-row statement before every header statement.
QList<SqlStatement> BuildDeleteStatements(RunScope scope, const QList<RunKey>& runs);

// The stored date and time of a column value: the text form on SQLite, a date or time on
// PostgreSQL.
QDate DateFromStoredValue(const QVariant& value);
QTime TimeFromStoredValue(const QVariant& value);

// The GO/NG results database on the connection "GoNGRecorder": the header table GoNGDateType and
// the step table GoNGRecorder, either in one SQLite file of the program folder or on a
// PostgreSQL server that several stations share (Results.ini). Every write is one transaction,
// so a run or a delete is stored whole or not at all. Failures throw VoltarisError naming the
// database file or the server and carrying the engine's message.
//
// On a server, a completed run is first kept in the local queue ResultsQueue.db, marked
// waiting, and then sent; a run the server cannot take now stays waiting and is sent, in
// order and exactly once, when the server answers again (also after a restart). Connecting
// blocks for at most ConnectTimeoutSeconds; retries are started by an asynchronous probe of the
// server's port, so waiting never blocks the UI thread. UI thread only; one store per process,
// as the connection names are fixed.
class ResultStore : public QObject
{
    Q_OBJECT
public:
    explicit ResultStore(QString folder, Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~ResultStore() override;
    ResultStore(const ResultStore&) = delete;
    ResultStore& operator=(const ResultStore&) = delete;

    QString folder() const { return m_folder; }
    QString databasePath() const;
    // What messages name: the database file, or the server as host:port/database.
    QString databaseLocation() const;

    // Closes the connection; the next operation opens it on the new engine. Runs still waiting
    // for a server stay in the local queue and are offered whenever the engine is a server.
    void setSettings(const ResultsSettings& settings);
    const ResultsSettings& settings() const { return m_settings; }
    bool onServer() const { return m_settings.engine == ResultsSettings::Engine::PostgreSQL; }
    // Kept in memory for this session only; empty leaves it to ~/.pgpass.
    void setPassword(const QString& password);
    // The server refused the login for want of a (right) password.
    bool needsPassword() const { return m_needsPassword; }

    // Opens the connection unless it is already open, and creates the tables and their indexes
    // when they are missing. An open connection is kept so that the queries of an open results
    // browser stay valid across a recording.
    void OpenResultsDatabase();

    // Stores one completed run: a step row per step in list order (Order from 1) and the header
    // row, all with the date and time of now and the trimmed name. The header says "Pass" when
    // every step's Pass flag is 1. Channel is the channel the run was made on, 1 to 3. On a
    // server an unreachable server does not throw: the run waits (see waitingRuns()).
    void RecordGoNGRun(const QString& nameBoxText, const QList<GoNgStep>& steps,
                       const QDateTime& now, int channel);

    // Executes a header statement and returns the active, scrollable query for a grid's model.
    QSqlQuery Execute(const SqlStatement& statement);
    // The runs a header statement lists, in its order.
    QList<RunKey> ListedRuns(const SqlStatement& search);
    // The distinct run names of the header table in the order of their first appearance,
    // compared exactly (case-sensitive).
    QStringList DistinctRunNames();

    QList<GoNGStepRow> StepRows(RunScope scope, const QList<RunKey>& runs);
    // Deletes the runs' step rows and header rows in one transaction.
    void DeleteRuns(RunScope scope, const QList<RunKey>& runs);

    // Runs recorded on this station that the server has not taken yet.
    int waitingRuns() const { return m_waiting; }
    // Why the last attempt to send them failed, naming the server; empty after a success.
    QString deliveryError() const { return m_deliveryError; }
    // Connects if need be and sends the waiting runs oldest first; stops at the first failure,
    // which deliveryError() then tells. Throws only when the local queue itself fails.
    void DeliverWaitingRuns();

    static constexpr int ConnectTimeoutSeconds = 2;
    // Pause between two probes of an unreachable server.
    static constexpr int RetryIntervalMs = 5000;

signals:
    // The number of waiting runs or the delivery error changed.
    void deliveryChanged();

private:
    void openServer();
    void createServerTables(QSqlDatabase& db, const QString& location);
    void openQueue();
    void enqueue(const QString& runId, const QList<GoNGStepRow>& rows, const RunKey& run,
                 bool allPassed);
    void countWaiting();
    void probeServer();
    void probeFinished(bool reachable);
    void setDeliveryError(const QString& error);
    void ensureOpen();
    [[noreturn]] void failOn(const QSqlError& error);

    QString m_folder;
    Clock& m_clock;
    ResultsSettings m_settings;
    QString m_password;
    bool m_needsPassword = false;
    int m_waiting = 0;
    QString m_deliveryError;
    Timer* m_retry = nullptr;
    QObject* m_probe = nullptr; // the socket of a probe in flight
    quint64 m_probeSerial = 0;
};

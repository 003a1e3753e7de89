/*
 * Records runs made of numbered steps (setting, real, max, min, delay, pass or no pass) into a
 * results database that is either a local SQLite file or a PostgreSQL server, and builds the
 * statements that search, read and delete those runs, one run at a time or in numbered "All Lines"
 * batches. On a server every run is first committed to a local SQLite queue file, then delivered
 * oldest first; a server table of delivered run ids lets a run whose commit went unconfirmed be
 * sent again without being stored twice. When delivery fails, a retry timer and a non-blocking
 * socket probe test whether the server answers before another delivery is tried. Both databases
 * are reached through named QSqlDatabase connections; changing the settings or the password closes
 * the results connection so that the next use opens it afresh. Dates and times are kept as
 * fixed-width text, written and parsed by hand.
 */
#include "resultstore.h"

#include "results/runnaming.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTcpSocket>
#include <QUuid>

#include <initializer_list>
#include <span>

namespace {

// Used only as the fallback for dates the hand-written form cannot hold; otherwise StoredDateText
// produces the same shape.
const QString dateFormat = QStringLiteral("yyyy-MM-dd");
const QString timeFormat = QStringLiteral("HH:mm:ss.zzz");

// The two values of every Pass column; "No Pass" has 7 characters, the width of the server's
// varchar(7).
const QString passText = QStringLiteral("Pass");
const QString noPassText = QStringLiteral("No Pass");

// Every column is quoted: "Order" is an SQL keyword, and Real, Max and Min are names of types
// and functions that a later engine might reserve.
const char* const schema[] = {
    R"(create table if not exists GoNGDateType ("Name" text, "CurrentDate" text, )"
    R"("CurrentTime" text, "Pass" text))",
    R"(create table if not exists GoNGRecorder ("Order" integer, "Name" text, "Channel" integer, )"
    R"("Setting" real, "Real" real, "Max" real, "Min" real, "Delay" real, "Pass" text, )"
    R"("CurrentDate" text, "CurrentTime" text))",
    // The triple serves the name filter, name and date together, and every lookup and delete of
    // a run; the date index serves the date and time filters without a name.
    R"(create index if not exists GoNGDateTypeRun on GoNGDateType ("Name", "CurrentDate", )"
    R"("CurrentTime"))",
    R"(create index if not exists GoNGDateTypeWhen on GoNGDateType ("CurrentDate", "CurrentTime"))",
    R"(create index if not exists GoNGRecorderRun on GoNGRecorder ("Name", "CurrentDate", )"
    R"("CurrentTime"))",
};

// On the server the statements' unquoted names fold to lower case, so the tables are created
// with unquoted names too; only "order", a reserved word, is quoted. Dates and times are typed
// columns; text bound to them in a statement is read as a date or a time.
const char* const serverTables[] = {
    "create table if not exists GoNGDateType (Name text, CurrentDate date, CurrentTime time(3), "
    "Pass varchar(7))",
    "create table if not exists GoNGRecorder (\"order\" integer, Name text, Channel integer, "
    "Setting double precision, Real double precision, Max double precision, "
    "Min double precision, Delay double precision, Pass varchar(7), CurrentDate date, "
    "CurrentTime time(3))",
    "create index if not exists GoNGDateTypeRun on GoNGDateType (Name, CurrentDate, CurrentTime)",
    "create index if not exists GoNGDateTypeWhen on GoNGDateType (CurrentDate, CurrentTime)",
    "create index if not exists GoNGRecorderRun on GoNGRecorder (Name, CurrentDate, CurrentTime)",
    // The identity of every run a station has sent: a run whose commit was not confirmed is
    // sent again, and its id, taken in the same transaction, tells that it arrived.
    "create table if not exists GoNGDeliveredRuns (RunId text primary key, "
    "DeliveredAt timestamp with time zone default now())",
};

// The queue of runs waiting for the server. The autoincrement Id gives the order of delivery, and
// RunId ties the steps to their run. Steps carry no name, date or channel; delivery takes those
// from the WaitingRun row.
const char* const queueSchema[] = {
    R"(create table if not exists WaitingRun (Id integer primary key autoincrement, )"
    R"(RunId text not null unique, "Name" text not null, "CurrentDate" text not null, )"
    R"("CurrentTime" text not null, "Channel" integer not null, "Pass" text not null))",
    R"(create table if not exists WaitingStep (RunId text not null, "Order" integer not null, )"
    R"("Setting" real, "Real" real, "Max" real, "Min" real, "Delay" real, "Pass" text, )"
    R"(primary key (RunId, "Order")))",
};

// A connection separate from the results one, so the queue stays open while the results connection
// is closed or replaced.
const QString queueConnectionName = QStringLiteral("GoNGRecorderQueue");

// A run has no id in the results tables; the name, date and time together pick out its rows.
const QString runCondition =
    QStringLiteral("(Name=:Name) and (CurrentDate=:CurrentDate) and (CurrentTime=:CurrentTime)");

// Appends three parameters in the order the condition names them, which positional binding depends
// on. A suffix of "3" gives Name3, CurrentDate3 and CurrentTime3. Dates and times go in as stored
// text, so they compare with the text in the SQLite file.
void bindRun(SqlStatement& statement, const RunKey& run, const QString& suffix)
{
    statement.parameters.append({QStringLiteral("Name") + suffix, run.Name});
    statement.parameters.append(
        {QStringLiteral("CurrentDate") + suffix, StoredDateText(run.CurrentDate)});
    statement.parameters.append(
        {QStringLiteral("CurrentTime") + suffix, StoredTimeText(run.CurrentTime)});
}

// Parameters carry no suffix, matching the names in runCondition.
SqlStatement singleRunStatement(const QString& head, const RunKey& run)
{
    SqlStatement statement{head + QStringLiteral(" where ") + runCondition, {}};
    bindRun(statement, run, QString());
    return statement;
}

// The "All Lines" groups, numbered on from k = 0 across the batches so that each run keeps the
// parameter names it would have in one long statement.
QList<SqlStatement> groupedStatements(const QString& head, const QList<RunKey>& runs)
{
    QList<SqlStatement> statements;
    // With 5 runs and batches of 2, the statements cover k = 0–1, 2–3 and 4, and the third one
    // binds Name4, CurrentDate4 and CurrentTime4.
    for (qsizetype first = 0; first < runs.size(); first += TriplesPerStatement) {
        const qsizetype end = std::min<qsizetype>(runs.size(), first + TriplesPerStatement);
        SqlStatement statement{head + QStringLiteral(" Where "), {}};
        // Roughly 96 characters per run; this only sizes the buffer and has no effect on the text.
        statement.text.reserve(statement.text.size() + (end - first) * 96);
        statement.parameters.reserve((end - first) * 3);
        for (qsizetype k = first; k < end; ++k) {
            const QString n = QString::number(k);
            // Each run's three conditions are wrapped in their own parentheses so that the ands
            // bind within one run, giving "((Name=:Name0) and (...) and (...)) Or ((Name=:Name1)
            // ...". The first group of every batch, not only of k = 0, opens without " Or ".
            statement.text += k == first ? u"((Name=:Name" : u" Or ((Name=:Name";
            statement.text += n;
            statement.text += u") and (CurrentDate=:CurrentDate";
            statement.text += n;
            statement.text += u") and (CurrentTime=:CurrentTime";
            statement.text += n;
            statement.text += u"))";
            bindRun(statement, runs.at(k), n);
        }
        statements.append(statement);
    }
    return statements;
}

// No runs gives no statements, so callers execute nothing. CurrentLine uses only the first run and
// ignores the others.
QList<SqlStatement> scopedStatements(const QString& head, RunScope scope, const QList<RunKey>& runs)
{
    if (runs.isEmpty())
        return {};
    if (scope == RunScope::CurrentLine)
        return {singleRunStatement(head, runs.first())};
    return groupedStatements(head, runs);
}

// Does not open the connection; the handle is invalid when no connection of that name has been
// added.
QSqlDatabase connection()
{
    return QSqlDatabase::database(QLatin1String(ResultsConnectionName), false);
}

QSqlDatabase queueConnection()
{
    return QSqlDatabase::database(queueConnectionName, false);
}

// What failed, in the operator's words, from libpq's message.
QString serverFailure(const QString& message)
{
    const auto has = [&](const char* text) { return message.contains(QLatin1String(text)); };
    if (has("Connection refused") || has("No such file or directory"))
        return QStringLiteral("connection refused (no server is listening)");
    if (has("password authentication failed") || has("no password supplied") ||
        has("authentication failed"))
        return QStringLiteral("authentication failed");
    if (has("timeout expired"))
        return QStringLiteral("no answer within %1 s").arg(ResultStore::ConnectTimeoutSeconds);
    if (has("could not translate host name"))
        return QStringLiteral("unknown host");
    if (has("does not exist") && has("database"))
        return QStringLiteral("the database does not exist");
    return QStringLiteral("connection failed");
}

// Prefers the driver's own text, then Qt's, so the reason is never empty.
QString reasonOf(const QSqlError& error)
{
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.text().trimmed();
    if (reason.isEmpty())
        reason = QStringLiteral("unknown database error");
    return reason;
}

// location is the database file or "server host:port/database".
[[noreturn]] void fail(const QString& location, const QSqlError& error)
{
    // Every database failure in this file surfaces as this one exception type, which callers
    // catch.
    throw VoltarisError(QStringLiteral("Results database %1: %2").arg(location, reasonOf(error)));
}

// Rolls back unless committed, so that an exception anywhere leaves the tables as they were.
class Transaction
{
public:
    // A failed begin throws from the constructor, so no destructor runs and nothing is rolled
    // back.
    Transaction(QSqlDatabase db, QString path) : m_db(std::move(db)), m_path(std::move(path))
    {
        if (!m_db.transaction())
            fail(m_path, m_db.lastError());
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction()
    {
        if (!m_done)
            m_db.rollback();
    }
    // A failed commit throws before m_done is set, so the destructor still rolls back.
    void commit()
    {
        if (!m_db.commit())
            fail(m_path, m_db.lastError());
        m_done = true;
    }

private:
    QSqlDatabase m_db;
    QString m_path;
    bool m_done = false;
};

// Throws, naming path, when the text does not prepare.
void prepareAndBind(QSqlQuery& query, const SqlStatement& statement, const QString& path)
{
    if (!query.prepare(statement.text))
        fail(path, query.lastError());
    // Each name appears once, in the order of the list, so binding by position is exact and
    // spares the name lookups that make an "All Lines" batch quadratic.
    for (qsizetype i = 0; i < statement.parameters.size(); ++i)
        query.bindValue(int(i), statement.parameters.at(i).second);
}

// Runs the "All Lines" batches. Batches of one kind differ only in the numbers of their
// parameters' names, and parameters are bound by position, so each batch reuses the statement
// prepared for the one before it: the engine parses and plans it once, not once per batch.
class BatchRunner
{
public:
    explicit BatchRunner(QSqlDatabase db) : m_query(db) { m_query.setForwardOnly(true); }

    // False when the statement failed; the query's lastError() tells why.
    bool run(const SqlStatement& statement)
    {
        // Removing the digits makes two batches with the same number of runs compare equal:
        // "Name3" and "Name7" both become "Name". A shorter last batch, or a change from step
        // deletes to header deletes, changes the shape and forces a fresh prepare.
        QString shape = statement.text;
        shape.removeIf([](QChar c) { return c.isDigit(); });
        if (shape != m_shape) {
            // Cleared before preparing, so a failed prepare leaves no shape that would match a
            // query that is no longer prepared.
            m_shape.clear();
            if (!m_query.prepare(statement.text))
                return false;
            m_shape = shape;
        }
        for (qsizetype i = 0; i < statement.parameters.size(); ++i)
            m_query.bindValue(int(i), statement.parameters.at(i).second);
        return m_query.exec();
    }

    QSqlQuery& query() { return m_query; }

private:
    QSqlQuery m_query;
    QString m_shape;
};

} // namespace

// The stored forms are written and read by hand: QDate::toString and fromString parse their
// format on every call, which dominates the walk over a hundred thousand listed runs.
namespace {

// Writes the last width digits of value right to left, zero-padded, then moves out past them:
// value 7 at width 2 gives "07". Callers keep value non-negative and within width digits.
void putDigits(QChar*& out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    out += width;
}

// Reads width digits at text[at]; -1 when one of them is not a digit.
int digitsAt(const QString& text, qsizetype at, int width)
{
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const char16_t c = text.at(at + i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

QString StoredDateText(const QDate& date)
{
    // Dates that are invalid or have years outside 0–9999 go through QDate::toString rather than
    // the fixed four-digit form.
    if (!date.isValid() || date.year() < 0 || date.year() > 9999)
        return date.toString(dateFormat);
    // 4 + 1 + 2 + 1 + 2 = 10 characters, all of which are written below, so leaving them
    // uninitialised is harmless.
    QString text(10, Qt::Uninitialized);
    QChar* out = text.data();
    putDigits(out, date.year(), 4);
    *out++ = u'-';
    putDigits(out, date.month(), 2);
    *out++ = u'-';
    putDigits(out, date.day(), 2);
    return text;
}

QString StoredTimeText(const QTime& time)
{
    if (!time.isValid())
        return time.toString(timeFormat);
    // 2 + 1 + 2 + 1 + 2 + 1 + 3 = 12 characters, every one written below.
    QString text(12, Qt::Uninitialized);
    QChar* out = text.data();
    putDigits(out, time.hour(), 2);
    *out++ = u':';
    putDigits(out, time.minute(), 2);
    *out++ = u':';
    putDigits(out, time.second(), 2);
    *out++ = u'.';
    putDigits(out, time.msec(), 3);
    return text;
}

// Accepts only the exact stored form; a wrong length, a wrong separator or a non-digit gives a
// null date. Digits that name no real day, such as month 13, pass these checks, and the
// constructor then yields an invalid date.
QDate DateFromStoredText(const QString& text)
{
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return {};
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day);
}

// Same rule as for dates: "HH:mm:ss.zzz" exactly, and digits such as hour 25 give an invalid time.
QTime TimeFromStoredText(const QString& text)
{
    if (text.size() != 12 || text.at(2) != u':' || text.at(5) != u':' || text.at(8) != u'.')
        return {};
    const int hour = digitsAt(text, 0, 2);
    const int minute = digitsAt(text, 3, 2);
    const int second = digitsAt(text, 6, 2);
    const int ms = digitsAt(text, 9, 3);
    if (hour < 0 || minute < 0 || second < 0 || ms < 0)
        return {};
    return QTime(hour, minute, second, ms);
}

// Each enabled filter adds one condition joined by "and"; with none enabled the whole table is
// selected. Parameters are appended in the order their names appear in the text, as positional
// binding requires. Ranges include both ends, and the fixed-width, zero-padded text sorts as the
// dates do. The time range applies to the time of day on every date, independently of the date
// range.
SqlStatement BuildSearchStatement(const SearchFilters& filters)
{
    SqlStatement statement{QStringLiteral("select * from GoNGDateType"), {}};
    bool first = true;
    auto add = [&](const QString& condition) {
        statement.text += (first ? QStringLiteral(" where ") : QStringLiteral(" and ")) + condition;
        first = false;
    };
    if (filters.byName) {
        add(QStringLiteral("(Name=:Name)"));
        statement.parameters.append({QStringLiteral("Name"), filters.name});
    }
    if (filters.byPass) {
        add(QStringLiteral("(Pass=:passed)"));
        statement.parameters.append(
            {QStringLiteral("passed"), filters.passed ? passText : noPassText});
    }
    if (filters.byDate) {
        add(QStringLiteral("(CurrentDate>=:OldDate And CurrentDate<=:NewDate)"));
        statement.parameters.append({QStringLiteral("OldDate"), StoredDateText(filters.oldDate)});
        statement.parameters.append({QStringLiteral("NewDate"), StoredDateText(filters.newDate)});
    }
    if (filters.byTime) {
        add(QStringLiteral("(CurrentTime>=:OldTime And CurrentTime<=:NewTime)"));
        statement.parameters.append({QStringLiteral("OldTime"), StoredTimeText(filters.oldTime)});
        statement.parameters.append({QStringLiteral("NewTime"), StoredTimeText(filters.newTime)});
    }
    return statement;
}

QList<SqlStatement> BuildStepRowStatements(RunScope scope, const QList<RunKey>& runs)
{
    return scopedStatements(QStringLiteral("select * from GoNGRecorder"), scope, runs);
}

// The step-row deletes come before the header deletes; DeleteRuns runs the whole list in one
// transaction.
QList<SqlStatement> BuildDeleteStatements(RunScope scope, const QList<RunKey>& runs)
{
    QList<SqlStatement> statements =
        scopedStatements(QStringLiteral("delete from GoNGRecorder"), scope, runs);
    statements += scopedStatements(QStringLiteral("delete from GoNGDateType"), scope, runs);
    return statements;
}

// A server's date column comes back as a QDate, the SQLite file's as text.
QDate DateFromStoredValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return DateFromStoredText(value.toString());
}

QTime TimeFromStoredValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    return TimeFromStoredText(value.toString());
}

namespace {

// Goes by the driver of the connection in hand, not by the settings.
bool isServer(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

// The step rows and the header row of one run, on the transaction the caller holds.
void insertRun(QSqlDatabase& db, const QList<GoNGStepRow>& rows, const RunKey& run, bool allPassed,
               const QString& location)
{
    // On the server, names are unquoted so they fold to lower case like the tables, with only
    // "order" quoted; in the SQLite file every name is quoted to match the schema.
    const QString stepColumns =
        isServer(db) ? QStringLiteral(R"("order", Name, Channel, Setting, Real, Max, Min, Delay, )"
                                      "Pass, CurrentDate, CurrentTime")
                     : QStringLiteral(R"("Order", "Name", "Channel", "Setting", "Real", "Max", )"
                                      R"("Min", "Delay", "Pass", "CurrentDate", "CurrentTime")");
    // Converted once for the whole run; each row takes its name, date and time from run, not from
    // the row, so every row matches the header.
    const QString date = StoredDateText(run.CurrentDate);
    const QString time = StoredTimeText(run.CurrentTime);
    // Prepared once and executed once per step.
    QSqlQuery step(db);
    if (!step.prepare(QStringLiteral("insert into GoNGRecorder (%1) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(stepColumns)))
        fail(location, step.lastError());
    // A run with no steps still gets its header row.
    for (const GoNGStepRow& row : rows) {
        step.bindValue(0, row.Order);
        step.bindValue(1, run.Name);
        step.bindValue(2, row.Channel);
        step.bindValue(3, row.Setting);
        step.bindValue(4, row.Real);
        step.bindValue(5, row.Max);
        step.bindValue(6, row.Min);
        step.bindValue(7, row.Delay);
        step.bindValue(8, row.Pass);
        step.bindValue(9, date);
        step.bindValue(10, time);
        if (!step.exec())
            fail(location, step.lastError());
    }
    QSqlQuery header(db);
    if (!header.prepare(isServer(db)
                            ? QStringLiteral("insert into GoNGDateType (Name, CurrentDate, "
                                             "CurrentTime, Pass) values (?, ?, ?, ?)")
                            : QStringLiteral(R"(insert into GoNGDateType ("Name", "CurrentDate", )"
                                             R"("CurrentTime", "Pass") values (?, ?, ?, ?))")))
        fail(location, header.lastError());
    header.bindValue(0, run.Name);
    header.bindValue(1, date);
    header.bindValue(2, time);
    header.bindValue(3, allPassed ? passText : noPassText);
    if (!header.exec())
        fail(location, header.lastError());
}

void exec(QSqlQuery& query, const QString& sql, const QString& location)
{
    if (!query.exec(sql))
        fail(location, query.lastError());
}

// Opens the SQLite file at path, sets the file's pragmas (outside any transaction, where SQLite
// takes them), then creates what the schema lists in one transaction.
void openSqliteFile(QSqlDatabase& db, const QString& path, const QString& location,
                    std::initializer_list<const char*> pragmas, std::span<const char* const> schema)
{
    // Setting the name on an already open connection has no effect until reopen, which is why
    // callers close the connection first.
    db.setDatabaseName(path);
    // A connection blocked by another connection's lock waits up to 2000 ms before failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open())
        fail(location, db.lastError());
    QSqlQuery query(db);
    for (const char* pragma : pragmas)
        exec(query, QLatin1String(pragma), location);
    // Creating everything in one transaction leaves either the whole schema or none of it.
    Transaction transaction(db, location);
    for (const char* statement : schema)
        exec(query, QLatin1String(statement), location);
    transaction.commit();
}

} // namespace

// The retry timer calls probeServer at each interval for as long as it is enabled.
ResultStore::ResultStore(QString folder, Clock& clock, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_clock(clock)
{
    m_retry = new Timer(m_clock, this);
    m_retry->setInterval(RetryIntervalMs);
    connect(m_retry, &Timer::timeout, this, &ResultStore::probeServer);
    // Runs left waiting by an earlier session are counted now and offered once the engine is
    // a server.
    if (QFile::exists(QDir(m_folder).filePath(QLatin1String(ResultsQueueFileName)))) {
        try {
            openQueue();
            countWaiting();
        } catch (const VoltarisError& error) {
            m_deliveryError = error.message();
        }
    }
}

// The handle passed to close() is a temporary destroyed at the end of that statement, so no handle
// to the connection remains when removeDatabase runs.
ResultStore::~ResultStore()
{
    delete m_probe;
    for (const QString& name : {QString::fromLatin1(ResultsConnectionName), queueConnectionName}) {
        if (!QSqlDatabase::contains(name))
            continue;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

QString ResultStore::databasePath() const
{
    return QDir(m_folder).filePath(QLatin1String(ResultsDatabaseFileName));
}

// Used as the location in every error message about the results database.
QString ResultStore::databaseLocation() const
{
    if (onServer())
        return QStringLiteral("on server \"%1\"").arg(m_settings.serverName());
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(databasePath()));
}

// Closing lets ensureOpen find the connection closed and reconnect on the next call instead of
// reusing a dead session.
void ResultStore::failOn(const QSqlError& error)
{
    // A server that went away leaves a connection that only fails; the next use opens afresh.
    if (onServer())
        connection().close();
    fail(databaseLocation(), error);
}

// The connection is removed, not only closed, because the engine and so the driver may change; the
// next open adds it with the right driver. Waiting runs are probed on the next turn of the event
// loop rather than inside this call; without waiting runs, or off the server, retries stop.
void ResultStore::setSettings(const ResultsSettings& settings)
{
    if (QSqlDatabase::contains(QLatin1String(ResultsConnectionName))) {
        connection().close();
        QSqlDatabase::removeDatabase(QLatin1String(ResultsConnectionName));
    }
    m_settings = settings;
    m_needsPassword = false;
    m_deliveryError.clear();
    if (onServer() && m_waiting > 0)
        m_clock.callLater(0, this, [this] { probeServer(); });
    else
        m_retry->setEnabled(false);
    emit deliveryChanged();
}

// Closing is enough: openServer returns early on an open connection, so the new password only
// takes effect on reconnect. The driver is unchanged, so the connection is not removed.
void ResultStore::setPassword(const QString& password)
{
    m_password = password;
    m_needsPassword = false;
    if (QSqlDatabase::contains(QLatin1String(ResultsConnectionName)))
        connection().close();
}

// Opens only when closed, so a file replaced under an open connection is noticed only by a direct
// call to OpenResultsDatabase, as RecordGoNGRun makes.
void ResultStore::ensureOpen()
{
    if (!connection().isOpen())
        OpenResultsDatabase();
}

void ResultStore::OpenResultsDatabase()
{
    if (onServer()) {
        openServer();
        return;
    }
    const QString path = databasePath();
    const QString location = databaseLocation();
    const QString name = QLatin1String(ResultsConnectionName);
    QSqlDatabase db =
        QSqlDatabase::contains(name) ? connection() : QSqlDatabase::addDatabase("QSQLITE", name);
    // Invalid when the SQLite driver cannot be loaded.
    if (!db.isValid())
        fail(location, db.lastError());
    // A file deleted or replaced behind the program's back is opened afresh.
    if (db.isOpen() && db.databaseName() == path && QFileInfo::exists(path))
        return;
    db.close();
    // WAL keeps the file consistent through a crash and lets a search read while a run is
    // recorded. A delete of many runs touches pages all over both tables and their indexes; with
    // the default 2 MB cache it spills to the file several times over.
    openSqliteFile(db, path, location, {"pragma journal_mode=WAL", "pragma cache_size=-32768"},
                   schema);
}

void ResultStore::openServer()
{
    const QString location = databaseLocation();
    const QString name = QLatin1String(ResultsConnectionName);
    QSqlDatabase db =
        QSqlDatabase::contains(name) ? connection() : QSqlDatabase::addDatabase("QPSQL", name);
    // Invalid when the QPSQL driver cannot be loaded.
    if (!db.isValid())
        throw VoltarisError(QStringLiteral("Results database %1: the PostgreSQL driver of Qt "
                                           "(QPSQL) is not installed")
                                .arg(location));
    // An open connection is trusted here; failOn and the delivery code close one that has failed.
    if (db.isOpen())
        return;
    db.setHostName(m_settings.host);
    db.setPort(m_settings.port);
    db.setDatabaseName(m_settings.database);
    db.setUserName(m_settings.user);
    // The password is held apart from the settings and set on every reconnect.
    db.setPassword(m_password);
    // TLS when the server offers it; a server that stops answering fails a statement within
    // the same time as a connection attempt instead of the system's TCP time-outs.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;sslmode=prefer;"
                                        "tcp_user_timeout=%2;keepalives_idle=10;"
                                        "application_name=Voltaris")
                             .arg(ConnectTimeoutSeconds)
                             .arg(ConnectTimeoutSeconds * 1000));
    if (!db.open()) {
        const QString reason = reasonOf(db.lastError());
        const QString failure = serverFailure(reason);
        // Set only when the reason maps to "authentication failed".
        m_needsPassword = failure.startsWith(QLatin1String("authentication"));
        throw VoltarisError(
            QStringLiteral("Results database %1: %2 (%3)").arg(location, failure, reason));
    }
    m_needsPassword = false;

    // A connection whose tables could not be made is closed, so the next use repeats the whole
    // open.
    try {
        createServerTables(db, location);
    } catch (const VoltarisError&) {
        db.close();
        throw;
    }
}

void ResultStore::createServerTables(QSqlDatabase& db, const QString& location)
{
    QSqlQuery query(db);
    // Stations that start together would race to create the tables; the lock takes them one
    // by one. Tables that exist are used as they are, so a user without the right to create
    // tables can still record into tables an administrator made.
    Transaction transaction(db, location);
    // A transaction-level advisory lock, released by the commit or rollback that ends the
    // transaction.
    exec(query, QStringLiteral("select pg_advisory_xact_lock(5317001)"), location);
    // to_regclass gives null for a missing table; names are lower-cased because the server folds
    // them. The first missing table triggers every statement in serverTables, each "if not
    // exists", and the loop then ends. When all three tables exist nothing is created, indexes
    // included.
    for (const char* table : {"GoNGDateType", "GoNGRecorder", "GoNGDeliveredRuns"}) {
        exec(query,
             QStringLiteral("select to_regclass('%1') is null")
                 .arg(QString::fromLatin1(table).toLower()),
             location);
        if (!query.next())
            fail(location, query.lastError());
        if (!query.value(0).toBool())
            continue;
        for (const char* statement : serverTables) {
            // The message names the first table found missing; the failed statement aborts the
            // transaction, which the destructor rolls back.
            if (!query.exec(QLatin1String(statement))) {
                const QString reason = reasonOf(query.lastError());
                throw VoltarisError(QStringLiteral("Results database %1: table %2 is missing "
                                                   "and cannot be created (%3)")
                                        .arg(location, QLatin1String(table), reason));
            }
        }
        break;
    }
    transaction.commit();
}

void ResultStore::openQueue()
{
    QSqlDatabase db = queueConnection();
    // Already open means the file and schema were set up earlier in this session.
    if (db.isOpen())
        return;
    const QString path = QDir(m_folder).filePath(QLatin1String(ResultsQueueFileName));
    const QString location = QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
    if (!db.isValid())
        db = QSqlDatabase::addDatabase("QSQLITE", queueConnectionName);
    // WAL with normal synchronisation keeps every committed run through a crash of the program.
    openSqliteFile(db, path, location, {"pragma journal_mode=WAL", "pragma synchronous=NORMAL"},
                   queueSchema);
}

// m_waiting caches this count; delivery and probing test it instead of querying the file.
void ResultStore::countWaiting()
{
    QSqlQuery query(queueConnection());
    exec(query, QStringLiteral("select count(*) from WaitingRun"), QStringLiteral("queue"));
    m_waiting = query.next() ? query.value(0).toInt() : 0;
}

// Emits only on a real change, so repeated failures with the same message send no signals.
void ResultStore::setDeliveryError(const QString& error)
{
    if (m_deliveryError == error)
        return;
    m_deliveryError = error;
    emit deliveryChanged();
}

void ResultStore::RecordGoNGRun(const QString& nameBoxText, const QList<GoNgStep>& steps,
                                const QDateTime& now, int channel)
{
    // The channel is checked before anything is written.
    if (channel < 1 || channel > 3)
        throw VoltarisError(QStringLiteral("Channel %1 is not one of 1, 2 and 3").arg(channel));
    // Read once, so that every row of the run carries the same triple even across midnight.
    const RunKey run{TrimRunName(nameBoxText), now.date(), now.time()};
    QList<GoNGStepRow> rows;
    rows.reserve(steps.size());
    bool allPassed = true;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const GoNgStep& s = steps.at(i);
        // Only a Pass of exactly 1 counts as a pass. For steps with Pass 1, 0, 1 the rows read
        // Pass, No Pass, Pass, the header No Pass, and Order runs 1, 2, 3. A run with no steps is
        // stored as passed.
        const bool passed = s.Pass == 1;
        allPassed = allPassed && passed;
        rows.append({int(i + 1), run.Name, channel, s.Setting, s.Real, s.Max, s.Min, s.Delay,
                     passed ? passText : noPassText, run.CurrentDate, run.CurrentTime});
    }

    // On a server the run is committed to the queue first, so it survives the server being away.
    // enqueue has just counted it, so a count of 1 means nothing was waiting before and delivery
    // is tried at once. Server failures inside DeliverWaitingRuns are caught there; queue failures
    // reach the caller.
    if (onServer()) {
        openQueue();
        enqueue(QUuid::createUuid().toString(QUuid::WithoutBraces), rows, run, allPassed);
        // Runs already waiting mean the server was not reachable a moment ago: the probe finds
        // out without blocking, and sends this run behind them.
        if (m_waiting == 1)
            DeliverWaitingRuns();
        else
            probeServer();
        return;
    }

    // Called directly rather than through ensureOpen, so a file replaced behind an open connection
    // is reopened before the run is written.
    OpenResultsDatabase();
    QSqlDatabase db = connection();
    const QString location = databaseLocation();
    Transaction transaction(db, location);
    insertRun(db, rows, run, allPassed, location);
    transaction.commit();
}

void ResultStore::enqueue(const QString& runId, const QList<GoNGStepRow>& rows, const RunKey& run,
                          bool allPassed)
{
    QSqlDatabase db = queueConnection();
    const QString location = QStringLiteral("\"%1\"").arg(
        QDir::toNativeSeparators(QDir(m_folder).filePath(QLatin1String(ResultsQueueFileName))));
    Transaction transaction(db, location);
    QSqlQuery header(db);
    if (!header.prepare(QStringLiteral(R"(insert into WaitingRun (RunId, "Name", "CurrentDate", )"
                                       R"("CurrentTime", "Channel", "Pass") )"
                                       "values (?, ?, ?, ?, ?, ?)")))
        fail(location, header.lastError());
    header.bindValue(0, runId);
    header.bindValue(1, run.Name);
    header.bindValue(2, StoredDateText(run.CurrentDate));
    header.bindValue(3, StoredTimeText(run.CurrentTime));
    // The channel is stored only on the header, taken from the first row; a run without steps gets
    // 1.
    header.bindValue(4, rows.isEmpty() ? 1 : rows.first().Channel);
    header.bindValue(5, allPassed ? passText : noPassText);
    if (!header.exec())
        fail(location, header.lastError());
    QSqlQuery step(db);
    if (!step.prepare(QStringLiteral(R"(insert into WaitingStep (RunId, "Order", "Setting", )"
                                     R"("Real", "Max", "Min", "Delay", "Pass") )"
                                     "values (?, ?, ?, ?, ?, ?, ?, ?)")))
        fail(location, step.lastError());
    for (const GoNGStepRow& row : rows) {
        step.bindValue(0, runId);
        step.bindValue(1, row.Order);
        step.bindValue(2, row.Setting);
        step.bindValue(3, row.Real);
        step.bindValue(4, row.Max);
        step.bindValue(5, row.Min);
        step.bindValue(6, row.Delay);
        step.bindValue(7, row.Pass);
        if (!step.exec())
            fail(location, step.lastError());
    }
    transaction.commit();
    // Counted only after the commit succeeds, so a failed enqueue leaves the count as it was.
    ++m_waiting;
    emit deliveryChanged();
}

// Delivers one run per pass, oldest Id first, reading the next run afresh each time until the
// queue is empty.
void ResultStore::DeliverWaitingRuns()
{
    if (!onServer() || m_waiting == 0)
        return;
    openQueue();
    QSqlDatabase queue = queueConnection();
    const QString queueLocation = QStringLiteral("\"%1\"").arg(
        QDir::toNativeSeparators(QDir(m_folder).filePath(QLatin1String(ResultsQueueFileName))));
    while (true) {
        QSqlQuery next(queue);
        exec(next,
             QStringLiteral(R"(select Id, RunId, "Name", "CurrentDate", "CurrentTime", )"
                            R"("Channel", "Pass" from WaitingRun order by Id limit 1)"),
             queueLocation);
        if (!next.next())
            break;
        const QString runId = next.value(1).toString();
        const RunKey run{next.value(2).toString(), DateFromStoredText(next.value(3).toString()),
                         TimeFromStoredText(next.value(4).toString())};
        const int channel = next.value(5).toInt();
        const bool allPassed = next.value(6).toString() == passText;
        // Ends the read before the queue is used for the step query and the deletes.
        next.finish();

        QSqlQuery steps(queue);
        if (!steps.prepare(QStringLiteral(R"(select "Order", "Setting", "Real", "Max", "Min", )"
                                          R"("Delay", "Pass" from WaitingStep where RunId = ? )"
                                          R"(order by "Order")")))
            fail(queueLocation, steps.lastError());
        steps.bindValue(0, runId);
        if (!steps.exec())
            fail(queueLocation, steps.lastError());
        QList<GoNGStepRow> rows;
        while (steps.next())
            rows.append({steps.value(0).toInt(), run.Name, channel, steps.value(1).toDouble(),
                         steps.value(2).toDouble(), steps.value(3).toDouble(),
                         steps.value(4).toDouble(), steps.value(5).toDouble(),
                         steps.value(6).toString(), run.CurrentDate, run.CurrentTime});
        steps.finish();

        // The mark and the run's rows share one server transaction. When the id is already
        // present, "on conflict do nothing" adds no row, nothing is committed, and the queued copy
        // is still removed below.
        try {
            openServer();
            QSqlDatabase db = connection();
            const QString location = databaseLocation();
            Transaction transaction(db, location);
            QSqlQuery mark(db);
            if (!mark.prepare(QStringLiteral("insert into GoNGDeliveredRuns (RunId) values (?) "
                                             "on conflict do nothing")))
                failOn(mark.lastError());
            mark.bindValue(0, runId);
            if (!mark.exec())
                failOn(mark.lastError());
            // No row taken: an earlier attempt committed the run but did not hear so.
            if (mark.numRowsAffected() == 1) {
                insertRun(db, rows, run, allPassed, location);
                transaction.commit();
            }
        } catch (const VoltarisError& error) {
            if (QSqlDatabase::contains(QLatin1String(ResultsConnectionName)))
                connection().close();
            setDeliveryError(error.message());
            m_retry->setEnabled(true);
            return;
        }

        // The queued run is removed only after the server commit. If the program stops between the
        // two, the run is sent again and the mark recognises it. Steps and header go in one
        // transaction.
        Transaction done(queue, queueLocation);
        QSqlQuery remove(queue);
        for (const char* table : {"WaitingStep", "WaitingRun"}) {
            if (!remove.prepare(
                    QStringLiteral("delete from %1 where RunId = ?").arg(QLatin1String(table))))
                fail(queueLocation, remove.lastError());
            remove.bindValue(0, runId);
            if (!remove.exec())
                fail(queueLocation, remove.lastError());
        }
        done.commit();
        --m_waiting;
        emit deliveryChanged();
    }
    // Reached only when the queue is empty, so the count is reset to match it.
    m_waiting = 0;
    m_retry->setEnabled(false);
    setDeliveryError(QString());
}

void ResultStore::probeServer()
{
    if (!onServer() || m_waiting == 0) {
        m_retry->setEnabled(false);
        return;
    }
    // Only one probe runs at a time; the next timer tick skips while one is pending.
    if (m_probe)
        return;
    // Enabled here so that a failed probe is repeated at the next interval.
    m_retry->setEnabled(true);
    // Each probe gets a serial, so a late time-out from an earlier probe cannot end a newer one.
    const quint64 serial = ++m_probeSerial;
    // A host that starts with "/" is the folder of the server's Unix socket, as for libpq.
    if (m_settings.host.startsWith(u'/')) {
        auto* socket = new QLocalSocket(this);
        m_probe = socket;
        connect(socket, &QLocalSocket::connected, this, [this] { probeFinished(true); });
        connect(socket, &QLocalSocket::errorOccurred, this, [this] { probeFinished(false); });
        // The socket file is named from the port as libpq does: host "/tmp" with port 5432 gives
        // "/tmp/.s.PGSQL.5432".
        socket->connectToServer(
            QDir(m_settings.host).filePath(QStringLiteral(".s.PGSQL.%1").arg(m_settings.port)));
    } else {
        auto* socket = new QTcpSocket(this);
        m_probe = socket;
        connect(socket, &QTcpSocket::connected, this, [this] { probeFinished(true); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this] { probeFinished(false); });
        socket->connectToHost(m_settings.host, quint16(m_settings.port));
    }
    m_clock.callLater(ConnectTimeoutSeconds * 1000, this, [this, serial] {
        if (m_probe && m_probeSerial == serial)
            probeFinished(false);
    });
}

// The first outcome wins. A connected signal, an error or the time-out that arrives after it finds
// m_probe cleared and does nothing.
void ResultStore::probeFinished(bool reachable)
{
    if (!m_probe)
        return;
    QObject* probe = std::exchange(m_probe, nullptr);
    // Disconnected so that the socket sends no more outcomes, and deleted later because this may
    // run inside the socket's own signal.
    probe->disconnect(this);
    probe->deleteLater();
    if (!reachable) {
        // Keeps a more specific message from a real delivery attempt; the generic one is set only
        // when there is none.
        if (m_deliveryError.isEmpty())
            setDeliveryError(QStringLiteral("Results database %1: connection refused (no server "
                                            "is listening)")
                                 .arg(databaseLocation()));
        return;
    }
    // Called from the event loop, so queue failures are stored as the delivery error rather than
    // thrown.
    try {
        DeliverWaitingRuns();
    } catch (const VoltarisError& error) {
        setDeliveryError(error.message());
    }
}

// Returns the executed query positioned before its first row; failures throw through failOn.
QSqlQuery ResultStore::Execute(const SqlStatement& statement)
{
    ensureOpen();
    QSqlQuery query(connection());
    prepareAndBind(query, statement, databaseLocation());
    if (!query.exec())
        failOn(query.lastError());
    return query;
}

// Reads columns 0–2 as name, date and time, the first three columns of GoNGDateType, which a
// "select *" from BuildSearchStatement returns in that order.
QList<RunKey> ResultStore::ListedRuns(const SqlStatement& search)
{
    ensureOpen();
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    prepareAndBind(query, search, databaseLocation());
    if (!query.exec())
        failOn(query.lastError());
    QList<RunKey> runs;
    while (query.next()) {
        runs.append({query.value(0).toString(), DateFromStoredValue(query.value(1)),
                     TimeFromStoredValue(query.value(2))});
    }
    // An error while fetching rows shows only after next() has returned false, so it is checked
    // once the loop ends.
    if (query.lastError().isValid())
        failOn(query.lastError());
    return runs;
}

// Each name appears once, in the order its first row would appear.
QStringList ResultStore::DistinctRunNames()
{
    ensureOpen();
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    // The order in which a plain "select *" walks the table: rowid on SQLite, the rows'
    // physical places on the server.
    const QString sql =
        onServer()
            ? QStringLiteral("select Name from GoNGDateType group by Name order by min(ctid)")
            : QStringLiteral("select Name from GoNGDateType group by Name order by min(rowid)");
    if (!query.exec(sql))
        failOn(query.lastError());
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    if (query.lastError().isValid())
        failOn(query.lastError());
    return names;
}

QList<GoNGStepRow> ResultStore::StepRows(RunScope scope, const QList<RunKey>& runs)
{
    ensureOpen();
    const QString location = databaseLocation();
    QSqlDatabase db = connection();
    // One read transaction, so the batches of "All Lines" see one state of the tables.
    Transaction transaction(db, location);
    // On the server, repeatable read makes every batch read one snapshot. The setting must come
    // before the transaction's first query, so it is issued first.
    if (isServer(db)) {
        QSqlQuery snapshot(db);
        if (!snapshot.exec(
                QStringLiteral("set transaction isolation level repeatable read, read only")))
            failOn(snapshot.lastError());
    }
    QList<GoNGStepRow> rows;
    BatchRunner batches(db);
    QSqlQuery& query = batches.query();
    for (const SqlStatement& statement : BuildStepRowStatements(scope, runs)) {
        if (!batches.run(statement))
            failOn(query.lastError());
        while (query.next()) {
            GoNGStepRow row;
            // Indexes follow GoNGRecorder's column order, from Order through CurrentTime, as a
            // "select *" returns them.
            row.Order = query.value(0).toInt();
            row.Name = query.value(1).toString();
            row.Channel = query.value(2).toInt();
            row.Setting = query.value(3).toDouble();
            row.Real = query.value(4).toDouble();
            row.Max = query.value(5).toDouble();
            row.Min = query.value(6).toDouble();
            row.Delay = query.value(7).toDouble();
            row.Pass = query.value(8).toString();
            row.CurrentDate = DateFromStoredValue(query.value(9));
            row.CurrentTime = TimeFromStoredValue(query.value(10));
            rows.append(row);
        }
        if (query.lastError().isValid())
            failOn(query.lastError());
    }
    // Ends the read transaction; no rows were changed.
    transaction.commit();
    return rows;
}

// All batches for both tables run in one transaction, so a failure in any of them rolls back every
// delete. No runs gives no statements and an empty commit.
void ResultStore::DeleteRuns(RunScope scope, const QList<RunKey>& runs)
{
    ensureOpen();
    const QString location = databaseLocation();
    QSqlDatabase db = connection();
    Transaction transaction(db, location);
    BatchRunner batches(db);
    for (const SqlStatement& statement : BuildDeleteStatements(scope, runs)) {
        if (!batches.run(statement))
            failOn(batches.query().lastError());
    }
    transaction.commit();
}

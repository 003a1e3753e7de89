/*
 * Turns the main window's requests into Jobs in m_queue, and pump sends them one at a time in the
 * current dialect. send arms a write time-out and, for a job that expects an answer, a reply
 * time-out. onReceived cuts incoming bytes into lines at the dialect's read end, onLine gives each
 * line to the one job in flight, and answer turns it into a numbered reply record. Any failure
 * goes through lineDown, which closes the transport, drops the queue and lets scheduleReopen and
 * reopen retry. Every delayed call captures m_generation, and reply time-outs also capture
 * m_commandSerial, so a call does nothing once the state it was made for is gone.
 */
#include "dialectlink.h"

#include "link/bytetransport.h"
#include "platform/clock.h"

#include <QLocale>
#include <QRegularExpression>

#include <optional>

#include <cmath>

namespace {

// A number as a supply writes it, perhaps followed by its unit ("12.000", "1.5E+00", "0.250A").
std::optional<double> numberIn(const QString& text)
{
    // Accepts an optional sign, digits with an optional point or a leading point, an optional
    // exponent, then at most two letters. The letters are matched but not applied, so "0.250A"
    // gives 0.25 and "12mV" gives 12.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*[A-Za-z]{0,2}\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // The C locale always reads "." as the decimal point, whatever the system locale. Text that
    // does not convert, or a value that is not finite, gives no number.
    const double value = QLocale::c().toDouble(match.captured(1), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reads an output-state answer in the dialect's form. OnOff accepts ON/1 and OFF/0 in any case,
// after trimming. Integer treats any non-zero value as on. Bit tests one bit: with outputBit 2,
// the answer "12" (binary 1100) gives (12 >> 2) & 1 = 1, so the output is on.
std::optional<bool> outputIn(const Dialect& dialect, const QString& text)
{
    const QString word = text.trimmed().toUpper();
    if (dialect.outputAnswer == Dialect::OutputAnswer::OnOff) {
        if (word == QLatin1String("ON") || word == QLatin1String("1"))
            return true;
        if (word == QLatin1String("OFF") || word == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = word.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (dialect.outputAnswer == Dialect::OutputAnswer::Integer)
        return value != 0;
    return ((value >> dialect.outputBit) & 1) != 0;
}

// Uses up to 15 significant digits with no trailing zeros, so 12.0 becomes "12" and 0.25 becomes
// "0.25".
QString replyNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// Builds the text of a reply record, for example record(43, "2") gives "43:2".
QString record(int code, const QString& value)
{
    return QString::number(code) + QLatin1Char(':') + value;
}

// Only channels 1 to 3 are accepted, matching the three slots of m_pollVolts and m_pollAmperes.
bool validChannel(int channel)
{
    return channel >= 1 && channel <= 3;
}

} // namespace

DialectLink::DialectLink(Clock& clock, const DialectTable& dialects,
                         std::unique_ptr<ByteTransport> transport, const QString& dialectName,
                         QObject* parent)
    : LinkBackend(parent), m_clock(clock), m_dialects(dialects), m_transport(std::move(transport))
{
    // Used when the table is empty. Every command of this dialect is empty, so pump skips each job
    // except LocalChannel.
    static const Dialect fallback = [] {
        Dialect d;
        d.name = QStringLiteral("none");
        return d;
    }();
    // An unknown or empty name falls back to the table's first dialect.
    m_portDialect = dialects.byName(dialectName);
    if (!m_portDialect)
        m_portDialect = dialects.isEmpty() ? &fallback : &dialects.dialects().first();
    m_dialect = m_portDialect;
    m_transport->setParent(this);
    connect(m_transport.get(), &ByteTransport::ready, this, &DialectLink::onReady);
    connect(m_transport.get(), &ByteTransport::received, this, &DialectLink::onReceived);
    connect(m_transport.get(), &ByteTransport::failed, this, &DialectLink::lineDown);
}

DialectLink::~DialectLink()
{
    // The transport is a child only so that it follows the link's thread; it is ours to delete.
    m_transport->setParent(nullptr);
    m_transport->close();
}

// Returns false when the link is already open or the transport cannot open. In the second case the
// reason goes out once through report. The dialect goes back to the port's and the selected
// channel to 1, because the device may have changed. If ready never comes within ConnectTimeoutMs,
// the link is taken down.
bool DialectLink::open(int baudRate)
{
    if (m_open)
        return false;
    m_baudRate = baudRate;
    m_dialect = m_portDialect;
    m_selected = 1;
    if (!m_transport->open(baudRate)) {
        report(m_transport->openError());
        return false;
    }
    m_bytesWritten = 0;
    m_open = true;
    m_down = false;
    const quint64 generation = ++m_generation;
    m_clock.callLater(ConnectTimeoutMs, this, [this, generation] {
        if (generation == m_generation && m_open && !m_lineUp && !m_down)
            lineDown(QStringLiteral("%1 did not connect").arg(m_transport->target()));
    });
    return true;
}

// Bumping m_generation drops every pending pump, reopen and time-out call. m_dialect and
// m_selected are left as they are, because open resets them.
void DialectLink::close()
{
    m_open = false;
    m_lineUp = false;
    m_down = false;
    ++m_generation;
    m_transport->close();
    m_queue.clear();
    m_inFlight = false;
    m_buffer.clear();
    m_discarding = false;
    m_pollBegun = false;
    m_pollWanted = false;
    m_pumpScheduled = false;
    m_timeoutsInRow = 0;
    m_lastProblem.clear();
}

// Input already waiting and any partial line are thrown away, so they are never taken as answers.
// A poll asked for while the line was down is queued before the first send.
void DialectLink::onReady()
{
    if (!m_open)
        return;
    m_lineUp = true;
    m_down = false;
    m_transport->flushInput();
    m_buffer.clear();
    m_discarding = false;
    m_nextCommandAtMs = m_clock.elapsedMs();
    m_lastProblem.clear();
    if (m_pollWanted) {
        m_pollWanted = false;
        enqueuePoll();
    }
    pump();
}

// Has two paths. A failure while already down is a failed reopen and only schedules another try. A
// first failure also drops the queue and the in-flight job.
void DialectLink::lineDown(const QString& reason)
{
    if (!m_open)
        return;
    if (m_down) {
        // An attempt to reopen failed: try again later.
        m_transport->close();
        ++m_generation;
        m_lastProblem = reason;
        scheduleReopen();
        return;
    }
    // The first error is enough: a removed serial device keeps raising them.
    m_transport->close();
    m_lineUp = false;
    m_down = true;
    ++m_generation;
    m_pumpScheduled = false;
    // Of the dropped jobs, only whether one belonged to a poll is kept, so onReady queues one
    // fresh poll. Set jobs and queries are lost.
    for (const Job& job : std::as_const(m_queue))
        m_pollWanted = m_pollWanted || job.poll;
    m_pollWanted = m_pollWanted || (m_inFlight && m_current.poll);
    m_queue.clear();
    m_inFlight = false;
    m_buffer.clear();
    m_discarding = false;
    m_timeoutsInRow = 0;
    // Not reported: the main window shows the lost communication, and the link is back by
    // itself when the device is.
    m_lastProblem = reason;
    scheduleReopen();
}

void DialectLink::scheduleReopen()
{
    // Any later open, close, reopen or lineDown changes m_generation and so cancels this try. The
    // delay is the current dialect's, which may be the model's own rather than the port's.
    const quint64 generation = m_generation;
    m_clock.callLater(m_dialect->reopenMs, this, [this, generation] {
        if (generation == m_generation)
            reopen();
    });
}

// Does nothing unless the link is open and down. An open failure is recorded in m_lastProblem
// without being emitted, and another try is scheduled.
void DialectLink::reopen()
{
    if (!m_open || !m_down)
        return;
    ++m_generation;
    if (!m_transport->open(m_baudRate)) {
        m_lastProblem = m_transport->openError();
        scheduleReopen();
        return;
    }
    m_bytesWritten = 0;
    // Still down until the transport says it is ready; a connection that never comes is
    // another failure.
    const quint64 generation = m_generation;
    m_clock.callLater(ConnectTimeoutMs, this, [this, generation] {
        if (generation == m_generation && m_open && !m_lineUp)
            lineDown(QStringLiteral("%1 did not connect").arg(m_transport->target()));
    });
}

// Emits only when the message differs from the last one, so a port that keeps refusing is reported
// once. An empty message clears the last one without emitting.
void DialectLink::report(const QString& message)
{
    if (message == m_lastProblem)
        return;
    m_lastProblem = message;
    if (!message.isEmpty())
        emit problem(message);
}

// These kinds get no answer. send spaces the next command by the gap or settle time instead of
// waiting for a reply.
bool DialectLink::isSet(Kind kind)
{
    switch (kind) {
    case Kind::Select:
    case Kind::SetVoltage:
    case Kind::SetCurrent:
    case Kind::SetBoth:
    case Kind::OutputOn:
    case Kind::OutputOff:
        return true;
    default:
        return false;
    }
}

// While closed, jobs are dropped. While down, only a poll is remembered.
void DialectLink::enqueue(const Job& job)
{
    if (!m_open)
        return;
    if (m_down) {
        // Nothing is sent while the line is down; set-points are read again when it is back.
        m_pollWanted = m_pollWanted || job.poll;
        return;
    }
    // The limit of MaxQueuedCommands holds only for non-poll jobs, so poll jobs are queued even on
    // a full queue.
    if (m_queue.size() >= MaxQueuedCommands && !job.poll)
        return;
    m_queue.append(job);
    pump();
}

// A poll queues three MeasureChannel jobs, or six jobs pairing voltage and current per channel.
// The last job is marked, so its answer emits the 67 record.
void DialectLink::enqueuePoll()
{
    for (const Job& job : std::as_const(m_queue))
        if (job.poll)
            return; // one poll at a time; the one queued answers this request too
    // A poll whose last job is already in flight no longer blocks a new one.
    if (m_inFlight && m_current.poll && !m_current.lastOfPoll)
        return;
    m_pollFailed = false;
    m_pollVolts = {};
    m_pollAmperes = {};
    QList<Job> jobs;
    for (int channel = 1; channel <= 3; ++channel) {
        if (!m_dialect->measureChannel.isEmpty()) {
            jobs.append({Kind::MeasureChannel, channel, 0, 0, true});
        } else {
            jobs.append({Kind::MeasureVoltage, channel, 0, 0, true});
            jobs.append({Kind::MeasureCurrent, channel, 0, 0, true});
        }
    }
    jobs.last().lastOfPoll = true;
    for (const Job& job : jobs)
        enqueue(job);
}

// Returns empty when the dialect lacks the pattern. LocalChannel never has a command.
QByteArray DialectLink::commandFor(const Job& job) const
{
    const Dialect& d = *m_dialect;
    const auto with = [&](const QString& pattern) {
        return pattern.isEmpty() ? QByteArray() : d.command(pattern, job.channel, job.volts, job.amperes);
    };
    switch (job.kind) {
    case Kind::Identity: return with(d.identity);
    case Kind::QueryChannel: return with(d.queryChannel);
    case Kind::LocalChannel: return QByteArray();
    case Kind::Select: return with(d.selectChannel);
    case Kind::SetVoltage: return with(d.setVoltage);
    case Kind::SetCurrent: return with(d.setCurrent);
    case Kind::SetBoth: return with(d.setBoth);
    case Kind::OutputOn: return with(d.outputOn);
    case Kind::OutputOff: return with(d.outputOff);
    case Kind::QueryOutput: return with(d.queryOutput);
    case Kind::QueryVoltage: return with(d.queryVoltage);
    case Kind::QueryCurrent: return with(d.queryCurrent);
    case Kind::MeasureVoltage: return with(d.measureVoltage);
    case Kind::MeasureCurrent: return with(d.measureCurrent);
    case Kind::MeasureChannel: return with(d.measureChannel);
    }
    return QByteArray();
}

void DialectLink::pump()
{
    // Runs until a job is in flight, the queue is empty or the line is down. A set job does not
    // set m_inFlight, but it pushes m_nextCommandAtMs ahead, so the next pass waits.
    while (m_lineUp && !m_inFlight && !m_queue.isEmpty()) {
        const qint64 now = m_clock.elapsedMs();
        if (now < m_nextCommandAtMs) {
            // m_pumpScheduled keeps at most one wake-up timer pending.
            if (!m_pumpScheduled) {
                m_pumpScheduled = true;
                const quint64 generation = m_generation;
                m_clock.callLater(int(m_nextCommandAtMs - now), this, [this, generation] {
                    if (generation != m_generation)
                        return;
                    m_pumpScheduled = false;
                    pump();
                });
            }
            return;
        }
        Job job = m_queue.takeFirst();
        // Asked for before the supply named itself, in the port's dialect: the supply's own
        // may lack the command.
        if (job.kind == Kind::QueryChannel && m_dialect->queryChannel.isEmpty())
            job.kind = Kind::LocalChannel;
        // Split for a dialect without a combined command. For example, SetBoth on channel 2 with 5
        // V and 0.5 A sends SetVoltage 5 now and SetCurrent 0.5 as the very next job.
        if (job.kind == Kind::SetBoth && m_dialect->setBoth.isEmpty()) {
            m_queue.prepend({Kind::SetCurrent, job.channel, 0, job.amperes});
            job.kind = Kind::SetVoltage;
        }
        if (job.kind == Kind::LocalChannel) {
            emit reply(record(43, QString::number(m_selected)));
            continue;
        }
        if (commandFor(job).isEmpty())
            continue; // nothing to send, and no answer to wait for
        // false means the write failed and lineDown has already run.
        if (!send(job))
            return;
    }
}

bool DialectLink::send(const Job& job)
{
    const QByteArray command = commandFor(job);
    // Whatever came before this command answers nothing we still wait for.
    m_buffer.clear();
    m_discarding = false;
    m_transport->write(command);
    m_bytesWritten += command.size();
    const quint64 generation = m_generation;
    // through counts every byte written up to the end of this command. Example: a 10-byte command
    // (through 10), then 8 more bytes. At the check, 8 pending gives 18 - 8 = 10 sent, which is
    // not below 10, so this command is known to be out.
    const qint64 through = m_bytesWritten;
    // Only this command's own bytes count: a later command may still be on its way out.
    m_clock.callLater(m_dialect->writeTimeoutMs, this, [this, generation, through] {
        if (generation == m_generation && m_bytesWritten - m_transport->pendingBytes() < through)
            lineDown(QStringLiteral("%1 takes no more data").arg(m_transport->target()));
    });
    if (!m_lineUp)
        return false; // the write itself failed
    const qint64 now = m_clock.elapsedMs();
    if (isSet(job.kind)) {
        // Example: a gap of 50 ms and a settle time of 200 ms hold the next command back 200 ms.
        m_nextCommandAtMs = now + qMax(m_dialect->gapMs, m_dialect->settleMs);
        return true;
    }
    m_inFlight = true;
    m_current = job;
    // The serial ties the time-out to this one command, so an answer followed by a new command of
    // the same generation cancels it.
    const quint64 serial = ++m_commandSerial;
    m_clock.callLater(m_dialect->replyTimeoutMs, this, [this, generation, serial] {
        if (generation == m_generation && m_inFlight && serial == m_commandSerial)
            onReplyTimeout();
    });
    return true;
}

// Drops the lost job and moves on after the gap. If the lost job was part of a poll, the rest of
// that poll is dropped. After TimeoutsBeforeReopen time-outs in a row the line is taken down, with
// a poll wanted again if one was lost.
void DialectLink::onReplyTimeout()
{
    const Job lost = m_current;
    m_inFlight = false;
    ++m_commandSerial;
    if (lost.poll)
        abandonPoll();
    if (++m_timeoutsInRow >= TimeoutsBeforeReopen) {
        if (lost.poll)
            m_pollWanted = true;
        lineDown(QStringLiteral("%1 does not answer").arg(m_transport->target()));
        return;
    }
    m_nextCommandAtMs = m_clock.elapsedMs() + m_dialect->gapMs;
    pump();
}

// The flag makes answers still in flight for this poll be ignored, so no 67 record comes from it.
// The remaining poll jobs leave the queue.
void DialectLink::abandonPoll()
{
    m_pollFailed = true;
    m_queue.removeIf([](const Job& job) { return job.poll; });
}

void DialectLink::onReceived(const QByteArray& bytes)
{
    if (!m_lineUp)
        return;
    const QByteArray& end = m_dialect->readEnd;
    const qsizetype limit = m_dialect->maxLineBytes;
    m_buffer += bytes;
    // m_lineUp is checked again each pass, because onLine may pump, and a failed write takes the
    // line down.
    while (m_lineUp) {
        const qsizetype at = m_buffer.indexOf(end);
        if (at < 0) {
            // Example: with readEnd "\r\n" and a limit of 1024, 1100 bytes without an end keep
            // only their last byte, in case it is the "\r". The next end found closes the
            // over-long line, and that line is skipped.
            if (m_buffer.size() > limit) {
                // No line end in sight: drop what came, keeping only what may start the end.
                m_discarding = true;
                m_buffer = m_buffer.right(end.size() - 1);
            }
            return;
        }
        const QByteArray line = m_buffer.left(at);
        m_buffer.remove(0, at + end.size());
        if (m_discarding) {
            m_discarding = false; // the end of the line that was too long
            continue;
        }
        // A line that arrived whole but is longer than the limit is skipped as well.
        if (line.size() > limit)
            continue;
        onLine(line);
    }
}

void DialectLink::onLine(const QByteArray& line)
{
    if (!m_inFlight)
        return; // nobody asked: a late answer, or noise
    const Job job = m_current;
    finishInFlight();
    // Latin-1 maps every byte to one character. Trailing carriage returns go, so a "\n" dialect
    // still reads CRLF answers.
    QString text = QString::fromLatin1(line);
    while (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    answer(job, text);
    pump();
}

// Any answer resets the time-out count. The gap is measured from the moment the answer arrives.
void DialectLink::finishInFlight()
{
    m_inFlight = false;
    ++m_commandSerial;
    m_timeoutsInRow = 0;
    m_nextCommandAtMs = m_clock.elapsedMs() + m_dialect->gapMs;
}

void DialectLink::answer(const Job& job, const QString& text)
{
    switch (job.kind) {
    case Kind::Identity: {
        QString identity = text.trimmed();
        // An answer with spaces but fewer than two commas is rewritten with commas, for example "X
        // Y Z" becomes "X,Y,Z", so modelOf finds "Y".
        if (identity.count(QLatin1Char(',')) < 2)
            identity = identity.simplified().replace(QLatin1Char(' '), QLatin1Char(','));
        const QString model = DialectTable::modelOf(identity);
        // With no model found, no record is emitted and the dialect stays as it is.
        if (model.isEmpty())
            return;
        // A model the table does not list keeps the current dialect.
        if (const Dialect* own = m_dialects.forModel(model))
            m_dialect = own;
        emit reply(record(37, identity));
        return;
    }
    case Kind::QueryChannel: {
        bool ok = false;
        const int channel = text.trimmed().toInt(&ok);
        // Answers outside channels 1 to 3 are dropped, and m_selected is left as it is.
        if (!ok || !validChannel(channel))
            return;
        m_selected = channel;
        emit reply(record(43, QString::number(channel)));
        return;
    }
    case Kind::QueryOutput:
        // The record goes out only for the channel still selected when the answer comes.
        if (const std::optional<bool> on = outputIn(*m_dialect, text); on && job.channel == m_selected)
            emit reply(record(39, *on ? QStringLiteral("1") : QStringLiteral("0")));
        return;
    case Kind::QueryVoltage:
    case Kind::QueryCurrent:
        // A set-point reply speaks of the selected channel; one for a channel left since is old.
        if (const std::optional<double> value = numberIn(text); value && job.channel == m_selected)
            emit reply(record(job.kind == Kind::QueryVoltage ? 14 : 13, replyNumber(*value)));
        return;
    case Kind::MeasureVoltage:
    case Kind::MeasureCurrent:
    case Kind::MeasureChannel: {
        if (m_pollFailed)
            return;
        bool ok = true;
        if (job.kind == Kind::MeasureChannel) {
            // The number of fields must equal the length of measureOrder. Example: order v,i,-
            // with the answer "12.0,0.5,CV" stores 12 V and 0.5 A, and the third field is not
            // read.
            const QStringList fields = text.split(QLatin1Char(','));
            const QStringList& order = m_dialect->measureOrder;
            ok = fields.size() == order.size();
            for (qsizetype i = 0; ok && i < order.size(); ++i) {
                if (order[i] == QLatin1String("-"))
                    continue;
                const std::optional<double> value = numberIn(fields[i]);
                ok = value.has_value();
                if (ok)
                    (order[i] == QLatin1String("v") ? m_pollVolts : m_pollAmperes)[job.channel - 1] = *value;
            }
        } else {
            const std::optional<double> value = numberIn(text);
            ok = value.has_value();
            if (ok)
                (job.kind == Kind::MeasureVoltage ? m_pollVolts : m_pollAmperes)[job.channel - 1] = *value;
        }
        // One bad answer drops the rest of the poll, and no 67 record is sent.
        if (!ok) {
            abandonPoll();
            return;
        }
        // A slot whose channel was never stored still holds the 0 set when the poll began. The
        // record reads, for example, "67:12,5,0\n0.5,0.1,0".
        if (job.lastOfPoll) {
            QStringList volts;
            QStringList amperes;
            for (int i = 0; i < 3; ++i) {
                volts << replyNumber(m_pollVolts[i]);
                amperes << replyNumber(m_pollAmperes[i]);
            }
            emit reply(record(67, volts.join(QLatin1Char(',')) + QLatin1Char('\n') +
                                      amperes.join(QLatin1Char(','))));
        }
        return;
    }
    default:
        return;
    }
}

void DialectLink::queryIdentity()
{
    enqueue({Kind::Identity});
}

// The current dialect chooses the kind here, and pump checks again when the job is sent, since the
// dialect can change after an identity answer.
void DialectLink::querySelectedChannel()
{
    enqueue({m_dialect->queryChannel.isEmpty() ? Kind::LocalChannel : Kind::QueryChannel});
}

void DialectLink::querySetpoints()
{
    // The channel is taken at enqueue time, and answer emits only if it is still selected then.
    enqueue({Kind::QueryVoltage, m_selected});
    enqueue({Kind::QueryCurrent, m_selected});
}

void DialectLink::queryOutputState()
{
    if (!m_dialect->queryOutput.isEmpty())
        enqueue({Kind::QueryOutput, m_selected});
}

void DialectLink::beginPoll()
{
    if (m_open)
        m_pollBegun = true;
}

// Does nothing unless beginPoll came first. While the line is down, the poll is remembered for
// onReady.
void DialectLink::endPoll()
{
    if (!m_open || !m_pollBegun)
        return;
    m_pollBegun = false;
    if (m_down) {
        m_pollWanted = true;
        return;
    }
    enqueuePoll();
}

void DialectLink::setOutputState(bool on)
{
    // Without a command in the dialect, the request is dropped and no read-back is queued.
    const QString& command = on ? m_dialect->outputOn : m_dialect->outputOff;
    if (command.isEmpty())
        return;
    enqueue({on ? Kind::OutputOn : Kind::OutputOff, m_selected});
    queryOutputState();
}

void DialectLink::selectChannel(int channel)
{
    if (!m_open || !validChannel(channel))
        return;
    // Changes at once, so later set and query jobs address the new channel even before the select
    // command goes out.
    m_selected = channel;
    if (!m_dialect->selectChannel.isEmpty())
        enqueue({Kind::Select, channel});
    // As the supply's own panel would, show the channel's settings at once.
    querySelectedChannel();
    querySetpoints();
    queryOutputState();
}

void DialectLink::setVoltage(double volts)
{
    // Negative or non-finite values are ignored. The set is followed by a read-back.
    if (!std::isfinite(volts) || volts < 0)
        return;
    enqueue({Kind::SetVoltage, m_selected, volts});
    enqueue({Kind::QueryVoltage, m_selected});
}

void DialectLink::setCurrent(double amperes)
{
    if (!std::isfinite(amperes) || amperes < 0)
        return;
    enqueue({Kind::SetCurrent, m_selected, 0, amperes});
    enqueue({Kind::QueryCurrent, m_selected});
}

void DialectLink::setVoltageCurrent(double volts, double amperes)
{
    // Without a combined command, each value is checked on its own, so a valid voltage is still
    // sent when the current is invalid. With a combined command, both values must be valid.
    if (m_dialect->setBoth.isEmpty()) {
        setVoltage(volts);
        setCurrent(amperes);
        return;
    }
    if (!std::isfinite(volts) || volts < 0 || !std::isfinite(amperes) || amperes < 0)
        return;
    enqueue({Kind::SetBoth, m_selected, volts, amperes});
    querySetpoints();
}

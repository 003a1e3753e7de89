#pragma once

#include "link/dialect.h"
#include "link/linkbackend.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <memory>

class ByteTransport;
class Clock;

// A real supply on a byte stream: turns each request into the commands of its dialect, reads
// the answers and emits the reply records the main window knows (37, 43, 14, 13, 39, 67).
// One command is in flight at a time; the dialect's gap, settle time and time-outs are kept on
// the clock. A transport that fails is closed at once and reopened every reopen-ms until it is
// back or the link is closed; a poll asked for meanwhile is answered once it is back.
// The dialect starts as the port's and follows the model that *IDN? names.
class DialectLink : public LinkBackend
{
    Q_OBJECT
public:
    static constexpr int MaxQueuedCommands = 64;
    static constexpr int ConnectTimeoutMs = 3000;
    // Reply time-outs in a row after which the line is taken as gone and reopened.
    static constexpr int TimeoutsBeforeReopen = 3;

    // dialects must outlive the link; dialectName empty or unknown: the table's first dialect.
    DialectLink(Clock& clock, const DialectTable& dialects, std::unique_ptr<ByteTransport> transport,
                const QString& dialectName = QString(), QObject* parent = nullptr);
    ~DialectLink() override;

    bool open(int baudRate) override;
    void close() override;
    bool isOpen() const override { return m_open; }

    void queryIdentity() override;
    void querySelectedChannel() override;
    void querySetpoints() override;
    void queryOutputState() override;
    void beginPoll() override;
    void endPoll() override;
    void setOutputState(bool on) override;
    void selectChannel(int channel) override;
    void setVoltage(double volts) override;
    void setCurrent(double amperes) override;
    void setVoltageCurrent(double volts, double amperes) override;

    const Dialect& dialect() const { return *m_dialect; }
    ByteTransport& transport() const { return *m_transport; }
    // True while the line is up and commands can go out.
    bool isConnected() const { return m_lineUp; }
    // Bytes held of an answer line not yet complete; never much above the dialect's max-line.
    qsizetype bufferedBytes() const { return m_buffer.size(); }
    qsizetype queuedCommands() const { return m_queue.size(); }
    // Why the line is down, or empty while it is up.
    QString lastProblem() const { return m_lastProblem; }

signals:
    // Why the port cannot be opened (no permission, held by another program, not there): for
    // the operator, once until the reason changes or the port opens.
    void problem(const QString& message);

private:
    enum class Kind
    {
        Identity,
        QueryChannel,
        LocalChannel, // answered from what the link remembers
        Select,
        SetVoltage,
        SetCurrent,
        SetBoth,
        OutputOn,
        OutputOff,
        QueryOutput,
        QueryVoltage,
        QueryCurrent,
        MeasureVoltage,
        MeasureCurrent,
        MeasureChannel,
    };
    struct Job
    {
        Kind kind;
        int channel = 1;
        double volts = 0;
        double amperes = 0;
        bool poll = false;
        bool lastOfPoll = false;
    };

    void enqueue(const Job& job);
    void enqueuePoll();
    void pump();
    bool send(const Job& job);
    void onReady();
    void onReceived(const QByteArray& bytes);
    void onLine(const QByteArray& line);
    void answer(const Job& job, const QString& text);
    void finishInFlight();
    void onReplyTimeout();
    void lineDown(const QString& reason);
    void scheduleReopen();
    void reopen();
    void abandonPoll();
    void report(const QString& message);
    QByteArray commandFor(const Job& job) const;
    static bool isSet(Kind kind);

    Clock& m_clock;
    const DialectTable& m_dialects;
    const Dialect* m_dialect = nullptr;
    const Dialect* m_portDialect = nullptr;
    std::unique_ptr<ByteTransport> m_transport;
    bool m_open = false;
    bool m_lineUp = false;
    bool m_down = false; // failed and waiting to be reopened
    int m_baudRate = 9600;
    int m_selected = 1;
    QList<Job> m_queue;
    bool m_inFlight = false;
    Job m_current{Kind::Identity};
    // Guards delayed calls: each is dropped when the state it was made for is gone.
    quint64 m_generation = 0;
    quint64 m_commandSerial = 0;
    // Bytes handed to the transport since it was last opened: with its pending count, tells
    // whether one command has gone out, whatever was written after it.
    qint64 m_bytesWritten = 0;
    bool m_pumpScheduled = false;
    qint64 m_nextCommandAtMs = 0;
    int m_timeoutsInRow = 0;
    QByteArray m_buffer;
    bool m_discarding = false; // inside a line already too long
    bool m_pollBegun = false;
    bool m_pollWanted = false; // asked for while the line was down
    bool m_pollFailed = false;
    std::array<double, 3> m_pollVolts{};
    std::array<double, 3> m_pollAmperes{};
    QString m_lastProblem;
};

/*
 * Drives the exchange with the instrument on three timers and turns each reply into typed signals.
 * TimerReadData ticks every 500 ms. While not Connected, each tick counts toward a connection
 * attempt; once Connected, a tick sends a poll whenever ReadReady says none is outstanding. An
 * identity reply sets Connected and ReadReady. A currents reply releases the poll again, and
 * CommTimeOutTimer releases it after 10 s without one. CommOverTime is enabled on every tick and
 * disabled on every reply, so communicationLost fires only when ticks go on for 5 s with no reply.
 */
#include "instrumentsession.h"

#include "link/instrumentlink.h"
#include "link/replyrecord.h"
#include "platform/clock.h"

#include <exception>
#include <optional>

InstrumentSession::InstrumentSession(Clock& clock, InstrumentLink& link, QObject* parent)
    : QObject(parent), m_link(link)
{
    TimerReadData = new Timer(clock, this);
    TimerReadData->setInterval(PollIntervalMs);
    CommTimeOutTimer = new Timer(clock, this);
    CommTimeOutTimer->setInterval(ReplyTimeOutMs);
    CommOverTime = new Timer(clock, this);
    CommOverTime->setInterval(CommLostMs);
    connect(TimerReadData, &Timer::timeout, this, &InstrumentSession::TimerReadDataTimer);
    connect(CommTimeOutTimer, &Timer::timeout, this, &InstrumentSession::CommTimeOutTimerTimer);
    connect(CommOverTime, &Timer::timeout, this, &InstrumentSession::CommOverTimeTimer);
    connect(&m_link, &InstrumentLink::OnReceiveData, this,
            &InstrumentSession::AmperoOcx1ReceiveData);
}

InstrumentSession::~InstrumentSession() = default;

void InstrumentSession::setPort(short portNumber, int baudRate)
{
    m_portNumber = portNumber;
    m_baudRate = baudRate;
}

void InstrumentSession::start()
{
    ReadReady = false;
    TimerReadData->setEnabled(true);
}

void InstrumentSession::prepare()
{
    m_link.PrepareLink(0);
    ConnectTickCount = TicksBetweenAttempts;
    Connected = false;
}

void InstrumentSession::stop()
{
    TimerReadData->setEnabled(false);
    CommTimeOutTimer->setEnabled(false);
    CommOverTime->setEnabled(false);
}

void InstrumentSession::disconnectLink()
{
    Connected = false;
    m_link.CloseLink();
}

void InstrumentSession::reconnect()
{
    TimerReadData->setEnabled(true);
    ConnectTickCount = TicksBetweenAttempts;
}

void InstrumentSession::close()
{
    TimerReadData->setEnabled(false);
    m_link.CloseLink();
}

void InstrumentSession::ReStartReadTimer()
{
    CommTimeOutTimer->setEnabled(false);
    ReadReady = true;
    TimerReadData->setEnabled(true);
}

void InstrumentSession::StopReadTimer()
{
    ReadReady = false;
    CommTimeOutTimer->setEnabled(true);
}

// With TicksBetweenAttempts at 10, prepare sets the counter to 10, so the first tick attempts at
// once. The attempt resets it to 0, ticks raise it back to 10, and the eleventh tick attempts
// again: one attempt per 5.5 s at 500 ms.
void InstrumentSession::TimerReadDataTimer()
{
    emit pollTick();
    CommOverTime->setEnabled(true);
    if (!Connected) {
        if (ConnectTickCount < TicksBetweenAttempts) {
            ++ConnectTickCount;
            return;
        }
        sendConnectionAttempt();
    } else if (ReadReady) {
        emit requestSent();
        StopReadTimer();
        m_link.PollQuery1();
        m_link.PollQuery2();
    }
}

void InstrumentSession::sendConnectionAttempt()
{
    emit connecting();
    m_link.ResetLink();
    ConnectTickCount = 0;
    m_link.SetPortNumber(m_portNumber);
    m_link.SetBaudRate(m_baudRate);
    m_link.OpenLink();
    m_link.InitQuery1();
    m_link.InitQuery2();
    m_link.InitQuery3();
    m_link.InitQuery4();
    // The attempt ends with a poll but leaves ReadReady as it is; polling on ticks starts only
    // after the identity reply sets Connected and ReadReady.
    m_link.PollQuery1();
    emit requestSent();
}

void InstrumentSession::CommTimeOutTimerTimer()
{
    // When a currents reply has already released the poll, this only stops itself; otherwise the
    // missing reply is given up and the next tick may poll.
    if (ReadReady)
        CommTimeOutTimer->setEnabled(false);
    else
        ReStartReadTimer();
}

void InstrumentSession::CommOverTimeTimer()
{
    emit communicationLost();
}

void InstrumentSession::AmperoOcx1ReceiveData()
{
    CommOverTime->setEnabled(false);
    // A reply that does not convert is dropped where it fails, silently; what it already
    // updated stays. Nothing leaves this handler for the event loop.
    try {
        emit communicationOk();
        const std::optional<ReplyRecord> record = splitReply(m_link.GetReceivedText());
        if (record)
            dispatch(record->code, record->value);
    } catch (const std::exception&) {
    }
}

void InstrumentSession::dispatch(int code, const QString& value)
{
    switch (code) {
    case ReplyCurrentSetpoint:
        ParseCurrentSetpoint(value);
        break;
    case ReplyVoltageSetpoint:
        ParseVoltageSetpoint(value);
        break;
    case ReplyIdentity:
        ParseIdentity(value);
        break;
    case ReplyOutputState:
        // Only the integer 1 counts as on; 0, 2 or any other number reports off.
        emit outputStateReported(replyInteger(value) == 1);
        break;
    case ReplyChannel:
        emit channelReported(replyInteger(value));
        break;
    case ReplyVoltages:
        ParseVoltages(value);
        break;
    case ReplyCurrents:
        ParseCurrents(value);
        break;
    case ReplyReadings:
        ParseReadings(value);
        break;
    default:
        break;
    }
}

void InstrumentSession::ParseCurrentSetpoint(const QString& value)
{
    emit currentSetpointReported(replyNumber(value));
}

void InstrumentSession::ParseVoltageSetpoint(const QString& value)
{
    emit voltageSetpointReported(replyNumber(value));
}

// The name is the text between the first and second comma: for "A,B,C" first is 1, second is 3,
// and mid(2, 1) gives "B". With fewer than two commas the name is empty.
void InstrumentSession::ParseIdentity(const QString& value)
{
    const qsizetype first = value.indexOf(QLatin1Char(','));
    const qsizetype second = first < 0 ? -1 : value.indexOf(QLatin1Char(','), first + 1);
    emit identified(second < 0 ? QString() : value.mid(first + 1, second - first - 1));
    Connected = true;
    ReadReady = true;
}

void InstrumentSession::parseThree(Quantity quantity, const QString& value)
{
    const std::array<QString, 3> fields = splitThree(value);
    std::array<double, 3> values{};
    for (int c = 0; c < 3; ++c) {
        // If a conversion throws, the channels before it have already been emitted while the poll
        // release and measuredAll below are skipped, so a failed currents reply leaves the poll to
        // the 10 s timeout.
        values[c] = replyNumber(fields[c]);
        emit measured(quantity, c, values[c]);
    }
    if (quantity == Quantity::Current) {
        // The poll is answered.
        CommTimeOutTimer->setEnabled(false);
        ReadReady = true;
    }
    emit measuredAll(quantity, values);
}

void InstrumentSession::ParseVoltages(const QString& value)
{
    parseThree(Quantity::Voltage, value);
}

void InstrumentSession::ParseCurrents(const QString& value)
{
    parseThree(Quantity::Current, value);
}

void InstrumentSession::ParseReadings(const QString& value)
{
    const qsizetype lineFeed = value.indexOf(QLatin1Char('\n'));
    if (lineFeed < 0)
        throw ReplyFormatError("readings without a line feed");
    // Splits at the first line feed: with it at index 2 in a five-character value, voltages get
    // characters 0 to 1 and currents characters 3 to 4. A value without a line feed throws before
    // anything is emitted.
    ParseVoltages(value.left(lineFeed));
    ParseCurrents(value.mid(lineFeed + 1));
}

/*
 * Records each requested operation as text, stamped with the clock's elapsed milliseconds, and
 * hands the replies a test delivers to a ReplyQueue. The queue's ready signal is passed on as
 * OnReceiveData, and GetReceivedText then takes from that queue. record builds every call text,
 * and clear empties the list without touching queued replies.
 */
#include "recordinglink.h"

#include "link/replyqueue.h"
#include "platform/clock.h"

#include <QLocale>

namespace {

// The shortest text that reads back as the same double, so 7.5 gives "7.5", 0.1 gives "0.1" and
// 5.0 gives "5" rather than a padded fixed form.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

RecordingLink::RecordingLink(Clock& clock, QObject* parent)
    : InstrumentLink(parent), m_clock(clock), m_replies(new ReplyQueue(clock, this))
{
    // Each ready from the queue is re-emitted as this link's own OnReceiveData.
    connect(m_replies, &ReplyQueue::ready, this, &InstrumentLink::OnReceiveData);
}

QStringList RecordingLink::callTexts() const
{
    QStringList texts;
    for (const Call& call : m_calls)
        texts << call.text;
    return texts;
}

QList<qint64> RecordingLink::timesOf(const QString& text) const
{
    QList<qint64> times;
    for (const Call& call : m_calls)
        if (call.text == text)
            times << call.atMs;
    return times;
}

void RecordingLink::deliver(const QString& reply)
{
    m_replies->push(reply);
}

void RecordingLink::record(const QString& operation, const QStringList& arguments)
{
    // Appended in call order, so callTexts and timesOf list the calls as they were made.
    m_calls.append({m_clock.elapsedMs(), operation + QLatin1Char('(') +
                                             arguments.join(QLatin1Char(',')) + QLatin1Char(')')});
}

void RecordingLink::PrepareLink(short mode)
{
    record(QStringLiteral("PrepareLink"), {QString::number(mode)});
}

void RecordingLink::ResetLink()
{
    record(QStringLiteral("ResetLink"));
}

void RecordingLink::SetPortNumber(short portNumber)
{
    record(QStringLiteral("SetPortNumber"), {QString::number(portNumber)});
}

void RecordingLink::SetBaudRate(int baudRate)
{
    record(QStringLiteral("SetBaudRate"), {QString::number(baudRate)});
}

void RecordingLink::OpenLink()
{
    record(QStringLiteral("OpenLink"));
}

void RecordingLink::InitQuery1()
{
    record(QStringLiteral("InitQuery1"));
}

void RecordingLink::InitQuery2()
{
    record(QStringLiteral("InitQuery2"));
}

void RecordingLink::InitQuery3()
{
    record(QStringLiteral("InitQuery3"));
}

void RecordingLink::InitQuery4()
{
    record(QStringLiteral("InitQuery4"));
}

void RecordingLink::PollQuery1()
{
    record(QStringLiteral("PollQuery1"));
}

void RecordingLink::PollQuery2()
{
    record(QStringLiteral("PollQuery2"));
}

void RecordingLink::CloseLink()
{
    record(QStringLiteral("CloseLink"));
}

QString RecordingLink::GetReceivedText()
{
    // Not recorded, because it reads from the queue instead of asking the instrument. Once a reply
    // has been taken, a second call gets an empty text, as the tests show.
    return m_replies->take();
}

void RecordingLink::SetOutputState(const QString& state)
{
    record(QStringLiteral("SetOutputState"), {state});
}

void RecordingLink::SelectChannel(const QString& channel)
{
    record(QStringLiteral("SelectChannel"), {channel});
}

void RecordingLink::SetVoltage(double volts)
{
    record(QStringLiteral("SetVoltage"), {number(volts)});
}

void RecordingLink::SetCurrent(double amperes)
{
    record(QStringLiteral("SetCurrent"), {number(amperes)});
}

void RecordingLink::SetVoltageText(const QString& volts)
{
    record(QStringLiteral("SetVoltageText"), {volts});
}

void RecordingLink::SetVoltageCurrentText(const QString& volts, const QString& amperes)
{
    record(QStringLiteral("SetVoltageCurrentText"), {volts, amperes});
}

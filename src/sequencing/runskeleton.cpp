/*
 * Keeps the bookkeeping the runs share: openFor() and close() bracket a panel, m_sent counts the
 * items sent in the pass, and the send helpers check the index against the list held now and the
 * hold time against the timer's range before calling the run's sendItem(). Failures are thrown as
 * VoltarisError, caught by guard() and passed to reportFailure().
 */
#include "runskeleton.h"

#include "platform/clock.h"
#include "platform/decimal.h"
#include "platform/errorboundary.h"
#include "platform/errors.h"

RunSkeleton::RunSkeleton(Timer& timer, const QString& defaultSourceName, QObject* parent)
    : QObject(parent), m_timer(timer), m_sourceName(defaultSourceName)
{
}

void RunSkeleton::openFor(int count)
{
    // The timer stops first, so a tick from an earlier opening cannot send against the new count.
    m_timer.setEnabled(false);
    m_count = count;
    m_sent = 0;
    m_open = true;
}

void RunSkeleton::close()
{
    m_open = false;
    m_timer.setEnabled(false);
}

void RunSkeleton::checkIndex(int index) const
{
    // N was fixed when the panel opened; a list replaced since then (a parameter file opened
    // during the run) may hold fewer items.
    if (index < 0 || index >= itemsHeld())
        throw VoltarisError(QStringLiteral("There is no %1: the list holds %2 now. Close the "
                                           "panel and open it again.")
                                .arg(itemName(index))
                                .arg(itemsHeld()));
}

int RunSkeleton::intervalFor(int index) const
{
    const double seconds = holdSeconds(index);
    if (!isTimerDelay(seconds))
        throw VoltarisError(QStringLiteral("The delay %1 s of %2 cannot be held by a timer: it "
                                           "must lie between %3.")
                                .arg(formatNumber(seconds), itemName(index),
                                     timerDelayRangeText()));
    return delayToIntervalMs(seconds);
}

void RunSkeleton::checkAllIntervals() const
{
    // Only items both counted at opening and still held are checked; a shorter list fails later,
    // in checkIndex().
    const int last = qMin(m_count, itemsHeld());
    for (int index = 0; index < last; ++index)
        intervalFor(index);
}

void RunSkeleton::sendAndHold(int index)
{
    // Both checks come before sendItem(), so a throw sends nothing and leaves m_sent as it was.
    checkIndex(index);
    const int intervalMs = intervalFor(index);
    sendItem(index);
    m_sent = index + 1;
    // The interval is set before enabling, so the item just sent gets its full delay.
    m_timer.setInterval(intervalMs);
    m_timer.setEnabled(true);
}

void RunSkeleton::sendOnly(int index)
{
    checkIndex(index);
    sendItem(index);
    m_sent = index + 1;
}

bool RunSkeleton::sendNextWrapping()
{
    // When m_sent has reached N, as at 3 of 3, the pass starts over: m_sent becomes 0, item 0 is
    // sent and m_sent ends at 1.
    const bool wrapped = m_sent >= m_count;
    if (wrapped)
        m_sent = 0;
    sendOnly(m_sent);
    return wrapped;
}

void RunSkeleton::reportFailure(std::exception_ptr error) noexcept
{
    try {
        // The timer goes off first, so even if recover() or a viewChanged() handler throws, no
        // further tick runs.
        m_timer.setEnabled(false);
        recover();
        emit viewChanged();
        emit failed(describeError(error));
    } catch (...) {
        // Reporting failed too (out of memory); the timer is off, which is what matters.
    }
}

/*
 * Provides two clocks behind one interface. SystemClock runs on real time with Qt timers;
 * VirtualClock keeps a queue of due times and moves only when advance is called. A Timer does no
 * timing of its own: it asks its clock to arm or disarm it when it is enabled, disabled, given a
 * new interval while enabled, or destroyed while enabled. The clock then calls fire. fire emits
 * timeout only while the Timer is enabled.
 */
#include "clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTimer>

// One SystemClock for the whole process, created on the first call.
Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

Timer::Timer(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

Timer::~Timer()
{
    if (m_enabled)
        m_clock.disarm(this);
}

void Timer::setInterval(int intervalMs)
{
    m_intervalMs = intervalMs;
    // Re-arming makes the new interval count from now.
    if (m_enabled) {
        m_clock.disarm(this);
        m_clock.arm(this);
    }
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        m_clock.arm(this);
    else
        m_clock.disarm(this);
}

void Timer::fire()
{
    if (m_enabled)
        emit timeout();
}

struct SystemClock::Private
{
    QElapsedTimer elapsed;
    QHash<Timer*, QTimer*> timers;
};

// Elapsed time counts from construction, so for the shared instance it starts at the first
// Clock::system() call.
SystemClock::SystemClock() : d(std::make_unique<Private>())
{
    d->elapsed.start();
}

SystemClock::~SystemClock() = default;

qint64 SystemClock::elapsedMs() const
{
    return d->elapsed.elapsed();
}

QDateTime SystemClock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::wait(qint64 ms)
{
    // Sleeps in the event loop until the time is up instead of polling it, which kept a core
    // busy for the whole wait.
    QEventLoop loop;
    // Negative waits are treated as 0.
    QTimer::singleShot(std::chrono::milliseconds(qMax<qint64>(0, ms)), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    // A nested event loop: other events, timers among them, are handled during the wait.
    loop.exec();
}

void SystemClock::callLater(int ms, QObject* context, std::function<void()> fn)
{
    QTimer::singleShot(ms, context, std::move(fn));
}

void SystemClock::arm(Timer* timer)
{
    // One QTimer per Timer, created on first arm. Its parent is the Timer, so it is deleted with
    // it. The destroyed connection drops the hash entry for that Timer.
    QTimer*& qt = d->timers[timer];
    if (!qt) {
        qt = new QTimer(timer);
        qt->setTimerType(Qt::PreciseTimer);
        QObject::connect(qt, &QTimer::timeout, timer, &Timer::fire);
        QObject::connect(timer, &QObject::destroyed, this, [this, timer] { d->timers.remove(timer); });
    }
    qt->start(qMax(0, timer->interval()));
}

void SystemClock::disarm(Timer* timer)
{
    // value() yields null for a Timer never armed, so disarming it does nothing.
    if (QTimer* qt = d->timers.value(timer))
        qt->stop();
}

VirtualClock::VirtualClock(QDateTime start) : m_start(std::move(start)) {}

void VirtualClock::callLater(int ms, QObject* context, std::function<void()> fn)
{
    // Entries are keyed by due time and a sequence number, so entries due at the same time run in
    // the order they were scheduled.
    m_queue.emplace(std::pair(m_nowMs + qMax(0, ms), m_sequence++),
                    Entry{context, nullptr, std::move(fn)});
}

void VirtualClock::arm(Timer* timer)
{
    // Intervals under 1 ms count as 1, so re-arming during advance always moves the due time
    // forward.
    m_queue.emplace(std::pair(m_nowMs + qMax(1, timer->interval()), m_sequence++),
                    Entry{timer, timer, {}});
}

void VirtualClock::disarm(Timer* timer)
{
    // Removes every queued entry of this timer.
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (it->second.timer == timer)
            it = m_queue.erase(it);
        else
            ++it;
    }
}

// Delivers posted events and pending deleteLater calls between steps.
void VirtualClock::processEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_nowMs + qMax<qint64>(0, ms);
    processEvents();
    // Entries added during the loop run too if they fall due by the target. Example: at 0, a 300
    // ms timer and advance(1000) fire at 300, 600 and 900, and the clock ends at 1000.
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        auto node = m_queue.extract(m_queue.begin());
        m_nowMs = qMax(m_nowMs, node.key().first);
        Entry& entry = node.mapped();
        if (!entry.context)
            continue;
        if (Timer* timer = entry.timer) {
            // Re-arming before fire lets the timeout handler disable the timer, and that disarm
            // removes the entry just queued.
            arm(timer);  // the next period counts from this firing
            timer->fire();
        } else {
            entry.fn();
        }
        processEvents();
    }
    // The clock reaches the target even when nothing was due.
    m_nowMs = qMax(m_nowMs, target);
    processEvents();
}

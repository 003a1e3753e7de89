#pragma once

#include <QObject>
#include <QString>

#include <exception>

class Timer;

// What the scan, program and GO/NG runs share: the open panel, the count N fixed when it
// opened, the number of items sent in the current pass, the run timer that holds each item, the
// bounds check against a list that shrank since the opening, and the error boundary of their
// handlers. Each run says how many items its list holds now, how to send one and how long to
// hold it. Nothing leaves the handlers (run, step, stop, the timer tick) by exception: a failure
// stops the timer and is reported through failed().
class RunSkeleton : public QObject
{
    Q_OBJECT
public:
    // Steps (points) sent in the current pass: CurrentStep.
    int sentInPass() const { return m_sent; }
    // The step count N of the open panel.
    int itemCount() const { return m_count; }
    bool isOpen() const { return m_open; }

    // Names the list in messages, for example "the program list of channel 2".
    void setSourceName(const QString& name) { m_sourceName = name; }

signals:
    void viewChanged();
    // An action or a timer tick could not go on; the timer is stopped and the message names the
    // value and where it came from. Shown to the operator as it stands.
    void failed(const QString& message);

protected:
    RunSkeleton(Timer& timer, const QString& defaultSourceName, QObject* parent);

    // What a run provides.
    // Items the list holds now (it may have shrunk since the panel opened).
    virtual int itemsHeld() const = 0;
    // Sends the item at a checked index.
    virtual void sendItem(int index) = 0;
    // How long the item at a checked index is held, in seconds.
    virtual double holdSeconds(int index) const = 0;
    // The item in a message, with its list: "step 3 of the program list of channel 1".
    virtual QString itemName(int index) const = 0;
    const QString& sourceName() const { return m_sourceName; }

    // The panel opens for count items: the timer stops and nothing has been sent.
    void openFor(int count);
    void close();
    // Throws VoltarisError when the list no longer holds the item at index.
    void checkIndex(int index) const;
    // The interval that holds the item at index. Throws VoltarisError naming the value, the item
    // and the list when no timer can hold it (not a number, 0 ms or beyond an int).
    int intervalFor(int index) const;
    // Checks the interval of every item, so that a timed run that would fail on the way does
    // not start at all.
    void checkAllIntervals() const;
    // Sends the item at index (after checking it and its interval, so a bad item sends nothing)
    // and holds it: the interval restarts the timer's count. m_sent becomes index + 1.
    void sendAndHold(int index);
    // Sends the item at index without the timer. m_sent becomes index + 1.
    void sendOnly(int index);
    // "Step": sends the next item without the timer; after the last one it starts again at the
    // first. Returns whether it started again.
    bool sendNextWrapping();

    // Runs an action of a handler; on failure stops the timer, lets the run restore its view
    // through recover() and reports the message. Returns false when the action failed.
    template <typename Action>
    bool guard(Action&& action) noexcept;
    // Called after a failure inside guard(), before failed(): the run puts its panel in a state
    // the operator can go on from.
    virtual void recover() {}

    Timer& m_timer;
    int m_count = 0;
    int m_sent = 0;
    bool m_open = false;

private:
    void reportFailure(std::exception_ptr error) noexcept;

    QString m_sourceName;
};

template <typename Action>
bool RunSkeleton::guard(Action&& action) noexcept
{
    try {
        action();
        return true;
    } catch (...) {
        reportFailure(std::current_exception());
        return false;
    }
}

/*
 * Drives the GO/NG run on top of RunSkeleton. open() binds the caller's step list and clears its
 * results, run() starts a timed pass whose timer ticks send each further step through
 * sendAndHold(), step() sends one step without the timer, and judge() grades the step last sent
 * against its Min and Max on each currents reply. Every handler edits m_view and emits
 * viewChanged() so the panel can be redrawn. At the end of a timed pass tick() emits
 * timedRunCompleted() with m_recording set, so a throw from a recorder reaches recover() while the
 * flag is still true.
 */
#include "gongrun.h"

#include "platform/clock.h"

#include <algorithm>

GoNgRun::GoNgRun(Timer& timer, QObject* parent)
    : RunSkeleton(timer, QStringLiteral("the GO/NG list"), parent)
{
    // Each timeout of the run timer drives tick(); sendAndHold() is what enables the timer, so
    // ticks follow a timed start.
    connect(&m_timer, &Timer::timeout, this, &GoNgRun::tick);
}

bool GoNgRun::open(QList<GoNgStep>* steps)
{
    if (!steps || steps->isEmpty())
        return false;
    m_steps = steps;
    // openFor() stops the timer and resets m_sent to 0, so a pass left running by an earlier
    // opening does not tick into this list.
    openFor(int(steps->size()));
    for (GoNgStep& step : *steps) {
        step.Real = 0;
        step.Pass = 0;
    }
    m_view.allSteps = m_count;
    m_view.currentStep = 1;
    m_view.panelShown = true;
    m_view.finishedShown = false;
    m_view.verdict = GoNgVerdict::Fail;
    m_view.recordingFailed = false;
    m_view.runVisible = true;
    m_view.stepVisible = true;
    m_view.gridRow = 0;
    emit viewChanged();
    return true;
}

int GoNgRun::itemsHeld() const
{
    return m_steps ? int(m_steps->size()) : 0;
}

void GoNgRun::sendItem(int index)
{
    emit applySetting(m_steps->at(index).Setting);
}

double GoNgRun::holdSeconds(int index) const
{
    return m_steps->at(index).Delay;
}

QString GoNgRun::itemName(int index) const
{
    return QStringLiteral("step %1 of %2").arg(index + 1).arg(sourceName());
}

void GoNgRun::recover()
{
    // m_recording can only be true here when the throw came from a timedRunCompleted() handler,
    // because tick() clears it right after that emit returns.
    if (m_recording) {
        // The run was neither completed nor stored whole: no finished notice, no green verdict,
        // and only "Stop" is left.
        m_recording = false;
        m_view.recordingFailed = true;
        m_view.verdict = GoNgVerdict::Fail;
        return;
    }
    // Any other failure, such as a bad delay or a shrunken list, gives Run and Step back so the
    // operator can try again.
    m_view.runVisible = true;
    m_view.stepVisible = true;
}

void GoNgRun::run()
{
    if (!m_view.panelShown || !m_view.runVisible)
        return;
    guard([this] {
        // Every delay is checked before anything is sent: a run that would stop half way
        // does not start.
        checkAllIntervals();
        m_view.stepVisible = false;
        m_view.runVisible = false;
        m_view.finishedShown = false;
        m_view.recordingFailed = false;
        // sendAndHold() checks before it sends, so a throw here sends nothing; the hidden buttons
        // set above are shown again by recover().
        sendAndHold(0);
        m_view.currentStep = 1;
        emit viewChanged();
    });
}

GoNgVerdict GoNgRun::runVerdict() const
{
    // A list that shrank since open() is judged over the steps it still holds: N = 5 with 3 left
    // lets steps 1 to 3 decide; none left gives Fail.
    const int judged = std::min(m_count, itemsHeld());
    const bool allPassed = judged > 0 && std::all_of(m_steps->cbegin(), m_steps->cbegin() + judged,
                                                     [](const GoNgStep& s) { return s.Pass == 1; });
    return allPassed ? GoNgVerdict::Pass : GoNgVerdict::Fail;
}

void GoNgRun::tick()
{
    if (!m_view.panelShown || !m_steps)
        return;
    guard([this] {
        // m_sent counts the steps already sent, so it is also the index of the next one: after
        // step 2 of 4, n = 2 sends the third.
        const int n = m_sent;
        if (n < m_count) {
            sendAndHold(n);
            m_view.currentStep = n + 1;
            m_view.gridRow = n + 1;
            emit viewChanged();
            return;
        }
        // Reached once all N steps were sent and the last one's delay has run out. A list that
        // shrank makes sendAndHold() throw from checkIndex() instead, ending the pass through
        // guard().
        m_timer.setEnabled(false);
        m_recording = true;
        emit timedRunCompleted();
        // Reached only when every recorder returned; a throw skips the verdict and the finished
        // state below.
        m_recording = false;
        m_view.verdict = runVerdict();
        m_view.finishedShown = true;
        m_view.stepVisible = true;
        m_view.runVisible = true;
        emit viewChanged();
    });
}

void GoNgRun::step()
{
    if (!m_view.panelShown || !m_view.stepVisible)
        return;
    guard([this] {
        // With N = 3, after the third step m_sent is 3, so this wraps, sends step 1 and leaves
        // m_sent at 1.
        if (sendNextWrapping())
            m_view.finishedShown = false;
        m_view.currentStep = m_sent;
        emit viewChanged();
    });
}

void GoNgRun::stop()
{
    close();
    m_view.panelShown = false;
    m_view.runVisible = true;
    m_view.stepVisible = true;
    m_view.finishedShown = false;
    emit viewChanged();
}

void GoNgRun::judge(double measuredCurrent)
{
    if (!m_view.panelShown || !m_steps)
        return;
    // e is 1-based: before any step is sent m_sent is 0 and the reply grades step 1, afterwards
    // the step last sent.
    const int e = m_sent == 0 ? 1 : m_sent;
    // Reply handling has no error path: a step the list no longer holds is not judged.
    if (e > m_steps->size())
        return;
    GoNgStep& s = (*m_steps)[e - 1];
    s.Real = measuredCurrent;
    s.Pass = (s.Min <= s.Real && s.Real <= s.Max) ? 1 : 0;
    // After a failed recording the label keeps saying so; the step and its grid row still follow.
    if (!m_view.recordingFailed)
        m_view.verdict = s.Pass ? GoNgVerdict::Pass : GoNgVerdict::Fail;
    // The grid moves to the row whose Real and Pass just changed.
    m_view.gridRow = e;
    emit stepJudged(e - 1);
    emit viewChanged();
}

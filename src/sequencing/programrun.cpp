/*
 * Drives the program run on top of RunSkeleton. open() binds the caller's step list, run() flips
 * the toggle, checks every delay and starts a pass through startPass(), and each timer tick sends
 * the next step with sendAndHold() until the pass is done. At the end of a pass tick() asks
 * choice() whether to begin another pass or call finish(), which stops the timer and enables Run
 * and Step again. step() sends steps by hand and counts a wrap past the last step as a further
 * pass.
 */
#include "programrun.h"

#include "platform/clock.h"

ProgramRun::ProgramRun(Timer& timer, QObject* parent)
    : RunSkeleton(timer, QStringLiteral("the program list"), parent)
{
    connect(&m_timer, &Timer::timeout, this, &ProgramRun::tick);
}

bool ProgramRun::open(const QList<ProgramStep>* steps)
{
    if (!steps || steps->isEmpty())
        return false;
    m_steps = steps;
    openFor(int(steps->size()));
    m_view.allSteps = m_count;
    m_view.currentStep = 1;
    m_view.runTimes = 1;
    m_view.runEnabled = true;
    m_view.stepEnabled = true;
    m_view.gridRow = 0;
    m_view.panelShown = true;
    // The finished notice and the toggle's down state are left as the last run left them.
    emit viewChanged();
    return true;
}

int ProgramRun::itemsHeld() const
{
    return m_steps ? int(m_steps->size()) : 0;
}

void ProgramRun::sendItem(int index)
{
    emit applyStep(m_steps->at(index));
}

double ProgramRun::holdSeconds(int index) const
{
    return m_steps->at(index).Delay;
}

QString ProgramRun::itemName(int index) const
{
    return QStringLiteral("step %1 of %2").arg(index + 1).arg(sourceName());
}

int ProgramRun::choice() const
{
    // An unknown value also falls to the default case in tick() and finishes after one pass.
    return runTimesMode ? runTimesMode() : RunTimesOnce;
}

void ProgramRun::recover()
{
    m_view.runEnabled = true;
    m_view.stepEnabled = true;
    // The toggle is released after a failure, undoing the flip run() makes before its checks.
    m_view.runDown = false;
}

void ProgramRun::run()
{
    if (!m_view.panelShown || !m_view.runEnabled)
        return;
    guard([this] {
        m_view.runDown = !m_view.runDown;
        // Every delay is checked before anything is sent: a run that would stop half way
        // does not start.
        checkAllIntervals();
        startPass();
    });
}

void ProgramRun::startPass()
{
    m_view.runEnabled = false;
    m_view.stepEnabled = false;
    m_view.finishedShown = false;
    // Setting the interval restarts the count, so step 1 of a further pass gets its full delay.
    sendAndHold(0);
    m_view.currentStep = 1;
    m_view.gridRow = 1;
    emit viewChanged();
}

void ProgramRun::tick()
{
    if (!m_view.panelShown || !m_steps)
        return;
    guard([this] {
        const int n = m_sent;
        if (n < m_count) {
            sendAndHold(n);
            m_view.currentStep = n + 1;
            m_view.gridRow = n + 1;
            emit viewChanged();
            return;
        }
        // Repeat never finishes on its own: runTimes keeps rising until Stop or a failure.
        switch (choice()) {
        case RunTimesRepeat:
            ++m_view.runTimes;
            startPass();
            break;
        case RunTimesCustom:
            // runTimes is the number of the pass just ended. With a custom count of 3, passes 1
            // and 2 start passes 2 and 3, and after pass 3 it returns to 1 and the run finishes.
            // An unset or non-positive count finishes after the first pass.
            if (m_view.runTimes < (customCount ? customCount() : 0)) {
                ++m_view.runTimes;
                startPass();
            } else {
                m_view.runTimes = 1;
                finish();
            }
            break;
        default:
            finish();
            break;
        }
    });
}

void ProgramRun::finish()
{
    m_timer.setEnabled(false);
    m_view.runEnabled = true;
    m_view.stepEnabled = true;
    // With m_sent back at 0 the next Step sends step 1 without counting it as a further pass.
    m_sent = 0;
    m_view.finishedShown = true;
    emit viewChanged();
}

void ProgramRun::step()
{
    if (!m_view.panelShown || !m_view.stepEnabled)
        return;
    guard([this] {
        // Stepping past the last step is a further pass.
        if (sendNextWrapping()) {
            m_view.finishedShown = false;
            // runTimes is set back to 1 only by open() or by the end of a custom run.
            ++m_view.runTimes;
        }
        m_view.currentStep = m_sent;
        m_view.gridRow = m_sent;
        emit viewChanged();
    });
}

void ProgramRun::stop()
{
    // close() stops the timer so no tick sends a step after Stop; the counters stay until the next
    // open().
    close();
    m_view.panelShown = false;
    m_view.runDown = false;
    m_view.runEnabled = true;
    m_view.stepEnabled = true;
    emit viewChanged();
}

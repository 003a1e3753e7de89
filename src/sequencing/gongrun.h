#pragma once

#include "model/steps.h"
#include "sequencing/runskeleton.h"

#include <QList>
#include <QString>

class Timer;

// The GO/NG verdict label: Pass shows text 59 in green (0, 255, 0), Fail text 60 in red
// (255, 0, 0); None only while the panel has never been opened. It shows the latest judgement,
// except from the end of a timed run until the next judgement, when it shows the whole run's
// verdict (Pass only when every step passed).
enum class GoNgVerdict
{
    None,
    Pass,
    Fail
};

// What the GO/NG control panel PanelGoNG shows; the main window copies it on viewChanged().
struct GoNgRunView
{
    int allSteps = 0;    // "All steps": the step count N taken when the panel opened
    int currentStep = 1; // "Current step": number of the step last sent, from 1
    GoNgVerdict verdict = GoNgVerdict::None;
    // Recording the completed run failed: the verdict stays Fail and only "Stop" is offered.
    bool recordingFailed = false;
    bool finishedShown = false;
    bool runVisible = true;
    bool stepVisible = true;
    int gridRow = 0; // the GO/NG grid's current row, 1-based; 0 while the run has not moved it
    bool panelShown = false;
};

// The GO/NG run of the selected channel: sends each step's Setting for its Delay by the GO/NG
// timer, or one per "Step", and judges the step last sent on every currents reply. Knows no
// widget: it asks for each voltage through applySetting() and describes its panel in view().
class GoNgRun : public RunSkeleton
{
    Q_OBJECT
public:
    explicit GoNgRun(Timer& timer, QObject* parent = nullptr);

    // "View Test Control Panel", after the record name was composed and the grid read back.
    // Clears Real and Pass of every step. The list stays the caller's and must outlive the open
    // panel; its size at this moment is the N of the whole run. False, changing nothing, when
    // empty.
    bool open(QList<GoNgStep>* steps);
    // "Run": one timed pass from step 1, keeping the results of earlier passes until each step
    // is judged again. Ignored while hidden. Sends nothing and reports failed() when any step's
    // delay is no timer interval.
    void run();
    // "Step": sends the next step; after the last one it starts again at step 1. Stores nothing.
    void step();
    // "Stop": closes the panel and stores nothing. The instrument keeps the last voltage sent.
    void stop();

    // A currents reply while the panel is shown: measuredCurrent (A) is the selected channel's
    // current that reply put on its readout. Judges the step last sent (step 1 before any was
    // sent): Pass when Min <= measured <= Max. Ignored while the panel is hidden.
    void judge(double measuredCurrent);

    const GoNgRunView& view() const { return m_view; }

signals:
    // Show the voltage on the selected channel's voltage knob and display and send it with
    // SetVoltageText; the current set-point is not touched.
    void applySetting(double volts);
    // The step at this list index got a new Real and Pass; its grid row needs refreshing.
    void stepJudged(int index);
    // A timed run has sent and held its last step; the timer is already stopped and the
    // finished state not yet shown. The place to record the run; a recorder that fails throws
    // (VoltarisError), and the run then reports failed() with its message and does not show
    // the finished state. Emitted once per timed run.
    void timedRunCompleted();

protected:
    int itemsHeld() const override;
    void sendItem(int index) override;
    double holdSeconds(int index) const override;
    QString itemName(int index) const override;
    void recover() override;

private:
    void tick();
    GoNgVerdict runVerdict() const;

    QList<GoNgStep>* m_steps = nullptr;
    bool m_recording = false;
    GoNgRunView m_view;
};

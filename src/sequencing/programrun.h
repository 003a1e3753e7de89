#pragma once

#include "model/steps.h"
#include "sequencing/runskeleton.h"

#include <QList>
#include <QString>

#include <functional>

class Timer;

// What the program control panel PanelProgram shows; the main window copies it into its labels
// and buttons on every viewChanged().
struct ProgramRunView
{
    int allSteps = 0;    // "All steps": the step count N taken when the panel opened
    int currentStep = 1; // "Current step": number of the step last sent, from 1
    int runTimes = 1;    // "Run Times": number of the pass in progress, from 1
    bool finishedShown = false;
    bool runEnabled = true;
    bool stepEnabled = true;
    bool runDown = false; // the "Run" toggle button's down state
    int gridRow = 0; // the program grid's current row, 1-based; 0 while the run has not moved it
    bool panelShown = false;
};

// The "RunTimes" choice, as the radio group's item index and RunTimesMode store it.
enum RunTimesChoice : int
{
    RunTimesOnce = 0,
    RunTimesRepeat = 1,
    RunTimesCustom = 2
};

// The program run of the selected channel: sends the steps of a program list one after the
// other, each held for its own Delay by the program timer, for one pass, repeatedly or a set
// number of passes; or one step per "Step". Knows no widget: it asks for each step through
// applyStep() and describes its panel in view().
class ProgramRun : public RunSkeleton
{
    Q_OBJECT
public:
    explicit ProgramRun(Timer& timer, QObject* parent = nullptr);

    // Read when a pass ends, so a choice made during a run counts for that run: the RunTimes
    // item (RunTimesChoice) and the custom count entry's value. Unset means "Once".
    std::function<int()> runTimesMode;
    std::function<int()> customCount;

    // "View Test Control Panel". The list stays the caller's and must outlive the open panel;
    // its size at this moment is the N of the whole run. False, changing nothing, when empty.
    bool open(const QList<ProgramStep>* steps);
    // "Run" pressed: flips the toggle and starts a timed pass at step 1. Ignored while disabled.
    // Sends nothing and reports failed() when any step's delay is no timer interval.
    void run();
    // "Step": sends the next step without the timer; past the last step it starts again at
    // step 1 as a further pass. Ignored while disabled.
    void step();
    // "Stop": closes the panel. Sends nothing: the instrument keeps the last step sent.
    void stop();

    const ProgramRunView& view() const { return m_view; }

signals:
    // Set the selected channel's knobs and displays to the step and send it with
    // SetVoltageCurrentText.
    void applyStep(const ProgramStep& step);

protected:
    int itemsHeld() const override;
    void sendItem(int index) override;
    double holdSeconds(int index) const override;
    QString itemName(int index) const override;
    void recover() override;

private:
    void tick();
    void startPass();
    void finish();
    int choice() const;

    const QList<ProgramStep>* m_steps = nullptr;
    ProgramRunView m_view;
};

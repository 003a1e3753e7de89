// The test-list grids, the three run panels and the hotkeys.
#include "mainform.h"

#include "platform/clock.h"
#include "platform/errorboundary.h"
#include "platform/errors.h"
#include "sequencing/dlgfastkey.h"
#include "sequencing/dlgfixedselect.h"
#include "sequencing/dlgscanvoltage.h"
#include "sequencing/gongrun.h"
#include "sequencing/programrun.h"
#include "sequencing/scanrun.h"
#include "sequencing/scanvoltage.h"
#include "sequencing/testlistgrid.h"
#include "settings/loadsource.h"
#include "settings/textkeys.h"
#include "widgets/verdictstyle.h"
#include "widgets/knob.h"
#include "widgets/ledrectangle.h"
#include "widgets/sevensegmentdisplay.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

void TFormmain::buildSequencing()
{
    // Both grids wrap existing table widgets and share the language source. Their failures are
    // shown as error messages.
    m_programGrid = new TestListGrid(TestListGrid::Kind::Program, TeThemeStringGridList,
                                     *m_loadSource, this);
    m_goNgGrid = new TestListGrid(TestListGrid::Kind::GoNg, TeThemeStringGridGoNg, *m_loadSource,
                                  this);
    for (TestListGrid* grid : {m_programGrid, m_goNgGrid})
        connect(grid, &TestListGrid::failed, this, [this](const QString& m) { showError(m); });

    // The unique_ptr array owns the three scan objects. ScanVoltages holds raw pointers to the
    // same objects, which stay valid as long as the owners do.
    for (int c = 0; c < 3; ++c) {
        m_scanVoltages[c] = std::make_unique<TScanVoltage>();
        ScanVoltages[c] = m_scanVoltages[c].get();
    }

    m_programRun = new ProgramRun(*Ch1TestProgramTimer, this);
    // Returns the index of the first checked of the three run-count options. It returns 0 when
    // none is checked.
    m_programRun->runTimesMode = [this] {
        for (int i = 0; i < 3; ++i)
            if (runTimesItems[i]->isChecked())
                return i;
        return 0;
    };
    // The count is read from the spin box each time the run asks, not when the run is built.
    m_programRun->customCount = [this] { return TeThemeSpinEdit->value(); };
    connect(m_programRun, &ProgramRun::applyStep, this, &TFormmain::applyProgramStep);
    connect(m_programRun, &ProgramRun::viewChanged, this, &TFormmain::showProgramView);
    connect(PanelProgram.run, &QToolButton::clicked, m_programRun, &ProgramRun::run);
    connect(PanelProgram.step, &QToolButton::clicked, m_programRun, &ProgramRun::step);
    // Stop ends the run before the panel is closed, because closeRunPanel itself does not stop
    // anything.
    connect(PanelProgram.stop, &QToolButton::clicked, this, [this] {
        m_programRun->stop();
        closeRunPanel(PanelProgram);
    });
    connect(TeThemeSpeedButton5, &QToolButton::clicked, this, &TFormmain::TeThemeSpeedButton5Click);

    m_scanRun = new ScanRun(*Ch1Timer, this);
    connect(m_scanRun, &ScanRun::applyVoltage, this, &TFormmain::applyVoltageSetting);
    connect(m_scanRun, &ScanRun::viewChanged, this, &TFormmain::showScanView);
    connect(m_scanRun, &ScanRun::failed, this, [this](const QString& m) { showError(m); });
    connect(PanelScan.run, &QToolButton::clicked, m_scanRun, &ScanRun::run);
    connect(PanelScan.step, &QToolButton::clicked, m_scanRun, &ScanRun::step);
    connect(PanelScan.stop, &QToolButton::clicked, this, [this] {
        m_scanRun->stop();
        closeRunPanel(PanelScan);
    });
    connect(TeThemeSpeedButton4, &QToolButton::clicked, this, &TFormmain::TeThemeSpeedButton4Click);
    // The panel's layout is taken as a QGridLayout. The button spans row 2 across three columns.
    sbScanPlot = new QToolButton(PanelScan.frame);
    sbScanPlot->setObjectName("sbScanPlot");
    sbScanPlot->setText(text(TextKey::ScanPlotTitle));
    sbScanPlot->setToolButtonStyle(Qt::ToolButtonTextOnly);
    static_cast<QGridLayout*>(PanelScan.frame->layout())->addWidget(sbScanPlot, 2, 0, 1, 3);
    // Without a scan window set, the button does nothing.
    connect(sbScanPlot, &QToolButton::clicked, this, [this] {
        if (m_scanPlot) {
            m_scanPlot->show();
            m_scanPlot->raise();
        }
    });
    const std::array<QLineEdit*, 4> entries{iAnalogOutputStart, iAnalogOutputEnd,
                                            iAnalogOutputStep, iAnalogOutputtime};
    // The tag is the entry's position: 0 start, 1 end, 2 step, 3 time. iAnalogOutputStartChange
    // builds the same array in the same order.
    for (int tag = 0; tag < 4; ++tag)
        connect(entries[tag], &QLineEdit::textChanged, this,
                [this, tag] { iAnalogOutputStartChange(tag); });

    m_goNgRun = new GoNgRun(*Ch1GoNGTimer, this);
    // Only a completed timed run is recorded, through RecordGoNGRun.
    connect(m_goNgRun, &GoNgRun::timedRunCompleted, this, &TFormmain::RecordGoNGRun);
    connect(m_goNgRun, &GoNgRun::failed, this, [this](const QString& m) { showError(m); });
    connect(m_programRun, &ProgramRun::failed, this, [this](const QString& m) { showError(m); });
    connect(m_goNgRun, &GoNgRun::applySetting, this, &TFormmain::applyVoltageSetting);
    connect(m_goNgRun, &GoNgRun::viewChanged, this, &TFormmain::showGoNgView);
    // The judged index counts from 0, and the grid row shown is index + 1.
    connect(m_goNgRun, &GoNgRun::stepJudged, this, [this](int index) {
        ShowGoNgList();
        m_goNgGrid->setCurrentRow(index + 1);
    });
    connect(PanelGoNG.run, &QToolButton::clicked, m_goNgRun, &GoNgRun::run);
    connect(PanelGoNG.step, &QToolButton::clicked, m_goNgRun, &GoNgRun::step);
    connect(PanelGoNG.stop, &QToolButton::clicked, this, [this] {
        m_goNgRun->stop();
        closeRunPanel(PanelGoNG);
    });
    connect(TeThemeSpeedButton8, &QToolButton::clicked, this, &TFormmain::TeThemeSpeedButton8Click);

    auto* runTimesGroup = runTimesItems[0]->group();
    // Every earlier connection from the group to this window is dropped, so a click reaches only
    // the handler connected next.
    disconnect(runTimesGroup, nullptr, this, nullptr);
    connect(runTimesGroup, &QButtonGroup::idClicked, this, &TFormmain::TeThemeRadioGroupRunClick);

    PopupMenuFastKey = new QMenu(this);
    PopupMenuFastKey->setObjectName("PopupMenuFastKey");
    MenuItemFastKey = PopupMenuFastKey->addAction(text(TextKey::ModifyHotKeyItem));
    MenuItemFastKey->setObjectName("MenuItemFastKey");
    connect(MenuItemFastKey, &QAction::triggered, this, &TFormmain::MenuItemFastKeyClick);
    buildRecorder();
    // Each hotkey button is filtered for the release that records the sender and opens the
    // right-click menu. A click applies pair i.
    for (int i = 0; i < 10; ++i) {
        tbFastKey[i]->installEventFilter(this);
        connect(tbFastKey[i], &QToolButton::clicked, this, [this, i] { tbFastKey1Click(i); });
    }
}

void TFormmain::setFastKeyDialog(TFormFastKey* dialog)
{
    m_fastKeyDialog = dialog;
    // The dialog is set to 4 digits of precision when it is given.
    if (m_fastKeyDialog)
        m_fastKeyDialog->setPrecision(4);
}

void TFormmain::setResults(ResultStore* store, TFormGoNGDatabase* browser)
{
    m_resultStore = store;
    m_resultsBrowser = browser;
    // The store is attached only after both pointers have been set.
    attachResultStore();
}

void TFormmain::setScanPlotWindow(TFormScanVoltage* window)
{
    m_scanPlot = window;
    // connectScanCurve returns early when the window is null.
    connectScanCurve();
}

void TFormmain::setFillDialog(TFormFixedSelect* dialog)
{
    // Both grids get the same dialog. This needs buildSequencing to have run, because the grid
    // pointers are used unchecked.
    for (TestListGrid* grid : {m_programGrid, m_goNgGrid})
        grid->setFillDialog(dialog, m_deps.execFillDialog);
}

void TFormmain::ShowProgramList()
{
    // Nothing happens before the window has been shown. TakeProgramGrid keeps the same rule, so
    // the grid is never read back before it was filled.
    if (!m_shown)
        return;
    const int c = selectedChannel();
    // The grid keeps a pointer into ProgramLists, so edits taken back land in that channel's list.
    m_programGrid->setList(&ProgramLists[c]);
    m_programGrid->setLimits(MaxVoltage[c], MaxCurrent[c]);
    m_programGrid->show();
}

void TFormmain::ShowGoNgList()
{
    const int c = selectedChannel();
    m_goNgGrid->setList(&GoNgLists[c]);
    m_goNgGrid->setLimits(MaxVoltage[c], MaxCurrent[c]);
    m_goNgGrid->show();
}

// The grids stay bound to the list they last showed, so a read-back during a channel change
// goes to the channel being left.
void TFormmain::TakeProgramGrid()
{
    if (!m_shown)
        return;
    // On failure the list keeps what it held.
    guarded(m_deps.showError, [this] { m_programGrid->take(); });
}

void TFormmain::TakeGoNgGrid()
{
    // Unlike the program grid, there is no shown check here, matching ShowGoNgList.
    guarded(m_deps.showError, [this] { m_goNgGrid->take(); });
}

void TFormmain::openRunPanel(RunPanel& panel)
{
    // Panels are placed first, so the one shown has its size for the current window. The flag set
    // at the end keeps communicationOk from re-enabling controls.
    placeRunPanels();
    panel.frame->show();
    panel.frame->raise();
    EnableControls(false);
    TeThemePageControl->setEnabled(false);
    RunPanelOpen = true;
}

void TFormmain::closeRunPanel(RunPanel& panel)
{
    // Controls come back here, but the run itself must already have been stopped by the caller.
    panel.frame->hide();
    TeThemePageControl->setEnabled(true);
    EnableControls(true);
    RunPanelOpen = false;
}

void TFormmain::TeThemeSpeedButton5Click()
{
    const int c = selectedChannel();
    // An empty list opens nothing. Grid edits are taken back first, so the run sees them. If open
    // refuses the list, the panel stays closed.
    if (ProgramLists[c].isEmpty())
        return;
    TakeProgramGrid();
    m_programRun->setSourceName(QStringLiteral("the program list of channel %1").arg(c + 1));
    if (!m_programRun->open(&ProgramLists[c]))
        return;
    openRunPanel(PanelProgram);
    showProgramView();
}

void TFormmain::showProgramView()
{
    const ProgramRunView& view = m_programRun->view();
    PanelProgram.allStepsValue->setText(QString::number(view.allSteps));
    PanelProgram.currentStepValue->setText(QString::number(view.currentStep));
    StaticText56->setText(QString::number(view.runTimes));
    PanelProgram.finished->setVisible(view.finishedShown);
    PanelProgram.run->setEnabled(view.runEnabled);
    PanelProgram.step->setEnabled(view.stepEnabled);
    PanelProgram.run->setChecked(view.runDown);
    // A row of 0 or less leaves the grid's current row unchanged.
    if (view.gridRow > 0)
        m_programGrid->setCurrentRow(view.gridRow);
}

void TFormmain::applyProgramStep(const ProgramStep& step)
{
    applySetpoints(step.Voltage, step.Current);
}

void TFormmain::TeThemeRadioGroupRunClick(int item)
{
    // Only option 2 shows the custom count box. The count is stored whichever option is picked.
    TeThemeSpinEdit->setVisible(item == 2);
    RunTimesMode = quint8(item);
    RunTimesCount = TeThemeSpinEdit->value();
}

void TFormmain::TeThemeSpeedButton4Click()
{
    const int c = selectedChannel();
    m_scanRun->setSourceName(QStringLiteral("the voltage scan of channel %1").arg(c + 1));
    // The run gets the channel's settings and its own scan object. A refusal leaves the panel
    // closed.
    if (!m_scanRun->open(ScanSettings[c], *m_scanVoltages[c]))
        return;
    openRunPanel(PanelScan);
    showScanView();
}

void TFormmain::showScanView()
{
    const ScanRunView& view = m_scanRun->view();
    PanelScan.allStepsValue->setText(QString::number(view.allSteps));
    PanelScan.currentStepValue->setText(QString::number(view.currentStep));
    PanelScan.finished->setVisible(view.finishedShown);
    PanelScan.run->setVisible(view.runVisible);
    PanelScan.step->setVisible(view.stepVisible);
    PanelScan.run->setChecked(view.runDown);
}

void TFormmain::iAnalogOutputStartChange(int tag)
{
    const std::array<QLineEdit*, 4> entries{iAnalogOutputStart, iAnalogOutputEnd,
                                            iAnalogOutputStep, iAnalogOutputtime};
    const int c = selectedChannel();
    guarded(m_deps.showError, [&] {
        const ScanEntryResult result = scanEntryChanged(tag, entries[tag]->text(), MaxVoltage[c]);
        // The entry logic decides: ignore the text, replace it, or store a value. Storing happens
        // only when neither of the first two applies.
        if (result.ignore)
            return;
        if (!result.replacementText.isEmpty()) {
            entries[tag]->setText(result.replacementText);  // handled again with the new text
            return;
        }
        storeScanEntry(ScanSettings[c], tag, result.storedValue);
    });
}

void TFormmain::TeThemeSpeedButton8Click()
{
    const int c = selectedChannel();
    if (GoNgLists[c].isEmpty())
        return;
    // The recorder name is composed before the run opens, so RecordGoNGRun later reads the
    // composed name from the edit.
    ComposeRecorderName();
    TakeGoNgGrid();
    m_goNgRun->setSourceName(QStringLiteral("the GO/NG list of channel %1").arg(c + 1));
    if (!m_goNgRun->open(&GoNgLists[c]))
        return;
    openRunPanel(PanelGoNG);
    ShowGoNgList();
    showGoNgView();
}

void TFormmain::showGoNgView()
{
    const GoNgRunView& view = m_goNgRun->view();
    PanelGoNG.allStepsValue->setText(QString::number(view.allSteps));
    PanelGoNG.currentStepValue->setText(QString::number(view.currentStep));
    PanelGoNG.finished->setVisible(view.finishedShown);
    PanelGoNG.run->setVisible(view.runVisible);
    PanelGoNG.step->setVisible(view.stepVisible);
    // Any verdict other than Pass shows the NoPass text and style.
    const bool passed = view.verdict == GoNgVerdict::Pass;
    StaticText64->setText(text(passed ? TextKey::Pass : TextKey::NoPass));
    applyVerdictStyle(StaticText64, passed);
    if (view.gridRow > 0)
        m_goNgGrid->setCurrentRow(view.gridRow);
}

void TFormmain::tbFastKey1Click(int index)
{
    // The Tx lamp toggles as with a sent request, then the pair's voltage and current are applied.
    toggleTx();
    applySetpoints(FastKeys[index].Voltage, FastKeys[index].Current);
}

bool TFormmain::eventFilter(QObject* watched, QEvent* event)
{
    // Releasing the mouse over the name edit takes its text as the new base name for composed run
    // names.
    if (event->type() == QEvent::MouseButtonRelease && watched == TeThemeEdit1)
        RecorderBaseName = TeThemeEdit1->text();
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* button = qobject_cast<QToolButton*>(watched);
        // Any release on a hotkey button records it as the sender, and a right-button release also
        // opens the menu at the cursor. Events are never consumed here: the base filter's result
        // is returned.
        if (button && std::find(tbFastKey.begin(), tbFastKey.end(), button) != tbFastKey.end()) {
            FastKeySender = button;
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton)
                PopupMenuFastKey->popup(mouse->globalPosition().toPoint());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormmain::MenuItemFastKeyClick()
{
    // The menu works only after a release on a hotkey has set the sender, and only with a dialog
    // set.
    if (!FastKeySender || !m_fastKeyDialog)
        return;
    m_fastKeyDialog->loadCaption(FastKeySender->text());
    // The injected runner is used when there is one, otherwise the dialog's own exec.
    const int result = m_deps.execFastKeyDialog ? m_deps.execFastKeyDialog(*m_fastKeyDialog)
                                                : m_fastKeyDialog->exec();
    if (result != QDialog::Accepted)
        return;
    FastKeySender->setText(m_fastKeyDialog->caption());
    // The caption and pair change only on Accept. The pair's index comes from the button's "tag"
    // property.
    FastKeys[FastKeySender->property("tag").toInt()] = m_fastKeyDialog->pair();
}

/*
 * Builds a non-modal, resizable window that plots the voltages of three channels against time. An
 * auto-scale toolbar action sits above the plot and a Cancel button below it. The caller feeds
 * readings through addVoltages and sets the vertical span through setYSpan, and both pass straight
 * on to the LivePlot, which runs on the clock given at construction. Cancel only closes the
 * window.
 */
#include "dlgscanvoltage.h"

#include "charts/liveplot.h"
#include "settings/loadsource.h"
#include "settings/textkeys.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

TFormScanVoltage::TFormScanVoltage(Clock& clock, const TLoadSource& texts, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("TFormScanVoltage");
    setWindowTitle("Plot");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    // Non-modal, so the rest of the program stays usable while the plot updates.
    setModal(false);
    resize(640, 420);

    auto* column = new QVBoxLayout(this);
    toolBar = new QToolBar(this);
    toolBar->setObjectName("toolBar");
    autoScaleAction = toolBar->addAction("Auto scale");
    autoScaleAction->setObjectName("autoScaleAction");
    column->addWidget(toolBar);

    iPlotScanVoltage = new LivePlot(clock, this);
    iPlotScanVoltage->setObjectName("iPlotScanVoltage");
    iPlotScanVoltage->setTitle("Voltage(V)");
    iPlotScanVoltage->setXAxisTitle("Time");
    iPlotScanVoltage->setChannelTitles({"Channel 1", "Channel 2", "Channel 3"});
    // This window is itself the large view of the scan.
    iPlotScanVoltage->largePlotAction()->setVisible(false);
    // Stretch 1 gives the plot all of the extra height when the window is resized.
    column->addWidget(iPlotScanVoltage, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancelButton = new QPushButton("Cancel", this);
    cancelButton->setObjectName("cancelButton");
    // Without auto-default, Enter pressed in the window does not press Cancel and close the plot.
    cancelButton->setAutoDefault(false);
    buttons->addWidget(cancelButton);
    column->addLayout(buttons);

    // Auto scale acts on the plot directly, so the dialog keeps no scaling state of its own.
    connect(autoScaleAction, &QAction::triggered, iPlotScanVoltage, &LivePlot::autoScale);
    connect(cancelButton, &QPushButton::clicked, this, &TFormScanVoltage::close);

    ApplyLanguageTexts(texts);
}

void TFormScanVoltage::ApplyLanguageTexts(const TLoadSource& texts)
{
    setWindowTitle(texts.GetText(TextKey::ScanPlotTitle));
    iPlotScanVoltage->setTitle(texts.GetText(TextKey::VoltageTitle));
    const QString autoScale = texts.GetText(TextKey::AutoScale);
    autoScaleAction->setText(autoScale);
    autoScaleAction->setToolTip(autoScale);
    cancelButton->setText(texts.GetText(TextKey::CancelButton));
}

void TFormScanVoltage::addVoltages(double v1, double v2, double v3)
{
    iPlotScanVoltage->addPoints(v1, v2, v3);
}

void TFormScanVoltage::setYSpan(double volts)
{
    iPlotScanVoltage->setYSpan(volts);
}

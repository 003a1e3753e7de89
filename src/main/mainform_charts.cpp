// The main window's side of the charts: the large chart windows and the scan's I-V curve.
#include "charts/largechart.h"
#include "charts/liveplot.h"
#include "main/mainform.h"
#include "platform/clock.h"
#include "sequencing/dlgscanvoltage.h"
#include "sequencing/scanrun.h"

void TFormmain::setLargeCharts(TFormVoltageLargeChart* voltage, TFormCurrentLargeChart* current)
{
    m_largeVoltage = voltage;
    m_largeCurrent = current;
    connect(iPlotVoltage, &LivePlot::largePlotRequested, this, &TFormmain::OpenLargeVoltageChart,
            Qt::UniqueConnection);
    connect(iPlotCurrent, &LivePlot::largePlotRequested, this, &TFormmain::OpenLargeCurrentChart,
            Qt::UniqueConnection);
    // A window that is not showing ignores them.
    if (voltage)
        connect(iPlotVoltage, &LivePlot::pointAdded, voltage, &LargeChart::followPoint);
    if (current)
        connect(iPlotCurrent, &LivePlot::pointAdded, current, &LargeChart::followPoint);
}

void TFormmain::OpenLargeVoltageChart()
{
    if (!m_largeVoltage)
        return;
    m_largeVoltage->takeHistory(*iPlotVoltage);
    m_largeVoltage->showModal();
}

void TFormmain::OpenLargeCurrentChart()
{
    if (!m_largeCurrent)
        return;
    m_largeCurrent->takeHistory(*iPlotCurrent);
    // The selected channel's maximum; before a power type is known (0) the span stays.
    m_largeCurrent->setYSpan(MaxCurrent[selectedChannel()]);
    m_largeCurrent->showModal();
}

void TFormmain::applyLargeChartSpans(double voltageSpan, double currentSpan)
{
    if (m_largeVoltage)
        m_largeVoltage->setYSpan(voltageSpan);
    if (m_largeCurrent)
        m_largeCurrent->setYSpan(currentSpan);
}

void TFormmain::connectScanCurve()
{
    if (!m_scanPlot)
        return;
    connect(m_scanRun, &ScanRun::applyVoltage, this, &TFormmain::scanVoltageToCurve,
            Qt::UniqueConnection);
    // A sweep ends when the timer finishes it (the notice appears; a "Step" after that leaves
    // it showing) or when "Stop" closes the panel.
    connect(m_scanRun, &ScanRun::viewChanged, m_scanPlot, [this] {
        const ScanRunView& view = m_scanRun->view();
        if ((view.finishedShown && !m_scanFinishedShown) || !view.panelShown)
            m_scanPlot->endSweep();
        m_scanFinishedShown = view.finishedShown;
    });
}

// Runs while the scan emits a point, before it counts it: a sweep starts with "Run", and with
// a "Step" that sends the first point.
void TFormmain::scanVoltageToCurve(double volts)
{
    const ScanRunView& view = m_scanRun->view();
    const bool timedRunStarting = !Ch1Timer->isEnabled() && !view.stepVisible;
    const bool stepFromFirst =
        view.stepVisible && !Ch1Timer->isEnabled() &&
        (m_scanRun->sentInSweep() == 0 || m_scanRun->sentInSweep() >= view.allSteps);
    if (timedRunStarting || stepFromFirst)
        m_scanPlot->beginSweep();
    m_scanPlot->scanVoltageSent(volts);
}

#include "dlgscanvoltage.h"

#include "charts/liveplot.h"
#include "charts/plotnavigator.h"
#include "platform/errors.h"
#include "platform/programfolder.h"
#include "settings/loadsource.h"
#include "settings/textkeys.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <qcustomplot.h>

TFormScanVoltage::TFormScanVoltage(Clock& clock, const TLoadSource& texts, QWidget* parent)
    : QDialog(parent), m_texts(texts)
{
    setObjectName("TFormScanVoltage");
    setWindowTitle("Plot");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    setModal(false);
    resize(720, 620);

    auto* column = new QVBoxLayout(this);
    toolBar = new QToolBar(this);
    toolBar->setObjectName("toolBar");
    auto add = [this](const char* name, const QString& face, bool checkable) {
        QAction* action = toolBar->addAction(face);
        action->setObjectName(name);
        action->setCheckable(checkable);
        return action;
    };
    scrollAxesAction = add("sbScrollAxesMode", QStringLiteral("↔"), true);
    zoomAxesAction = add("sbZoomAxesMode", QStringLiteral("⇲"), true);
    zoomOutAction = add("sbZoomOut", QStringLiteral("−"), false);
    zoomInAction = add("sbZoomIn", QStringLiteral("+"), false);
    zoomRectangleAction = add("sbZoomRectange", QStringLiteral("▭"), true);
    autoScaleAction = add("autoScaleAction", QStringLiteral("Auto scale"), false);
    printAction = add("sbPrint", QStringLiteral("Print"), false);
    saveImageAction = add("sbSave", QStringLiteral("Img"), false);
    auto* modes = new QActionGroup(this);
    modes->addAction(scrollAxesAction);
    modes->addAction(zoomAxesAction);
    scrollAxesAction->setChecked(true);
    column->addWidget(toolBar);

    iPlotScanVoltage = new LivePlot(clock, this);
    iPlotScanVoltage->setObjectName("iPlotScanVoltage");
    iPlotScanVoltage->setTitle("Voltage(V)");
    iPlotScanVoltage->setXAxisTitle("Time");
    iPlotScanVoltage->setChannelTitles({"Channel 1", "Channel 2", "Channel 3"});
    // This window is itself the large view of the scan.
    iPlotScanVoltage->largePlotAction()->setVisible(false);
    column->addWidget(iPlotScanVoltage, 1);

    iPlotIvCurve = new QCustomPlot(this);
    iPlotIvCurve->setObjectName("iPlotIvCurve");
    iPlotIvCurve->setMinimumHeight(180);
    m_ivTrace = new QCPCurve(iPlotIvCurve->xAxis, iPlotIvCurve->yAxis);
    m_ivTrace->setPen(QPen(Qt::darkGreen, 2));
    m_ivTrace->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 5));
    iPlotIvCurve->xAxis->setRange(0, 10);
    iPlotIvCurve->yAxis->setRange(0, 1);
    column->addWidget(iPlotIvCurve, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancelButton = new QPushButton("Cancel", this);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setAutoDefault(false);
    buttons->addWidget(cancelButton);
    column->addLayout(buttons);

    navigator = new PlotNavigator(iPlotScanVoltage->plot());
    connect(scrollAxesAction, &QAction::toggled, this, [this](bool on) {
        if (on)
            navigator->setAxisMode(PlotNavigator::AxisMode::Scroll);
    });
    connect(zoomAxesAction, &QAction::toggled, this, [this](bool on) {
        if (on)
            navigator->setAxisMode(PlotNavigator::AxisMode::Zoom);
    });
    connect(zoomOutAction, &QAction::triggered, this, [this] { navigator->scaleSpans(0.5); });
    connect(zoomInAction, &QAction::triggered, this, [this] { navigator->scaleSpans(2.0); });
    connect(zoomRectangleAction, &QAction::toggled, navigator, &PlotNavigator::setZoomBox);
    connect(autoScaleAction, &QAction::triggered, iPlotScanVoltage, &LivePlot::autoScale);
    connect(printAction, &QAction::triggered, this, &TFormScanVoltage::printPlot);
    connect(saveImageAction, &QAction::triggered, this, &TFormScanVoltage::saveImage);
    connect(cancelButton, &QPushButton::clicked, this, &TFormScanVoltage::close);

    chooseSaveFile = [this](const QString& folder, const QString& filter) {
        return PlotOutput::chooseFile(this, true, folder, filter);
    };
    showError = [this](const QString& message) {
        QMessageBox::critical(this, QApplication::applicationName(), message);
    };
    runPrintDialog = [this](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        PlotOutput::printWithPreview(this, printer, paint);
    };

    ApplyLanguageTexts();
}

void TFormScanVoltage::ApplyLanguageTexts()
{
    auto text = [this](int key, const QString& fallback) {
        try {
            return m_texts.GetText(key);
        } catch (const VoltarisError&) {
            return fallback; // a short text file keeps the design text
        }
    };
    setWindowTitle(text(TextKey::ScanPlotTitle, "Plot"));
    iPlotScanVoltage->setTitle(text(TextKey::VoltageTitle, "Voltage(V)"));
    const std::pair<QAction*, std::pair<int, const char*>> hints[] = {
        {scrollAxesAction, {TextKey::ChartHintFirst + 4, "Scroll axes mode"}},
        {zoomAxesAction, {TextKey::ChartHintFirst + 5, "Zoom axes mode"}},
        {zoomOutAction, {TextKey::ChartHintFirst + 6, "Zoom out"}},
        {zoomInAction, {TextKey::ChartHintFirst + 7, "Zoom in"}},
        {zoomRectangleAction, {TextKey::ChartHintFirst + 8, "Zoom rectange"}},
        {autoScaleAction, {TextKey::AutoScale, "Auto scale"}},
        {printAction, {TextKey::ChartHintFirst + 11, "Print plot"}},
        {saveImageAction, {TextKey::ChartHintFirst + 12, "Save plot to bmp"}},
    };
    for (const auto& [action, key] : hints)
        action->setToolTip(text(key.first, QString::fromUtf8(key.second)));
    autoScaleAction->setText(autoScaleAction->toolTip());
    cancelButton->setText(text(TextKey::CancelButton, "Cancel"));
    // The sent voltage against the measured current: the voltage plot's title on X, the
    // current plot's on Y.
    iPlotIvCurve->xAxis->setLabel(text(TextKey::VoltageTitle, "Voltage(V)"));
    iPlotIvCurve->yAxis->setLabel(text(TextKey::CurrentTitle, "Current(A)"));
    iPlotIvCurve->replot(QCustomPlot::rpQueuedReplot);
}

void TFormScanVoltage::showEvent(QShowEvent* event)
{
    ApplyLanguageTexts();
    QDialog::showEvent(event);
}

void TFormScanVoltage::addVoltages(double v1, double v2, double v3)
{
    iPlotScanVoltage->addPoints(v1, v2, v3);
}

void TFormScanVoltage::setYSpan(double volts)
{
    iPlotScanVoltage->setYSpan(volts);
}

void TFormScanVoltage::beginSweep()
{
    m_ivCurve.beginSweep();
    replotIvCurve();
}

void TFormScanVoltage::scanVoltageSent(double volts)
{
    m_ivCurve.voltageSent(volts);
}

void TFormScanVoltage::scanCurrentMeasured(double amperes)
{
    if (!m_ivCurve.sweeping())
        return;
    m_ivCurve.currentMeasured(amperes);
    replotIvCurve();
}

void TFormScanVoltage::endSweep()
{
    m_ivCurve.endSweep();
}

void TFormScanVoltage::replotIvCurve()
{
    QVector<QCPCurveData> data;
    const QList<QPointF>& points = m_ivCurve.points();
    data.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        data.append(QCPCurveData(double(i), points[i].x(), points[i].y()));
    m_ivTrace->data()->set(data, true);
    if (!points.isEmpty()) {
        // Both axes from zero, so the curve's slope reads as a resistance at a glance.
        bool found = false;
        const QCPRange keys = m_ivTrace->getKeyRange(found);
        const QCPRange values = m_ivTrace->getValueRange(found);
        iPlotIvCurve->xAxis->setRange(std::min(0.0, keys.lower),
                                      std::max(keys.upper, keys.lower + 1e-3) * 1.05);
        iPlotIvCurve->yAxis->setRange(std::min(0.0, values.lower),
                                      std::max(values.upper, values.lower + 1e-3) * 1.1);
    }
    iPlotIvCurve->replot(QCustomPlot::rpQueuedReplot);
}

void TFormScanVoltage::saveImage()
{
    try {
        const QString path = chooseSaveFile(userFolder(), PlotOutput::imageFilter());
        if (!path.isEmpty())
            PlotOutput::saveImage(iPlotScanVoltage->plot(), path);
    } catch (const std::exception& error) {
        const auto* known = dynamic_cast<const VoltarisError*>(&error);
        showError(QStringLiteral("Error Saving Data - ") +
                  (known ? known->message() : QString::fromLocal8Bit(error.what())));
    }
}

void TFormScanVoltage::printPlot()
{
    try {
        PlotOutput::printPlot(iPlotScanVoltage->plot(), runPrintDialog);
    } catch (const std::exception& error) {
        const auto* known = dynamic_cast<const VoltarisError*>(&error);
        showError(QStringLiteral("Error Printing : ") +
                  (known ? known->message() : QString::fromLocal8Bit(error.what())));
    }
}

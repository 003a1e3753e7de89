/*
 * Builds the large voltage or current window: a button bar, a QCustomPlot with three channel
 * graphs and a statistics legend below them, three markers, two limit lines and per-channel check
 * boxes. takeHistory makes each graph share the data container of a LivePlot channel; from then on
 * followPoint, called with each new reading, only updates running statistics and the axes while
 * the shared data grows, and it appends the point itself only to channels that were cleared or
 * loaded and so own their container. Legend texts are refreshed lazily just before a replot, and
 * most changes ask only for a queued replot. Markers and limits are dragged through a
 * PlotNavigator, and file, print and error dialogs go through replaceable function members.
 */
#include "charts/largechart.h"

#include "charts/liveplot.h"
#include "charts/plotfile.h"
#include "charts/plotnavigator.h"
#include "charts/plotoutput.h"
#include "platform/errors.h"
#include "platform/programfolder.h"
#include "settings/loadsource.h"
#include "settings/textkeys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor OutsideColor(206, 206, 206);
// Indexed by channel; also gives each channel's legend row its text colour.
const QColor ChannelColors[LargeChart::ChannelCount] = {Qt::red, QColor(230, 190, 0), Qt::blue};
// Indexed by marker: 0 is the pair of horizontal lines, 1 the pair of vertical lines, 2 the cross
// hair.
const QColor MarkerColors[3] = {QColor(0, 128, 255), Qt::blue, QColor(128, 0, 255)};
const char* const PlotFilter = "plot files (*.plt)";

// An axis fitted to a single value would have no size; it keeps its span centred on the value.
void fitAxis(QCPAxis* axis, const QCPRange& fitted)
{
    if (fitted.size() > 0) {
        axis->setRange(fitted);
        return;
    }
    // Example: an axis showing 0 to 50 fitted to the single value 12 becomes -13 to 37, keeping
    // its span of 50.
    const double half = axis->range().size() / 2;
    axis->setRange(fitted.lower - half, fitted.lower + half);
}

QString number(double value, int decimals)
{
    // Fixed-point text with exactly the given number of decimals.
    return QString::number(value, 'f', decimals);
}

} // namespace

void LargeChart::Stats::add(double y)
{
    // The first value seeds both min and max, so a channel's stats never compare against the
    // default-initialised fields.
    if (count == 0) {
        min = max = y;
    } else {
        min = std::min(min, y);
        max = std::max(max, y);
    }
    sum += y;
    ++count;
}

// buildPlot needs m_plot to exist, and the navigator built later needs the plot's graphs and
// items; the button lambdas only reach m_navigator when clicked, so building the buttons first is
// fine.
LargeChart::LargeChart(Kind kind, const TLoadSource& texts, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_texts(texts),
      m_channelTitle(kind == Kind::Voltage ? QStringLiteral("Voltage") : QStringLiteral("Current"))
{
    setObjectName(kind == Kind::Voltage ? "TFormVoltageLargeChart" : "TFormCurrentLargeChart");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Application-modal, so while shown with show() it blocks input to the other windows without
    // blocking the caller.
    setWindowModality(Qt::ApplicationModal);
    resize(792, kind == Kind::Voltage ? 511 : 528);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QWidget(this);
    buildButtons(bar);
    column->addWidget(bar);

    auto* row = new QHBoxLayout;
    column->addLayout(row, 1);
    m_plot = new QCustomPlot(this);
    m_plot->setObjectName(kind == Kind::Voltage ? "iPlotScanVoltage" : "iPlotScanCurrent");
    row->addWidget(m_plot, 1);
    buildPlot();

    auto* side = new QVBoxLayout;
    row->addLayout(side);
    for (int c = 0; c < ChannelCount; ++c) {
        // Unticking only hides the graph: its statistics, dataBounds and autoScale still include
        // the channel.
        SelectCH[c] = new QCheckBox(QStringLiteral("Select CH%1").arg(c + 1), this);
        SelectCH[c]->setObjectName(QStringLiteral("SelectCH%1").arg(c + 1));
        SelectCH[c]->setChecked(true);
        connect(SelectCH[c], &QCheckBox::toggled, this, [this, c](bool on) {
            m_graphs[c]->setVisible(on);
            m_plot->replot(QCustomPlot::rpQueuedReplot);
        });
        side->addWidget(SelectCH[c]);
    }
    auto* hintBox = new QGroupBox(this);
    auto* hintLayout = new QVBoxLayout(hintBox);
    hintText = new QLabel(QStringLiteral("Move X/Y-Axes to zoom or scroll plot"), hintBox);
    hintText->setObjectName("hintText");
    hintText->setWordWrap(true);
    // Keeps the hint from widening the side column; longer translated hints wrap instead.
    hintText->setMaximumWidth(110);
    hintLayout->addWidget(hintText);
    side->addWidget(hintBox);
    side->addStretch(1);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName("cancelButton");
    // Without this, Enter in the dialog would press Cancel and close it.
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
    side->addWidget(cancelButton);

    // Owns mouse handling on the plot; any view change the operator makes through it stops
    // tracking of new points.
    m_navigator = new PlotNavigator(m_plot);
    connect(m_navigator, &PlotNavigator::viewChangedByOperator, this, [this] { stopTracking(); });
    connect(m_navigator, &PlotNavigator::lineMoved, this, [this] { updateMarkers(); });
    // Registers one drag line per marker line: two for marker 0, two for marker 1 and one for the
    // cross hair, five in all.
    for (int marker = 0; marker < 3; ++marker) {
        for (int line = 0; line < 2; ++line) {
            if (marker == 2 && line == 1)
                break; // the cross hair moves along X only; its Y follows Channel 1
            const bool horizontal = marker == 0;
            m_navigator->addDragLine(
                PlotNavigator::DragLine{horizontal ? Qt::Horizontal : Qt::Vertical,
                                        [this, marker] { return m_markers[size_t(marker)].shown; },
                                        [this, marker, line] {
                                            const QPointF p = m_markers[size_t(marker)].position;
                                            return line == 0 ? p.x() : p.y();
                                        },
                                        [this, marker, line](double value) {
                                            QPointF p = m_markers[size_t(marker)].position;
                                            (line == 0 ? p.rx() : p.ry()) = value;
                                            setMarkerPosition(marker, p);
                                        }});
        }
    }
    // Both limit lines are shown and hidden together; a drag moves the line's two anchor points to
    // the same Y, keeping it horizontal.
    for (int limit = 0; limit < 2; ++limit) {
        m_navigator->addDragLine(
            PlotNavigator::DragLine{Qt::Horizontal, [this] { return limitsShown(); },
                                    [this, limit] { return limitValue(limit); },
                                    [this, limit](double y) {
                                        m_limits[size_t(limit)]->point1->setCoords(0, y);
                                        m_limits[size_t(limit)]->point2->setCoords(1, y);
                                    }});
    }

    // The file choosers, error box and print dialog are held in members so every file and print
    // action calls them from here, and they can be swapped without touching those actions.
    chooseSaveFile = [this](const QString& folder, const QString& filter) {
        return PlotOutput::chooseFile(this, true, folder, filter);
    };
    chooseOpenFile = [this](const QString& folder, const QString& filter) {
        return PlotOutput::chooseFile(this, false, folder, filter);
    };
    showError = [this](const QString& message) {
        QMessageBox::critical(this, QApplication::applicationName(), message);
    };
    runPrintDialog = [this](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        PlotOutput::printWithPreview(this, printer, paint);
    };

    // Called again on every show, so texts loaded after construction appear the next time the
    // window opens.
    ApplyLanguageTexts();
}

void LargeChart::buildButtons(QWidget* bar)
{
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Every toolbar button is an auto-raised tool button at least 34 px wide, added left to right
    // in call order.
    auto make = [&](QToolButton*& button, const char* name, const QString& face, bool checkable) {
        button = new QToolButton(bar);
        button->setObjectName(name);
        button->setText(face);
        button->setCheckable(checkable);
        button->setAutoRaise(true);
        button->setMinimumWidth(34);
        layout->addWidget(button);
    };
    make(sbVerMarker, "sbVerMarker", QStringLiteral("═"), true);
    make(sbHorMarker, "sbHorMarker", QStringLiteral("‖"), true);
    make(sbXYMarker, "sbXYMarker", QStringLiteral("┼"), true);
    make(sbLimit, "sbLimit", QStringLiteral("Lim"), true);
    make(sbScrollAxesMode, "sbScrollAxesMode", QStringLiteral("↔"), true);
    make(sbZoomAxesMode, "sbZoomAxesMode", QStringLiteral("⇲"), true);
    make(sbZoomOut, "sbZoomOut", QStringLiteral("−"), false);
    make(sbZoomIn, "sbZoomIn", QStringLiteral("+"), false);
    make(sbZoomRectange, "sbZoomRectange", QStringLiteral("▭"), true);
    make(sbResume, "sbResume", QStringLiteral("Auto"), false);
    make(sbTrack, "sbTrack", QStringLiteral("▶"), false);
    make(sbClear, "sbClear", QStringLiteral("Clr"), false);
    make(sbPrint, "sbPrint", QStringLiteral("Print"), false);
    make(sbSave, "sbSave", QStringLiteral("Img"), false);
    make(sbLoadData, "sbLoadData", QStringLiteral("Open"), false);
    make(sbSaveData, "sbSaveData", QStringLiteral("Save"), false);
    layout->addStretch(1);

    // A QButtonGroup is exclusive by default, so exactly one of scroll and zoom axis mode stays
    // checked.
    auto* modes = new QButtonGroup(this);
    modes->addButton(sbScrollAxesMode);
    modes->addButton(sbZoomAxesMode);
    sbScrollAxesMode->setChecked(true);

    connect(sbVerMarker, &QToolButton::toggled, this, [this](bool on) { showMarker(0, on); });
    connect(sbHorMarker, &QToolButton::toggled, this, [this](bool on) { showMarker(1, on); });
    connect(sbXYMarker, &QToolButton::toggled, this, [this](bool on) { showMarker(2, on); });
    connect(sbLimit, &QToolButton::toggled, this, &LargeChart::showLimits);
    // Only the button being checked switches the mode; the unchecking of the other one is ignored.
    connect(sbScrollAxesMode, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            m_navigator->setAxisMode(PlotNavigator::AxisMode::Scroll);
    });
    connect(sbZoomAxesMode, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            m_navigator->setAxisMode(PlotNavigator::AxisMode::Zoom);
    });
    // As the design has them: "Zoom out" magnifies, "Zoom in" shows more.
    connect(sbZoomOut, &QToolButton::clicked, this, [this] { m_navigator->scaleSpans(0.5); });
    connect(sbZoomIn, &QToolButton::clicked, this, [this] { m_navigator->scaleSpans(2.0); });
    connect(sbZoomRectange, &QToolButton::toggled, this,
            [this](bool on) { m_navigator->setZoomBox(on); });
    connect(sbResume, &QToolButton::clicked, this, &LargeChart::autoScale);
    connect(sbTrack, &QToolButton::clicked, this, &LargeChart::resumeTracking);
    connect(sbClear, &QToolButton::clicked, this, &LargeChart::clearChannel1);
    connect(sbPrint, &QToolButton::clicked, this, &LargeChart::printPlot);
    connect(sbSave, &QToolButton::clicked, this, &LargeChart::saveImage);
    connect(sbLoadData, &QToolButton::clicked, this, &LargeChart::loadData);
    connect(sbSaveData, &QToolButton::clicked, this, &LargeChart::saveData);
}

void LargeChart::buildPlot()
{
    // QCustomPlot's own mouse interactions are off so they do not compete with the PlotNavigator.
    m_plot->setInteractions(QCP::Interactions());
    m_plot->setBackground(OutsideColor);
    m_plot->axisRect()->setBackground(Qt::white);
    // Fast polylines and cached tick labels keep redraws of week-long traces cheap; antialiasing
    // is also dropped while dragging.
    m_plot->setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    m_plot->setNoAntialiasingOnDrag(true);

    const QPen gridPen(QColor(160, 160, 160), 0, Qt::DotLine);
    const QPen subGridPen(QColor(210, 210, 210), 0, Qt::DotLine);
    for (QCPAxis* axis : {m_plot->xAxis, m_plot->yAxis}) {
        axis->grid()->setPen(gridPen);
        axis->grid()->setZeroLinePen(gridPen);
        axis->grid()->setSubGridPen(subGridPen);
        axis->grid()->setSubGridVisible(true);
        // Asks the tickers for about five major ticks on each axis; dotted sub-grid lines fill in
        // between.
        axis->ticker()->setTickCount(5);
    }
    m_plot->xAxis->setNumberFormat(QStringLiteral("f"));
    m_plot->xAxis->setNumberPrecision(0);
    // Starting view before any data: 0 to 50 s across, Y 0 to 100 for voltage and 0 to 30 for
    // current.
    m_plot->xAxis->setRange(0, 50);
    m_plot->yAxis->setRange(0, m_kind == Kind::Voltage ? 100 : 30);

    QFont titleFont = font();
    titleFont.setBold(true);
    m_title = new QCPTextElement(m_plot, QString(), titleFont);
    // The new top row holds the title, which moves the axis rect to row 1; the legend then goes
    // into row 2.
    m_plot->plotLayout()->insertRow(0);
    m_plot->plotLayout()->addElement(0, 0, m_title);

    for (int c = 0; c < ChannelCount; ++c) {
        // Graphs are created in channel order, so m_graphs[c] is the plot's graph c.
        QCPGraph* graph = m_plot->addGraph();
        graph->setPen(QPen(ChannelColors[c], 1));
        graph->setName(m_channelTitle);
        m_graphs[c] = graph;
    }

    // The legend runs along the bottom: a heading row and one row per channel with the
    // maximum, minimum and mean of its Y values.
    m_legend = new QCPLayoutGrid;
    // The legend grid is 4 rows by 4 columns: row 0 has the headings, rows 1 to 3 one channel
    // each, columns title, max, min and mean.
    m_plot->plotLayout()->addElement(2, 0, m_legend);
    m_legend->setMargins(QMargins(6, 2, 6, 4));
    m_legend->setColumnSpacing(12);
    m_legend->setRowSpacing(0);
    for (int row = 0; row <= ChannelCount; ++row) {
        for (int column = 0; column < 4; ++column) {
            auto* cell = new QCPTextElement(m_plot);
            cell->setMargins(QMargins(2, 0, 2, 0));
            // Drawn on the plot's legend layer like a normal QCustomPlot legend.
            cell->setLayer(QStringLiteral("legend"));
            QFont cellFont = font();
            cellFont.setBold(row == 0);
            cell->setFont(cellFont);
            if (row > 0)
                cell->setTextColor(ChannelColors[row - 1]);
            m_legend->addElement(row, column, cell);
            m_legendCells[size_t(row)][size_t(column)] = cell;
        }
    }
    // A near-zero stretch factor gives the legend row almost none of the spare height, so the axis
    // rect takes it.
    m_plot->plotLayout()->setRowStretchFactor(2, 0.001);
    // Formats the legend at most once per replot, however many points followPoint added since the
    // last one.
    connect(m_plot, &QCustomPlot::beforeReplot, this, [this] {
        if (!m_legendStale)
            return;
        m_legendStale = false;
        for (int c = 0; c < ChannelCount; ++c)
            updateLegend(c);
    });
    // Fills the channel rows with their titles and blank figures before any data arrives.
    for (int c = 0; c < ChannelCount; ++c)
        updateLegend(c);

    // Each marker gets two straight lines and a readout, all hidden until its button is toggled
    // on.
    for (int marker = 0; marker < 3; ++marker) {
        Marker& m = m_markers[size_t(marker)];
        for (auto*& line : m.lines) {
            line = new QCPItemStraightLine(m_plot);
            line->setPen(QPen(MarkerColors[marker], 2));
            line->setVisible(false);
        }
        m.readout = new QCPItemText(m_plot);
        m.readout->setColor(MarkerColors[marker]);
        m.readout->setPadding(QMargins(4, 2, 4, 2));
        m.readout->setBrush(QColor(255, 255, 255, 220));
        m.readout->setVisible(false);
    }
    const QColor limitColors[2] = {Qt::red, Qt::blue};
    // Starting heights of the red and blue limit lines, in Y axis units.
    const double limitStart[2] = {75, 50};
    for (int limit = 0; limit < 2; ++limit) {
        auto* line = new QCPItemStraightLine(m_plot);
        line->setPen(QPen(limitColors[limit], 1, Qt::DashLine));
        line->point1->setCoords(0, limitStart[limit]);
        line->point2->setCoords(1, limitStart[limit]);
        line->setVisible(false);
        m_limits[size_t(limit)] = line;
    }
}

QString LargeChart::text(int key, const QString& fallback) const
{
    // GetText signals a missing key with VoltarisError; any other exception passes to the caller.
    try {
        return m_texts.GetText(key);
    } catch (const VoltarisError&) {
        return fallback; // a short text file keeps the design text
    }
}

void LargeChart::ApplyLanguageTexts()
{
    const bool voltage = m_kind == Kind::Voltage;
    setWindowTitle(voltage ? text(TextKey::LargeVoltageChart, "VoltagePlot")
                           : text(TextKey::LargeCurrentChart, "CurrentPlot"));
    // Each button's hint key and its design text; the load and save data keys are not in button
    // order, and Auto scale and Clear all data use keys of their own.
    const std::pair<QToolButton*, std::pair<int, const char*>> hints[] = {
        {sbVerMarker, {TextKey::ChartHintFirst + 0, "Vertical Marker"}},
        {sbHorMarker, {TextKey::ChartHintFirst + 1, "Horizontal Marker"}},
        {sbXYMarker, {TextKey::ChartHintFirst + 2, "XY Value Marker"}},
        {sbLimit, {TextKey::ChartHintFirst + 3, "Limit"}},
        {sbScrollAxesMode, {TextKey::ChartHintFirst + 4, "Scroll axes mode"}},
        {sbZoomAxesMode, {TextKey::ChartHintFirst + 5, "Zoom axes mode"}},
        {sbZoomOut, {TextKey::ChartHintFirst + 6, "Zoom out"}},
        {sbZoomIn, {TextKey::ChartHintFirst + 7, "Zoom in"}},
        {sbZoomRectange, {TextKey::ChartHintFirst + 8, "Zoom rectange"}},
        {sbResume, {TextKey::AutoScale, "Auto scale"}},
        {sbTrack, {TextKey::ChartHintFirst + 10, "Resume tracking"}},
        {sbClear, {TextKey::ClearAllData, "Clear all data"}},
        {sbPrint, {TextKey::ChartHintFirst + 11, "Print plot"}},
        {sbSave, {TextKey::ChartHintFirst + 12, "Save plot to bmp"}},
        {sbLoadData, {TextKey::ChartHintFirst + 14, "Load plot from file"}},
        {sbSaveData, {TextKey::ChartHintFirst + 13, "Save plot to file"}},
    };
    // The same text becomes tooltip and accessible name.
    for (const auto& [button, key] : hints) {
        const QString hint = text(key.first, QString::fromUtf8(key.second));
        button->setToolTip(hint);
        button->setAccessibleName(hint);
    }
    m_title->setText(voltage ? text(TextKey::VoltageTitle, "Voltage(V)")
                             : text(TextKey::CurrentTitle, "Current(A)"));
    // Heading keys are consecutive from LegendTitle, in column order.
    const char* headings[4] = {"Title", "Max", "Min", "Mean"};
    for (int column = 0; column < 4; ++column)
        m_legendCells[0][size_t(column)]->setText(
            text(TextKey::LegendTitle + column, headings[column]));
    m_plot->xAxis->setLabel(text(TextKey::TimeTitle, "Time(S)"));
    hintText->setText(text(TextKey::LargeChartHint, "Move X/Y-Axes to zoom or scroll plot"));
    cancelButton->setText(text(TextKey::CancelButton, "Cancel"));
    for (int c = 0; c < ChannelCount; ++c)
        SelectCH[c]->setText(
            text(TextKey::SelectChannel1 + c, QStringLiteral("Select CH%1").arg(c + 1)));
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LargeChart::showEvent(QShowEvent* event)
{
    ApplyLanguageTexts();
    QDialog::showEvent(event);
}

void LargeChart::showModal()
{
    // Centres the window on the available area of the parent's screen, or its own screen when it
    // has no parent.
    if (QScreen* screen = (parentWidget() ? parentWidget()->screen() : this->screen())) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // show() rather than exec(), so the call returns at once and new readings keep arriving.
    show();
    activateWindow();
}

void LargeChart::takeHistory(const LivePlot& source)
{
    for (int c = 0; c < ChannelCount; ++c) {
        // A missing source graph leaves the channel with an empty container of its own, marked
        // unshared, so followPoint appends to it itself.
        const QCPGraph* graph = source.channelGraph(c);
        setChannelData(c, graph ? graph->data() : QSharedPointer<QCPGraphDataContainer>::create(),
                       graph != nullptr);
    }
    // The axes end where following the copied points one by one would leave them.
    if (m_tracking) {
        if (const std::optional<Bounds> bounds = dataBounds()) {
            // Scrolling to the lowest key first, flagged as the first point, then to the highest,
            // and widening Y by the minimum then the maximum, reproduces the view tracking would
            // have reached.
            QCPRange x = LivePlot::scrollSmooth(m_plot->xAxis->range(), bounds->keys.lower, true);
            m_plot->xAxis->setRange(LivePlot::scrollSmooth(x, bounds->keys.upper, false));
            QCPRange y = LivePlot::scaleMinMax(m_plot->yAxis->range(), bounds->values.lower);
            m_plot->yAxis->setRange(LivePlot::scaleMinMax(y, bounds->values.upper));
        }
    }
    updateMarkers();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LargeChart::setChannelData(int channel, QSharedPointer<QCPGraphDataContainer> data,
                                bool shared)
{
    // QCustomPlot's setData with a shared pointer makes the graph use that very container, so
    // points added to it elsewhere appear here too.
    m_graphs[channel]->setData(std::move(data));
    // Shared means the container belongs to a LivePlot as well and the points are added there, not
    // here.
    m_shared[size_t(channel)] = shared;
    recountStats(channel);
}

void LargeChart::recountStats(int channel)
{
    Stats stats;
    // Walks every stored point; for a week of readings this is the costly part of taking the
    // history.
    for (const QCPGraphData& point : *m_graphs[channel]->data())
        stats.add(point.value);
    m_stats[size_t(channel)] = stats;
    updateLegend(channel);
}

void LargeChart::updateLegend(int channel)
{
    const Stats& stats = m_stats[size_t(channel)];
    auto& cells = m_legendCells[size_t(channel) + 1];
    cells[0]->setText(m_channelTitle);
    const int decimals = 3;
    // A channel without points shows blank max, min and mean rather than zeros.
    cells[1]->setText(stats.count ? number(stats.max, decimals) : QString());
    cells[2]->setText(stats.count ? number(stats.min, decimals) : QString());
    cells[3]->setText(stats.count ? number(stats.sum / double(stats.count), decimals) : QString());
}

void LargeChart::followPoint(int channel, double x, double y)
{
    // While hidden the window ignores readings; takeHistory catches a shared channel up on the
    // next opening.
    if (!isVisible() || channel < 0 || channel >= ChannelCount)
        return;
    // Taken before the point is added, so it tells whether the whole plot was empty before this
    // reading.
    const bool first = isEmpty();
    if (!m_shared[size_t(channel)])
        m_graphs[channel]->addData(x, y);
    else if (first)
        return; // cannot be: a shared container already holds the point
    // Statistics grow for shared and own containers alike; only recountStats rebuilds them from
    // the data.
    m_stats[size_t(channel)].add(y);
    // Formatting the legend for every reading would cost more than the reading itself; the
    // texts are brought up to date once, just before the next replot draws them.
    m_legendStale = true;
    if (m_tracking) {
        // Only a first point added here counts as the plot's first for scrolling; a shared
        // container has already grown.
        const bool firstOfPlot = !m_shared[size_t(channel)] && first;
        m_plot->xAxis->setRange(LivePlot::scrollSmooth(m_plot->xAxis->range(), x, firstOfPlot));
        m_plot->yAxis->setRange(LivePlot::scaleMinMax(m_plot->yAxis->range(), y));
    }
    // The cross hair snaps to Channel 1's nearest point, which a new reading can change.
    if (m_markers[2].shown)
        updateMarkers();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LargeChart::setYSpan(double span)
{
    // The negated comparison also refuses NaN; infinity is refused separately.
    if (!(span > 0) || !std::isfinite(span))
        return;
    const double lower = m_plot->yAxis->range().lower;
    m_plot->yAxis->setRange(lower, lower + span);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

std::optional<LargeChart::Bounds> LargeChart::dataBounds() const
{
    std::optional<Bounds> bounds;
    for (int c = 0; c < ChannelCount; ++c) {
        const auto& data = m_graphs[c]->data();
        if (data->isEmpty())
            continue;
        // The container is sorted by key, so its first and last points bound X; Y comes from the
        // statistics without a second walk.
        const QCPRange keys(data->constBegin()->key, (data->constEnd() - 1)->key);
        // The legend's statistics already hold each channel's lowest and highest Y.
        const Stats& stats = m_stats[size_t(c)];
        const QCPRange values(stats.min, stats.max);
        if (bounds) {
            bounds->keys.expand(keys);
            bounds->values.expand(values);
        } else {
            bounds = Bounds{keys, values};
        }
    }
    return bounds;
}

void LargeChart::autoScale()
{
    // With no points on any channel both axes keep their present ranges.
    if (const std::optional<Bounds> bounds = dataBounds()) {
        fitAxis(m_plot->xAxis, bounds->keys);
        fitAxis(m_plot->yAxis, bounds->values);
    }
    // The markers are redrawn against the new ranges.
    updateMarkers();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LargeChart::resumeTracking()
{
    m_tracking = true;
    // Brings the newest point into view as its arrival would have.
    double newest = -std::numeric_limits<double>::infinity();
    for (const QCPGraph* graph : m_graphs) {
        if (!graph->data()->isEmpty())
            newest = std::max(newest, (graph->data()->constEnd() - 1)->key);
    }
    if (std::isfinite(newest)) {
        const QCPRange x = m_plot->xAxis->range();
        // Example: with X at 0 to 50 and the newest point at 120, X becomes 70 to 120; a newest
        // point already in view leaves X alone.
        if (newest < x.lower || newest > x.upper)
            m_plot->xAxis->setRange(newest - x.size(), newest);
    }
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LargeChart::clearChannel1()
{
    // Gives Channel 1 a new empty container of its own, so the LivePlot keeps its data and later
    // readings are appended here only.
    setChannelData(0, QSharedPointer<QCPGraphDataContainer>::create(), false);
    updateMarkers();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LargeChart::runGuarded(const QString& errorPrefix, const std::function<void()>& action)
{
    try {
        action();
    } catch (const VoltarisError& error) {
        showError(errorPrefix + error.message());
    } catch (const std::exception& error) {
        showError(errorPrefix + QString::fromLocal8Bit(error.what()));
    }
}

void LargeChart::saveData()
{
    runGuarded(QStringLiteral("Error Saving Data - "), [this] {
        const QString path = chooseSaveFile(userFolder(), QString::fromLatin1(PlotFilter));
        // An empty path means the chooser was cancelled; nothing is written.
        if (path.isEmpty())
            return;
        QList<PlotFile::Channel> channels;
        // All three channels are saved under the window's channel title.
        for (const QCPGraph* graph : m_graphs)
            channels.append({m_channelTitle, graph->data()});
        PlotFile::save(path, channels);
    });
}

void LargeChart::loadData()
{
    runGuarded(QStringLiteral("Error Loading Data - "), [this] {
        const QString path = chooseOpenFile(userFolder(), QString::fromLatin1(PlotFilter));
        if (path.isEmpty())
            return;
        // Read whole before anything changes, so a refused file leaves the plot as it was.
        const auto loaded = PlotFile::load(path, ChannelCount);
        // Loaded channels own their containers, so later readings are appended to the loaded data.
        for (int c = 0; c < ChannelCount; ++c)
            setChannelData(c, loaded[c], false);
        // Tracking stops so arriving readings do not scroll the loaded view away; autoScale then
        // fits it.
        m_tracking = false;
        autoScale();
    });
}

void LargeChart::saveImage()
{
    runGuarded(QStringLiteral("Error Saving Data - "), [this] {
        const QString path = chooseSaveFile(userFolder(), PlotOutput::imageFilter());
        if (path.isEmpty())
            return;
        // The file name picked decides the image; PlotOutput does the writing.
        PlotOutput::saveImage(m_plot, path);
    });
}

void LargeChart::printPlot()
{
    runGuarded(QStringLiteral("Error Printing : "),
               [this] { PlotOutput::printPlot(m_plot, runPrintDialog); });
}

int LargeChart::pointCount(int channel) const
{
    // Out-of-range channels report 0 points instead of indexing past the graphs.
    if (channel < 0 || channel >= ChannelCount)
        return 0;
    return m_graphs[channel]->dataCount();
}

QPointF LargeChart::point(int channel, int index) const
{
    // An invalid channel or index returns a null point.
    if (index < 0 || index >= pointCount(channel))
        return {};
    const auto it = m_graphs[channel]->data()->at(index);
    return {it->key, it->value};
}

QCPRange LargeChart::xRange() const
{
    return m_plot->xAxis->range();
}

QCPRange LargeChart::yRange() const
{
    return m_plot->yAxis->range();
}

bool LargeChart::channelVisible(int channel) const
{
    // Reports the check box's effect: an unticked channel's graph is invisible.
    return channel >= 0 && channel < ChannelCount && m_graphs[channel]->visible();
}

bool LargeChart::isEmpty() const
{
    // Empty only when all three channels are empty.
    for (const QCPGraph* graph : m_graphs) {
        if (!graph->data()->isEmpty())
            return false;
    }
    return true;
}

void LargeChart::showMarker(int marker, bool shown)
{
    Marker& m = m_markers[size_t(marker)];
    m.shown = shown;
    if (shown) {
        // Placed in the present view: at 50 % and 60 % of its height or width.
        const QCPRange x = m_plot->xAxis->range();
        const QCPRange y = m_plot->yAxis->range();
        // Marker 0 stores its two Y levels in the position's x and y; marker 1 stores its two X
        // positions the same way; the cross hair stores a real point.
        if (marker == 0)
            m.position = QPointF(y.lower + 0.5 * y.size(), y.lower + 0.6 * y.size());
        else if (marker == 1)
            m.position = QPointF(x.lower + 0.5 * x.size(), x.lower + 0.6 * x.size());
        else
            m.position = QPointF(x.center(), y.center());
    }
    // Hiding also goes through updateMarkers, which hides the lines and readout.
    updateMarkers();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

QPointF LargeChart::markerPosition(int marker) const
{
    return m_markers[size_t(marker)].position;
}

void LargeChart::setMarkerPosition(int marker, QPointF position)
{
    m_markers[size_t(marker)].position = position;
    updateMarkers();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LargeChart::updateMarkers()
{
    for (int marker = 0; marker < 3; ++marker) {
        Marker& m = m_markers[size_t(marker)];
        for (auto* line : m.lines)
            line->setVisible(m.shown);
        m.readout->setVisible(m.shown);
        if (!m.shown)
            continue;
        const QPointF p = m.position;
        QCPItemText* readout = m.readout;
        // Reset to plot coordinates on both axes before one axis is switched to a ratio of the
        // axis rect for markers 0 and 1.
        readout->position->setType(QCPItemPosition::ptPlotCoords);
        if (marker == 0) {
            // Both lines of marker 0 are horizontal, at the Y values p.x() and p.y().
            m.lines[0]->point1->setCoords(0, p.x());
            m.lines[0]->point2->setCoords(1, p.x());
            m.lines[1]->point1->setCoords(0, p.y());
            m.lines[1]->point2->setCoords(1, p.y());
            // The difference is second level minus first, so it is negative when the second line
            // is dragged below the first.
            readout->setText(QStringLiteral("ΔY = %1").arg(number(p.y() - p.x(), 3)));
            readout->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
            // Pinned 98 % across the axis rect and aligned bottom-right, the readout sits just
            // above the higher of the two lines.
            readout->position->setCoords(0.98, std::max(p.x(), p.y()));
            readout->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
        } else if (marker == 1) {
            // Both lines of marker 1 are vertical, at the X values p.x() and p.y().
            m.lines[0]->point1->setCoords(p.x(), 0);
            m.lines[0]->point2->setCoords(p.x(), 1);
            m.lines[1]->point1->setCoords(p.y(), 0);
            m.lines[1]->point2->setCoords(p.y(), 1);
            readout->setText(QStringLiteral("ΔX = %1").arg(number(p.y() - p.x(), 3)));
            readout->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
            // Placed at the right-hand line, 4 % down from the top of the axis rect.
            readout->position->setCoords(std::max(p.x(), p.y()), 0.04);
            readout->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        } else {
            // Snaps to Channel 1's point nearest to the cross hair's X and reads it.
            const auto& data = m_graphs[0]->data();
            QString yText = QStringLiteral("-");
            if (!data->isEmpty()) {
                // Without expansion findBegin returns the first point whose key is at least the
                // cross hair's X.
                auto it = data->findBegin(p.x(), false);
                // Past the last point the last one is taken; otherwise the previous point wins
                // when it is as close or closer. Example: points at 10 and 12 with the cross hair
                // at 11 give 10.
                if (it == data->constEnd())
                    --it;
                else if (it != data->constBegin() &&
                         std::abs((it - 1)->key - p.x()) <= std::abs(it->key - p.x()))
                    --it;
                // The stored position snaps onto the point, so the cross hair's X becomes the
                // point's key; with no points it keeps its place and Y reads "-".
                m.position = QPointF(it->key, it->value);
                yText = number(it->value, 3);
            }
            const QPointF at = m.position;
            m.lines[0]->point1->setCoords(at.x(), 0);
            m.lines[0]->point2->setCoords(at.x(), 1);
            m.lines[1]->point1->setCoords(0, at.y());
            m.lines[1]->point2->setCoords(1, at.y());
            // X is shown with one decimal, Y with three.
            readout->setText(QStringLiteral("X = %1, Y = %2").arg(number(at.x(), 1), yText));
            readout->position->setCoords(at.x(), at.y());
            readout->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
        }
    }
}

QString LargeChart::markerReadout(int marker) const
{
    const Marker& m = m_markers[size_t(marker)];
    // A hidden marker reads as an empty string, whatever its readout last held.
    return m.shown ? m.readout->text() : QString();
}

void LargeChart::showLimits(bool shown)
{
    // Both limit lines follow the single Limit button.
    for (auto* line : m_limits)
        line->setVisible(shown);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

double LargeChart::limitValue(int limit) const
{
    // Both anchor points share this Y, so point1 gives the line's height.
    return m_limits[size_t(limit)]->point1->coords().y();
}

bool LargeChart::limitsShown() const
{
    return m_limits[0]->visible();
}

QString LargeChart::legendText(int row, int column) const
{
    // An immediate replot runs the beforeReplot handler, so pending statistics reach the cells
    // before they are read.
    if (m_legendStale)
        m_plot->replot(QCustomPlot::rpImmediateRefresh);
    return m_legendCells[size_t(row)][size_t(column)]->text();
}

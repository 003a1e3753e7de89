/*
 * LivePlot is a small live chart: three channels plotted against seconds since its construction,
 * measured with the injected clock. Every reading passes through append(), which stores the point,
 * emits pointAdded for listeners such as a large chart window, then scrolls X and stretches Y so
 * the new point stays in view. The public setters and adders only queue a replot; replotNow()
 * forces one. A right-click menu and a left double-click offer auto scale and raise
 * largePlotRequested.
 */
#include "charts/liveplot.h"

#include "platform/clock.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor OutsideColor(192, 192, 192); // silver
const QColor ChannelColors[LivePlot::ChannelCount] = {Qt::red, Qt::yellow, Qt::blue};

// An axis fitted to a single value (one point, or a flat trace) would have no size, which
// QCustomPlot refuses; the axis then keeps its span and centres it on the value.
void fitAxis(QCPAxis* axis, const QCPRange& fitted)
{
    // Example: a single point at Y 5 with the axis at 0..100 gives half = 50 and a range of
    // -45..55.
    if (fitted.size() > 0) {
        axis->setRange(fitted);
        return;
    }
    const double half = axis->range().size() / 2;
    axis->setRange(fitted.lower - half, fitted.lower + half);
}

} // namespace

// The start time is read here, so the first reading lands near X 0.
LivePlot::LivePlot(Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_createdAtMs(clock.elapsedMs()),
      m_plot(new QCustomPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);

    // With no interactions the operator cannot drag or zoom; the view changes only by tracking,
    // the setters and autoScale().
    m_plot->setInteractions(QCP::Interactions());
    m_plot->setBackground(OutsideColor);
    m_plot->axisRect()->setBackground(Qt::black);
    // Only the newest 100 s are visible, so replot cost is bounded by the axes and text, not by
    // the history; fast polylines keep the traces cheap as well.
    m_plot->setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    m_plot->setNoAntialiasingOnDrag(true);

    const QPen gridPen(QColor(140, 140, 140), 0, Qt::DotLine);
    const QPen subGridPen(QColor(90, 90, 90), 0, Qt::DotLine);
    for (QCPAxis* axis : {m_plot->xAxis, m_plot->yAxis}) {
        axis->grid()->setPen(gridPen);
        axis->grid()->setZeroLinePen(gridPen);
        axis->grid()->setSubGridPen(subGridPen);
        axis->grid()->setSubGridVisible(true);
        axis->setNumberFormat(QStringLiteral("f"));
    }
    m_plot->xAxis->setNumberPrecision(0);
    // This 100 s width becomes the span that scrollSmooth() keeps while scrolling.
    m_plot->xAxis->setRange(0, 100);
    m_plot->yAxis->setNumberPrecision(3);
    m_plot->yAxis->setRange(0, 100);

    QFont titleFont = font();
    titleFont.setBold(true);
    m_title = new QCPTextElement(m_plot, QString(), titleFont);
    // Inserting row 0 puts the title above the axis rect, which was in row 0 until now.
    m_plot->plotLayout()->insertRow(0);
    m_plot->plotLayout()->addElement(0, 0, m_title);

    for (int channel = 0; channel < ChannelCount; ++channel) {
        QCPGraph* graph = m_plot->addGraph();
        graph->setPen(QPen(ChannelColors[channel], 1));
        graph->setName(tr("Channel %1").arg(channel + 1));
        m_graphs[channel] = graph;
    }

    QCPLegend* legend = m_plot->legend;
    legend->setVisible(true);
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    legend->setBrush(Qt::black);
    legend->setBorderPen(QPen(OutsideColor));
    legend->setTextColor(Qt::white);

    m_autoScaleAction = new QAction(this);
    m_largePlotAction = new QAction(this);
    m_contextMenu = new QMenu(this);
    m_contextMenu->addAction(m_autoScaleAction);
    m_contextMenu->addAction(m_largePlotAction);
    connect(m_autoScaleAction, &QAction::triggered, this, &LivePlot::autoScale);
    connect(m_largePlotAction, &QAction::triggered, this, &LivePlot::largePlotRequested);

    m_plot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_plot, &QWidget::customContextMenuRequested, this, &LivePlot::showContextMenu);
    // Only the left button opens the large plot; the right button is left to the context menu.
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent* event) {
        if (event->button() == Qt::LeftButton)
            emit largePlotRequested();
    });
}

void LivePlot::setTitle(const QString& title)
{
    m_title->setText(title);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LivePlot::setXAxisTitle(const QString& title)
{
    m_plot->xAxis->setLabel(title);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LivePlot::setChannelTitles(const QStringList& titles)
{
    // Extra titles are ignored, and a shorter list leaves the remaining channels' names unchanged.
    for (int channel = 0; channel < ChannelCount && channel < titles.size(); ++channel)
        m_graphs[channel]->setName(titles.at(channel));
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LivePlot::setYRange(double lower, double upper)
{
    m_plot->yAxis->setRange(lower, upper);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LivePlot::setYSpan(double span)
{
    // Writing !(span > 0) also rejects NaN; for example, Y 10..30 with span 50 becomes 10..60.
    if (!(span > 0) || !std::isfinite(span))
        return;
    const double lower = m_plot->yAxis->range().lower;
    m_plot->yAxis->setRange(lower, lower + span);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LivePlot::setYDecimals(int decimals)
{
    m_plot->yAxis->setNumberPrecision(decimals);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LivePlot::addPoint(int channel, double y)
{
    if (channel < 0 || channel >= ChannelCount)
        return;
    // isEmpty() is read before the point is added, so only the plot's very first reading counts as
    // first.
    append(channel, nowSeconds(), y, isEmpty());
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LivePlot::addPoints(double y1, double y2, double y3)
{
    const double x = nowSeconds();
    // Emptiness is checked once for the whole triple; after channel 0 is appended the plot is no
    // longer empty, so the other two pass false.
    const bool first = isEmpty();
    append(0, x, y1, first);
    append(1, x, y2, false);
    append(2, x, y3, false);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LivePlot::clearChannel(int channel)
{
    if (channel < 0 || channel >= ChannelCount)
        return;
    // A new container, not clear(): a large chart window may share the old one.
    m_graphs[channel]->setData(QSharedPointer<QCPGraphDataContainer>::create());
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LivePlot::autoScale()
{
    // The channels' ranges are merged separately for keys and values; an axis for which no channel
    // has data keeps its current range.
    bool anyKeys = false;
    bool anyValues = false;
    QCPRange keys;
    QCPRange values;
    for (const QCPGraph* graph : m_graphs) {
        bool found = false;
        const QCPRange graphKeys = graph->getKeyRange(found);
        if (found) {
            keys = anyKeys ? QCPRange(qMin(keys.lower, graphKeys.lower),
                                      qMax(keys.upper, graphKeys.upper))
                           : graphKeys;
            anyKeys = true;
        }
        const QCPRange graphValues = graph->getValueRange(found);
        if (found) {
            values = anyValues ? QCPRange(qMin(values.lower, graphValues.lower),
                                          qMax(values.upper, graphValues.upper))
                               : graphValues;
            anyValues = true;
        }
    }
    if (anyKeys)
        fitAxis(m_plot->xAxis, keys);
    if (anyValues)
        fitAxis(m_plot->yAxis, values);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void LivePlot::replotNow()
{
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
}

int LivePlot::pointCount(int channel) const
{
    if (channel < 0 || channel >= ChannelCount)
        return 0;
    return m_graphs[channel]->dataCount();
}

QPointF LivePlot::point(int channel, int index) const
{
    // pointCount() returns 0 for an invalid channel, so this check also rejects a bad channel
    // before m_graphs is indexed.
    if (index < 0 || index >= pointCount(channel))
        return {};
    const auto it = m_graphs[channel]->data()->at(index);
    return {it->key, it->value};
}

QCPRange LivePlot::xRange() const
{
    return m_plot->xAxis->range();
}

QCPRange LivePlot::yRange() const
{
    return m_plot->yAxis->range();
}

const QCPGraph* LivePlot::channelGraph(int channel) const
{
    if (channel < 0 || channel >= ChannelCount)
        return nullptr;
    return m_graphs[channel];
}

// Example with 0..100: X 130 gives 30..130, so the point sits at the right edge; X -5 gives
// -5..95; a first point at X 250 gives 250..350, so it sits at the left edge instead. A non-finite
// X leaves the range alone.
QCPRange LivePlot::scrollSmooth(const QCPRange& range, double x, bool firstPoint)
{
    if (!std::isfinite(x))
        return range;
    const double span = range.size();
    if (x < range.lower || (firstPoint && x > range.upper))
        return QCPRange(x, x + span);
    if (x > range.upper)
        return QCPRange(x - span, x);
    return range;
}

// Example with 0..100: Y 120 stretches the range to 0..120; Y -10 shifts it to -10..90, keeping
// its size. Only a rising value widens the range.
QCPRange LivePlot::scaleMinMax(const QCPRange& range, double y)
{
    if (!std::isfinite(y))
        return range;
    if (y > range.upper)
        return QCPRange(range.lower, y);
    if (y < range.lower)
        return QCPRange(y, y + range.size());
    return range;
}

bool LivePlot::isEmpty() const
{
    for (const QCPGraph* graph : m_graphs) {
        if (!graph->data()->isEmpty())
            return false;
    }
    return true;
}

double LivePlot::nowSeconds() const
{
    // The result is fractional; 1500 ms after construction gives X 1.5.
    return (m_clock.elapsedMs() - m_createdAtMs) / 1000.0;
}

// Tracking is applied per point so a burst of readings ends in the same view as one at a time.
void LivePlot::append(int channel, double x, double y, bool firstPoint)
{
    m_graphs[channel]->addData(x, y);
    // Listeners receive the point before the axes move.
    emit pointAdded(channel, x, y);
    m_plot->xAxis->setRange(scrollSmooth(m_plot->xAxis->range(), x, firstPoint));
    m_plot->yAxis->setRange(scaleMinMax(m_plot->yAxis->range(), y));
}

void LivePlot::showContextMenu(const QPoint& pos)
{
    // popup() does not block, and the position is mapped from plot coordinates to global screen
    // coordinates.
    m_contextMenu->popup(m_plot->mapToGlobal(pos));
}

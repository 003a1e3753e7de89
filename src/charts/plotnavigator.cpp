/*
 * Filters the plot's mouse events. A left press decides what is dragged: a drag line near the
 * press, the X axis below the data area, or the Y axis left of it. The press also stores the press
 * point and the axis range. Each move then sets the view from those stored values, so the result
 * depends only on the distance from the press, and a release ends the drag. Presses it does not
 * take reach the plot, where the zoom box is QCustomPlot's own selection rectangle.
 */
#include "charts/plotnavigator.h"

#include <QMouseEvent>

#include <cmath>

// Parented to the plot, so it is destroyed together with the plot.
PlotNavigator::PlotNavigator(QCustomPlot* plot) : QObject(plot), m_plot(plot)
{
    m_plot->installEventFilter(this);
    m_plot->setSelectionRectMode(QCP::srmNone);
    // Each finished zoom rectangle counts as the operator changing the view.
    connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, this,
            [this] { emit viewChangedByOperator(); });
}

void PlotNavigator::setZoomBox(bool on)
{
    m_zoomBox = on;
    m_plot->setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
}

void PlotNavigator::scaleSpans(double factor)
{
    for (QCPAxis* axis : {m_plot->xAxis, m_plot->yAxis})
        axis->scaleRange(factor, axis->range().center());
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    emit viewChangedByOperator();
}

void PlotNavigator::addDragLine(DragLine line)
{
    m_lines.push_back(std::move(line));
}

bool PlotNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_plot)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Returning true keeps a taken press from the plot. False lets the press through, as when
        // the zoom box should start.
        return mouse->button() == Qt::LeftButton && press(mouse->position().toPoint());
    }
    case QEvent::MouseMove:
        if (m_drag == Drag::None)
            return false;
        moveTo(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (m_drag == Drag::None)
            return false;
        m_drag = Drag::None;
        return true;
    default:
        return false;
    }
}

bool PlotNavigator::press(const QPoint& pos)
{
    const QRect area = m_plot->axisRect()->rect();
    const bool insideX = pos.x() >= area.left() && pos.x() <= area.right();
    const bool insideY = pos.y() >= area.top() && pos.y() <= area.bottom();
    m_pressPos = pos;

    if (insideX && insideY) {
        // Lines are tried in the order added, and the first visible one within GrabPixels takes
        // the press. A line drawn at pixel 200 is taken by a press at 203 but not at 206.
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const DragLine& line = m_lines[i];
            if (!line.visible())
                continue;
            const double pixel = line.orientation == Qt::Horizontal
                                     ? m_plot->yAxis->coordToPixel(line.position())
                                     : m_plot->xAxis->coordToPixel(line.position());
            const int along = line.orientation == Qt::Horizontal ? pos.y() : pos.x();
            if (std::abs(pixel - along) <= GrabPixels) {
                m_drag = Drag::Line;
                m_dragLine = i;
                return true;
            }
        }
        return false; // the zoom box, when on, takes it from here
    }
    if (insideX && pos.y() > area.bottom()) {
        m_drag = Drag::XAxis;
        m_pressRange = m_plot->xAxis->range();
        return true;
    }
    if (insideY && pos.x() < area.left()) {
        m_drag = Drag::YAxis;
        m_pressRange = m_plot->yAxis->range();
        return true;
    }
    return false;
}

void PlotNavigator::moveTo(const QPoint& pos)
{
    if (m_drag == Drag::Line) {
        DragLine& line = m_lines[m_dragLine];
        line.move(line.orientation == Qt::Horizontal ? m_plot->yAxis->pixelToCoord(pos.y())
                                                     : m_plot->xAxis->pixelToCoord(pos.x()));
        m_plot->replot(QCustomPlot::rpQueuedReplot);
        emit lineMoved();
        return;
    }
    QCPAxis* axis = m_drag == Drag::XAxis ? m_plot->xAxis : m_plot->yAxis;
    // Pixels along the axis's direction of growth: right for X, up for Y.
    const int pixels = m_drag == Drag::XAxis ? pos.x() - m_pressPos.x() : m_pressPos.y() - pos.y();
    const double perPixel =
        m_pressRange.size() /
        (m_drag == Drag::XAxis ? m_plot->axisRect()->width() : m_plot->axisRect()->height());
    if (m_axisMode == AxisMode::Scroll) {
        // The grabbed value stays under the mouse.
        axis->setRange(m_pressRange.lower - pixels * perPixel,
                       m_pressRange.upper - pixels * perPixel);
    } else {
        // Dragging towards larger values magnifies.
        const double half = m_pressRange.size() / 2 * std::exp(-pixels / ZoomPixelsPerE);
        const double centre = m_pressRange.center();
        axis->setRange(centre - half, centre + half);
    }
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    emit viewChangedByOperator();
}

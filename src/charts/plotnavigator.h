#pragma once

#include <QObject>
#include <QPoint>

#include <qcustomplot.h>

#include <functional>
#include <vector>

// The operator's hand on a chart: dragging its axes to scroll or zoom them, the zoom box on the
// data area, halving and doubling every span, and lines that can be dragged with the mouse
// (markers, limits). Watches the plot's mouse events; knows nothing of what the plot shows.
class PlotNavigator : public QObject
{
    Q_OBJECT
public:
    enum class AxisMode
    {
        Scroll,
        Zoom
    };

    explicit PlotNavigator(QCustomPlot* plot);

    void setAxisMode(AxisMode mode) { m_axisMode = mode; }
    AxisMode axisMode() const { return m_axisMode; }
    // While on, a rectangle dragged on the data area becomes the new view.
    void setZoomBox(bool on);
    bool zoomBox() const { return m_zoomBox; }

    // Every axis's span halved (factor 0.5) or doubled (2) around the axis centre.
    void scaleSpans(double factor);

    // A line the operator can drag: horizontal lines move along Y, vertical ones along X.
    // position() and move() work in plot coordinates; the line counts only while visible().
    struct DragLine
    {
        Qt::Orientation orientation = Qt::Horizontal;
        std::function<bool()> visible;
        std::function<double()> position;
        std::function<void(double)> move;
    };
    void addDragLine(DragLine line);

    // Pixel distance within which a press takes a line.
    static constexpr int GrabPixels = 5;
    // Dragging an axis in zoom mode by this many pixels scales its span by e.
    static constexpr double ZoomPixelsPerE = 100.0;

signals:
    // The operator moved or scaled the view; the chart stops following new points.
    void viewChangedByOperator();
    void lineMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag
    {
        None,
        XAxis,
        YAxis,
        Line
    };
    bool press(const QPoint& pos);
    void moveTo(const QPoint& pos);

    QCustomPlot* m_plot;
    AxisMode m_axisMode = AxisMode::Scroll;
    bool m_zoomBox = false;
    std::vector<DragLine> m_lines;
    Drag m_drag = Drag::None;
    size_t m_dragLine = 0;
    QPoint m_pressPos;
    QCPRange m_pressRange;
};

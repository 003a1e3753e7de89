#pragma once

#include <QDialog>
#include <QPointF>
#include <QSharedPointer>

#include <qcustomplot.h>

#include <array>
#include <functional>
#include <optional>

class LivePlot;
class PlotNavigator;
class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;
class QToolButton;
class TLoadSource;

// A large chart window: the whole history of one small live plot, still receiving its readings
// while shown, with markers, limit lines, axis scroll and zoom, auto scale, clearing, printing,
// images and .plt data files. One of each kind is created at start and lives until the end;
// its points, markers, limits, axis mode, channel visibility and zoom persist between openings.
//
// The history is shared, not copied: each channel holds the small plot's own point container
// until this window changes its points ("Clear all data", loading a file), when it gets a
// container of its own. While shared, followPoint() only tracks, as the point is already there.
class LargeChart : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ChannelCount = 3;
    enum class Kind
    {
        Voltage,
        Current
    };

    LargeChart(Kind kind, const TLoadSource& texts, QWidget* parent = nullptr);

    // Opening steps 1 and 2: every channel takes the small plot's history, X and Y unchanged.
    void takeHistory(const LivePlot& source);
    // A reading of channel 0..2 that the small plot just took at time x; ignored while hidden.
    void followPoint(int channel, double x, double y);
    // Keeps the bottom and sets top = bottom + span; a span that is not positive is ignored.
    void setYSpan(double span);

    // Opening step 3: shown modal to the application, without a nested event loop, so the
    // main window's timers keep feeding it.
    void showModal();

    // Operator actions, as the buttons run them; errors go to showError.
    void autoScale();
    void resumeTracking();
    void clearChannel1();
    void saveData();
    void loadData();
    void saveImage();
    void printPlot();

    // What the operator sees, for the main window and tests.
    int pointCount(int channel) const;
    QPointF point(int channel, int index) const;
    QCPRange xRange() const;
    QCPRange yRange() const;
    bool channelVisible(int channel) const;
    bool tracking() const { return m_tracking; }
    bool sharesHistory(int channel) const { return m_shared[size_t(channel)]; }
    // Marker 0..2 (vertical, horizontal, XY value): the readout beside its lines, empty while
    // hidden.
    QString markerReadout(int marker) const;
    // Line positions in plot coordinates: marker 0 gives two Y values, marker 1 two X values,
    // marker 2 its X and Y (snapped to Channel 1's nearest point). The operator moves them by
    // dragging; tests set them.
    QPointF markerPosition(int marker) const;
    void setMarkerPosition(int marker, QPointF position);
    // Limit 0 is the red line (Y 75 at start), limit 1 the blue one (Y 50).
    double limitValue(int limit) const;
    bool limitsShown() const;
    // Legend cell: row 0 is the heading, rows 1..3 the channels; columns Title, Max, Min, Mean.
    QString legendText(int row, int column) const;
    QCustomPlot* plot() const { return m_plot; }
    PlotNavigator* navigator() const { return m_navigator; }

    // The buttons along the top, named as the design names them.
    QToolButton* sbVerMarker = nullptr;
    QToolButton* sbHorMarker = nullptr;
    QToolButton* sbXYMarker = nullptr;
    QToolButton* sbLimit = nullptr;
    QToolButton* sbScrollAxesMode = nullptr;
    QToolButton* sbZoomAxesMode = nullptr;
    QToolButton* sbZoomOut = nullptr;
    QToolButton* sbZoomIn = nullptr;
    QToolButton* sbZoomRectange = nullptr;
    QToolButton* sbResume = nullptr;
    QToolButton* sbTrack = nullptr;
    QToolButton* sbClear = nullptr;
    QToolButton* sbPrint = nullptr;
    QToolButton* sbSave = nullptr;
    QToolButton* sbLoadData = nullptr;
    QToolButton* sbSaveData = nullptr;
    std::array<QCheckBox*, ChannelCount> SelectCH{};
    QLabel* hintText = nullptr;
    QPushButton* cancelButton = nullptr;

    // The dialogs, replaceable for tests. The file choosers return an empty path for cancel.
    std::function<QString(const QString& folder, const QString& filter)> chooseSaveFile;
    std::function<QString(const QString& folder, const QString& filter)> chooseOpenFile;
    std::function<void(const QString& message)> showError;
    // Shows the print dialog with its preview for printer; paint draws the plot on a printer.
    std::function<void(QPrinter& printer, const std::function<void(QPrinter&)>& paint)>
        runPrintDialog;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Stats
    {
        qsizetype count = 0;
        double sum = 0;
        double min = 0;
        double max = 0;
        void add(double y);
    };
    // The keys and the values of all channels' points together.
    struct Bounds
    {
        QCPRange keys;
        QCPRange values;
    };
    // Nothing while no channel holds a point.
    std::optional<Bounds> dataBounds() const;
    void buildPlot();
    void buildButtons(QWidget* bar);
    void ApplyLanguageTexts();
    QString text(int key, const QString& fallback) const;
    void setChannelData(int channel, QSharedPointer<QCPGraphDataContainer> data, bool shared);
    void recountStats(int channel);
    void updateLegend(int channel);
    void showMarker(int marker, bool shown);
    void updateMarkers();
    void showLimits(bool shown);
    void runGuarded(const QString& errorPrefix, const std::function<void()>& action);
    void stopTracking() { m_tracking = false; }
    bool isEmpty() const;

    Kind m_kind;
    const TLoadSource& m_texts;
    QString m_channelTitle;
    QCustomPlot* m_plot = nullptr;
    PlotNavigator* m_navigator = nullptr;
    QCPTextElement* m_title = nullptr;
    std::array<QCPGraph*, ChannelCount> m_graphs{};
    std::array<bool, ChannelCount> m_shared{};
    std::array<Stats, ChannelCount> m_stats{};
    QCPLayoutGrid* m_legend = nullptr;
    std::array<std::array<QCPTextElement*, 4>, ChannelCount + 1> m_legendCells{};
    bool m_tracking = true;
    bool m_legendStale = false;

    struct Marker
    {
        bool shown = false;
        QPointF position; // see markerPosition()
        std::array<QCPItemStraightLine*, 2> lines{};
        QCPItemText* readout = nullptr;
    };
    std::array<Marker, 3> m_markers{};
    std::array<QCPItemStraightLine*, 2> m_limits{};
};

// The voltage history window ("VoltagePlot"), plot iPlotScanVoltage.
class TFormVoltageLargeChart : public LargeChart
{
    Q_OBJECT
public:
    explicit TFormVoltageLargeChart(const TLoadSource& texts, QWidget* parent = nullptr)
        : LargeChart(Kind::Voltage, texts, parent)
    {
    }
};

// The current history window ("CurrentPlot"), plot iPlotScanCurrent.
class TFormCurrentLargeChart : public LargeChart
{
    Q_OBJECT
public:
    explicit TFormCurrentLargeChart(const TLoadSource& texts, QWidget* parent = nullptr)
        : LargeChart(Kind::Current, texts, parent)
    {
    }
};

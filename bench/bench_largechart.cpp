// A week of readings in the large chart windows: opening, replotting, appending, .plt files and
// the memory a stored point costs.
#include "charts/largechart.h"
#include "charts/liveplot.h"
#include "charts/plotfile.h"
#include "platform/clock.h"
#include "settings/loadsource.h"

#include "benchmain.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

constexpr int PointsPerWeek = 7 * 24 * 3600 * 2; // one reading every 500 ms

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

// Drops the queued replots the appends post: a week of them would take far longer than the
// figures measured.
class QueuedReplotSink : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::MetaCall; }
};

// The small voltage plot holding a week of three channels, appended through the ordinary path,
// and the large voltage window over it, wired as the main window wires them.
struct Week
{
    VirtualClock clock;
    TLoadSource texts;
    LivePlot small{clock};
    std::unique_ptr<TFormVoltageLargeChart> chart;
    qint64 residentBefore = 0;
    qint64 residentAfter = 0;

    Week()
    {
        texts.LoadBuiltInEnglish();
        small.resize(800, 300);
        small.show();
        chart = std::make_unique<TFormVoltageLargeChart>(texts);
        QObject::connect(&small, &LivePlot::pointAdded, chart.get(), &LargeChart::followPoint);
        VirtualClock::processEvents();

        residentBefore = residentBytes();
        QueuedReplotSink sink;
        small.plot()->installEventFilter(&sink);
        for (int i = 0; i < PointsPerWeek; ++i) {
            clock.advance(500);
            const double wave = std::sin(i * 0.001);
            small.addPoints(12 + wave, 5 + 0.2 * wave, 30 - wave);
        }
        small.plot()->removeEventFilter(&sink);
        open();
        residentAfter = residentBytes();
    }

    void open()
    {
        chart->takeHistory(small);
        chart->showModal();
        chart->plot()->replot(QCustomPlot::rpImmediateRefresh);
    }
};

std::unique_ptr<Week> g_week;

Week& week()
{
    if (!g_week)
        g_week = std::make_unique<Week>();
    return *g_week;
}

// Registered first, so the figure is taken in a process that holds nothing else yet.
void BM_MemoryPerStoredPoint(benchmark::State& state)
{
    Week& w = week();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.chart->pointCount(0));
    const double points = 3.0 * PointsPerWeek;
    state.counters["bytes_per_point"] = double(w.residentAfter - w.residentBefore) / points;
    state.counters["resident_MB"] = double(w.residentAfter) / (1024 * 1024);
}
BENCHMARK(BM_MemoryPerStoredPoint)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opening: the history taken, the window shown and drawn once.
void BM_OpenLargeChartWeek(benchmark::State& state)
{
    Week& w = week();
    for (auto _ : state) {
        state.PauseTiming();
        w.chart->hide();
        state.ResumeTiming();
        w.open();
    }
    state.counters["points_per_trace"] = w.chart->pointCount(0);
}
BENCHMARK(BM_OpenLargeChartWeek)->Unit(benchmark::kMillisecond);

void BM_ReplotWholeWeekAfterAutoScale(benchmark::State& state)
{
    Week& w = week();
    w.chart->autoScale();
    for (auto _ : state)
        w.chart->plot()->replot(QCustomPlot::rpImmediateRefresh);
    state.counters["x_span_s"] = w.chart->xRange().size();
}
BENCHMARK(BM_ReplotWholeWeekAfterAutoScale)->Unit(benchmark::kMillisecond);

// One reading of three channels with the large window open, against the small plot alone; time
// stands still in the loop, so the figure is the append and its tracking, not the replot.
void appendReadings(benchmark::State& state, bool largeOpen)
{
    Week& w = week();
    if (largeOpen)
        w.open();
    else
        w.chart->hide();
    const double lastKey = w.small.point(0, w.small.pointCount(0) - 1).x();
    w.clock.advance(500);
    for (auto _ : state)
        w.small.addPoints(12.5, 5.1, 29.5);
    for (int channel = 0; channel < LivePlot::ChannelCount; ++channel)
        w.small.plot()->graph(channel)->data()->removeAfter(lastKey);
    w.open();
}
void BM_AppendReadingSmallPlotOnly(benchmark::State& state)
{
    appendReadings(state, false);
}
void BM_AppendReadingLargeChartOpen(benchmark::State& state)
{
    appendReadings(state, true);
}
BENCHMARK(BM_AppendReadingSmallPlotOnly)->Iterations(100'000);
BENCHMARK(BM_AppendReadingLargeChartOpen)->Iterations(100'000);

QList<PlotFile::Channel> weekChannels()
{
    QList<PlotFile::Channel> channels;
    for (int c = 0; c < 3; ++c)
        channels.append({QStringLiteral("Voltage"), week().small.channelGraph(c)->data()});
    return channels;
}

void BM_SavePlotFileWeek(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("week.plt"));
    const auto channels = weekChannels();
    for (auto _ : state)
        PlotFile::save(path, channels);
    state.counters["file_MB"] = double(QFile(path).size()) / (1024 * 1024);
}
BENCHMARK(BM_SavePlotFileWeek)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadPlotFileWeek(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("week.plt"));
    PlotFile::save(path, weekChannels());
    for (auto _ : state)
        benchmark::DoNotOptimize(PlotFile::load(path, 3));
}
BENCHMARK(BM_LoadPlotFileWeek)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] { g_week.reset(); });
}

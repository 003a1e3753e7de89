// Handling of one readings reply by the instrument session alone: split, convert and emit the six
// values, with one connected receiver standing in for the window.
#include "platform/clock.h"
#include "session/instrumentsession.h"
#include "support/recordinglink.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SessionReadingsReply(benchmark::State& state)
{
    VirtualClock clock;
    RecordingLink link(clock);
    InstrumentSession session(clock, link);
    double sum = 0;
    QObject::connect(&session, &InstrumentSession::measured,
                     [&sum](Quantity, int, double value) { sum += value; });
    const QString value = QStringLiteral("12.001,4.998,1.502\n0.500,0.499,0.300");
    for (auto _ : state)
        session.ParseReadings(value);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SessionReadingsReply)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}

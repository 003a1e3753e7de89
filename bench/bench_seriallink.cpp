// The serial path to a real supply, against a pseudo-terminal at 115200 baud:
// - from the last byte of an answer written on the pty to the reply record the main window gets
//   (the pty has no wire time, so this is all time above it; the main window's own handling of
//   the record is bench_replies);
// - CPU used while polling every 500 ms, as a share of one core (the simulator answering in the
//   same process is counted too).
#include "link/dialect.h"
#include "link/dialectlink.h"
#include "link/serialtransport.h"
#include "platform/clock.h"
#include "psusim/simserver.h"

#include "benchmain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace {

const QByteArray DialectText = "[scpi]\nidentity = *IDN?\nmeasure-voltage = MEAS:VOLT? CH{ch}\n"
                               "measure-current = MEAS:CURR? CH{ch}\nset-voltage = V {v}\n"
                               "set-current = I {a}\n";

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_PtyAnswerToReply(benchmark::State& state)
{
    const DialectTable dialects = DialectTable::parse(DialectText, "bench");
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    DialectLink link(Clock::system(), dialects, std::make_unique<SerialTransport>(slave));
    bool replied = false;
    QObject::connect(&link, &LinkBackend::reply, [&](const QString&) { replied = true; });
    if (!link.open(115200)) {
        state.SkipWithError("cannot open the pty");
        return;
    }
    QDeadlineTimer up(5000);
    while (!link.isConnected() && !up.hasExpired())
        QCoreApplication::processEvents();

    const QByteArray answer = "RIGOL TECHNOLOGIES,DP832,DP8A0001,00.01.16\n";
    char command[256];
    for (auto _ : state) {
        replied = false;
        link.queryIdentity();
        // The command arrives on the master side; answer it.
        pollfd p{master, POLLIN, 0};
        QDeadlineTimer wait(2000);
        while (::poll(&p, 1, 0) == 0 && !wait.hasExpired())
            QCoreApplication::processEvents();
        if (::read(master, command, sizeof command) <= 0) {
            state.SkipWithError("no command on the pty");
            break;
        }
        if (::write(master, answer.constData(), size_t(answer.size())) != answer.size()) {
            state.SkipWithError("cannot write the pty");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        QDeadlineTimer limit(2000);
        while (!replied && !limit.hasExpired())
            QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    link.close();
    ::close(master);
}
BENCHMARK(BM_PtyAnswerToReply)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PollingCpuShare(benchmark::State& state)
{
    QTemporaryDir folder;
    SimServer::Options options;
    options.pty = true;
    options.ptyLink = folder.filePath("psu");
    SimServer sim(Clock::system(), options);
    if (!sim.start()) {
        state.SkipWithError("cannot make the pty");
        return;
    }
    const DialectTable dialects = DialectTable::parse(DialectText, "bench");
    DialectLink link(Clock::system(), dialects, std::make_unique<SerialTransport>(options.ptyLink));
    int polls = 0;
    QObject::connect(&link, &LinkBackend::reply, [&](const QString& text) {
        polls += text.startsWith("67:");
    });
    link.open(115200);
    Timer pollTimer(Clock::system());
    pollTimer.setInterval(500);
    QObject::connect(&pollTimer, &Timer::timeout, [&] {
        link.beginPoll();
        link.endPoll();
    });
    pollTimer.setEnabled(true);
    // Connected and past the first poll first: what is measured is the steady polling, not
    // the program's start (fonts, first use of each command's pattern).
    {
        QEventLoop warmUp;
        QObject::connect(&link, &LinkBackend::reply, &warmUp, [&] {
            if (polls >= 2)
                warmUp.quit();
        });
        Clock::system().callLater(5000, &warmUp, [&warmUp] { warmUp.quit(); });
        warmUp.exec();
    }
    if (polls < 2) {
        state.SkipWithError("the simulator does not answer the polls");
        return;
    }
    for (auto _ : state) {
        const int pollsBefore = polls;
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        // The event loop sleeps between polls, as the program's does: processEvents() with a
        // time limit never waits for events, so a loop of it would measure itself.
        QEventLoop idle;
        Clock::system().callLater(5000, &idle, [&idle] { idle.quit(); });
        idle.exec();
        const double share = (cpuSeconds() - cpuBefore) / (double(wall.elapsed()) / 1000.0);
        state.counters["cpu_percent"] = share * 100.0;
        state.counters["polls"] = polls - pollsBefore;
    }
}
BENCHMARK(BM_PollingCpuShare)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}

// The real transports through many unplug and replug cycles of the standalone simulator: no file
// handle and no memory is left behind. Real I/O, so every wait is bounded.
#include "link/serialtransport.h"
#include "link/tcptransport.h"
#include "platform/clock.h"
#include "psusim/simserver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Under AddressSanitizer freed memory waits in its quarantine, so the resident size grows without
// a leak; there LeakSanitizer checks the leaks instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

int openFileHandles()
{
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

qint64 residentKiB()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4 : 0;
}

} // namespace

class TestTransportCycles : public QObject
{
    Q_OBJECT
private slots:
    void unplugAndReplugLeaveNothingBehind_data()
    {
        QTest::addColumn<bool>("network");
        QTest::newRow("serial on a pty") << false;
        QTest::newRow("network") << true;
    }
    void unplugAndReplugLeaveNothingBehind()
    {
        QFETCH(bool, network);
        QTemporaryDir folder;
        SimServer::Options options;
        if (network) {
            options.tcpPort = 0;
        } else {
            options.pty = true;
            options.ptyLink = folder.filePath("psu");
        }
        SimServer sim(Clock::system(), options);
        QVERIFY(sim.start());
        const QString target = network ? QString("tcp:127.0.0.1:%1").arg(sim.tcpPort())
                                       : options.ptyLink;
        std::unique_ptr<ByteTransport> transport;
        if (network)
            transport = std::make_unique<TcpTransport>(target);
        else
            transport = std::make_unique<SerialTransport>(target);
        QSignalSpy failed(transport.get(), &ByteTransport::failed);
        QByteArray answers;
        connect(transport.get(), &ByteTransport::received, this,
                [&answers](const QByteArray& bytes) { answers += bytes; });

        // One cycle: open, ask and get the answer, pull the cable, see the failure, plug it back.
        const auto cycle = [&]() -> bool {
            answers.clear();
            failed.clear();
            if (!transport->open(115200))
                return false;
            if (!QTest::qWaitFor([&] { return transport->isReady(); }, 5000))
                return false;
            transport->write("*IDN?\n");
            if (!QTest::qWaitFor([&] { return answers.contains('\n'); }, 5000))
                return false;
            sim.unplug();
            if (!QTest::qWaitFor([&] { return !failed.isEmpty(); }, 5000))
                return false;
            sim.replug();
            return true;
        };

        constexpr int Cycles = 1000;
        QVERIFY(cycle()); // the first cycle loads what stays for the process's life
        QVERIFY(cycle());
        const int handlesBefore = openFileHandles();
        const qint64 residentBefore = residentKiB();
        for (int i = 0; i < Cycles; ++i)
            QVERIFY2(cycle(), qPrintable(QString("cycle %1").arg(i)));
        QCOMPARE(openFileHandles(), handlesBefore);
        // Allocator noise stays well below what a leak of a buffer or a port per cycle would give.
        if (!UnderAddressSanitizer)
            QVERIFY2(residentKiB() - residentBefore < 4096,
                     qPrintable(QString("%1 KiB more").arg(residentKiB() - residentBefore)));
        transport->close();
    }
};

QTEST_GUILESS_MAIN(TestTransportCycles)
#include "tst_transportcycles.moc"

/*
 * Drives DialectLink end to end against the standalone simulator's command interpreter, through a
 * loopback transport on a virtual clock. The Rig opens the link and runs polls and commands. It
 * then advances virtual time so that every write, answer and time-out happens in a set order, and
 * collects the text replies the link emits. The tests cover each dialect, switching to a model's
 * dialect after the identity query, the pacing of writes, bad or partial answers, overlong lines,
 * silent and unplugged supplies, and close. LoopbackTransport's knobs (silent, unplugged, rewrite,
 * drainMs, latencyMs) and its record of writes let each test shape the device's behaviour and
 * inspect exactly what was sent and when.
 */
#include "link/dialectlink.h"
#include "loopbacktransport.h"
#include "platform/clock.h"
#include "psusim/simserver.h"

#include <QTest>

#include <memory>

namespace {

// Only the dialect differs from the simulator's default options.
SimServer::Options simOptions(SimServer::Dialect dialect)
{
    SimServer::Options options;
    options.dialect = dialect;
    return options;
}

// The link on a loopback to the standalone simulator's command interpreter, on virtual time.
struct Rig
{
    // Members are built in declaration order (clock, table, server, link), so the server and the
    // link receive a clock and table that already exist. The static_cast is valid only because the
    // link was handed a LoopbackTransport just above.
    explicit Rig(SimServer::Dialect dialect = SimServer::Dialect::Scpi,
                 const QString& dialectName = "scpi")
        : server(clock, simOptions(dialect)),
          link(clock, table, std::make_unique<LoopbackTransport>(clock, server), dialectName),
          transport(static_cast<LoopbackTransport&>(link.transport()))
    {
        // The lambda's context is the link itself, so the connection ends with the link, which
        // dies no later than the Rig.
        QObject::connect(&link, &LinkBackend::reply, &link, [this](const QString& text) {
            replies << text;
        });
    }

    // Mirrors what a window asks for on connecting. Nothing is answered until settle() advances
    // the clock, so all five requests queue first.
    QStringList connectSequence()
    {
        link.open(9600);
        link.queryIdentity();
        link.querySelectedChannel();
        link.querySetpoints();
        link.queryOutputState();
        return settle();
    }
    // The first poll reply lands after beginPoll/endPoll only once virtual time moves on.
    QStringList poll(int ms = 1000)
    {
        link.beginPoll();
        link.endPoll();
        return settle(ms);
    }
    // Advancing the virtual clock fires every pending timer and transport event up to that point.
    // The replies gathered by then are returned, and the list is emptied for the next step.
    QStringList settle(int ms = 1000)
    {
        clock.advance(ms);
        QStringList taken = replies;
        replies.clear();
        return taken;
    }

    VirtualClock clock;
    DialectTable table = DialectTable::load(VOLTARIS_SOURCE_DIR "/data/Dialects.txt");
    SimServer server;
    DialectLink link;
    LoopbackTransport& transport;
    QStringList replies;
};

// The six poll values are voltages 12, 5 and 1.5 V on channels 1 to 3, then currents 0.5, 0.5 and
// 0.3 A. Channel 3 reads 1.5 V because its 0.3 A limit across 5 Ω caps it.
const QString Readings = "67:12,5,1.5\n0.5,0.5,0.3";

} // namespace

class TestDialectLink : public QObject
{
    Q_OBJECT
private slots:
    void speaksEachDialect_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("afterOff");
        // After channel 2 is switched off, only channel 2's voltage and current read 0 in scpi.
        // The other channels keep their readings.
        QTest::newRow("scpi") << int(SimServer::Dialect::Scpi) << "scpi"
                              << "37:RIGOL TECHNOLOGIES,DP832,DP8SIM0001,00.01.16"
                              << "67:12,0,1.5\n0.5,0,0.3";
        // One output switch for all channels.
        QTest::newRow("vset") << int(SimServer::Dialect::Vset) << "vset"
                              << "37:VOLTARIS,VLT3303,V1.0,SN:SIM00001" << "67:0,0,0\n0,0,0";
    }
    void speaksEachDialect()
    {
        QFETCH(int, dialect);
        QFETCH(QString, name);
        QFETCH(QString, identity);
        QFETCH(QString, afterOff);
        // The dialect column is stored as an int and cast back to SimServer::Dialect.
        Rig rig(SimServer::Dialect(dialect), name);
        QCOMPARE(rig.connectSequence(),
                 (QStringList{identity, "43:1", "14:12", "13:1", "39:1"}));
        QCOMPARE(rig.poll(), QStringList{Readings});

        rig.link.selectChannel(2);
        // Selecting a channel triggers a full re-read: the channel, both setpoints of channel 2 (5
        // V, 2 A) and its output state.
        QCOMPARE(rig.settle(), (QStringList{"43:2", "14:5", "13:2", "39:1"}));
        rig.link.setVoltageCurrent(7.5, 0.75);
        // Each set command is followed by a read-back, so the replies carry the values the supply
        // reports, not the values requested.
        QCOMPARE(rig.settle(), (QStringList{"14:7.5", "13:0.75"}));
        QCOMPARE(rig.server.supply().state(2).setV, 7.5);
        QCOMPARE(rig.server.supply().state(2).limitA, 0.75);
        // Channel 1 is checked to show that the new setpoints went only to the selected channel 2.
        QCOMPARE(rig.server.supply().state(1).setV, 12.0);
        rig.link.setVoltage(3);
        rig.link.setCurrent(0.5);
        QCOMPARE(rig.settle(), (QStringList{"14:3", "13:0.5"}));
        rig.link.setOutputState(false);
        QCOMPARE(rig.settle(), QStringList{"39:0"});
        QVERIFY(!rig.server.supply().state(2).outputOn);
        QCOMPARE(rig.poll(), QStringList{afterOff});
    }

    void oneCommandInFlightWithGapAndSettleTime()
    {
        Rig rig;
        // With latencyMs at 7, every answer arrives 7 ms after its query. The spacing asserted
        // below is therefore latency plus gapMs.
        rig.transport.latencyMs = 7;
        rig.connectSequence();
        // The connect traffic is cleared so that writes[0] is the set command.
        rig.transport.writes.clear();
        rig.link.setVoltage(5);
        rig.link.beginPoll();
        rig.link.endPoll();
        rig.settle();
        const QList<LoopbackTransport::Write>& w = rig.transport.writes;
        QCOMPARE(rig.transport.commands().mid(0, 4),
                 (QList<QByteArray>{"SOUR1:VOLT 5.000", "SOUR1:VOLT?", "MEAS:VOLT? CH1",
                                    "MEAS:CURR? CH1"}));
        // Eight writes: the set, its read-back query, then the poll's six measurements (voltage
        // and current for each of three channels).
        QCOMPARE(w.size(), 8);
        const Dialect& scpi = *rig.table.byName("scpi");
        // The read-back query is delayed by settleMs, not by an answer, because a set command gets
        // no answer.
        QCOMPARE(w[1].atMs - w[0].atMs, qint64(scpi.settleMs)); // the set command settles
        for (int i = 2; i < w.size(); ++i)  // each query waits for the answer before it
            QCOMPARE(w[i].atMs - w[i - 1].atMs, qint64(rig.transport.latencyMs + scpi.gapMs));
    }

    void identityChoosesTheModelsDialect()
    {
        // The port starts in SCPI; a VSET model answers *IDN? and is spoken to in VSET from then.
        // What the window asked for along with the identity is asked in VSET too, and what VSET
        // lacks (the selected channel) is answered by the link without sending anything.
        Rig rig(SimServer::Dialect::Vset, "scpi");
        QCOMPARE(rig.connectSequence(),
                 (QStringList{"37:VOLTARIS,VLT3303,V1.0,SN:SIM00001", "43:1", "14:12", "13:1", "39:1"}));
        // The link's dialect now comes from the model in the identity, not from the "scpi" name
        // passed to the Rig.
        QCOMPARE(rig.link.dialect().name, QString("vset"));
        QCOMPARE(rig.transport.commands(),
                 (QList<QByteArray>{"*IDN?", "VSET1?", "ISET1?", "STATUS?"}));
        QCOMPARE(rig.poll(), QStringList{Readings});
    }

    void badAnswersCostOnePoll_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("garbage") << QByteArray("#%&!x");
        QTest::newRow("answer to another query") << QByteArray("ON");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("three numbers for one") << QByteArray("1,2,3");
    }
    void badAnswersCostOnePoll()
    {
        QFETCH(QByteArray, answer);
        Rig rig;
        rig.connectSequence();
        // spoil starts at 1 and is decremented on each answer, so only the first answer of the
        // poll is replaced. Every later one passes through unchanged.
        int spoil = 1;
        rig.transport.rewrite = [&](const QByteArray& good) { return spoil-- > 0 ? answer : good; };
        // One bad answer discards the whole poll. No partial reading is emitted, and the next poll
        // must be complete.
        QCOMPARE(rig.poll(), QStringList());
        QCOMPARE(rig.poll(), QStringList{Readings});
    }

    void writeTimeoutWatchesItsOwnCommand_data()
    {
        QTest::addColumn<int>("drainMs");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<bool>("reopened");
        // A poll written just as the identity's write time-out falls due is still in the output
        // buffer then; the identity itself went out long before.
        QTest::newRow("next command still leaving")
            << 1 << QStringList{"37:RIGOL TECHNOLOGIES,DP832,DP8SIM0001,00.01.16", Readings} << false;
        QTest::newRow("device takes nothing") << -1 << QStringList() << true;
    }
    void writeTimeoutWatchesItsOwnCommand()
    {
        QFETCH(int, drainMs);
        QFETCH(QStringList, replies);
        QFETCH(bool, reopened);
        Rig rig;
        rig.connectSequence();
        const int opens = rig.transport.opens;
        rig.transport.drainMs = drainMs;
        // The poll is scheduled exactly when the identity query's write time-out falls due. This
        // tests that the time-out checks only the identity's own bytes, not the poll still leaving
        // the buffer.
        rig.clock.callLater(rig.table.byName("scpi")->writeTimeoutMs, &rig.link, [&rig] {
            rig.link.beginPoll();
            rig.link.endPoll();
        });
        // With a negative drainMs the device takes nothing, so the identity is never answered and
        // the link must reopen the port.
        rig.transport.silent = drainMs < 0; // nothing is answered that was not sent
        rig.link.queryIdentity();
        // 1600 ms covers the write time-out plus the poll's exchange.
        QCOMPARE(rig.settle(1600), replies);
        QCOMPARE(rig.transport.opens > opens, reopened);
    }

    void partialLineIsCompletedOrTimedOut()
    {
        Rig rig;
        rig.connectSequence();
        rig.link.beginPoll();
        rig.link.endPoll();
        rig.transport.silent = true;
        // silent stops the loopback from answering by itself, so the test can feed bytes by hand
        // at chosen times.
        rig.clock.advance(2);
        // The answer to the first measurement arrives in two pieces.
        rig.transport.feed("12.0");
        rig.clock.advance(1);
        // The loopback answers again from here on, so the rest of the poll runs normally once
        // "12.000\n" completes the first line.
        rig.transport.silent = false;
        rig.transport.feed("00\n");
        QCOMPARE(rig.settle(), QStringList{Readings});

        // Half a line and then nothing: the reply time-out frees the link for the next poll.
        rig.transport.silent = true;
        rig.link.beginPoll();
        rig.link.endPoll();
        rig.transport.feed("12.");
        rig.clock.advance(1500);
        rig.transport.silent = false;
        // Only "12." was fed and then 1500 ms passed. The reply time-out must drop the half line,
        // or it would prefix the next answer.
        QCOMPARE(rig.poll(), QStringList{Readings});
    }

    void endlessLineIsDiscardedWithinItsLimit()
    {
        Rig rig;
        rig.connectSequence();
        rig.transport.silent = true;
        rig.link.beginPoll();
        rig.link.endPoll();
        // 256 chunks of 4096 bytes make 1 MiB with no newline. bufferedBytes is sampled after each
        // chunk, and most keeps the highest value seen.
        const QByteArray chunk(4096, 'x');
        qsizetype most = 0;
        for (int sent = 0; sent < (1 << 20); sent += chunk.size()) {
            rig.transport.feed(chunk);
            most = qMax(most, rig.link.bufferedBytes());
        }
        QVERIFY2(most <= rig.link.dialect().maxLineBytes, qPrintable(QString::number(most)));
        // The end of the overlong line is not taken for an answer.
        rig.transport.feed("5.000\n");
        QCOMPARE(rig.settle(100), QStringList());
        rig.transport.silent = false;
        // The 3000 ms settle gives the stalled poll time to time out before a fresh one is
        // started.
        rig.settle(3000);
        QCOMPARE(rig.poll(), QStringList{Readings});
    }

    void silentSupplyIsReopenedAndAnswersTheWaitingPoll()
    {
        Rig rig;
        rig.connectSequence();
        rig.transport.silent = true;
        const int opensBefore = rig.transport.opens;
        // Every unanswered poll must yield no reply, not a stale or partial reading.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(rig.poll(2000), QStringList());
        QVERIFY(rig.transport.opens > opensBefore); // time-outs in a row reopen the line
        // Polls keep arriving while nothing answers. The queue must not grow with each one: at
        // most six commands, the measurements of a single poll.
        QVERIFY(rig.link.queuedCommands() <= 6);
        rig.transport.silent = false;
        // Whether the line is up or being reopened, the next poll is answered.
        QCOMPARE(rig.poll(3000), QStringList{Readings});
    }

    void unplugInTheMiddleOfAPoll()
    {
        Rig rig;
        rig.connectSequence();
        rig.link.beginPoll();
        rig.link.endPoll();
        // The loopback's default timing answers two of the six measurements within 12 ms.
        rig.clock.advance(12); // two of six measurements answered
        rig.transport.unplug();
        QVERIFY(!rig.link.isConnected());
        // Unplugging loses the connection but leaves the link open. An open link keeps trying to
        // reopen, which a closed one does not (see closeStopsEverything).
        QVERIFY(rig.link.isOpen());
        QCOMPARE(rig.settle(5000), QStringList());
        rig.link.setVoltage(1); // nothing goes out while the cable is out
        // The last write is still the poll's second measurement, so the voltage set was held back,
        // not sent.
        QCOMPARE(rig.transport.writes.last().bytes.trimmed(), QByteArray("MEAS:CURR? CH1"));
        rig.transport.unplugged = false;
        const qint64 replugAt = rig.clock.elapsedMs();
        // reopenMs plus 200 ms after replugging, the poll that was waiting is answered in full.
        QCOMPARE(rig.settle(rig.table.byName("scpi")->reopenMs + 200), QStringList{Readings});
        QVERIFY(rig.clock.elapsedMs() - replugAt < 6000);
    }

    void thousandUnplugCycles()
    {
        Rig rig;
        rig.connectSequence();
        // Child objects are counted to show that the unplug cycles leave no extra children of the
        // link behind.
        const int childrenBefore = int(rig.link.children().size());
        for (int i = 0; i < 1000; ++i) {
            rig.link.beginPoll();
            rig.link.endPoll();
            // i % 40 moves the unplug from 0 to 39 ms into the poll, so it lands before, between
            // and after the measurements.
            rig.clock.advance(i % 40); // anywhere within the poll
            rig.transport.unplug();
            rig.clock.advance(1500);
            rig.transport.unplugged = false;
            rig.clock.advance(1100);
        }
        // Replies from cycles that finished before the unplug are dropped, so only the final poll
        // is compared.
        rig.replies.clear();
        QCOMPARE(rig.poll(), QStringList{Readings});
        // After the last poll, the queue and the line buffer must both be empty.
        QCOMPARE(rig.link.queuedCommands(), 0);
        QCOMPARE(rig.link.bufferedBytes(), 0);
        QCOMPARE(int(rig.link.children().size()), childrenBefore);
    }

    void closeStopsEverything()
    {
        Rig rig;
        rig.connectSequence();
        rig.link.beginPoll();
        rig.link.endPoll();
        // close comes while a poll is still in flight. The settle then shows that its answers are
        // never emitted.
        rig.link.close();
        QCOMPARE(rig.settle(5000), QStringList());
        // The transport is unplugged after close to prove that no reopen timer is running.
        rig.transport.unplug();
        const int opens = rig.transport.opens;
        rig.clock.advance(10000);
        QCOMPARE(rig.transport.opens, opens); // a closed link does not reopen
    }
};

QTEST_GUILESS_MAIN(TestDialectLink)
#include "tst_dialectlink.moc"

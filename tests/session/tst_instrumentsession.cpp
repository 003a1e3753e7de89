// The instrument session alone, on virtual time, against a RecordingLink: the connection
// sequence, the poll cadence, the time-outs and what each reply is turned into.
#include "platform/clock.h"
#include "session/instrumentsession.h"
#include "support/recordinglink.h"

#include <QTest>

namespace {

// The calls one connection attempt makes on the link, in order: reset, port and baud (3 and 19200
// from the rig's setPort), open, four initial queries, then the first poll query.
const QStringList connectionAttempt{"ResetLink()",  "SetPortNumber(3)", "SetBaudRate(19200)",
                                    "OpenLink()",   "InitQuery1()",     "InitQuery2()",
                                    "InitQuery3()", "InitQuery4()",     "PollQuery1()"};
// What one poll tick sends. Polls are compared whole, so a tick that sends nothing leaves
// callTexts unchanged.
const QStringList poll{"PollQuery1()", "PollQuery2()"};

// A session with every signal written down as a short text, in the order they came.
struct SessionRig
{
    // Virtual time moves only when a test calls advance, so every timer time below is exact. The
    // first tick falls at 500 ms.
    VirtualClock clock;
    // Records each call with its time for callTexts and timesOf, and hands replies in through
    // deliver.
    RecordingLink link{clock};
    // Declared after clock and link because members are built in declaration order, and the
    // session is given both.
    InstrumentSession session{clock, link};
    QStringList events;
    // Times of communicationLost are kept apart from events, so timing tests can compare them
    // exactly while other tests ignore them.
    QList<qint64> lostAtMs;

    SessionRig()
    {
        InstrumentSession* s = &session;
        QObject::connect(s, &InstrumentSession::connecting, [this] { events << "connecting"; });
        QObject::connect(s, &InstrumentSession::requestSent, [this] { events << "sent"; });
        QObject::connect(s, &InstrumentSession::communicationOk, [this] { events << "ok"; });
        QObject::connect(s, &InstrumentSession::communicationLost,
                         [this] { lostAtMs << clock.elapsedMs(); });
        QObject::connect(s, &InstrumentSession::voltageSetpointReported,
                         [this](double v) { events << "setV " + QString::number(v); });
        QObject::connect(s, &InstrumentSession::currentSetpointReported,
                         [this](double a) { events << "setA " + QString::number(a); });
        QObject::connect(s, &InstrumentSession::identified,
                         [this](const QString& name) { events << "identity '" + name + "'"; });
        QObject::connect(s, &InstrumentSession::outputStateReported,
                         [this](bool on) { events << (on ? "output on" : "output off"); });
        QObject::connect(s, &InstrumentSession::channelReported,
                         [this](int n) { events << "channel " + QString::number(n); });
        QObject::connect(s, &InstrumentSession::measured,
                         [this](Quantity q, int channel, double value) {
                             events << QString("%1%2 %3")
                                           .arg(q == Quantity::Voltage ? "V" : "A")
                                           .arg(channel + 1)
                                           .arg(value);
                         });
        QObject::connect(s, &InstrumentSession::measuredAll,
                         [this](Quantity q, const std::array<double, 3>&) {
                             events << (q == Quantity::Voltage ? "all V" : "all A");
                         });
        // Set before any test starts the session, so the first attempt opens port 3 at 19200.
        session.setPort(3, 19200);
    }

    void reply(const QString& text)
    {
        link.deliver(text);
        // Advancing by zero runs whatever is due at the current time, so the delivered text is
        // handled before the caller checks the results.
        clock.advance(0);
    }

    // Started, shown, and answered its first connection attempt; nothing recorded yet.
    void connect()
    {
        // prepare sends PrepareLink(0). The first tick at 500 ms sends the connection attempt,
        // which the identity reply (code 37) then answers.
        session.start();
        session.prepare();
        clock.advance(500);
        reply("37:Sim,VLT3303,SN1,1.0");
        // Clearing leaves the clock at 500 ms, so the next tick comes at 1000 ms and later times
        // in a test count on from 500.
        link.clear();
        events.clear();
        lostAtMs.clear();
    }
};

} // namespace

class TestInstrumentSession : public QObject
{
    Q_OBJECT
private slots:
    void connectionAttemptsEveryEleventhTick()
    {
        SessionRig rig;
        rig.session.start();
        rig.session.prepare();
        // Before the first tick, only the prepare call has reached the link.
        QCOMPARE(rig.link.callTexts(), QStringList{"PrepareLink(0)"});
        rig.link.clear();
        rig.clock.advance(500);
        QCOMPARE(rig.link.callTexts(), connectionAttempt);
        // One attempt signals connecting and sent once each, not once per call.
        QCOMPARE(rig.events, (QStringList{"connecting", "sent"}));
        rig.clock.advance(12000);
        // The clock goes from 500 to 12500. Attempts fall every eleven ticks of 500 ms: 500, then
        // 500 + 5500 = 6000, then 6000 + 5500 = 11500, with the next due at 17000.
        QCOMPARE(rig.link.timesOf("ResetLink()"), (QList<qint64>{500, 6000, 11500}));
        // Connected is a public field, read directly.
        QVERIFY(!rig.session.Connected);
        // Nothing was heard: lost 5 s after the first tick, then every 5 s.
        QCOMPARE(rig.lostAtMs, (QList<qint64>{5500, 10500}));
    }

    void identityConnectsAndPollsOneAtATime()
    {
        SessionRig rig;
        rig.connect();
        // The identity reply alone sets both flags.
        QVERIFY(rig.session.Connected);
        QVERIFY(rig.session.ReadReady);
        rig.clock.advance(500);
        // The tick at 1000 ms polls and clears ReadReady until the poll is answered.
        QCOMPARE(rig.link.callTexts(), poll);
        QVERIFY(!rig.session.ReadReady);
        rig.clock.advance(2000);
        // Four more ticks pass while the poll is unanswered, and none of them sends anything,
        // since a poll waits for its answer.
        QCOMPARE(rig.link.callTexts(), poll);
        rig.reply("65:1,2,3"); // voltages alone do not answer a poll
        rig.clock.advance(500);
        QCOMPARE(rig.link.callTexts(), poll);
        // A full set of three currents sets ReadReady again, so the next tick polls at once.
        rig.reply("66:0.1,0.2,0.3");
        QVERIFY(rig.session.ReadReady);
        rig.clock.advance(500);
        QCOMPARE(rig.link.callTexts(), poll + poll);
    }

    void silentInstrumentPollsEveryTenSeconds()
    {
        SessionRig rig;
        rig.connect();
        // From 500 to 35500 ms with no answer, a fresh poll goes out every 10 s after the first at
        // 1000. A lost report comes 5 s after that first poll and every 5 s after; the next one
        // (36000) would fall past the end.
        rig.clock.advance(35000);
        QCOMPARE(rig.link.timesOf("PollQuery1()"), (QList<qint64>{1000, 11000, 21000, 31000}));
        QCOMPARE(rig.lostAtMs, (QList<qint64>{6000, 11000, 16000, 21000, 26000, 31000}));
        // A reply stops the reports; the next silence counts from the first tick after it.
        rig.reply("66:0.1,0.2,0.3");
        rig.lostAtMs.clear();
        // The reply came at 35500 and the first tick after it is at 36000, so the report is due at
        // 41000, 5500 ms on. 5499 ms stops one short of it.
        rig.clock.advance(5499);
        QVERIFY(rig.lostAtMs.isEmpty());
        rig.clock.advance(1);
        QCOMPARE(rig.lostAtMs.size(), 1);
    }

    void reconnectingOnAnotherPort()
    {
        SessionRig rig;
        rig.connect();
        // stop ends the ticking and disconnectLink closes the link; neither starts a new attempt.
        rig.session.stop();
        rig.session.disconnectLink();
        QVERIFY(!rig.session.Connected);
        QCOMPARE(rig.link.callTexts(), QStringList{"CloseLink()"});
        // 20 s of a stopped session bring no attempts and no lost reports.
        rig.clock.advance(20000);
        QCOMPARE(rig.link.callTexts(), QStringList{"CloseLink()"});
        QVERIFY(rig.lostAtMs.isEmpty());
        rig.link.clear();
        rig.session.setPort(7, 4800);
        // The new port and baud are used by the next attempt, which is sent on the tick after
        // reconnect.
        rig.session.reconnect();
        rig.clock.advance(500);
        // Only the first three calls are compared, as they carry the port settings.
        QCOMPARE(rig.link.callTexts().mid(0, 3),
                 (QStringList{"ResetLink()", "SetPortNumber(7)", "SetBaudRate(4800)"}));
    }

    // Each row: a reply as the link hands it over, and the signals it gives, in order.
    void replies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("current set-point") << "13:1.25" << QStringList{"ok", "setA 1.25"};
        QTest::newRow("voltage set-point, line end") << "14:12.5\r\n"
                                                     << QStringList{"ok", "setV 12.5"};
        QTest::newRow("identity") << "37:Sim, VLT3303 ,SN1"
                                  << QStringList{"ok", "identity ' VLT3303 '"};
        QTest::newRow("identity, one comma")
            << "37:VLT3303,SN1" << QStringList{"ok", "identity ''"};
        QTest::newRow("output 1") << "39:1" << QStringList{"ok", "output on"};
        QTest::newRow("output 2") << "39:2" << QStringList{"ok", "output off"};
        QTest::newRow("output not a number") << "39:on" << QStringList{"ok"};
        QTest::newRow("channel") << "43:2" << QStringList{"ok", "channel 2"};
        QTest::newRow("channel out of range, passed on")
            << "43:4" << QStringList{"ok", "channel 4"};
        QTest::newRow("voltages") << "65:1.5,2.5,3.5\r\n"
                                  << QStringList{"ok", "V1 1.5", "V2 2.5", "V3 3.5", "all V"};
        QTest::newRow("blanks before the code keep the whole last value")
            << "  65:1.234,2.345,3.456\r\n"
            << QStringList{"ok", "V1 1.234", "V2 2.345", "V3 3.456", "all V"};
        QTest::newRow("two voltages: the first is applied, then it stops")
            << "65:1.5,2.5" << QStringList{"ok", "V1 1.5"};
        QTest::newRow("bad second current") << "66:0.1,x,0.3" << QStringList{"ok", "A1 0.1"};
        QTest::newRow("readings") << "67:1,2,3\n0.1,0.2,0.3"
                                  << QStringList{"ok",     "V1 1",   "V2 2",   "V3 3", "all V",
                                                 "A1 0.1", "A2 0.2", "A3 0.3", "all A"};
        QTest::newRow("readings without a line feed") << "67:1,2,3" << QStringList{"ok"};
        QTest::newRow("no colon") << "651,2,3" << QStringList{"ok"};
        QTest::newRow("code not a number") << "6x:1,2,3" << QStringList{"ok"};
        QTest::newRow("nothing after the colon") << "66:" << QStringList{"ok"};
        QTest::newRow("only blanks after the colon") << "66:  \r\n" << QStringList{"ok"};
        QTest::newRow("unknown code") << "99:1,2,3" << QStringList{"ok"};
    }
    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, events);
        SessionRig rig;
        rig.connect();
        rig.reply(reply);
        QCOMPARE(rig.events, events);
        // The reply is handled at 500 ms and the next tick is due at 1000, so any call here would
        // have come from the reply itself.
        QVERIFY(rig.link.callTexts().isEmpty());
    }

    void onlyCompleteCurrentsAnswerThePoll_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("answered");
        QTest::newRow("currents") << "66:0.1,0.2,0.3" << true;
        QTest::newRow("readings") << "67:1,2,3\n0.1,0.2,0.3" << true;
        QTest::newRow("voltages") << "65:1,2,3" << false;
        QTest::newRow("currents cut short") << "66:0.1,0.2" << false;
        QTest::newRow("readings cut short") << "67:1,2,3\n0.1,0.2" << false;
    }
    void onlyCompleteCurrentsAnswerThePoll()
    {
        QFETCH(QString, reply);
        QFETCH(bool, answered);
        SessionRig rig;
        rig.connect();
        // Reaching the tick at 1000 ms sends the poll and leaves it unanswered.
        rig.clock.advance(500);
        QVERIFY(!rig.session.ReadReady);
        rig.reply(reply);
        QCOMPARE(rig.session.ReadReady, answered);
        // The time-out timer runs just while a poll is unanswered, so it stops exactly when the
        // reply answers the poll.
        QCOMPARE(rig.session.CommTimeOutTimer->isEnabled(), !answered);
    }

    void identityIsSetAfterItsSlotsRan()
    {
        SessionRig rig;
        rig.session.start();
        rig.session.prepare();
        rig.clock.advance(500);
        // Starts true, so the check below also fails if the slot never ran.
        bool connectedInSlot = true;
        QObject::connect(&rig.session, &InstrumentSession::identified,
                         [&] { connectedInSlot = rig.session.Connected; });
        rig.reply("37:Sim,VLT3303,SN1");
        // The flag is set only after the identified slots return, so a slot still sees the session
        // as unconnected.
        QVERIFY(!connectedInSlot);
        QVERIFY(rig.session.Connected);
        QVERIFY(rig.session.ReadReady);
    }
};

// Creates a core application only; no widgets are used.
QTEST_GUILESS_MAIN(TestInstrumentSession)
#include "tst_instrumentsession.moc"

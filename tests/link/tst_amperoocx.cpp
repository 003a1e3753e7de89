/*
 * Checks AmperoOcx against simulated supplies chosen through a PortTable, with all timing driven
 * by a VirtualClock, so replies arrive only when a test advances it. The Rig puts a FaultySupply
 * on port 1 and collects each OnReceiveData notification through a Receiver, which fetches the
 * text once and notes whether a second fetch came back empty. Most tests issue calls, then
 * settle() advances the clock a full second and hands back and clears the replies gathered so far.
 * Other tests build their own clock, table and link to check port ownership, deferred delivery and
 * fetch behaviour.
 */
#include "link/amperoocx.h"
#include "link/porttable.h"
#include "link/silentport.h"
#include "link/simulatedsupply.h"
#include "platform/clock.h"
#include "support/faultysupply.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Fetches each reply the way the main window does: once, inside the notification.
struct Receiver
{
    // One delivered reply: the clock time of its notification and the text fetched in it.
    struct Reply
    {
        qint64 atMs;
        QString text;
    };

    // The connection's context is the link, so the handler goes away with the link; the lambda
    // holds the link and clock by reference, so both must outlive every notification it handles.
    Receiver(AmperoOcx& link, Clock& clock)
    {
        QObject::connect(&link, &InstrumentLink::OnReceiveData, &link, [this, &link, &clock] {
            replies.append({clock.elapsedMs(), link.GetReceivedText()});
            // A second fetch inside the same notification must come back empty; one non-empty
            // second fetch leaves the flag false for the rest of the test.
            secondFetchWasEmpty = secondFetchWasEmpty && link.GetReceivedText().isEmpty();
        });
    }

    // The reply texts alone, in arrival order, for comparing against expected lists.
    QStringList texts() const
    {
        QStringList result;
        for (const Reply& reply : replies)
            result << reply.text;
        return result;
    }

    QList<Reply> replies;
    bool secondFetchWasEmpty = true;
};

// A backend that answers inside the request itself, as a serial port's buffered bytes might.
class ImmediateBackend : public SilentPort
{
public:
    // Emits the identity reply synchronously inside the request, so tests can see whether the link
    // holds the notification back until the clock runs.
    void queryIdentity() override
    {
        if (isOpen())
            emit reply(QStringLiteral("37:Immediate,X1,0,0"));
    }
};

struct Rig
{
    // Port 1 builds a FaultySupply on the rig's own clock; the receiver is attached once the link
    // exists.
    Rig()
    {
        ports.setPort(1, [](Clock& c) { return std::make_unique<FaultySupply>(c); });
        receiver = std::make_unique<Receiver>(link, clock);
    }

    // ResetLink comes first so a link already opened by an earlier open or connect starts again
    // from scratch; the port defaults to 1, the FaultySupply.
    void open(short port = 1)
    {
        link.ResetLink();
        link.SetPortNumber(port);
        link.SetBaudRate(9600);
        link.OpenLink();
    }

    // The full connection sequence: four init queries and the first half of a poll, which on its
    // own answers nothing, so five replies follow: identity, channel, voltage, current and output
    // state.
    void connect(short port = 1)
    {
        open(port);
        link.InitQuery1();
        link.InitQuery2();
        link.InitQuery3();
        link.InitQuery4();
        link.PollQuery1();
    }

    // One second covers the five replies of a connection, which arrive 20 ms apart; clearing
    // afterwards means each call returns only what arrived since the previous one.
    QStringList settle()
    {
        clock.advance(1000);
        QStringList texts = receiver->texts();
        receiver->replies.clear();
        return texts;
    }

    // Precondition: the link's simulated supply is the FaultySupply of port 1; silent ports have
    // none.
    FaultySupply& supply() { return *qobject_cast<FaultySupply*>(link.simulatedSupply()); }

    // Declared before ports and link so that both are built when link's initialiser receives them,
    // since members are initialised in declaration order.
    VirtualClock clock;
    PortTable ports;
    AmperoOcx link{clock, ports};
    std::unique_ptr<Receiver> receiver;
};

QList<double> numbers(const QString& list)
{
    QList<double> values;
    for (const QString& field : list.split(QLatin1Char(',')))
        values << field.toDouble();
    return values;
}

// Drives one operation written as "Name arg" or "Name arg1|arg2".
void perform(AmperoOcx& link, const QString& step)
{
    // With default section flags empty sections count, so "SetVoltageText  7.25 " gives the
    // argument " 7.25 " with its blanks kept, which the blanks row relies on; "5,5|0,25" later
    // splits at the bar into "5,5" and "0,25".
    const QString name = step.section(QLatin1Char(' '), 0, 0);
    const QString argument = step.section(QLatin1Char(' '), 1);
    // QFAIL in this helper only returns from perform, so a test with an unknown step is marked
    // failed but keeps running its remaining checks.
    if (name == QLatin1String("SetVoltage"))
        link.SetVoltage(argument.toDouble());
    else if (name == QLatin1String("SetCurrent"))
        link.SetCurrent(argument.toDouble());
    else if (name == QLatin1String("SetVoltageText"))
        link.SetVoltageText(argument);
    else if (name == QLatin1String("SetVoltageCurrentText"))
        link.SetVoltageCurrentText(argument.section(QLatin1Char('|'), 0, 0),
                                   argument.section(QLatin1Char('|'), 1));
    else if (name == QLatin1String("SelectChannel"))
        link.SelectChannel(argument);
    else if (name == QLatin1String("SetOutputState"))
        link.SetOutputState(argument);
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

} // namespace

class TestAmperoOcx : public QObject
{
    Q_OBJECT
private slots:
    // All five queries are issued before any reply arrives; at the default latency even advance(0)
    // delivers nothing.
    void connectionSequenceAnswersInOrderAfterTheCalls()
    {
        Rig rig;
        rig.connect();
        QVERIFY(rig.receiver->replies.isEmpty());
        rig.clock.advance(0);
        QVERIFY(rig.receiver->replies.isEmpty());

        QCOMPARE(rig.settle(), QStringList({
                                   "37:Voltaris Simulator,VLT3303,SIM00001,1.00\r\n",
                                   "43:1\r\n",
                                   "14:12.000\r\n",
                                   "13:1.000\r\n",
                                   "39:1\r\n",
                               }));
        // Each notification's text was fetched once; fetching again in the same handler found
        // nothing.
        QVERIFY(rig.receiver->secondFetchWasEmpty);
    }

    void repliesQueueBehindEachOther()
    {
        Rig rig;
        rig.connect();
        rig.clock.advance(1000);
        QList<qint64> times;
        for (const Receiver::Reply& reply : rig.receiver->replies)
            times << reply.atMs;
        // Replies queue: each is delivered 20 ms after the one before, so the fifth lands at 100
        // ms instead of all five at 20 ms.
        QCOMPARE(times, QList<qint64>({20, 40, 60, 80, 100}));
    }

    // With no latency the reply is still deferred past the call and arrives at advance(0), never
    // inside InitQuery2.
    void aReplyWithoutLatencyStillComesAfterTheCall()
    {
        Rig rig;
        rig.supply().setLatencyMs(0);
        rig.open();
        rig.link.InitQuery2();
        QVERIFY(rig.receiver->replies.isEmpty());
        rig.clock.advance(0);
        QCOMPARE(rig.receiver->texts(), QStringList({"43:1\r\n"}));
    }

    void aPollReadsConstantVoltageAndConstantCurrent()
    {
        Rig rig;
        rig.connect();
        rig.settle();
        rig.link.PollQuery1();
        rig.link.PollQuery2();
        const QStringList replies = rig.settle();
        QCOMPARE(replies.size(), 1);
        QVERIFY(replies[0].startsWith(QLatin1String("67:")));
        QVERIFY(replies[0].endsWith(QLatin1String("\r\n")));
        // mid(3) drops "67:" and trimmed() the CRLF, leaving a voltage line and a current line
        // with three comma-separated channel readings each.
        const QStringList lines = replies[0].mid(3).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        const QList<double> volts = numbers(lines[0]);
        const QList<double> amperes = numbers(lines[1]);
        // ch1 24 Ω and ch2 10 Ω stay within their limits; ch3 at 5 Ω would draw 1 A and is held
        // at its 0.3 A limit, which leaves 1.5 V across the load.
        const QList<double> expectedVolts{12.0, 5.0, 1.5};
        const QList<double> expectedAmperes{0.5, 0.5, 0.3};
        for (int i = 0; i < 3; ++i) {
            // Readings are compared within 10 mV and 2 mA rather than exactly.
            QVERIFY2(qAbs(volts[i] - expectedVolts[i]) < 0.01, qPrintable(lines[0]));
            QVERIFY2(qAbs(amperes[i] - expectedAmperes[i]) < 0.002, qPrintable(lines[1]));
        }
    }

    void aPollNeedsBothHalvesInOrder()
    {
        Rig rig;
        rig.open();
        rig.link.PollQuery1();
        // The first half alone answers nothing.
        QCOMPARE(rig.settle(), QStringList());
        rig.link.PollQuery2();
        rig.link.PollQuery2(); // the first completed the poll; the second has no first half
        QCOMPARE(rig.settle().size(), 1);
        // Another lone second half, after a completed poll, still answers nothing.
        rig.link.PollQuery2();
        QCOMPARE(rig.settle(), QStringList());
    }

    void splitModeAnswersVoltagesThenCurrents()
    {
        Rig rig;
        // In split mode one poll answers twice: "65:" with the three voltages, then "66:" with the
        // three currents, channel 3 still held at 0.3 A.
        rig.supply().setSplitReadings(true);
        rig.open();
        rig.link.PollQuery1();
        rig.link.PollQuery2();
        const QStringList replies = rig.settle();
        QCOMPARE(replies.size(), 2);
        QVERIFY(replies[0].startsWith(QLatin1String("65:")));
        QVERIFY(replies[1].startsWith(QLatin1String("66:")));
        QCOMPARE(numbers(replies[0].mid(3).trimmed()).size(), 3);
        QCOMPARE(numbers(replies[1].mid(3).trimmed()).value(2), 0.3);
    }

    void anOutputThatIsOffReadsZero()
    {
        Rig rig;
        rig.open();
        rig.link.SelectChannel(QStringLiteral("2"));
        rig.link.SetOutputState(QStringLiteral("0"));
        rig.link.InitQuery4();
        // Selecting channel 2 answers channel, voltage, current and output state; turning the
        // output off answers "39:0", and InitQuery4 reads it again.
        QCOMPARE(rig.settle(), QStringList({"43:2\r\n", "14:5.000\r\n", "13:2.000\r\n",
                                             "39:1\r\n", "39:0\r\n", "39:0\r\n"}));
        rig.link.PollQuery1();
        rig.link.PollQuery2();
        const QStringList lines = rig.settle().value(0).mid(3).trimmed().split(QLatin1Char('\n'));
        // Section 1 is channel 2: switched off, it reads 0.000 V and 0.000 A while channel 1 still
        // reads its 12 V.
        QCOMPARE(lines.value(0).section(QLatin1Char(','), 1, 1), QStringLiteral("0.000"));
        QCOMPARE(lines.value(1).section(QLatin1Char(','), 1, 1), QStringLiteral("0.000"));
        QVERIFY(numbers(lines.value(0)).value(0) > 11.9);
        QVERIFY(!rig.supply().state(2).outputOn);
        QVERIFY(rig.supply().state(1).outputOn);
    }

    void setpointRequests_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<double>("setV"); // selected channel afterwards
        QTest::addColumn<double>("limitA");

        // Setpoints above a channel's rating or below zero are clamped: 40 V on channel 1 becomes
        // 30.000, -1 V becomes 0.000, and 3.5 A becomes 3.000.
        QTest::newRow("voltage above rating")
            << QStringList{"SetVoltage 40"} << QStringList{"14:30.000"} << 30.0 << 1.0;
        QTest::newRow("negative voltage")
            << QStringList{"SetVoltage -1"} << QStringList{"14:0.000"} << 0.0 << 1.0;
        QTest::newRow("current above rating")
            << QStringList{"SetCurrent 3.5"} << QStringList{"13:3.000"} << 12.0 << 3.0;
        // Text setpoints accept a comma as the decimal sign and surrounding blanks; text that is
        // not one number, such as "abc" or "1,2.3", sends nothing and leaves 12 V.
        QTest::newRow("comma text")
            << QStringList{"SetVoltageText 12,5"} << QStringList{"14:12.500"} << 12.5 << 1.0;
        QTest::newRow("blanks around text")
            << QStringList{"SetVoltageText  7.25 "} << QStringList{"14:7.250"} << 7.25 << 1.0;
        QTest::newRow("text no number")
            << QStringList{"SetVoltageText abc"} << QStringList{} << 12.0 << 1.0;
        QTest::newRow("text two separators")
            << QStringList{"SetVoltageText 1,2.3"} << QStringList{} << 12.0 << 1.0;
        // Both values are sent as a pair; one bad value, as in "5|x", sends neither.
        QTest::newRow("voltage and current text")
            << QStringList{"SetVoltageCurrentText 5,5|0,25"} << QStringList{"14:5.500", "13:0.250"}
            << 5.5 << 0.25;
        QTest::newRow("pair with a bad current")
            << QStringList{"SetVoltageCurrentText 5|x"} << QStringList{} << 12.0 << 1.0;
        // Selecting channel 3 reports its setpoints, and 6 V there is clamped to 5.000 with a 0.3
        // A limit.
        QTest::newRow("channel 3 rating") << QStringList{"SelectChannel 3", "SetVoltage 6"}
                                          << QStringList{"43:3", "14:5.000", "13:0.300", "39:1", "14:5.000"}
                                          << 5.0 << 0.3;
        // Channel 4 is ignored without a reply, so the 2 A limit lands on channel 1.
        QTest::newRow("channel out of range") << QStringList{"SelectChannel 4", "SetCurrent 2"}
                                              << QStringList{"13:2.000"} << 12.0 << 2.0;
        QTest::newRow("output state not 0 or 1")
            << QStringList{"SetOutputState 2"} << QStringList{} << 12.0 << 1.0;
    }

    void setpointRequests()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, replies);
        QFETCH(double, setV);
        QFETCH(double, limitA);
        Rig rig;
        rig.open();
        for (const QString& step : steps)
            perform(rig.link, step);
        QStringList expected;
        for (const QString& reply : replies)
            expected << reply + QStringLiteral("\r\n");
        // Expected replies gain the CRLF every reply carries; the state checked is that of
        // whichever channel the supply has selected after the steps.
        QCOMPARE(rig.settle(), expected);
        const SimulatedSupply::ChannelState state =
            rig.supply().state(rig.supply().selectedChannel());
        QCOMPARE(state.setV, setV);
        QCOMPARE(state.limitA, limitA);
    }

    void silentPorts_data()
    {
        QTest::addColumn<short>("port");
        // Port 2 is in the table with nothing attached and port 7 is not in it; either way the
        // link reports open, has no simulated supply and answers nothing, even after a minute.
        QTest::newRow("COM2, nothing attached") << short(2);
        QTest::newRow("COM7, not in the table") << short(7);
    }

    void silentPorts()
    {
        QFETCH(short, port);
        Rig rig;
        rig.connect(port);
        QVERIFY(rig.link.isOpen());
        QVERIFY(!rig.link.simulatedSupply());
        rig.link.PollQuery2();
        rig.clock.advance(60000);
        QVERIFY(rig.receiver->replies.isEmpty());
    }

    // Calls before any open, and after CloseLink, send nothing: no replies, and channel 1 keeps
    // its 12 V default.
    void operationsWithoutAnOpenPortDoNothing()
    {
        Rig rig;
        rig.link.InitQuery1();
        rig.link.SetVoltage(3);
        QCOMPARE(rig.settle(), QStringList());
        QCOMPARE(rig.supply().state(1).setV, 12.0);

        rig.open();
        rig.link.CloseLink();
        rig.link.SetVoltage(3);
        QCOMPARE(rig.settle(), QStringList());
        QCOMPARE(rig.supply().state(1).setV, 12.0);
    }

    // While unplugged every reply is lost and no setpoint reaches the supply; once replugged, new
    // queries are answered again.
    void anUnpluggedSupplyAnswersNothing()
    {
        Rig rig;
        rig.open();
        rig.link.InitQuery1();
        rig.supply().setUnplugged(true); // loses the identity on its way
        rig.link.SetVoltage(3);
        rig.link.PollQuery1();
        rig.link.PollQuery2();
        QCOMPARE(rig.settle(), QStringList());
        QCOMPARE(rig.supply().state(1).setV, 12.0);

        rig.supply().setUnplugged(false);
        rig.link.InitQuery2();
        QCOMPARE(rig.settle(), QStringList({"43:1\r\n"}));
    }

    void closingLosesRepliesOnTheirWay()
    {
        Rig rig;
        rig.connect();
        rig.clock.advance(50); // 37 and 43 are in, 14, 13 and 39 still on the line
        // ResetLink drops the three replies still pending; the reopened link answers only the new
        // channel query.
        rig.link.ResetLink();
        rig.link.OpenLink();
        rig.link.InitQuery2();
        QCOMPARE(rig.settle(), QStringList({"37:Voltaris Simulator,VLT3303,SIM00001,1.00\r\n",
                                            "43:1\r\n", "43:1\r\n"}));
    }

    void resetDropsReceivedRepliesButCloseDeliversThem()
    {
        VirtualClock clock;
        PortTable ports;
        // Port 3 maps to ImmediateBackend, which answers inside InitQuery1 itself.
        ports.setPort(3, [](Clock&) { return std::make_unique<ImmediateBackend>(); });
        AmperoOcx link(clock, ports);
        Receiver receiver(link, clock);
        link.SetPortNumber(3);
        link.OpenLink();

        link.InitQuery1();
        // Even a reply produced inside the call is not delivered until the clock runs.
        QVERIFY(receiver.replies.isEmpty());
        // ResetLink discards the held reply, so advancing the clock delivers nothing.
        link.ResetLink();
        clock.advance(0);
        QVERIFY(receiver.replies.isEmpty());

        link.OpenLink();
        link.InitQuery1();
        // CloseLink, unlike ResetLink, still delivers the reply already received.
        link.CloseLink();
        clock.advance(0);
        QCOMPARE(receiver.texts(), QStringList({"37:Immediate,X1,0,0"}));
    }

    void theSupplyKeepsItsStateAcrossReconnects()
    {
        Rig rig;
        rig.open();
        rig.link.SelectChannel(QStringLiteral("2"));
        rig.link.SetVoltageText(QStringLiteral("7"));
        rig.settle();
        // connect resets and reopens the link, yet the supply still reports channel 2 at 7 V; the
        // replies to the earlier calls were cleared by settle.
        rig.connect();
        QCOMPARE(rig.settle(),
                 QStringList({"37:Voltaris Simulator,VLT3303,SIM00001,1.00\r\n", "43:2\r\n",
                              "14:7.000\r\n", "13:2.000\r\n", "39:1\r\n"}));
    }

    void mangledReplies_data()
    {
        QTest::addColumn<FaultySupply::Mangle>("mangle");
        QTest::addColumn<QString>("expected"); // empty: checked by shape only
        // Partial cuts the reply to "14:1" with no line end and NoColon drops the colon; Garbled
        // is checked by shape: as long as the clean reply, no colon, CRLF kept and printable ASCII
        // before it.
        QTest::newRow("partial") << FaultySupply::Mangle::Partial << QStringLiteral("14:1");
        QTest::newRow("no colon") << FaultySupply::Mangle::NoColon
                                  << QStringLiteral("1412.000\r\n");
        QTest::newRow("garbled") << FaultySupply::Mangle::Garbled << QString();
    }

    void mangledReplies()
    {
        QFETCH(FaultySupply::Mangle, mangle);
        QFETCH(QString, expected);
        Rig rig;
        rig.open();
        rig.supply().mangleNextReply(mangle);
        rig.link.InitQuery3();
        const QStringList replies = rig.settle();
        // Only the next reply is mangled, the voltage reply of InitQuery3; the current reply after
        // it comes through intact.
        QCOMPARE(replies.size(), 2);
        if (expected.isEmpty()) {
            QCOMPARE(replies[0].size(), QStringLiteral("14:12.000\r\n").size());
            QVERIFY(!replies[0].contains(QLatin1Char(':')));
            QVERIFY(replies[0].endsWith(QLatin1String("\r\n")));
            for (QChar c : replies[0].chopped(2))
                QVERIFY(c.unicode() >= ' ' && c.unicode() <= '~');
        } else {
            QCOMPARE(replies[0], expected);
        }
        QCOMPARE(replies[1], QStringLiteral("13:1.000\r\n"));
    }

    void theFrontPanelReportsItsChannel()
    {
        Rig rig;
        rig.open();
        // The supply reports channel 2 unasked; that "43:2" comes first, and the following queries
        // read channel 2's setpoints.
        rig.supply().reportChannel(2);
        rig.link.InitQuery3();
        QCOMPARE(rig.settle(), QStringList({"43:2\r\n", "14:5.000\r\n", "13:2.000\r\n"}));

        // A reported channel 4 is still delivered, but the supply's selection stays on channel 2.
        rig.supply().reportChannel(4);
        QCOMPARE(rig.settle(), QStringList({"43:4\r\n"}));
        QCOMPARE(rig.supply().selectedChannel(), 2);
    }

    void eachNotificationHasItsOwnText()
    {
        VirtualClock clock;
        PortTable ports;
        // With no port number set the link opens port 1, where a fresh PortTable has a supply.
        AmperoOcx link(clock, ports);
        int notifications = 0;
        QStringList fetched;
        QObject::connect(&link, &InstrumentLink::OnReceiveData, &link, [&] {
            // The first notification is left unfetched: the second must not bring back its text.
            if (++notifications > 1)
                fetched << link.GetReceivedText() << link.GetReceivedText();
        });
        QVERIFY(link.GetReceivedText().isEmpty());
        link.OpenLink();
        link.InitQuery1();
        link.InitQuery2();
        link.InitQuery4();
        clock.advance(1000);
        QCOMPARE(notifications, 3);
        // Three notifications: the unfetched identity, then "43:1" and "39:1", each followed by an
        // empty second fetch; the unfetched text is not carried over, and nothing is left to fetch
        // afterwards.
        QCOMPARE(fetched, QStringList({"43:1\r\n", "", "39:1\r\n", ""}));
        QVERIFY(link.GetReceivedText().isEmpty());
    }

    void thePortIsBusyWhileALinkHoldsIt()
    {
        VirtualClock clock;
        PortTable ports;
        QVERIFY(ports.portExists(1) && ports.portExists(2));
        // None of these is in the default table, and a port that does not exist is never reported
        // free.
        for (int n : {0, 3, 36, 37})
            QVERIFY2(!ports.portExists(n) && !ports.portIsFree(n), qPrintable(QString::number(n)));
        QVERIFY(ports.portIsFree(1));

        auto first = std::make_unique<AmperoOcx>(clock, ports);
        first->OpenLink();
        QVERIFY(first->isOpen());
        QVERIFY(!ports.portIsFree(1));
        QVERIFY(ports.portIsFree(2));

        AmperoOcx second(clock, ports);
        // Both links default to port 1, so the second cannot open while the first holds it.
        second.OpenLink();
        QVERIFY(!second.isOpen());

        // CloseLink, ResetLink and destroying the link each give port 1 back.
        first->CloseLink();
        QVERIFY(ports.portIsFree(1));
        first->OpenLink();
        first->ResetLink();
        QVERIFY(ports.portIsFree(1));
        first->OpenLink();
        first.reset();
        QVERIFY(ports.portIsFree(1));
        second.OpenLink();
        QVERIFY(second.isOpen());
    }

    void aTableWithOtherPorts()
    {
        VirtualClock clock;
        PortTable ports;
        // After clear() only port 5 exists; opening port 1 fails, so the identity query gets no
        // answer and only the channel query on port 5 replies.
        ports.clear();
        ports.setPort(5, PortTable::simulatedSupply());
        QVERIFY(!ports.portExists(1));
        QVERIFY(ports.portExists(5));
        AmperoOcx link(clock, ports);
        Receiver receiver(link, clock);

        link.SetPortNumber(1);
        link.OpenLink();
        link.InitQuery1();
        link.SetPortNumber(5);
        link.OpenLink();
        QVERIFY(!ports.portIsFree(5));
        link.InitQuery2();
        clock.advance(1000);
        QCOMPARE(receiver.texts(), QStringList({"43:1\r\n"}));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAmperoOcx)
#include "tst_amperoocx.moc"

// The connection sequence, polling, time-outs and the handling of each reply.
#include "mainformfixture.h"

#include "widgets/knob.h"
#include "widgets/ledrectangle.h"
#include "widgets/sevensegmentdisplay.h"
#include "widgets/switchtoggle.h"
#include "charts/liveplot.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Link calls of one connection attempt, in order: reset, port and baud rate, open, four initial
// queries, then the first poll query.
const QStringList connectionAttempt{"ResetLink()",  "SetPortNumber(1)", "SetBaudRate(0)",
                                    "OpenLink()",   "InitQuery1()",     "InitQuery2()",
                                    "InitQuery3()", "InitQuery4()",     "PollQuery1()"};

// True only when all six operator widgets are enabled. TeThemePageControl is left out because it
// stays enabled while there is no connection.
bool operatorControlsEnabled(const TFormmain& form)
{
    return form.TeThemePageControl1->isEnabled() && form.TeThemeGroupBoxCtrl->isEnabled() &&
           form.TeThemeGroupBoxFastKey->isEnabled() && form.TeThemeSpeedButton4->isEnabled() &&
           form.TeThemeSpeedButton5->isEnabled() && form.TeThemeSpeedButton8->isEnabled();
}

} // namespace

class TestPolling : public QObject
{
    Q_OBJECT
private slots:
    // Before the first tick the form only prepares the link and makes no attempt; the controls are
    // off, and status field 2 already shows text 133, the same text it shows once communication is
    // lost.
    void startsDisabledAndPreparesTheLink()
    {
        MainFormFixture f;
        TFormmain& form = f.start();
        QCOMPARE(f.link.callTexts(), QStringList{"PrepareLink(0)"});
        QVERIFY(!operatorControlsEnabled(form));
        QVERIFY(form.TeThemePageControl->isEnabled());
        QCOMPARE(f.status(0), f.text(25));
        QCOMPARE(f.status(2), f.text(133));
        QCOMPARE(form.windowTitle(), f.text(0));
        QVERIFY(f.errors.isEmpty());
    }

    // A tick is 500 ms, and an attempt is made on every eleventh tick: first at 500 ms, then every
    // 5500 ms. Each attempt toggles the Tx LED once.
    void connectionAttemptsEveryEleventhTick()
    {
        MainFormFixture f;
        TFormmain& form = f.start();
        f.link.clear();
        const bool txBefore = form.iLedRectangleTx->isActive();
        f.clock.advance(500);
        QCOMPARE(f.link.callTexts(), connectionAttempt);
        QVERIFY(!form.TeThemePageControl1->isEnabled());
        QCOMPARE(form.iLedRectangleTx->isActive(), !txBefore);
        f.clock.advance(20000);
        // After 20500 ms of virtual time there have been four resets: 500, 6000, 11500 and 17000.
        // The next would fall at 22500.
        QCOMPARE(f.link.timesOf("ResetLink()"), (QList<qint64>{500, 6000, 11500, 17000}));
        // With nobody answering, communication is reported lost and the controls stay off.
        QCOMPARE(f.status(2), f.text(133));
        QVERIFY(!operatorControlsEnabled(form));
    }

    // After the first tick, status field 3 shows the weekday, the date and the time of the
    // fixture's virtual clock, led by three blanks.
    void statusClockShowsTheDate()
    {
        MainFormFixture f;
        f.start();
        f.clock.advance(500);
        QCOMPARE(f.status(3), QString("   Monday, 01 05, 2026  09:00:00"));
    }

    // The identity reply 37 names the power type in its second comma-separated field.
    // PowerTypeName keeps the field's blanks as they arrive, but the lookup still finds VLT3303,
    // whose maxima set the knob limits, the precision and the plot ranges. The voltage plot spans
    // one volt above the largest channel maximum (30 gives 31); the current plot spans 3.5 for a 3
    // A maximum.
    void identityConnectsAndAppliesThePowerType()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected("37:Sim, VLT3303 ,SN1,1.0");
        QVERIFY(form.session().Connected);
        QVERIFY(form.session().ReadReady);
        QCOMPARE(form.PowerTypeName, QString(" VLT3303 "));
        QCOMPARE(f.status(0), f.text(25) + " VLT3303 " + f.text(134));
        QCOMPARE(f.status(2), f.text(132));
        QVERIFY(operatorControlsEnabled(form));
        QCOMPARE(form.MaxVoltage, (std::array<double, 3>{30, 30, 5}));
        QCOMPARE(form.MaxCurrent, (std::array<double, 3>{3, 3, 3}));
        QCOMPARE(form.DisplayPrecision, quint8(3));
        QCOMPARE(form.channels[2].knobVoltage->positionMax(), 5.0);
        QCOMPARE(form.channels[1].knobCurrent->positionMax(), 3.0);
        QCOMPARE(form.iPlotVoltage->yRange().size(), 31.0);
        QCOMPARE(form.iPlotCurrent->yRange().size(), 3.5);
        QCOMPARE(form.TeThemeLabelOutputOn->text(), f.text(142) + " 1  " + f.text(143));
        QCOMPARE(form.TeThemeLabelOutputOff->text(), f.text(142) + " 1  " + f.text(144));
    }

    // The table entry "VLT6003 " has its own trailing blank and still matches, so blanks and tabs
    // are trimmed on both sides. Letter case must agree. A name that appears twice takes the first
    // entry (10 V, not 20). The name must stand between two commas. BIG3 has its largest maximum
    // on channel 3.
    void powerTypeMatching_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<double>("ch1MaxVoltage");
        QTest::newRow("exact") << "37:a,VLT6003,b" << true << 60.0;
        QTest::newRow("blanks around") << "37:a,  VLT6003\t,b" << true << 60.0;
        QTest::newRow("letter case differs") << "37:a,vlt6003,b" << false << 31.0;
        QTest::newRow("first of duplicates") << "37:a,DUP,b" << true << 10.0;
        QTest::newRow("too few commas") << "37:VLT6003,b" << false << 31.0;
        QTest::newRow("largest maximum on channel 3") << "37:a,BIG3,b" << true << 10.0;
    }
    void powerTypeMatching()
    {
        QFETCH(QString, identity);
        QFETCH(bool, matches);
        QFETCH(double, ch1MaxVoltage);
        MainFormFixture f;
        // Each entry gives six numbers, the voltage and current maxima of channels 1, 2 and 3 in
        // turn. BIG3's 40 V on channel 3 therefore makes the voltage plot 41 V high, while channel
        // 1's knob stops at 10.
        f.setPowerTypes({powerType("VLT6003 ", {60, 3, 60, 3, 5, 3}),
                         powerType("DUP", {10, 1, 10, 1, 5, 1}),
                         powerType("DUP", {20, 2, 20, 2, 5, 2}),
                         powerType("BIG3", {10, 1, 10, 1, 40, 4})});
        TFormmain& form = f.startConnected(identity);
        QVERIFY(form.session().Connected);
        QCOMPARE(form.channels[0].knobVoltage->positionMax(), ch1MaxVoltage);
        // With no match, the status shows text 146, and the limits fall back to 31 V on channel 1,
        // 6 V on channel 3 and 3.1 A.
        if (!matches) {
            QCOMPARE(f.status(0), f.text(146));
            QCOMPARE(form.channels[2].knobVoltage->positionMax(), 6.0);
            QCOMPARE(form.channels[0].knobCurrent->positionMax(), 3.1);
        }
        if (identity.contains("BIG3"))
            QCOMPARE(form.iPlotVoltage->yRange().size(), 41.0);
    }

    // A tick sends the pair PollQuery1/PollQuery2 and clears ReadReady. Later ticks send nothing
    // until a current reply (66) sets ReadReady again; a voltage reply (65) does not. The tick
    // after release sends the next pair, which makes four calls.
    void onePollAtATime()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        f.clock.advance(500);
        QCOMPARE(f.link.callTexts(), (QStringList{"PollQuery1()", "PollQuery2()"}));
        QVERIFY(!form.session().ReadReady);
        f.clock.advance(2000);
        QCOMPARE(f.link.callTexts().size(), 2);
        f.reply("65:1,2,3");
        f.clock.advance(1000);
        QCOMPARE(f.link.callTexts().size(), 2);  // voltages alone do not answer a poll
        f.reply("66:0.1,0.2,0.3");
        QVERIFY(form.session().ReadReady);
        f.clock.advance(500);
        QCOMPARE(f.link.callTexts().size(), 4);
    }

    // A poll with no reply is reported as lost just under 5 s after it goes out, yet polling goes
    // on. The poll is freed after 10 s, and the next 500 ms tick sends again, so later polls are
    // spaced 10000 to 10500 ms apart. That gives at least six polls in 60 s. Connected stays true
    // throughout.
    void missingReplyReleasesThePollAfterTenSeconds()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        f.clock.advance(500);  // poll at 1000 ms
        f.clock.advance(4999);
        QCOMPARE(f.status(2), f.text(132));
        f.clock.advance(500);  // 5 s after the first tick without a reply
        QCOMPARE(f.status(2), f.text(133));
        QVERIFY(!operatorControlsEnabled(form));
        f.clock.advance(60000);
        const QList<qint64> polls = f.link.timesOf("PollQuery1()");
        QVERIFY(polls.size() >= 6);
        for (int i = 1; i < polls.size(); ++i) {
            const qint64 gap = polls[i] - polls[i - 1];
            QVERIFY2(gap >= 10000 && gap <= 10500, qPrintable(QString::number(gap)));
        }
        QCOMPARE(f.status(2), f.text(133));
        QVERIFY(form.session().Connected);
        // A late reply brings the controls back.
        f.reply("67:1,2,3\n0.1,0.2,0.3");
        QVERIFY(operatorControlsEnabled(form));
        QCOMPARE(f.status(2), f.text(132));
    }

    // The 67 reply carries voltages and currents on two lines split by a line feed, and a trailing
    // carriage return and line feed are accepted. Each channel's measured and summary readouts and
    // both plots take the values, one point per channel. The point's x is the virtual time in
    // seconds, 1.5 here.
    void readingsUpdateReadoutsAndPlots()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        f.clock.advance(1000);
        f.reply("67:12.001,5,1.5\n0.5,0.499,0.3\r\n");
        for (int c = 0; c < 3; ++c) {
            const double volts[3] = {12.001, 5, 1.5};
            const double amps[3] = {0.5, 0.499, 0.3};
            QCOMPARE(form.channels[c].measuredVoltage->value(), volts[c]);
            QCOMPARE(form.channels[c].summaryVoltage->value(), volts[c]);
            QCOMPARE(form.channels[c].measuredCurrent->value(), amps[c]);
            QCOMPARE(form.channels[c].summaryCurrent->value(), amps[c]);
            QCOMPARE(form.iPlotVoltage->pointCount(c), 1);
            QCOMPARE(form.iPlotCurrent->point(c, 0).y(), amps[c]);
        }
        QCOMPARE(form.iPlotVoltage->point(0, 0).x(), 1.5);
    }

    // Each row: the reply, then what the readouts and switch show afterwards.
    void malformedRepliesStopWhereTheyFail_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QList<double>>("voltages");
        QTest::addColumn<bool>("pollReleased");
        // Channels are filled left to right and parsing stops at the first field that fails, so
        // earlier values stay: "1.5,x,3" keeps 1.5. A reply with no colon or no numeric code sets
        // nothing. With a 67 reply, a short currents line still leaves the voltages applied, but a
        // missing line feed applies nothing.
        QTest::newRow("two numbers") << "65:1.5,2.5" << QList<double>{1.5, 0, 0} << false;
        QTest::newRow("bad second number") << "65:1.5,x,3" << QList<double>{1.5, 0, 0} << false;
        QTest::newRow("no colon") << "651,2,3" << QList<double>{0, 0, 0} << false;
        QTest::newRow("code not a number") << "6x:1,2,3" << QList<double>{0, 0, 0} << false;
        QTest::newRow("only blanks") << "65:   " << QList<double>{0, 0, 0} << false;
        QTest::newRow("nothing after colon") << "66:" << QList<double>{0, 0, 0} << false;
        QTest::newRow("readings cut short") << "67:1,2,3\n0.1,0.2" << QList<double>{1, 2, 3} << false;
        QTest::newRow("readings without line feed") << "67:1,2,3" << QList<double>{0, 0, 0} << false;
        QTest::newRow("decimal comma is not a separator") << "65:1,5,2,5,3,5"
                                                          << QList<double>{1, 5, 0} << false;
        QTest::newRow("unknown code") << "99:1,2,3" << QList<double>{0, 0, 0} << false;
        QTest::newRow("currents answer the poll") << "66:0.1,0.2,0.3" << QList<double>{0, 0, 0} << true;
    }
    // Every reply toggles the Rx LED and keeps status 2 at connected, even when it is malformed.
    // Only the well-formed current reply sets ReadReady and frees the poll.
    void malformedRepliesStopWhereTheyFail()
    {
        QFETCH(QString, reply);
        QFETCH(QList<double>, voltages);
        QFETCH(bool, pollReleased);
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        f.clock.advance(500);
        QVERIFY(!form.session().ReadReady);
        const bool rx = form.iLedRectangleRx->isActive();
        f.reply(reply);
        QCOMPARE(form.iLedRectangleRx->isActive(), !rx);
        QCOMPARE(f.status(2), f.text(132));
        for (int c = 0; c < 3; ++c)
            QCOMPARE(form.channels[c].measuredVoltage->value(), voltages[c]);
        QCOMPARE(form.session().ReadReady, pollReleased);
    }

    // The 39 reply sets the output switch from a number: 1 turns it on, and 0 and 2 turn it off.
    // Text that is not a number leaves the switch as it was. The reply sends nothing back to the
    // link.
    void outputStateReply_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("after");
        QTest::newRow("1 turns on") << false << "39:1" << true;
        QTest::newRow("0 turns off") << true << "39:0" << false;
        QTest::newRow("2 turns off") << true << "39:2" << false;
        QTest::newRow("text leaves it") << true << "39:on" << true;
    }
    void outputStateReply()
    {
        QFETCH(bool, before);
        QFETCH(QString, reply);
        QFETCH(bool, after);
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.iSwitchToggleRun->setOn(before);
        f.reply(reply);
        QCOMPARE(form.iSwitchToggleRun->isOn(), after);
        QVERIFY(f.link.callTexts().isEmpty());
    }

    // Reply 14 carries the voltage set-point and 13 the current set-point. Both move the knob and
    // preset display of the selected channel only, channel 1 here, and send nothing back.
    void setpointRepliesMoveTheSelectedChannelOnly()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        f.reply("14:12.5");
        f.reply("13:1.25");
        QCOMPARE(form.channels[0].presetVoltage->value(), 12.5);
        QCOMPARE(form.channels[0].knobVoltage->position(), 12.5);
        QCOMPARE(form.channels[0].presetCurrent->value(), 1.25);
        QCOMPARE(form.channels[0].knobCurrent->position(), 1.25);
        QCOMPARE(form.channels[1].knobVoltage->position(), 0.0);
        QVERIFY(f.link.callTexts().isEmpty());
    }

    // Only when the knob does not move does the display show the reply's raw 40.
    void setpointAboveTheKnobLimit()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        f.reply("14:40.0");  // knob moves from 0 to its maximum, and the display follows
        QCOMPARE(form.channels[0].knobVoltage->position(), 30.0);
        QCOMPARE(form.channels[0].presetVoltage->value(), 30.0);
        f.reply("14:40.0");  // the knob already stands at its maximum
        QCOMPARE(form.channels[0].presetVoltage->value(), 40.0);
        QVERIFY(f.link.callTexts().isEmpty());
    }

    // Reply 43 names a channel from 1 to 3. When it differs from the selected tab, the tab moves
    // to it and SelectChannel goes out once. Values of 0 and 4 change nothing. The scan group's
    // title is text 29 plus the index that ends up selected.
    void channelReply_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("switches to 2") << 0 << "43:2" << 1 << QStringList{"SelectChannel(2)"};
        QTest::newRow("already 2") << 1 << "43:2" << 1 << QStringList{};
        QTest::newRow("0 selects nothing") << 2 << "43:0" << 2 << QStringList{};
        QTest::newRow("4 selects nothing") << 0 << "43:4" << 0 << QStringList{};
    }
    void channelReply()
    {
        QFETCH(int, selected);
        QFETCH(QString, reply);
        QFETCH(int, expected);
        QFETCH(QStringList, sent);
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.TeThemePageControl1->setCurrentIndex(selected);
        form.RunPanelOpen = true;
        form.EnableControls(false);
        f.link.clear();
        f.reply(reply);
        QCOMPARE(form.selectedChannel(), expected);
        QCOMPARE(f.link.callTexts(), sent);
        // The channel reply enables the controls even while a run panel is open.
        QVERIFY(operatorControlsEnabled(form));
        QCOMPARE(form.TeThemeGroupBoxScan->title(), f.text(29 + expected));
    }

    // With the run panel open, an ordinary reading reply leaves the controls off, unlike the
    // channel reply above.
    void runPanelKeepsControlsDisabledOnOrdinaryReplies()
    {
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.RunPanelOpen = true;
        form.EnableControls(false);
        f.reply("66:0.1,0.2,0.3");
        QVERIFY(!operatorControlsEnabled(form));
    }
};

QTEST_MAIN(TestPolling)
#include "tst_polling.moc"

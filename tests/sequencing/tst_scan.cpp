/*
 * Tests the voltage scan: TScanVoltage::BuildScanPoints turning start, stop and step into points,
 * scanEntryChanged reading and bounding typed entries by tag, storeScanEntry, and ScanRun sweeping
 * the points on a virtual-clock timer. From the point cases, a span over step ratio is rounded
 * half to even to n, the points are start + i * step for i below n, and the stop is appended, with
 * the step's sign set from the direction. ScanRun::open builds the points from a ScanSetting into
 * a TScanVoltage and raises a delay below 1 s to 1 s. It refuses a zero step or too many points
 * without touching the existing points. The fixture logs each applyVoltage as "ms:V".
 */
#include "platform/clock.h"
#include "platform/decimal.h"
#include "platform/errors.h"
#include "sequencing/scanrun.h"
#include "sequencing/scanvoltage.h"
#include "model/steps.h"

#include <QTest>

using Doubles = QList<double>;

// Drives a ScanRun on virtual time and writes down each voltage it asks for, as "ms:V".
struct ScanFixture
{
    VirtualClock clock;
    Timer timer{clock};
    ScanRun run{timer};
    // The entered scan values; open may rewrite ScanDelay in it.
    ScanSetting setting;
    // Receives the built points; the fixture owns it so tests can check what open left there.
    TScanVoltage points;
    QStringList sent;

    // Fills ScanSetting in the order start, stop, step, delay in seconds.
    ScanFixture(double start, double stop, double step, double delaySeconds)
        : setting{start, stop, step, delaySeconds}
    {
        QObject::connect(&run, &ScanRun::applyVoltage, [this](double volts) {
            sent << QStringLiteral("%1:%2").arg(clock.elapsedMs()).arg(volts);
        });
    }
};

class TestScan : public QObject
{
    Q_OBJECT
private slots:
    // objectStep is the step left in the object after building, negative when the scan goes down.
    void buildScanPoints_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<double>("step");
        QTest::addColumn<Doubles>("points");
        QTest::addColumn<double>("objectStep");

        // 10 / 3 rounds to 3, giving 0, 3, 6, then the stop 10 with a shorter last gap.
        QTest::newRow("0..10 step 3") << 0.0 << 10.0 << 3.0 << Doubles{0, 3, 6, 10} << 3.0;
        QTest::newRow("10..0 step 3 turns the step")
            << 10.0 << 0.0 << 3.0 << Doubles{10, 7, 4, 0} << -3.0;
        // 10 / 4 is 2.5, rounded to 2, so after 0 and 4 the stop 10 follows a gap of 6.
        QTest::newRow("0..10 step 4: 2.5 rounds to 2")
            << 0.0 << 10.0 << 4.0 << Doubles{0, 4, 10} << 4.0;
        QTest::newRow("0..14 step 4: 3.5 rounds to 4")
            << 0.0 << 14.0 << 4.0 << Doubles{0, 4, 8, 12, 14} << 4.0;
        // -10 / 4 is -2.5, rounded to -2, so two points down from 10, then 0.
        QTest::newRow("10..0 step 4: -2.5 rounds to -2")
            << 10.0 << 0.0 << 4.0 << Doubles{10, 6, 0} << -4.0;
        // 0.2 / 1 rounds to 0, so no point from start is kept and only the stop remains.
        QTest::newRow("5..5.2 step 1 is the stop alone")
            << 5.0 << 5.2 << 1.0 << Doubles{5.2} << 1.0;
        QTest::newRow("start equal to stop") << 7.5 << 7.5 << 0.5 << Doubles{7.5} << 0.5;
        // Each point from start, not a running sum: the sum would give 0.7999999999999999 and
        // 0.8999999999999999 for points 8 and 9.
        QTest::newRow("0..1.05 step 0.1, no running sum")
            << 0.0 << 1.05 << 0.1
            << Doubles{0, 0.1, 0.2, 0 + 3 * 0.1, 0.4, 0.5, 0 + 6 * 0.1, 0 + 7 * 0.1, 0.8, 0.9, 1.05}
            << 0.1;
    }

    void buildScanPoints()
    {
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(double, step);
        QFETCH(Doubles, points);
        QFETCH(double, objectStep);

        TScanVoltage scan;
        scan.start = start;
        scan.stop = stop;
        scan.step = step;
        QCOMPARE(scan.BuildScanPoints(), points.size());
        QCOMPARE(scan.PointCount, points.size());
        QCOMPARE(scan.Points.size(), points.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            // Exact comparison, printed with 17 digits so a one-unit difference in the last place
            // shows.
            if (scan.Points[i] != points[i])
                QFAIL(qPrintable(QStringLiteral("point %1 is %2, not %3")
                                     .arg(i)
                                     .arg(scan.Points[i], 0, 'g', 17)
                                     .arg(points[i], 0, 'g', 17)));
        }
        QCOMPARE(scan.step, objectStep);
    }

    void aStepWithoutCountablePointsIsRefused()
    {
        TScanVoltage scan;
        scan.Points = {1, 2};
        scan.PointCount = 2;
        scan.start = 0;
        scan.stop = 10;
        scan.step = 0;
        // A zero step throws and leaves the earlier points and count as they were.
        QVERIFY_THROWS_EXCEPTION(VoltarisError, scan.BuildScanPoints());
        QCOMPARE(scan.Points, (Doubles{1, 2}));
        QCOMPARE(scan.PointCount, 2);
    }

    void entryChange_data()
    {
        // Tag selects the field, as storeScanEntry shows: 0 start, 1 stop, 2 step, 3 delay;
        // replacement is the text the entry must then show, empty for none.
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("maxVoltage");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<double>("stored");

        QTest::newRow("empty text") << 0 << "" << 32.0 << true << "" << 0.0;
        // A value above maxVoltage is stored as the maximum and the entry text replaced with it.
        QTest::newRow("above the maximum") << 0 << "50" << 32.0 << false << "32" << 32.0;
        QTest::newRow("fractional maximum") << 1 << "33" << 31.5 << false << "31.5" << 31.5;
        QTest::newRow("at the maximum") << 2 << "32" << 32.0 << false << "" << 32.0;
        // Digits past the sixth fraction digit are dropped, so the value equals 32 and needs no
        // replacement.
        QTest::newRow("only six fraction digits count")
            << 0 << "32.0000001" << 32.0 << false << "" << 32.0;
        QTest::newRow("comma separator") << 1 << "12,5" << 32.0 << false << "" << 12.5;
        QTest::newRow("no sign") << 0 << "-1.5" << 32.0 << false << "" << 0.15;
        QTest::newRow("no digit stores 0") << 2 << "." << 32.0 << false << "" << 0.0;
        QTest::newRow("blank stores 0") << 0 << " " << 32.0 << false << "" << 0.0;
        // A maximum of 0 bounds every voltage entry to 0.
        QTest::newRow("no power type yet bounds to 0") << 0 << "5" << 0.0 << false << "0" << 0.0;
        // Tag 3 is the delay, which maxVoltage does not bound.
        QTest::newRow("the delay is not bounded") << 3 << "50" << 32.0 << false << "" << 50.0;
        QTest::newRow("unknown tag") << 4 << "5" << 32.0 << true << "" << 0.0;
    }

    void entryChange()
    {
        QFETCH(int, tag);
        QFETCH(QString, text);
        QFETCH(double, maxVoltage);
        QFETCH(bool, ignore);
        QFETCH(QString, replacement);
        QFETCH(double, stored);

        const ScanEntryResult result = scanEntryChanged(tag, text, maxVoltage);
        QCOMPARE(result.ignore, ignore);
        QCOMPARE(result.replacementText, replacement);
        if (!ignore)
            QCOMPARE(result.storedValue, stored);
    }

    void entryWithAnOversizedWholePartQuotesIt()
    {
        try {
            // A whole part too large to read throws, and the message quotes the typed text.
            scanEntryChanged(0, "99999999999", 32);
            QFAIL("no error");
        } catch (const VoltarisError& error) {
            QVERIFY(error.message().contains("99999999999"));
        }
    }

    void storeScanEntryPicksTheFieldByTag()
    {
        ScanSetting setting;
        for (int tag = 0; tag <= 4; ++tag)
            storeScanEntry(setting, tag, 10 + tag);
        QCOMPARE(setting.ScanStart, 10.0);
        QCOMPARE(setting.ScanStop, 11.0);
        QCOMPARE(setting.ScanStep, 12.0);
        QCOMPARE(setting.ScanDelay, 13.0);
    }

    void aZeroStepDoesNotOpen()
    {
        ScanFixture f(0, 10, 0, 0.3);
        f.points.Points = {4};
        f.points.PointCount = 1;
        // A zero step refuses to open before the delay is raised, and the points stay as they
        // were.
        QVERIFY(!f.run.open(f.setting, f.points));
        QVERIFY(!f.run.view().panelShown);
        QCOMPARE(f.setting.ScanDelay, 0.3);
        QCOMPARE(f.points.Points, Doubles{4});
    }

    void openingBuildsThePointsAndRaisesAShortDelay_data()
    {
        QTest::addColumn<double>("delay");
        QTest::addColumn<double>("storedDelay");
        QTest::addColumn<qint64>("holdMs");
        // Delays below 1 s are raised to 1 s and written back into the setting.
        QTest::newRow("0.3 s becomes 1 s") << 0.3 << 1.0 << qint64(1000);
        QTest::newRow("0 becomes 1 s") << 0.0 << 1.0 << qint64(1000);
        QTest::newRow("2.5 s stays") << 2.5 << 2.5 << qint64(2500);
    }

    void openingBuildsThePointsAndRaisesAShortDelay()
    {
        QFETCH(double, delay);
        QFETCH(double, storedDelay);
        QFETCH(qint64, holdMs);

        // Scanning 10 down to 0 by 3 gives 10, 7, 4, 0, and the points object keeps the step as
        // -3.
        ScanFixture f(10, 0, 3, delay);
        QVERIFY(f.run.open(f.setting, f.points));
        QCOMPARE(f.setting.ScanDelay, storedDelay);
        QCOMPARE(f.setting.ScanStep, 3.0); // the entered step stays a magnitude
        QCOMPARE(f.points.step, -3.0);
        QCOMPARE(f.points.Points, (Doubles{10, 7, 4, 0}));
        QCOMPARE(f.run.view().allSteps, 4);
        QCOMPARE(f.run.view().currentStep, 1);
        QVERIFY(f.run.view().panelShown);

        f.run.run();
        QVERIFY(!f.run.view().runVisible);
        QVERIFY(!f.run.view().stepVisible);
        // Four points go out one hold apart, e.g. at 0, 1000, 2000 and 3000 for a 1 s hold.
        f.clock.advance(holdMs * 10);
        const QStringList expected{QStringLiteral("0:10"), QStringLiteral("%1:7").arg(holdMs),
                                   QStringLiteral("%1:4").arg(2 * holdMs),
                                   QStringLiteral("%1:0").arg(3 * holdMs)};
        QCOMPARE(f.sent, expected);
        QVERIFY(f.run.view().finishedShown);
        QVERIFY(f.run.view().runVisible);
        QVERIFY(f.run.view().stepVisible);
        // After the finish nothing of the sweep is counted as sent and the timer is off.
        QCOMPARE(f.run.sentInSweep(), 0);
        QVERIFY(!f.timer.isEnabled());
    }

    void theFinishComesOneDelayAfterTheLastPoint()
    {
        ScanFixture f(0, 10, 3, 1);
        QVERIFY(f.run.open(f.setting, f.points));
        f.run.run();
        // The last point goes out at 3000; the finish comes one delay later at 4000, not at 3999.
        f.clock.advance(3999);
        QVERIFY(!f.run.view().finishedShown);
        QCOMPARE(f.run.view().currentStep, 4);
        f.clock.advance(1);
        QVERIFY(f.run.view().finishedShown);
    }

    void stepAfterTheLastPointStartsAgain()
    {
        ScanFixture f(0, 10, 3, 1);
        QVERIFY(f.run.open(f.setting, f.points));
        f.run.run();
        f.clock.advance(4000);
        QVERIFY(f.run.view().finishedShown);
        f.sent.clear();
        // The finish reset the position, so four presses send all points without wrapping; the
        // fifth wraps to 0 and hides the notice.
        for (int i = 0; i < 4; ++i)
            f.run.step();
        QCOMPARE(f.sent, (QStringList{"4000:0", "4000:3", "4000:6", "4000:10"}));
        QVERIFY(f.run.view().finishedShown); // the finish reset the count, so no wrap yet
        f.run.step();
        QCOMPARE(f.sent.last(), QStringLiteral("4000:0"));
        QVERIFY(!f.run.view().finishedShown);
        QCOMPARE(f.run.view().currentStep, 1);
        f.clock.advance(10000);
        QCOMPARE(f.sent.size(), 5);
    }

    void stopMidSweepSendsNothingMore()
    {
        ScanFixture f(0, 10, 3, 1);
        QVERIFY(f.run.open(f.setting, f.points));
        f.run.run();
        QVERIFY(f.run.view().runDown);
        f.clock.advance(1500);
        // Stopped at 1500 after two points, so 6 and 10 are never sent.
        f.run.stop();
        QVERIFY(!f.run.view().panelShown);
        QVERIFY(!f.run.view().runDown);
        QVERIFY(f.run.view().runVisible);
        QVERIFY(f.run.view().stepVisible);
        f.clock.advance(10000);
        QCOMPARE(f.sent, (QStringList{"0:0", "1000:3"}));

        // Reopening builds the points again from the settings of that moment.
        f.setting.ScanStop = 4;
        QVERIFY(f.run.open(f.setting, f.points));
        // With stop 4, 4 / 3 rounds to 1, giving 0 and the stop 4; the press lands at 1500 + 10000
        // = 11500.
        QCOMPARE(f.run.view().allSteps, 2);
        QCOMPARE(f.run.view().currentStep, 1);
        f.run.step();
        QCOMPARE(f.sent.last(), QStringLiteral("11500:0"));
    }

    // A typed start of 0 V and a step of 1 µV ask for 30 million points: refused with the
    // values, opening nothing and leaving the channel's points alone.
    void tooManyPointsKeepThePanelClosed()
    {
        ScanFixture f(0, 30, 0.000001, 1);
        f.points.Points = {4};
        f.points.PointCount = 1;
        QStringList failures;
        QObject::connect(&f.run, &ScanRun::failed, [&](const QString& m) { failures << m; });
        // 30 / 0.000001 gives 30000000 points plus the stop, which open refuses, leaving the panel
        // closed and the points alone.
        QVERIFY(!f.run.open(f.setting, f.points));
        QVERIFY(!f.run.view().panelShown);
        QCOMPARE(f.points.Points, Doubles{4});
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains("from 0 V to 30 V in steps of 1E-6 V has 30000001 points"),
                 qPrintable(failures[0]));

        f.setting.ScanStep = 0.0001;  // 300001 points: a long scan, but one that can run
        QVERIFY(f.run.open(f.setting, f.points));
        QCOMPARE(f.run.view().allSteps, 300001);
    }

    void aDelayNoTimerCanHoldKeepsTheSweepFromStarting()
    {
        ScanFixture f(0, 10, 3, 3000000);
        f.run.setSourceName("the voltage scan of channel 1");
        QStringList failures;
        QObject::connect(&f.run, &ScanRun::failed, [&](const QString& m) { failures << m; });
        // open accepts the delay; run refuses it, sends nothing, and names the value and point 1.
        QVERIFY(f.run.open(f.setting, f.points));
        f.run.run();
        QVERIFY(f.sent.isEmpty());
        QVERIFY(!f.timer.isEnabled());
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains("The delay 3000000 s of point 1 of the voltage scan of "
                                      "channel 1"),
                 qPrintable(failures[0]));
        QVERIFY(f.run.view().runVisible);
        QVERIFY(!f.run.view().runDown);
    }

    // The entry's text for a value, read back by the entry handler, gives that value again.
    void entryTextRoundTrip_data()
    {
        QTest::addColumn<double>("value");
        // Values spread from 1e-6 to 1e6, including one with six fraction digits.
        for (const double v : {0.000001, 0.00005, 0.0001, 0.001, 0.1, 1.0, 12.5, 999.999999,
                               123456.789, 1000000.0})
            QTest::newRow(qPrintable(QString::number(v, 'g', 10))) << v;
    }

    void entryTextRoundTrip()
    {
        QFETCH(double, value);
        // Fed back as a start entry with a 2e6 bound so no value is clamped; empty replacement
        // text means the entry was accepted as typed.
        const ScanEntryResult result = scanEntryChanged(0, formatEditNumber(value), 2e6);
        QVERIFY(result.replacementText.isEmpty());
        QCOMPARE(result.storedValue, value);
    }
};

QTEST_MAIN(TestScan)
#include "tst_scan.moc"

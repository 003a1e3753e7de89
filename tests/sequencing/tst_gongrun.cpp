/*
 * Tests GoNgRun, which sends the voltage of each GO/NG step on a virtual-clock timer, checks a
 * measured current against the Min and Max of the step last sent, and shows the result through
 * view(). The fixture logs every applySetting, stepJudged and timedRunCompleted signal with its
 * virtual time, so a test can compare one ordered event list. open clears Real and Pass and must
 * succeed on a non-empty list before run or step send anything. A timed run reports completion
 * once, with the timer already off, before the finished notice appears. Judging after a stop
 * changes nothing.
 */
#include "platform/clock.h"
#include "platform/errors.h"
#include "sequencing/gongrun.h"

#include <QTest>

// Needed so GoNgVerdict can be used as a QTest data column in
// theEndOfARunShowsTheWholeRunsVerdict_data.
Q_DECLARE_METATYPE(GoNgVerdict)

// Drives a GoNgRun on virtual time and writes down what it asks for: "ms:V" for each voltage
// sent, "ms:judged N" for each judged list index, "ms:completed" for each completed timed run.
struct GoNgFixture
{
    // Tests move time with clock.advance, so timer-driven sends land on exact virtual
    // milliseconds, as the event strings show.
    VirtualClock clock;
    Timer timer{clock};
    // Members are built in declaration order, so clock exists before timer and timer before run,
    // each taking the one before it.
    GoNgRun run{timer};
    // The run gets a pointer to this list and writes Real and Pass into it, so the fixture keeps
    // it alive for the whole test.
    QList<GoNgStep> steps;
    QStringList events;
    // Optional hook called from inside the completion handler, used to see the state at that
    // moment or to throw into the run.
    std::function<void()> onCompleted;

    explicit GoNgFixture(const QList<GoNgStep>& list) : steps(list)
    {
        // A voltage sent at 1000 ms with value 2 is logged as "1000:2".
        QObject::connect(&run, &GoNgRun::applySetting, [this](double volts) {
            events << QStringLiteral("%1:%2").arg(clock.elapsedMs()).arg(volts);
        });
        QObject::connect(&run, &GoNgRun::stepJudged, [this](int index) {
            events << QStringLiteral("%1:judged %2").arg(clock.elapsedMs()).arg(index);
        });
        QObject::connect(&run, &GoNgRun::timedRunCompleted, [this] {
            events << QStringLiteral("%1:completed").arg(clock.elapsedMs());
            // Runs inside the signal handler, so it sees the run before the finished notice is
            // shown, and a throw from it reaches the run (see aFailedRecordingLeavesOnlyStop).
            if (onCompleted)
                onCompleted();
        });
    }

    // Pass flags as strings, so a test compares them with a list such as {"1", "0", "1"}.
    QStringList passes() const
    {
        QStringList out;
        for (const GoNgStep& s : steps)
            out << QString::number(s.Pass);
        return out;
    }
};

// Delay is in seconds, so a delay of 1 gives 1000 ms between timed sends.
static GoNgStep gongStep(double volts, double minAmps, double maxAmps, double delaySeconds)
{
    GoNgStep s;
    s.Setting = volts;
    s.Min = minAmps;
    s.Max = maxAmps;
    s.Delay = delaySeconds;
    return s;
}

static QList<GoNgStep> threeSteps()
{
    // Steps of 1, 2 and 3 V sharing the band 0.5 to 1.0 A and a 1 s delay.
    return {gongStep(1, 0.5, 1.0, 1), gongStep(2, 0.5, 1.0, 1), gongStep(3, 0.5, 1.0, 1)};
}

class TestGoNgRun : public QObject
{
    Q_OBJECT
private slots:
    // Both limits count as passing; a current must satisfy Min <= I <= Max.
    void judgementAtTheLimits_data()
    {
        QTest::addColumn<double>("minAmps");
        QTest::addColumn<double>("maxAmps");
        QTest::addColumn<double>("measured");
        QTest::addColumn<bool>("pass");

        QTest::newRow("at Min") << 0.5 << 1.0 << 0.5 << true;
        QTest::newRow("at Max") << 0.5 << 1.0 << 1.0 << true;
        QTest::newRow("inside") << 0.5 << 1.0 << 0.75 << true;
        QTest::newRow("just above Max") << 0.5 << 1.0 << 1.0001 << false;
        QTest::newRow("just below Min") << 0.5 << 1.0 << 0.4999 << false;
        // With Min 1.0 above Max 0.5 no current is both >= 1.0 and <= 0.5, so every value fails,
        // even 0.75.
        QTest::newRow("Min above Max inside") << 1.0 << 0.5 << 0.75 << false;
        QTest::newRow("Min above Max at Min") << 1.0 << 0.5 << 1.0 << false;
        QTest::newRow("zero limits, zero current") << 0.0 << 0.0 << 0.0 << true;
    }

    void judgementAtTheLimits()
    {
        QFETCH(double, minAmps);
        QFETCH(double, maxAmps);
        QFETCH(double, measured);
        QFETCH(bool, pass);

        // Nothing has been sent yet, so the judgement lands on step 1, index 0, and moves the grid
        // row to 1.
        GoNgFixture f({gongStep(5, minAmps, maxAmps, 1)});
        QVERIFY(f.run.open(&f.steps));
        f.run.judge(measured);
        QCOMPARE(f.steps[0].Real, measured);
        QCOMPARE(f.steps[0].Pass, quint8(pass ? 1 : 0));
        QCOMPARE(f.run.view().verdict, pass ? GoNgVerdict::Pass : GoNgVerdict::Fail);
        QCOMPARE(f.run.view().gridRow, 1);
        QCOMPARE(f.events, QStringList{"0:judged 0"});
    }

    // open resets Real and Pass of every step, leaves the settings, and starts the view at step 1
    // with a Fail verdict.
    void openingClearsTheResults()
    {
        QList<GoNgStep> list = threeSteps();
        for (GoNgStep& s : list) {
            s.Real = 0.7;
            s.Pass = 1;
        }
        GoNgFixture f(list);
        QVERIFY(f.run.open(&f.steps));
        for (const GoNgStep& s : f.steps) {
            QCOMPARE(s.Real, 0.0);
            QCOMPARE(s.Pass, quint8(0));
        }
        QCOMPARE(f.steps[1].Setting, 2.0); // only the results are cleared
        QCOMPARE(f.run.view().verdict, GoNgVerdict::Fail);
        QCOMPARE(f.run.view().allSteps, 3);
        QCOMPARE(f.run.view().currentStep, 1);
        QVERIFY(!f.run.view().finishedShown);
        QVERIFY(f.events.isEmpty());

        // A run opened on an empty list refuses and keeps its panel hidden.
        QList<GoNgStep> empty;
        GoNgRun other(f.timer);
        QVERIFY(!other.open(&empty));
        QVERIFY(!other.view().panelShown);
    }

    void aTimedRunCompletesOnceBeforeTheFinishedState()
    {
        GoNgFixture f(threeSteps());
        QStringList passesAtCompletion;
        bool timerWasOff = false;
        bool finishedWasHidden = false;
        // Captured at completion: all three Pass flags already stored, timer already off, finished
        // notice and Run still hidden.
        f.onCompleted = [&] {
            passesAtCompletion = f.passes();
            timerWasOff = !f.timer.isEnabled();
            finishedWasHidden = !f.run.view().finishedShown && !f.run.view().runVisible;
        };
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        QVERIFY(!f.run.view().runVisible);
        QVERIFY(!f.run.view().stepVisible);
        // Step 1 goes out at 0 and is judged at 500; steps 2 and 3 follow 1000 ms apart and are
        // judged 500 ms later; completion comes at 3000, one delay after the last send, and the
        // long advance adds nothing.
        f.clock.advance(500);
        f.run.judge(0.7);
        f.clock.advance(1000);
        f.run.judge(0.2);
        f.clock.advance(1000);
        f.run.judge(0.9);
        f.clock.advance(10000);

        QCOMPARE(f.events, (QStringList{"0:1", "500:judged 0", "1000:2", "1500:judged 1", "2000:3",
                                        "2500:judged 2", "3000:completed"}));
        // 0.2 is below Min 0.5, so only step 2 fails.
        QCOMPARE(passesAtCompletion, (QStringList{"1", "0", "1"}));
        QVERIFY(timerWasOff);
        QVERIFY(finishedWasHidden);
        QVERIFY(f.run.view().finishedShown);
        QVERIFY(f.run.view().runVisible);
        QVERIFY(f.run.view().stepVisible);
        QCOMPARE(f.run.sentInPass(), 3);
        QCOMPARE(f.run.view().gridRow, 3);

        // After the run, judging goes on for step N and changes the list only.
        f.run.judge(0.1);
        // 0.1 fails step 3; the event time 12500 is 500 + 1000 + 1000 + 10000.
        QCOMPARE(f.steps[2].Pass, quint8(0));
        QCOMPARE(f.events.last(), QStringLiteral("12500:judged 2"));
        // The later judgement never triggers a second completion.
        QCOMPARE(f.events.filter("completed").size(), 1);
    }

    void judgingFollowsTheStepLastSent()
    {
        GoNgFixture f(threeSteps());
        QVERIFY(f.run.open(&f.steps));
        f.run.judge(0.6); // before anything is sent: step 1
        // Two presses send steps 1 and 2, so the judgement of 2.0 A, above Max, lands on step 2.
        f.run.step();
        f.run.step();
        f.run.judge(2.0); // step 2 fails
        QCOMPARE(f.steps[0].Real, 0.6);
        QCOMPARE(f.steps[1].Real, 2.0);
        QCOMPARE(f.passes(), (QStringList{"1", "0", "0"}));
        QCOMPARE(f.run.view().verdict, GoNgVerdict::Fail);
        // Judging index 1 puts the grid on row 2.
        QCOMPARE(f.run.view().gridRow, 2);

        // "Run" again keeps earlier results until each step is judged anew.
        f.run.run();
        QCOMPARE(f.passes(), (QStringList{"1", "0", "0"}));
        // 0.8 passes step 1, whose flag was already 1, so the flags stay while Real takes the new
        // value.
        f.run.judge(0.8);
        QCOMPARE(f.passes(), (QStringList{"1", "0", "0"}));
        QCOMPARE(f.steps[0].Real, 0.8);
    }

    void stepAndStopStoreNothing()
    {
        GoNgFixture f(threeSteps());
        QVERIFY(f.run.open(&f.steps));
        // Four presses send 1, 2, 3 and wrap to 1, all at time 0; Step starts no timer, so
        // advancing sends nothing more.
        for (int i = 0; i < 4; ++i)
            f.run.step();
        f.clock.advance(10000);
        QCOMPARE(f.events, (QStringList{"0:1", "0:2", "0:3", "0:1"}));
        QCOMPARE(f.run.view().currentStep, 1);
        QCOMPARE(f.run.view().gridRow, 0); // "Step" does not move the grid row

        f.events.clear();
        // Run starts at 10000, step 2 goes out at 11000, and the stop at 11500 keeps step 3 from
        // ever being sent.
        f.run.run();
        f.clock.advance(1500);
        f.run.stop();
        f.clock.advance(10000);
        QCOMPARE(f.events, (QStringList{"10000:1", "11000:2"}));
        // Stop closes the panel, shows Run again and turns the timer off.
        QVERIFY(!f.run.view().panelShown);
        QVERIFY(f.run.view().runVisible);
        QVERIFY(!f.timer.isEnabled());
        f.run.judge(0.7); // a closed panel judges nothing
        QCOMPARE(f.events.size(), 2);
    }

    void stepAfterARunSendsStepOneAndHidesTheNotice()
    {
        GoNgFixture f(threeSteps());
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        f.clock.advance(3000);
        QVERIFY(f.run.view().finishedShown);
        f.events.clear();
        // After a finished run, Step sends step 1 and hides the finished notice.
        f.run.step();
        QCOMPARE(f.events, QStringList{"3000:1"});
        QVERIFY(!f.run.view().finishedShown);
        QCOMPARE(f.run.view().currentStep, 1);
    }

    void aFailedRecordingLeavesOnlyStop()
    {
        GoNgFixture f(threeSteps());
        QStringList failures;
        QObject::connect(&f.run, &GoNgRun::failed,
                         [&](const QString& message) { failures << message; });
        // Throwing from the completion handler models a recorder that cannot store the run; the
        // run reports the message through failed, and the advance below does not throw.
        f.onCompleted = [] { throw VoltarisError("Table GoNGRecorder is busy"); };
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        f.clock.advance(10000);
        QCOMPARE(failures, QStringList{"Table GoNGRecorder is busy"});
        // Completion is still emitted once; the timer stays off and Run stays hidden, leaving only
        // Stop.
        QCOMPARE(f.events.filter("completed").size(), 1);
        QVERIFY(!f.timer.isEnabled());
        QVERIFY(!f.run.view().finishedShown);
        QVERIFY(!f.run.view().runVisible);
        // Every step passed, but the run was not stored: the label must not say "Pass", not
        // even after later judgements.
        QVERIFY(f.run.view().recordingFailed);
        QCOMPARE(f.run.view().verdict, GoNgVerdict::Fail);
        f.run.judge(0.75);
        QCOMPARE(f.run.view().verdict, GoNgVerdict::Fail);
        // Stop brings the Run button back after the failed recording.
        f.run.stop();
        QVERIFY(f.run.view().runVisible);
    }

    void theEndOfARunShowsTheWholeRunsVerdict_data()
    {
        QTest::addColumn<QList<double>>("currents"); // judged during steps 1, 2, 3
        QTest::addColumn<GoNgVerdict>("verdict");
        QTest::newRow("all pass") << QList<double>{0.75, 0.75, 0.75} << GoNgVerdict::Pass;
        // A failure on the first step must outweigh later passes.
        QTest::newRow("first fails, last passes")
            << QList<double>{2.0, 0.75, 0.75} << GoNgVerdict::Fail;
        QTest::newRow("middle fails") << QList<double>{0.75, 0.1, 0.75} << GoNgVerdict::Fail;
    }

    // The last judgement passing must not turn a failed run into a green "Pass".
    void theEndOfARunShowsTheWholeRunsVerdict()
    {
        QFETCH(QList<double>, currents);
        QFETCH(GoNgVerdict, verdict);
        GoNgFixture f(threeSteps());
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        // Each current is judged 500 ms into its 1 s step, so it lands on the step just sent, and
        // the view shows that single judgement's verdict.
        for (const double amps : currents) {
            f.clock.advance(500);
            f.run.judge(amps);
            QCOMPARE(f.run.view().verdict, amps <= 1.0 && amps >= 0.5 ? GoNgVerdict::Pass
                                                                      : GoNgVerdict::Fail);
            f.clock.advance(500);
        }
        // Three 1000 ms cycles bring the clock to 3000, the completion time, so the notice is up
        // and the verdict covers the whole run.
        QVERIFY(f.run.view().finishedShown);
        QCOMPARE(f.run.view().verdict, verdict);
        // Until the next judgement, which shows that judgement again.
        f.run.judge(0.75);
        QCOMPARE(f.run.view().verdict, GoNgVerdict::Pass);
    }

    void aDelayNoTimerCanHoldKeepsTheRunFromStarting()
    {
        // Step 2 has a zero delay, which no timer can hold, so the whole run is refused before
        // step 1 is sent.
        GoNgFixture f({gongStep(1, 0, 1, 1), gongStep(2, 0, 1, 0)});
        QStringList failures;
        QObject::connect(&f.run, &GoNgRun::failed,
                         [&](const QString& message) { failures << message; });
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        // Nothing is sent, one message names the value and the step counted from 1, and Run stays
        // visible.
        f.clock.advance(3000);
        QVERIFY(f.events.isEmpty());
        QVERIFY(!f.timer.isEnabled());
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains("The delay 0 s of step 2 of the GO/NG list"),
                 qPrintable(failures[0]));
        QVERIFY(f.run.view().runVisible);
    }
};

QTEST_MAIN(TestGoNgRun)
#include "tst_gongrun.moc"

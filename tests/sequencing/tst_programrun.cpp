/*
 * Tests ProgramRun, which sends voltage and current steps of a program list on a virtual-clock
 * timer and repeats whole passes according to a run-times mode. The fixture supplies that mode and
 * the custom count through callbacks reading its own fields, so a test can change them while a run
 * is going and see when the run reads them. It logs each applyStep as "ms:V/A" and notes the first
 * virtual time viewChanged shows the finished notice. Tests cover timed passes, manual stepping
 * that wraps past the end, stop and reopen, empty lists, refused delays reported through failed,
 * and a list that shrinks during a run.
 */
#include "platform/clock.h"
#include "platform/errors.h"
#include "sequencing/programrun.h"

#include <QTest>

#include <limits>

// Needed so ProgramStep can sit in the QList<ProgramStep> data column of timedRun_data.
Q_DECLARE_METATYPE(ProgramStep)

// Drives a ProgramRun on virtual time and writes down what it asks to send, as "ms:V/A".
struct ProgramFixture
{
    VirtualClock clock;
    Timer timer{clock};
    ProgramRun run{timer};
    QList<ProgramStep> steps;
    // Default choice is a single pass; count matters only under RunTimesCustom.
    int mode = RunTimesOnce;
    int count = 2;
    QStringList sent;
    // Stays -1 until the finished notice is first seen; later view changes do not overwrite it.
    qint64 finishedAtMs = -1;

    explicit ProgramFixture(const QList<ProgramStep>& list) : steps(list)
    {
        // The run calls these each time it needs the choice, so changing mode or count mid-run
        // takes effect at the next pass end.
        run.runTimesMode = [this] { return mode; };
        run.customCount = [this] { return count; };
        QObject::connect(&run, &ProgramRun::applyStep, [this](const ProgramStep& s) {
            sent << QStringLiteral("%1:%2/%3").arg(clock.elapsedMs()).arg(s.Voltage).arg(s.Current);
        });
        QObject::connect(&run, &ProgramRun::viewChanged, [this] {
            if (run.view().finishedShown && finishedAtMs < 0)
                finishedAtMs = clock.elapsedMs();
        });
    }
};

static ProgramStep stepOf(double volts, double amps, double delaySeconds)
{
    // Aggregate order is voltage, current, delay in seconds, then a fourth field set to 0.
    return ProgramStep{volts, amps, delaySeconds, 0};
}

class TestProgramRun : public QObject
{
    Q_OBJECT
private slots:
    // advanceMs is how long the clock runs after Run; finishedAtMs of -1 means the run must not
    // finish within that span.
    void timedRun_data()
    {
        QTest::addColumn<QList<ProgramStep>>("steps");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("advanceMs");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("runTimes");
        QTest::addColumn<qint64>("finishedAtMs");

        const QList<ProgramStep> ab{stepOf(1, 0.1, 1), stepOf(2, 0.2, 1)};
        // Step 2 goes out at 1000 and is held for its own 2 s, so the run finishes at 3000, not at
        // the last send.
        QTest::newRow("once holds the last step for its delay")
            << QList<ProgramStep>{stepOf(1, 0.1, 1), stepOf(2, 0.2, 2)} << int(RunTimesOnce) << 0
            << 10000 << QStringList{"0:1/0.1", "1000:2/0.2"} << 1 << qint64(3000);
        // 2.5 s gives 2500 ms; 0.0025 s is 2.5 ms, rounded half to even to 2, so the finish comes
        // at 2500 + 2 = 2502.
        QTest::newRow("delays rounded to the millisecond, ties to even")
            << QList<ProgramStep>{stepOf(1, 0.1, 2.5), stepOf(2, 0.2, 0.0025)} << int(RunTimesOnce)
            << 0 << 10000 << QStringList{"0:1/0.1", "2500:2/0.2"} << 1 << qint64(2502);
        // Repeat never finishes; a single 1.5 s step is resent at 0, 1500, 3000 and 4500 within
        // 4600 ms, and runTimes counts the four passes.
        QTest::newRow("repeat of one step sends it again after every delay")
            << QList<ProgramStep>{stepOf(5, 1, 1.5)} << int(RunTimesRepeat) << 0 << 4600
            << QStringList{"0:5/1", "1500:5/1", "3000:5/1", "4500:5/1"} << 4 << qint64(-1);
        // Three passes of two 1 s steps end at 6000, and the count shown drops back to 1 at the
        // finish.
        QTest::newRow("custom 3 makes three passes and ends with run times 1")
            << ab << int(RunTimesCustom) << 3 << 20000
            << QStringList{"0:1/0.1",    "1000:2/0.2", "2000:1/0.1",
                           "3000:2/0.2", "4000:1/0.1", "5000:2/0.2"}
            << 1 << qint64(6000);
        QTest::newRow("custom count below 2 still makes one pass")
            << ab << int(RunTimesCustom) << 1 << 20000 << QStringList{"0:1/0.1", "1000:2/0.2"} << 1
            << qint64(2000);
    }

    void timedRun()
    {
        QFETCH(QList<ProgramStep>, steps);
        QFETCH(int, mode);
        QFETCH(int, count);
        QFETCH(int, advanceMs);
        QFETCH(QStringList, sent);
        QFETCH(int, runTimes);
        QFETCH(qint64, finishedAtMs);

        ProgramFixture f(steps);
        f.mode = mode;
        f.count = count;
        QVERIFY(f.run.open(&f.steps));
        QCOMPARE(f.run.view().allSteps, steps.size());
        f.run.run();
        // While timed, Run and Step are disabled and the Run toggle is held down.
        QVERIFY(!f.run.view().runEnabled);
        QVERIFY(!f.run.view().stepEnabled);
        QVERIFY(f.run.view().runDown);
        f.clock.advance(advanceMs);

        QCOMPARE(f.sent, sent);
        QCOMPARE(f.run.view().runTimes, runTimes);
        QCOMPARE(f.finishedAtMs, finishedAtMs);
        // A finished run has its timer off and both buttons enabled again; an unfinished one the
        // reverse.
        const bool finished = finishedAtMs >= 0;
        QCOMPARE(f.timer.isEnabled(), !finished);
        QCOMPARE(f.run.view().runEnabled, finished);
        QCOMPARE(f.run.view().stepEnabled, finished);
        if (finished) {
            // After the finish nothing of the pass is counted as sent, and the step and grid row
            // sit on the last step.
            QCOMPARE(f.run.sentInPass(), 0);
            QCOMPARE(f.run.view().currentStep, steps.size());
            QCOMPARE(f.run.view().gridRow, steps.size());
            // Finishing does not release the toggle; only "Stop" does.
            QVERIFY(f.run.view().runDown);
        }
    }

    void choiceAndCountAreReadWhenAPassEnds()
    {
        ProgramFixture f({stepOf(1, 0, 1), stepOf(2, 0, 1)});
        f.mode = RunTimesOnce;
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        // Under Once at 1500, switched to Custom 2 before pass 1 ends at 2000, so pass 2 starts;
        // with count 4 by 4000, pass 3 starts; switched to Once, pass 3 ends the run at 6000 after
        // six sends.
        f.clock.advance(1500);
        f.mode = RunTimesCustom;
        f.count = 2;
        f.clock.advance(500); // first pass ends under "Custom" 2: one more pass
        QCOMPARE(f.run.view().runTimes, 2);
        f.count = 4;
        f.clock.advance(2000); // second pass ends with the new count
        QCOMPARE(f.run.view().runTimes, 3);
        f.mode = RunTimesOnce;
        f.clock.advance(2000);
        QCOMPARE(f.finishedAtMs, qint64(6000));
        QCOMPARE(f.run.view().runTimes, 3); // "Once" keeps the count it found
        QCOMPARE(f.sent.size(), 6);
    }

    // Two steps pressed five times: each press past the end wraps to step 1 and raises runTimes,
    // the grid row follows the step, and no timer is started.
    void stepWalksTheListAndStartsAgainPastTheEnd()
    {
        ProgramFixture f({stepOf(1, 0.1, 1), stepOf(2, 0.2, 1)});
        QVERIFY(f.run.open(&f.steps));
        QStringList runTimes;
        QStringList rows;
        for (int i = 0; i < 5; ++i) {
            f.run.step();
            runTimes << QString::number(f.run.view().runTimes);
            rows << QString::number(f.run.view().gridRow);
        }
        QCOMPARE(f.sent, (QStringList{"0:1/0.1", "0:2/0.2", "0:1/0.1", "0:2/0.2", "0:1/0.1"}));
        QCOMPARE(runTimes, (QStringList{"1", "1", "2", "2", "3"}));
        QCOMPARE(rows, (QStringList{"1", "2", "1", "2", "1"}));
        QCOMPARE(f.run.view().currentStep, 1);
        QVERIFY(!f.timer.isEnabled());
        f.clock.advance(10000);
        QCOMPARE(f.sent.size(), 5);
        QCOMPARE(f.finishedAtMs, qint64(-1));
    }

    void stepAfterAFinishedOnceRunSendsStepOne()
    {
        ProgramFixture f({stepOf(1, 0.1, 1), stepOf(2, 0.2, 1)});
        QVERIFY(f.run.open(&f.steps));
        f.run.step();
        f.run.step(); // pass 1 walked by hand
        // The third press wraps into pass 2; the later timed Once run keeps that count of 2.
        f.run.step(); // past the end: pass 2, finished notice hidden
        QCOMPARE(f.run.view().runTimes, 2);
        f.run.run();
        f.clock.advance(5000);
        QVERIFY(f.run.view().finishedShown);
        QCOMPARE(f.run.view().runTimes, 2);
        f.sent.clear();
        // Step after the finish sends step 1 at 5000 without changing the pass count.
        f.run.step();
        QCOMPARE(f.sent, QStringList{"5000:1/0.1"});
        QCOMPARE(f.run.view().runTimes, 2);
        QCOMPARE(f.run.view().currentStep, 1);
    }

    void stepOffTheEndHidesTheFinishedNotice()
    {
        ProgramFixture f({stepOf(1, 0.1, 1)});
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        f.clock.advance(1000);
        QVERIFY(f.run.view().finishedShown);
        // With one step, the finish already reset the step, so this press sends step 1 without
        // wrapping; only the next press wraps, hides the notice and makes runTimes 2.
        f.run.step(); // CurrentStep was reset by the finish: step 1 again, notice stays
        QVERIFY(f.run.view().finishedShown);
        f.run.step(); // past the end
        QVERIFY(!f.run.view().finishedShown);
        QCOMPARE(f.run.view().runTimes, 2);
    }

    void buttonsAreIgnoredWhileDisabledOrClosed()
    {
        ProgramFixture f({stepOf(1, 0, 1), stepOf(2, 0, 1)});
        // Before open both buttons send nothing; once running, a second Run and a Step are
        // ignored, leaving only step 1 at 0.
        f.run.run();
        f.run.step();
        QVERIFY(f.sent.isEmpty());
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        f.run.run();
        f.run.step();
        QCOMPARE(f.sent, QStringList{"0:1/0"});
        QVERIFY(f.run.view().runDown);
    }

    void stopMidRunAndReopenStartsAfresh()
    {
        ProgramFixture f({stepOf(1, 0, 1), stepOf(2, 0, 1), stepOf(3, 0, 1)});
        f.mode = RunTimesRepeat;
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        // Under Repeat with three 1 s steps, pass 2 begins at 3000 and sends step 2 at 4000.
        f.clock.advance(4500); // pass 2, step 2 sent at 4000
        QCOMPARE(f.run.view().runTimes, 2);
        // Stop turns the timer off, closes the panel, releases the toggle and enables Run.
        f.run.stop();
        QVERIFY(!f.timer.isEnabled());
        QVERIFY(!f.run.view().panelShown);
        QVERIFY(!f.run.view().runDown);
        QVERIFY(f.run.view().runEnabled);
        const qsizetype sentBeforeStop = f.sent.size();
        f.clock.advance(10000);
        QCOMPARE(f.sent.size(), sentBeforeStop);
        QCOMPARE(f.sent.last(), QStringLiteral("4000:2/0"));

        // Reopening starts at step 1 of pass 1 with nothing sent; the press lands at 4500 + 10000
        // = 14500.
        QVERIFY(f.run.open(&f.steps));
        QCOMPARE(f.run.view().currentStep, 1);
        QCOMPARE(f.run.view().runTimes, 1);
        QCOMPARE(f.run.sentInPass(), 0);
        f.run.step();
        QCOMPARE(f.sent.last(), QStringLiteral("14500:1/0"));
    }

    void anEmptyListDoesNotOpen()
    {
        ProgramFixture f({});
        // An empty list and a null pointer both refuse to open and leave the panel hidden.
        QVERIFY(!f.run.open(&f.steps));
        QVERIFY(!f.run.open(nullptr));
        QVERIFY(!f.run.view().panelShown);
        QCOMPARE(f.run.view().allSteps, 0);
    }

    void aDelayNoTimerCanHoldKeepsTheRunFromStarting_data()
    {
        QTest::addColumn<double>("badDelay");
        QTest::addColumn<QString>("shown");
        // Each row gives a delay no timer can hold and the text the message must show for it;
        // 0.0004 s rounds to 0 ms.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NAN";
        QTest::newRow("rounds to 0 ms") << 0.0004 << "0.0004";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -1.0 << "-1";
        QTest::newRow("beyond a timer") << 3000000.0 << "3000000";
    }

    // A bad delay anywhere in the list: nothing is sent, no timer runs, nothing is thrown out
    // of the handler, and the message names the value and the step.
    void aDelayNoTimerCanHoldKeepsTheRunFromStarting()
    {
        QFETCH(double, badDelay);
        QFETCH(QString, shown);
        ProgramFixture f({stepOf(1, 0, 1), stepOf(2, 0, badDelay)});
        // This name is quoted in the failure message after the step number.
        f.run.setSourceName("the program list of channel 2");
        QStringList failures;
        QObject::connect(&f.run, &ProgramRun::failed,
                         [&](const QString& message) { failures << message; });
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        // The whole list is checked before step 1 is sent: nothing goes out, one message, Run
        // enabled and not held down.
        f.clock.advance(5000);
        QVERIFY(f.sent.isEmpty());
        QVERIFY(!f.timer.isEnabled());
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains("The delay " + shown + " s of step 2 of the program list "
                                      "of channel 2"),
                 qPrintable(failures[0]));
        QVERIFY(f.run.view().runEnabled);
        QVERIFY(!f.run.view().runDown);

        // "Step" needs no timer and still walks the list.
        f.run.step();
        f.run.step();
        QCOMPARE(f.sent, (QStringList{"5000:1/0", "5000:2/0"}));
    }

    // A parameter file opened during a run may leave fewer steps than the panel counted.
    void aListThatShrankStopsTheRunWithAMessage()
    {
        ProgramFixture f({stepOf(1, 0, 1), stepOf(2, 0, 1)});
        QStringList failures;
        QObject::connect(&f.run, &ProgramRun::failed,
                         [&](const QString& message) { failures << message; });
        QVERIFY(f.run.open(&f.steps));
        f.run.run();
        // The list loses step 2 after Run; step 1 was sent at 0, and at 1000 the run finds step 2
        // missing, reports it once, stops the timer and enables Run.
        f.steps.removeLast();
        f.clock.advance(3000);
        QCOMPARE(f.sent, QStringList{"0:1/0"});
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains("step 2 of the program list"), qPrintable(failures[0]));
        QVERIFY(!f.timer.isEnabled());
        QVERIFY(f.run.view().runEnabled);
    }
};

QTEST_MAIN(TestProgramRun)
#include "tst_programrun.moc"

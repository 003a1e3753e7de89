/*
 * Checks the single-instance guard. Only the first start in a folder gets the lock file; a later
 * start learns that another instance is running and can ask it to come to the front. The tests
 * also cover a released lock, a stale lock and a folder that cannot be written. Each test gives
 * SingleInstance its own temporary folder and a clock the test advances by hand, and calls
 * acquire() before anything else.
 */
#include "main/singleinstance.h"

#include "platform/clock.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void laterStartIsKeptOutAndRaisesTheFirst()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        SingleInstance first(clock, dir.path());
        // acquire() reports First and leaves the lock file in the folder while this guard lives.
        QCOMPARE(first.acquire(), SingleInstance::Start::First);
        QVERIFY(QFile::exists(dir.filePath("Voltaris.lock")));

        SingleInstance later(clock, dir.path());
        // The folder is already locked by first, so this second guard reports AlreadyRunning
        // instead of starting.
        QCOMPARE(later.acquire(), SingleInstance::Start::AlreadyRunning);
        // Both spies are attached before the request is sent, so neither signal can be missed.
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QSignalSpy answered(&later, &SingleInstance::raiseAnswered);
        later.askRunningToRaise();
        // Local socket I/O, not a timer: the event loop delivers it.
        QVERIFY(raised.wait(5000));
        QCOMPARE(answered.size(), 1);
        // The signal's first argument is true: a listening instance took the request.
        QCOMPARE(answered.at(0).at(0).toBool(), true);
    }

    void lockOfAFinishedInstanceIsFree()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        {
            SingleInstance first(clock, dir.path());
            // Leaving this block destroys first, which must remove the lock file so the next guard
            // in the same folder gets First again.
            QCOMPARE(first.acquire(), SingleInstance::Start::First);
        }
        QVERIFY(!QFile::exists(dir.filePath("Voltaris.lock")));
        SingleInstance next(clock, dir.path());
        QCOMPARE(next.acquire(), SingleInstance::Start::First);
    }

    void staleLockOfADeadProcessIsTakenOver()
    {
        QTemporaryDir dir;
        // QLockFile's own layout: process id, application name, host name. No process has
        // id 2^22 + 1 (above Linux's pid_max).
        writeTestFile(dir.filePath("Voltaris.lock"),
                      "4194305\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
                          QSysInfo::machineHostName().toUtf8() + "\n");
        VirtualClock clock;
        SingleInstance next(clock, dir.path());
        // The process named in the lock does not exist, so acquire() takes the lock over and
        // reports First.
        QCOMPARE(next.acquire(), SingleInstance::Start::First);
    }

    void requestNobodyAnswersIsNotDelivered()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        // Locked by a live process that does not listen: this test's own QLockFile.
        QLockFile held(dir.filePath("Voltaris.lock"));
        // tryLock(0) takes the lock at once or fails; the lock must be held so that later finds
        // the folder locked.
        QVERIFY(held.tryLock(0));
        SingleInstance later(clock, dir.path());
        QCOMPARE(later.acquire(), SingleInstance::Start::AlreadyRunning);
        QSignalSpy answered(&later, &SingleInstance::raiseAnswered);
        later.askRunningToRaise();
        // Nobody listens, so only the answer timer can end the wait. Advancing the clock by
        // answerMs and running the queued events fires it, and raiseAnswered then carries false.
        clock.advance(SingleInstance::answerMs);
        QCoreApplication::processEvents();
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.at(0).at(0).toBool(), false);
    }

    void unwritableFolderRunsUnlocked()
    {
        VirtualClock clock;
        // No folder can be created under /proc, so no lock file can exist; the guard must report
        // Unlocked instead of failing.
        SingleInstance instance(clock, QStringLiteral("/proc/voltaris-no-such-folder"));
        QCOMPARE(instance.acquire(), SingleInstance::Start::Unlocked);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class Clock;
class QLocalServer;
class QLocalSocket;

// One running Voltaris per folder of written files, so that two never share the port,
// AllParam.Par or the results database. The lock file Voltaris.lock in that folder holds the
// owner's process id: a lock left by an instance that crashed or was killed is stale and taken
// over. The owner listens on a local socket, through which a later start asks it to bring its
// window to the front.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Start
    {
        First,          // the lock is ours: this instance runs
        AlreadyRunning, // a live instance holds the lock
        Unlocked,       // the lock file cannot be written (folder read-only, disk full)
    };

    SingleInstance(Clock& clock, const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or finds who holds it; never waits.
    Start acquire();
    QString lockFilePath() const { return m_lockPath; }

    // In a later start: asks the running instance to show its window. raiseAnswered() follows
    // once, true when the request was delivered, false when nobody answered within answerMs.
    void askRunningToRaise();
    static constexpr int answerMs = 3000;

signals:
    // In the running instance: a later start asked for the window.
    void raiseRequested();
    // In a later start: the outcome of askRunningToRaise().
    void raiseAnswered(bool delivered);

private:
    void listen();
    void answer(bool delivered);

    Clock& m_clock;
    QString m_lockPath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QLocalSocket* m_request = nullptr;
    bool m_answered = false;
};

#include "singleinstance.h"

#include "platform/clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

const QByteArray raiseRequest = "raise\n";
// A request is one short line; anything longer is not ours.
constexpr qint64 maxRequestBytes = 64;

} // namespace

SingleInstance::SingleInstance(Clock& clock, const QString& folder, QObject* parent)
    : QObject(parent), m_clock(clock),
      m_lockPath(QDir(folder).absoluteFilePath(QStringLiteral("Voltaris.lock")))
{
    // Local socket names share one namespace on the machine; the lock's path keeps them apart.
    const QByteArray hash =
        QCryptographicHash::hash(m_lockPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_serverName = QStringLiteral("voltaris-") + QString::fromLatin1(hash);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Start SingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Held for as long as the program runs: only a dead owner makes the lock stale, never age.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return Start::First;
    }
    return m_lock->error() == QLockFile::LockFailedError ? Start::AlreadyRunning : Start::Unlocked;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket of that name is left over from an instance that died.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName))
        return; // the program still runs; a later start then says so instead of raising it
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                const QByteArray request = socket->read(maxRequestBytes);
                if (request.startsWith(raiseRequest))
                    emit raiseRequested();
                socket->disconnectFromServer();
            });
        }
    });
}

void SingleInstance::askRunningToRaise()
{
    m_request = new QLocalSocket(this);
    connect(m_request, &QLocalSocket::connected, this, [this] { m_request->write(raiseRequest); });
    connect(m_request, &QLocalSocket::bytesWritten, this, [this] {
        if (m_request->bytesToWrite() == 0)
            answer(true);
    });
    connect(m_request, &QLocalSocket::errorOccurred, this, [this] { answer(false); });
    m_clock.callLater(answerMs, this, [this] { answer(false); });
    m_request->connectToServer(m_serverName);
}

void SingleInstance::answer(bool delivered)
{
    if (m_answered)
        return;
    m_answered = true;
    emit raiseAnswered(delivered);
}

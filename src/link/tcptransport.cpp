/*
 * Carries bytes to and from an instrument over a single QTcpSocket: open() parses the target and
 * starts a non-blocking connection, and the socket's signals come back out as ready(), received()
 * and failed(). close() detaches the current socket and aborts it. Each handler first checks that
 * its socket is still m_socket, so late events from a socket dropped by close() or by a reopen are
 * ignored.
 */
#include "tcptransport.h"

#include <QTcpSocket>

TcpTransport::TcpTransport(const QString& target, QObject* parent)
    : ByteTransport(parent), m_target(target)
{
}

TcpTransport::~TcpTransport()
{
    close();
}

bool TcpTransport::split(const QString& target, QString& host, quint16& port)
{
    if (!target.startsWith(QLatin1String("tcp:")))
        return false;
    const QString rest = target.mid(4);
    // The last colon is used so that a bracketed IPv6 host keeps its inner colons:
    // "tcp:[::1]:5025" gives rest "[::1]:5025", colon 5, port 5025 and host "::1" once the
    // brackets go. The colon must have an index above 0, which rejects both no colon (-1) and an
    // empty host (0).
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    const uint number = rest.mid(colon + 1).toUInt(&ok);
    if (!ok || number == 0 || number > 65535)
        return false;
    host = rest.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    port = quint16(number);
    return !host.isEmpty();
}

bool TcpTransport::open(int)
{
    close();
    QString host;
    quint16 port = 0;
    if (!split(m_target, host, port)) {
        setOpenError(QStringLiteral("\"%1\" is no network address: write tcp:HOST:PORT, "
                                    "for example tcp:192.168.1.50:5025.").arg(m_target));
        return false;
    }
    auto* socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        if (socket == m_socket)
            emit ready();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == m_socket)
            emit received(socket->readAll());
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        if (socket != m_socket)
            return;
        const QString message = QStringLiteral("%1: %2").arg(m_target, socket->errorString());
        close();
        emit failed(message);
    });
    socket->connectToHost(host, port);
    // True only means connecting has begun; ready() or failed() follows later from the event loop.
    setOpenError(QString());
    return true;
}

void TcpTransport::close()
{
    if (!m_socket)
        return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

bool TcpTransport::isReady() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void TcpTransport::write(const QByteArray& bytes)
{
    if (isReady())
        m_socket->write(bytes);
}

qint64 TcpTransport::pendingBytes() const
{
    return m_socket ? m_socket->bytesToWrite() : 0;
}

#pragma once

#include "link/bytetransport.h"

#include <QPointer>

class QTcpSocket;

// An instrument on a raw TCP socket; target "tcp:HOST:PORT" (port 5025 is usual for SCPI).
class TcpTransport : public ByteTransport
{
    Q_OBJECT
public:
    explicit TcpTransport(const QString& target, QObject* parent = nullptr);
    ~TcpTransport() override;

    bool open(int baudRate) override;
    void close() override;
    bool isReady() const override;
    void write(const QByteArray& bytes) override;
    qint64 pendingBytes() const override;
    QString target() const override { return m_target; }

    // Host and port of a "tcp:HOST:PORT" target; false when it is not one.
    static bool split(const QString& target, QString& host, quint16& port);

private:
    QString m_target;
    QPointer<QTcpSocket> m_socket;
};

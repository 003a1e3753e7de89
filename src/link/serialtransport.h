#pragma once

#include "link/bytetransport.h"

#include <QPointer>

class QSerialPort;

// A serial device, 8N1 without flow control. target is a device path (a /dev/serial/by-id link,
// a pseudo-terminal, any character device) or "usb:VID:PID:SERIAL", looked up at each open.
class SerialTransport : public ByteTransport
{
    Q_OBJECT
public:
    explicit SerialTransport(const QString& target, QObject* parent = nullptr);
    ~SerialTransport() override;

    bool open(int baudRate) override;
    void close() override;
    bool isReady() const override;
    void write(const QByteArray& bytes) override;
    qint64 pendingBytes() const override;
    void flushInput() override;
    QString target() const override { return m_target; }

    // The device path a target names now; empty when a usb: target is not plugged in.
    static QString devicePath(const QString& target);

private:
    void onError();

    QString m_target;
    QPointer<QSerialPort> m_port;
};

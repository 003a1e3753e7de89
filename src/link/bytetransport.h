#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// A byte stream to an instrument: a serial device or a TCP socket. Everything is asynchronous
// on the UI thread: open() starts the connection and returns at once, bytes arrive by signal.
class ByteTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ByteTransport() override = default;

    // Starts opening; false with openError() when it fails at once (missing device, no
    // permission, held by another program). A failure found later is reported by failed().
    virtual bool open(int baudRate) = 0;
    // Drops whatever is still unwritten or unread; emits nothing.
    virtual void close() = 0;
    // True once bytes can be written (a socket's connection is made).
    virtual bool isReady() const = 0;
    virtual void write(const QByteArray& bytes) = 0;
    // Bytes handed to write() that have not gone out yet.
    virtual qint64 pendingBytes() const = 0;
    // Discards input received but not yet delivered (only meaningful right after open).
    virtual void flushInput() {}
    // What the operator should read when open() fails: names the device and what to do.
    QString openError() const { return m_openError; }
    // The device or address this transport reaches, for messages.
    virtual QString target() const = 0;

signals:
    void ready(); // the connection is made; emitted later than open()
    void received(const QByteArray& bytes);
    // The device went away or failed; the transport has closed itself.
    void failed(const QString& message);

protected:
    void setOpenError(const QString& message) { m_openError = message; }

private:
    QString m_openError;
};

/*
 * Opens a serial device named by a path or a usb: key, sets it to 8N1 at the given baud rate and
 * relays its bytes and errors as the transport's signals. Each open resolves the target afresh,
 * creates a new QSerialPort owned by the transport, and records an open-error text chosen by the
 * kind of failure. close detaches the port and defers its deletion. The signal handlers compare
 * the port they were connected for with m_port, so events from a port already closed or replaced
 * are dropped.
 */
#include "serialtransport.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <unistd.h>

namespace {

QString openMessage(const QString& target, const QString& path, QSerialPort::SerialPortError error,
                    const QString& detail)
{
    // The resolved path is named beside the target only when the two differ, as for a usb: key or
    // a link.
    const QString device = path == target ? path : QStringLiteral("%1 (%2)").arg(target, path);
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("%1 is not there: check the cable and that the supply is on.").arg(device);
    case QSerialPort::PermissionError:
        // The device node allows us, so the refusal is a lock or an exclusive open elsewhere.
        if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0)
            return QStringLiteral("%1 is in use by another program: close that program, "
                                  "then connect again.").arg(device);
        return QStringLiteral("You may not use %1: add your user to the dialout group "
                              "(sudo adduser $USER dialout), then log out and in again.").arg(device);
    case QSerialPort::OpenError:
        return QStringLiteral("%1 is already open.").arg(device);
    default:
        return QStringLiteral("Cannot open %1: %2").arg(device, detail);
    }
}

} // namespace

SerialTransport::SerialTransport(const QString& target, QObject* parent)
    : ByteTransport(parent), m_target(target)
{
}

SerialTransport::~SerialTransport()
{
    close();
}

QString SerialTransport::devicePath(const QString& target)
{
    if (!target.startsWith(QLatin1String("usb:")))
        return target;
    // A usb: key needs exactly three colon-separated parts, so a serial number containing a colon
    // never matches.
    const QStringList parts = target.mid(4).split(QLatin1Char(':'));
    if (parts.size() != 3)
        return QString();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (!info.hasVendorIdentifier() || !info.hasProductIdentifier())
            continue;
        // Vendor and product are compared as four-digit lowercase hex against the lowered key, so
        // the key's hex case does not matter; the serial number must match exactly.
        if (QString::number(info.vendorIdentifier(), 16).rightJustified(4, '0') == parts[0].toLower() &&
            QString::number(info.productIdentifier(), 16).rightJustified(4, '0') == parts[1].toLower() &&
            info.serialNumber() == parts[2])
            return info.systemLocation();
    }
    return QString();
}

bool SerialTransport::open(int baudRate)
{
    // Reopening first closes any port left from an earlier open.
    close();
    const QString path = devicePath(m_target);
    if (path.isEmpty()) {
        setOpenError(openMessage(m_target, m_target, QSerialPort::DeviceNotFoundError, QString()));
        return false;
    }
    // A symbolic link (by-id, a test's pty link) is followed now, so that a device that comes
    // back under another name is found again.
    const QString device = QFileInfo(path).canonicalFilePath();
    if (device.isEmpty()) {
        setOpenError(openMessage(m_target, path, QSerialPort::DeviceNotFoundError, QString()));
        return false;
    }
    auto* port = new QSerialPort(this);
    port->setPortName(device);
    if (!port->open(QIODevice::ReadWrite)) {
        setOpenError(openMessage(m_target, path, port->error(), port->errorString()));
        // The failed port is deleted at once because it was never stored in m_port or connected.
        delete port;
        return false;
    }
    // A baud rate of 0 or less falls back to 9600.
    port->setBaudRate(baudRate > 0 ? baudRate : 9600);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    // Input that arrived before or during the open is discarded, so the first bytes received
    // belong to this session.
    port->clear(QSerialPort::Input);
    port->clearError();
    m_port = port;
    connect(port, &QSerialPort::readyRead, this, [this, port] {
        if (port == m_port)
            emit received(port->readAll());
    });
    connect(port, &QSerialPort::errorOccurred, this, [this, port](QSerialPort::SerialPortError error) {
        // TimeoutError does not count as a failure; any other error closes the transport and emits
        // failed.
        if (port == m_port && error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
            onError();
    });
    // ready is queued, so it fires only after open() has returned true, and the check drops it if
    // the port was closed or replaced in between.
    QMetaObject::invokeMethod(
        this, [this, port] {
            if (port == m_port)
                emit ready();
        },
        Qt::QueuedConnection);
    setOpenError(QString());
    return true;
}

void SerialTransport::onError()
{
    // The error text is read before close() clears m_port.
    const QString message = QStringLiteral("%1: %2").arg(m_target, m_port->errorString());
    close();
    emit failed(message);
}

void SerialTransport::close()
{
    if (!m_port)
        return;
    QSerialPort* port = m_port;
    // m_port is cleared before the port closes, so any signal the port still emits fails the port
    // == m_port checks.
    m_port = nullptr;
    port->disconnect(this);
    port->close();
    // Deleted later: close() may run inside one of the port's own signals.
    port->deleteLater();
}

bool SerialTransport::isReady() const
{
    return m_port && m_port->isOpen();
}

void SerialTransport::write(const QByteArray& bytes)
{
    if (m_port)
        m_port->write(bytes);
}

qint64 SerialTransport::pendingBytes() const
{
    return m_port ? m_port->bytesToWrite() : 0;
}

void SerialTransport::flushInput()
{
    if (m_port) {
        m_port->clear(QSerialPort::Input);
        // readAll discards any bytes still readable after the clear.
        m_port->readAll();
    }
}

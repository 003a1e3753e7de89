/*
 * Maps COM numbers to factories that build link backends, builds each backend on first request and
 * keeps it, and records each device port's Ports.txt target and a readable description. loadPorts
 * reads and parses the ports file, appends lines for serial devices the file lacks, writes the
 * file back atomically and then installs a real-supply factory for each entry. addNetworkPort does
 * the same later for one tcp target, using the path and dialect table that loadPorts stored.
 * portExists and portIsFree answer the port probe from the range, the factory map, the device node
 * on disk and, for serial devices, a trial open. setPort drops any backend already built, so the
 * next backend() call uses the new factory.
 */
#include "porttable.h"

#include "link/dialectlink.h"
#include "link/portsfile.h"
#include "link/serialtransport.h"
#include "link/silentport.h"
#include "link/simulatedsupply.h"
#include "link/tcptransport.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QtDebug>

PortTable::PortTable()
{
    // COM1 and COM2 get factories here; their backends are still made only when backend() first
    // asks for them.
    setPort(1, simulatedSupply());
    setPort(2, noInstrument());
    m_descriptions[1] = QStringLiteral("Voltaris simulated supply");
}

PortTable::~PortTable() = default;

PortTable::BackendFactory PortTable::simulatedSupply()
{
    return [](Clock& clock) { return std::make_unique<SimulatedSupply>(clock); };
}

PortTable::BackendFactory PortTable::noInstrument()
{
    return [](Clock&) { return std::make_unique<SilentPort>(); };
}

void PortTable::setPort(int portNumber, BackendFactory factory)
{
    // Erasing the old backend destroys it now, and backend() makes a fresh one from the new
    // factory on next use.
    m_factories[portNumber] = std::move(factory);
    m_backends.erase(portNumber);
}

void PortTable::clear()
{
    m_factories.clear();
    m_backends.clear();
    m_targets.clear();
    m_descriptions.clear();
}

bool PortTable::portExists(int portNumber) const
{
    // Numbers outside 1 to LastPort never exist, even when setPort gave them a factory.
    if (portNumber < FirstPort || portNumber > LastPort || !m_factories.contains(portNumber))
        return false;
    const auto target = m_targets.find(portNumber);
    // Ports without a target (COM1, COM2 and ports set by setPort alone) and network ports count
    // as present without any check.
    if (target == m_targets.end() || target->second.startsWith(QLatin1String("tcp:")))
        return true;
    // A serial device exists while it is plugged in.
    const QString path = SerialTransport::devicePath(target->second);
    // A usb: key resolves to an empty path while unplugged, so it reads as absent.
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool PortTable::portIsFree(int portNumber) const
{
    if (!portExists(portNumber))
        return false;
    const auto it = m_backends.find(portNumber);
    // Our own open backend makes the port busy before any device probe is tried.
    if (it != m_backends.end() && it->second->isOpen())
        return false;
    const auto target = m_targets.find(portNumber);
    if (target == m_targets.end() || target->second.startsWith(QLatin1String("tcp:")))
        return true;
    // Free means another program does not hold it and we may open it: try, as the port list
    // of the configuration dialog always has. Opening a tty does not block.
    QSerialPort probe(QFileInfo(SerialTransport::devicePath(target->second)).canonicalFilePath());
    if (!probe.open(QIODevice::ReadWrite))
        return false;
    probe.close();
    return true;
}

LinkBackend* PortTable::backend(int portNumber, Clock& clock)
{
    // operator[] inserts an empty slot for any number, listed or not, and the fallback below fills
    // it, so the result is never null.
    std::unique_ptr<LinkBackend>& slot = m_backends[portNumber];
    if (!slot) {
        const auto it = m_factories.find(portNumber);
        if (it != m_factories.end() && it->second)
            slot = it->second(clock);
        // A missing or empty factory, or one that returns null, falls back to a silent port.
        if (!slot)
            slot = noInstrument()(clock);
        // Only DialectLink backends forward problems. The handler is read when the signal fires,
        // so setProblemHandler may be called after the backend is made.
        if (auto* real = qobject_cast<DialectLink*>(slot.get()))
            QObject::connect(real, &DialectLink::problem, real, [this](const QString& message) {
                if (m_problemHandler)
                    m_problemHandler(message);
            });
    }
    return slot.get();
}

PortTable::BackendFactory PortTable::realSupply(const QString& target, const DialectTable& dialects,
                                                const QString& dialect)
{
    // dialects is captured by reference, so it must outlive every backend made here, while target
    // and dialect are copied. The transport kind is chosen by prefix each time the factory runs.
    return [target, &dialects, dialect](Clock& clock) -> std::unique_ptr<LinkBackend> {
        std::unique_ptr<ByteTransport> transport;
        if (target.startsWith(QLatin1String("tcp:")))
            transport = std::make_unique<TcpTransport>(target);
        else
            transport = std::make_unique<SerialTransport>(target);
        return std::make_unique<DialectLink>(clock, dialects, std::move(transport), dialect);
    };
}

QList<PortTable::SerialDevice> PortTable::machineSerialDevices()
{
    // The stable names udev gives USB serial adapters, by the device they lead to.
    std::map<QString, QString> byId;
    // Maps each by-id link's resolved device to the link path, so a device that is reached through
    // a link is stored under its stable name.
    const QDir idDir(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : idDir.entryInfoList(QDir::Files | QDir::System))
        byId[link.canonicalFilePath()] = link.absoluteFilePath();

    QList<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice device;
        device.path = info.systemLocation();
        const auto id = byId.find(QFileInfo(device.path).canonicalFilePath());
        // Key precedence is the by-id link, then usb:VID:PID:SERIAL with four lowercase hex digits
        // each (vendor 0x1a gives "001a"), then the raw path.
        if (id != byId.end()) {
            device.key = id->second;
        } else if (info.hasVendorIdentifier() && info.hasProductIdentifier() &&
                   !info.serialNumber().isEmpty()) {
            device.key = QStringLiteral("usb:%1:%2:%3")
                             .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                             .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'))
                             .arg(info.serialNumber());
        } else {
            device.key = device.path;
        }
        QString what = info.description();
        if (what.isEmpty())
            what = info.hasVendorIdentifier() ? QStringLiteral("USB serial")
                                              : QStringLiteral("Serial port");
        device.description = what + QStringLiteral(", ") + device.path;
        devices << device;
    }
    return devices;
}

QStringList PortTable::loadPorts(const QString& portsPath, const DialectTable& dialects,
                                 const QList<SerialDevice>& devices)
{
    m_portsPath = portsPath;
    m_dialects = &dialects;
    QStringList known;
    for (const Dialect& d : dialects.dialects())
        known << d.name;
    const QString fileName = QFileInfo(portsPath).fileName();
    QByteArray text;
    QStringList problems;
    // A missing file is not a problem: text stays empty, parse gives no entries and every device
    // is treated as new.
    if (QFileInfo::exists(portsPath)) {
        try {
            text = readWholeFile(portsPath);
        } catch (const VoltarisError& error) {
            // A read failure ends loading with that single message, and no ports are added.
            return {error.message()};
        }
    }
    PortsFile file = PortsFile::parse(text, fileName, known);
    problems << file.problems;

    QByteArray added;
    for (const SerialDevice& device : devices) {
        // A device known by either its key or its raw path keeps its number, so lines that store a
        // path still match.
        if (file.find(device.key) || file.find(device.path))
            continue;
        const int number = file.freeNumber();
        if (number == 0) {
            problems << QStringLiteral("%1: no COM number left for %2").arg(fileName, device.key);
            // Once numbers run out, the remaining devices are skipped and only the first of them
            // gets a message.
            break;
        }
        file.entries.append({number, device.key, QString(), 0});
        added += PortsFile::lineFor(number, device.key);
    }
    // The file is written only when something was added. A new file first gets the two comment
    // lines, and an existing one without a final line end gets one, so the appended lines start on
    // a line of their own.
    if (!added.isEmpty()) {
        if (text.isEmpty())
            text = "# COM numbers of the serial devices and network instruments Voltaris has met.\n"
                   "# COMn = device path, usb:VID:PID:SERIAL or tcp:HOST:PORT [dialect=NAME]\n";
        else if (!text.endsWith('\n'))
            text += '\n';
        try {
            // A write failure is reported, but the new entries are still installed below, so their
            // numbers hold for this run only.
            writeFileAtomically(portsPath, text + added);
        } catch (const VoltarisError& error) {
            problems << error.message();
        }
    }

    for (const PortsFile::Entry& entry : std::as_const(file.entries)) {
        setPort(entry.number, realSupply(entry.target, dialects, entry.dialect));
        m_targets[entry.number] = entry.target;
        QString description;
        // When several devices match, the last one's description wins. Without a match, a network
        // target shows its host and port, and any other target shows itself.
        for (const SerialDevice& device : devices)
            if (device.key == entry.target || device.path == entry.target)
                description = device.description;
        if (description.isEmpty())
            description = entry.target.startsWith(QLatin1String("tcp:"))
                              ? QStringLiteral("Network, ") + entry.target.mid(4)
                              : entry.target;
        m_descriptions[entry.number] = description;
    }
    for (const QString& problem : std::as_const(problems))
        qWarning().noquote() << problem;
    return problems;
}

int PortTable::addNetworkPort(const QString& target)
{
    QString host;
    quint16 port = 0;
    if (!TcpTransport::split(target, host, port))
        throw VoltarisError(QStringLiteral("\"%1\" is no network address: write tcp:HOST:PORT, "
                                           "for example tcp:192.168.1.50:5025.").arg(target));
    // A target that is already listed returns its number without touching the file.
    for (const auto& [number, known] : m_targets)
        if (known == target)
            return number;
    int number = 0;
    // This checks the factory map rather than the file, so numbers taken by setPort alone are
    // skipped too; COM1 and COM2 are never chosen.
    for (int n = PortsFile::FirstAssigned; n <= LastPort && number == 0; ++n)
        if (!m_factories.contains(n))
            number = n;
    if (number == 0)
        throw VoltarisError(QStringLiteral("No COM number is left for %1.").arg(target));
    if (!m_portsPath.isEmpty()) {
        // A read or write error throws before setPort, which leaves the table unchanged.
        QByteArray text = QFileInfo::exists(m_portsPath) ? readWholeFile(m_portsPath) : QByteArray();
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
        writeFileAtomically(m_portsPath, text + PortsFile::lineFor(number, target));
    }
    // Without a loadPorts call, an empty static table is used; it lives as long as the program, as
    // the factory's reference requires.
    static const DialectTable none;
    setPort(number, realSupply(target, m_dialects ? *m_dialects : none));
    m_targets[number] = target;
    m_descriptions[number] = QStringLiteral("Network, ") + target.mid(4);
    return number;
}

QString PortTable::portDescription(int portNumber) const
{
    const auto it = m_descriptions.find(portNumber);
    return it == m_descriptions.end() ? QString() : it->second;
}

void PortTable::setProblemHandler(std::function<void(const QString&)> handler)
{
    m_problemHandler = std::move(handler);
}

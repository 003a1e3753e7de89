#pragma once

#include "platform/portprobe.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

class Clock;
class DialectTable;
class LinkBackend;

// The serial ports of this machine and what is attached to each. Each port's backend is made
// once, on first use, and lives as long as the table, as an instrument stays on its cable while
// the link closes and opens again. A port is busy while its backend is open. The table must
// outlive every AmperoOcx that uses it.
class PortTable : public PortProbe
{
public:
    static constexpr int FirstPort = 1;
    static constexpr int LastPort = 36;

    using BackendFactory = std::function<std::unique_ptr<LinkBackend>(Clock& clock)>;

    // The machine as shipped: COM1 carries the simulated supply, COM2 exists with nothing on it.
    PortTable();
    ~PortTable() override;
    Q_DISABLE_COPY_MOVE(PortTable)

    static BackendFactory simulatedSupply();
    static BackendFactory noInstrument();
    // A real supply on a serial device path, a usb:VID:PID:SERIAL key or tcp:HOST:PORT, spoken to
    // in the named dialect of dialects (which must outlive the table).
    static BackendFactory realSupply(const QString& target, const DialectTable& dialects,
                                     const QString& dialect = QString());

    // A serial device of this machine: key is what Ports.txt stores for it (its
    // /dev/serial/by-id link, else usb:VID:PID:SERIAL, else its device path).
    struct SerialDevice
    {
        QString key;
        QString path;
        QString description;
    };
    static QList<SerialDevice> machineSerialDevices();

    // Adds the ports of the Ports.txt at portsPath and of devices: a device the file lacks gets
    // the lowest free COM number and a line appended to the file. Returns the problems met, each
    // naming the file (and line); the ports that could be read work regardless.
    QStringList loadPorts(const QString& portsPath, const DialectTable& dialects,
                          const QList<SerialDevice>& devices);
    // Gives a network instrument ("tcp:HOST:PORT") a COM number, kept in the Ports.txt last
    // loaded; its number when it has one already. Throws VoltarisError for a bad address or a
    // file that cannot be written.
    int addNetworkPort(const QString& target);

    // Makes port n (1 to 36) exist with what factory makes; numbers outside that range can be
    // opened by number but never exist. Replaces a backend already made for n.
    void setPort(int portNumber, BackendFactory factory);
    void clear();

    bool portExists(int portNumber) const override;
    bool portIsFree(int portNumber) const override;
    QString portDescription(int portNumber) const override;
    // Where a real supply's backend reports that its port cannot be opened.
    void setProblemHandler(std::function<void(const QString&)> handler);

    // The backend on port n, made now if needed; a port the table does not list has nothing on it.
    LinkBackend* backend(int portNumber, Clock& clock);

private:
    std::map<int, BackendFactory> m_factories;
    std::map<int, QString> m_targets; // device ports: what Ports.txt names
    std::map<int, QString> m_descriptions;
    QString m_portsPath;
    const DialectTable* m_dialects = nullptr;
    std::function<void(const QString&)> m_problemHandler;
    std::map<int, std::unique_ptr<LinkBackend>> m_backends;
};

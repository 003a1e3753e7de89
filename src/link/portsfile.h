#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Ports.txt of the program folder: which COM number reaches which device, one port a line,
// "COM5 = /dev/serial/by-id/usb-..." or "COM6 = tcp:192.168.1.50:5025", optionally followed by
// "dialect=NAME". Lines starting with # are comments. The operator may edit it; the program
// appends a line for each serial device it meets for the first time, so the device keeps its
// number across unplugging and restarts.
struct PortsFile
{
    static constexpr int FirstAssigned = 3; // COM1 is the simulator, COM2 the empty port
    static constexpr int LastNumber = 36;

    struct Entry
    {
        int number = 0;
        QString target;
        QString dialect; // empty: the dialect file's first
        int line = 0;
    };

    QList<Entry> entries;
    // One message per line that could not be read, naming the file and the line; the other
    // lines still count.
    QStringList problems;

    // knownDialects: names a dialect= may give; empty accepts any.
    static PortsFile parse(const QByteArray& text, const QString& fileName,
                           const QStringList& knownDialects = {});
    // Entry for the target, or null.
    const Entry* find(const QString& target) const;
    const Entry* find(int number) const;
    // The lowest free number from FirstAssigned on; 0 when all are taken.
    int freeNumber() const;
    // The line for an entry, as the file holds it.
    static QByteArray lineFor(int number, const QString& target);
};

/*
 * Reads the port assignment text line by line into entries, adding one problem message for each
 * rejected line while keeping the accepted ones. It also offers lookups by target or by number,
 * finds the lowest free number, and builds the line format that new entries are written in. parse
 * checks each line in a fixed order: the COMn name, an optional trailing dialect word, a non-empty
 * target, the tcp address form, the allowed target prefixes and finally duplicates. A bad line is
 * therefore reported only for the first rule it breaks.
 */
#include "portsfile.h"

#include "link/tcptransport.h"

#include <QRegularExpression>

PortsFile PortsFile::parse(const QByteArray& text, const QString& fileName,
                           const QStringList& knownDialects)
{
    // The name side must be COM with one or two digits, in any case, so "com07" matches and gives
    // 7.
    static const QRegularExpression name(QStringLiteral("^COM(\\d{1,2})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    PortsFile file;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const auto problem = [&](const QString& what) {
            file.problems << QStringLiteral("%1, line %2: %3").arg(fileName).arg(lineNumber).arg(what);
        };
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            problem(QStringLiteral("expected \"COMn = device\", found \"%1\"").arg(line));
            continue;
        }
        const QRegularExpressionMatch match = name.match(line.left(equals).trimmed());
        // A name that does not match yields 0, so it fails the range check below together with
        // COM1 and numbers above LastNumber.
        const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (number < 2 || number > LastNumber) {
            problem(QStringLiteral("\"%1\" is not a port from COM2 to COM%2 (COM1 is the simulator)")
                        .arg(line.left(equals).trimmed())
                        .arg(LastNumber));
            continue;
        }
        // Only the last word may be a dialect. The remaining words are joined again with single
        // spaces, so a run of spaces inside a target collapses to one.
        QStringList words = line.mid(equals + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Entry entry;
        entry.number = number;
        entry.line = lineNumber;
        if (!words.isEmpty() && words.last().startsWith(QLatin1String("dialect="))) {
            // mid(8) strips the eight-character prefix "dialect=".
            entry.dialect = words.takeLast().mid(8);
            if (!knownDialects.isEmpty() && !knownDialects.contains(entry.dialect)) {
                problem(QStringLiteral("no dialect \"%1\" in Dialects.txt").arg(entry.dialect));
                continue;
            }
        }
        entry.target = words.join(QLatin1Char(' '));
        if (entry.target.isEmpty()) {
            problem(QStringLiteral("COM%1 names no device").arg(number));
            continue;
        }
        QString host;
        quint16 port = 0;
        // A tcp: target must also split into host and port; the other prefixes are checked only
        // for their form below.
        if (entry.target.startsWith(QLatin1String("tcp:")) &&
            !TcpTransport::split(entry.target, host, port)) {
            problem(QStringLiteral("\"%1\" is no network address (write tcp:HOST:PORT)")
                        .arg(entry.target));
            continue;
        }
        if (!entry.target.startsWith(QLatin1String("tcp:")) &&
            !entry.target.startsWith(QLatin1String("usb:")) &&
            !entry.target.startsWith(QLatin1Char('/'))) {
            problem(QStringLiteral("\"%1\" is neither a device path, usb:VID:PID:SERIAL nor "
                                   "tcp:HOST:PORT").arg(entry.target));
            continue;
        }
        // Duplicates are checked last, so the first valid line for a number wins and each later
        // one is reported with the earlier line's number.
        if (const Entry* before = file.find(number)) {
            problem(QStringLiteral("COM%1 is given already on line %2").arg(number).arg(before->line));
            continue;
        }
        file.entries << entry;
    }
    return file;
}

const PortsFile::Entry* PortsFile::find(const QString& target) const
{
    for (const Entry& entry : entries)
        if (entry.target == target)
            return &entry;
    return nullptr;
}

const PortsFile::Entry* PortsFile::find(int number) const
{
    for (const Entry& entry : entries)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

int PortsFile::freeNumber() const
{
    // Each find here is a linear scan, over at most 34 candidate numbers.
    for (int n = FirstAssigned; n <= LastNumber; ++n)
        if (!find(n))
            return n;
    return 0;
}

QByteArray PortsFile::lineFor(int number, const QString& target)
{
    // Example: lineFor(5, "tcp:h:1") gives "COM5 = tcp:h:1\n", which parse reads back as number 5
    // with target "tcp:h:1".
    return QStringLiteral("COM%1 = %2\n").arg(number).arg(target).toUtf8();
}

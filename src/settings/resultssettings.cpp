/*
 * Reads and writes where results are kept, as a small text of key=value lines. fromText walks the
 * lines in order and overwrites a field for each known key. After the loop it checks that a
 * PostgreSQL choice still has a host and a database. toText writes all five fields under a
 * "[Results]" header. loadResultsSettings parses the whole file only when it exists, and
 * saveResultsSettings hands the text to writeFileAtomically. Every format error goes through
 * badValue, which throws with the file name and a 1-based line number.
 */
#include "resultssettings.h"

#include "platform/atomicfile.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QList>

namespace {

// Never returns, so callers need no code after it. The path is shown with the platform's
// separators.
[[noreturn]] void badValue(const QString& fileName, int line, const QString& what)
{
    throw VoltarisError(QStringLiteral("Results settings \"%1\", line %2: %3")
                            .arg(QDir::toNativeSeparators(fileName))
                            .arg(line)
                            .arg(what));
}

} // namespace

QString ResultsSettings::serverName() const
{
    // With the defaults this gives "localhost:5432/voltaris". The user name is not part of it.
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

ResultsSettings ResultsSettings::fromText(const QByteArray& text, const QString& fileName)
{
    ResultsSettings settings;
    // Splitting on '\n' alone leaves a '\r' on CRLF lines, which trimmed() below removes. A text
    // ending in '\n' yields a final empty part, which is skipped.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        const QString line = QString::fromUtf8(lines.at(i)).trimmed();
        // A section header is skipped without reading its name, so keys count whatever section
        // they stand in.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') ||
            line.startsWith(u'['))
            continue;
        // Only the first '=' splits, so "database=a=b" gives the database "a=b".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            badValue(fileName, lineNumber, QStringLiteral("\"%1\" is not key=value").arg(line));
        // Keys are compared lower-case, so "Port" and "PORT" both match. Values keep their case
        // except the engine name, which is compared case-insensitively.
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"engine") {
            if (value.compare(u"sqlite", Qt::CaseInsensitive) == 0)
                settings.engine = Engine::SQLite;
            else if (value.compare(u"postgresql", Qt::CaseInsensitive) == 0)
                settings.engine = Engine::PostgreSQL;
            else
                badValue(
                    fileName, lineNumber,
                    QStringLiteral("engine \"%1\" is neither sqlite nor postgresql").arg(value));
        } else if (key == u"host") {
            // A key given twice keeps its last value, since each line simply overwrites the field.
            settings.host = value;
        } else if (key == u"port") {
            bool ok = false;
            // toInt fails on empty or non-digit text such as "54x". Values like 0 or 70000 pass
            // toInt but fail the range check.
            const int port = value.toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                badValue(fileName, lineNumber,
                         QStringLiteral("port \"%1\" is not a number from 1 to 65535").arg(value));
            settings.port = port;
        } else if (key == u"database") {
            settings.database = value;
        } else if (key == u"user") {
            // Keys not listed here fall through and are ignored.
            settings.user = value;
        }
    }
    // This is checked after the loop because keys may come in any order. "host=" with nothing
    // after it clears the default and trips this check. No single line is at fault, so the count
    // of split lines is named.
    if (settings.engine == Engine::PostgreSQL && settings.host.isEmpty())
        badValue(fileName, int(lines.size()), QStringLiteral("no host for engine postgresql"));
    if (settings.engine == Engine::PostgreSQL && settings.database.isEmpty())
        badValue(fileName, int(lines.size()), QStringLiteral("no database for engine postgresql"));
    return settings;
}

QByteArray ResultsSettings::toText() const
{
    QString text;
    // fromText skips this header line.
    text += QStringLiteral("[Results]\n");
    text += QStringLiteral("engine=%1\n")
                .arg(engine == Engine::PostgreSQL ? QStringLiteral("postgresql")
                                                  : QStringLiteral("sqlite"));
    text += QStringLiteral("host=%1\n").arg(host);
    text += QStringLiteral("port=%1\n").arg(port);
    text += QStringLiteral("database=%1\n").arg(database);
    text += QStringLiteral("user=%1\n").arg(user);
    return text.toUtf8();
}

std::optional<ResultsSettings> loadResultsSettings(const QString& path)
{
    // A missing file gives nullopt rather than an error. A file that exists but does not parse
    // throws from fromText.
    if (!QFile::exists(path))
        return std::nullopt;
    return ResultsSettings::fromText(readWholeFile(path), path);
}

void saveResultsSettings(const QString& path, const ResultsSettings& settings)
{
    writeFileAtomically(path, settings.toText());
}

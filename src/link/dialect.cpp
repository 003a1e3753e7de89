/*
 * Reads the instrument dialect file: [name] sections of "key = value" settings, with '#' comment
 * lines and blank lines skipped. Each key is looked up in a table of setter functions that check
 * the value and write one Dialect field, throwing LineError, which parse turns into a
 * VoltarisError with file and line. "base = name" copies an earlier dialect. Each finished section
 * is checked for its required commands when the next one begins and at the end. The table then
 * finds dialects by name or by model, and command() fills a pattern's placeholders.
 */
#include "dialect.h"

#include "platform/atomicfile.h"
#include "platform/errors.h"

#include <QHash>

#include <functional>

namespace {

// Fixed decimals: 12.3456 with 2 decimals is "12.35".
QString numberText(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// A setting's complaint without file or line; parse adds both.
struct LineError
{
    QString what;
};

// The file spells line ends as escapes, a backslash then n or r, so "\r\n" is four characters
// there. "none" is allowed only for writing and gives an empty end, so commands go out
// unterminated; reads always need an end.
QByteArray lineEnd(const QString& text, bool noneAllowed)
{
    if (text == QLatin1String("\\n"))
        return "\n";
    if (text == QLatin1String("\\r"))
        return "\r";
    if (text == QLatin1String("\\r\\n"))
        return "\r\n";
    if (noneAllowed && text == QLatin1String("none"))
        return QByteArray();
    throw LineError{QStringLiteral("unknown line end \"%1\" (use \\n, \\r or \\r\\n%2)")
                        .arg(text, noneAllowed ? QStringLiteral(" or none") : QString())};
}

// Bounds are inclusive, and any text toInt cannot read, even an empty one, is refused:
// voltage-decimals = 7 fails the 0 to 6 range.
int integer(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        throw LineError{QStringLiteral("\"%1\" is not a whole number from %2 to %3")
                            .arg(text)
                            .arg(low)
                            .arg(high)};
    return value;
}

void outputAnswer(Dialect& d, const QString& text)
{
    if (text == QLatin1String("onoff")) {
        d.outputAnswer = Dialect::OutputAnswer::OnOff;
    } else if (text == QLatin1String("int")) {
        d.outputAnswer = Dialect::OutputAnswer::Integer;
    } else if (text.startsWith(QLatin1String("bit:"))) {
        d.outputAnswer = Dialect::OutputAnswer::Bit;
        // N is read after the four characters "bit:" and must lie from 0 to 31, so "bit:4" selects
        // bit 4.
        d.outputBit = integer(text.mid(4), 0, 31);
    } else {
        throw LineError{QStringLiteral("unknown answer form \"%1\" (use onoff, int or bit:N)")
                            .arg(text)};
    }
}

// A comma list where "-" holds a place: "v, -, i" gives v, -, i. Every token must be v, i or -, so
// "v,,i" fails on the empty one. v and i must both appear; repeats are not refused.
QStringList measureOrder(const QString& text)
{
    QStringList order;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString token = part.trimmed();
        if (token != QLatin1String("v") && token != QLatin1String("i") &&
            token != QLatin1String("-"))
            throw LineError{QStringLiteral("measure-order takes v, i and -, not \"%1\"").arg(token)};
        order << token;
    }
    if (!order.contains(QLatin1String("v")) || !order.contains(QLatin1String("i")))
        throw LineError{QStringLiteral("measure-order must name both v and i")};
    return order;
}

using Setter = std::function<void(Dialect&, const QString&)>;

// Both helpers bind a pointer to a Dialect member, so one table entry serves any field. text
// stores the value as written, empty included.
Setter text(QString Dialect::*field)
{
    return [field](Dialect& d, const QString& value) { d.*field = value; };
}

Setter number(int Dialect::*field, int low, int high)
{
    return [field, low, high](Dialect& d, const QString& value) {
        d.*field = integer(value, low, high);
    };
}

const QHash<QString, Setter>& setters()
{
    // Built once, on first use. Keys must match exactly, so "Write-End" is an unknown setting.
    static const QHash<QString, Setter> table{
        {"models",
         [](Dialect& d, const QString& v) {
             // Each models line replaces the list; names are trimmed and empty ones dropped.
             d.models.clear();
             for (const QString& model : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
                 if (!model.trimmed().isEmpty())
                     d.models << model.trimmed();
         }},
        {"write-end", [](Dialect& d, const QString& v) { d.writeEnd = lineEnd(v, true); }},
        {"read-end", [](Dialect& d, const QString& v) { d.readEnd = lineEnd(v, false); }},
        {"identity", text(&Dialect::identity)},
        {"select", text(&Dialect::selectChannel)},
        {"query-channel", text(&Dialect::queryChannel)},
        {"set-voltage", text(&Dialect::setVoltage)},
        {"set-current", text(&Dialect::setCurrent)},
        {"set-both", text(&Dialect::setBoth)},
        {"output-on", text(&Dialect::outputOn)},
        {"output-off", text(&Dialect::outputOff)},
        {"query-output", text(&Dialect::queryOutput)},
        {"output-answer", outputAnswer},
        {"query-voltage", text(&Dialect::queryVoltage)},
        {"query-current", text(&Dialect::queryCurrent)},
        {"measure-voltage", text(&Dialect::measureVoltage)},
        {"measure-current", text(&Dialect::measureCurrent)},
        {"measure-channel", text(&Dialect::measureChannel)},
        {"measure-order",
         [](Dialect& d, const QString& v) { d.measureOrder = measureOrder(v); }},
        {"voltage-decimals", number(&Dialect::voltageDecimals, 0, 6)},
        {"current-decimals", number(&Dialect::currentDecimals, 0, 6)},
        {"gap-ms", number(&Dialect::gapMs, 0, 10000)},
        {"settle-ms", number(&Dialect::settleMs, 0, 10000)},
        {"write-timeout-ms", number(&Dialect::writeTimeoutMs, 10, 60000)},
        {"reply-timeout-ms", number(&Dialect::replyTimeoutMs, 10, 60000)},
        {"reopen-ms", number(&Dialect::reopenMs, 10, 60000)},
        {"max-line", number(&Dialect::maxLineBytes, 16, 65536)},
    };
    return table;
}

// What a dialect cannot do without: the identity, and a way to measure.
QString missingCommand(const Dialect& d)
{
    // Only the first missing need is named, in this order. A dialect with measure-channel needs
    // measure-order; a dialect without it needs both measure-voltage and measure-current.
    if (d.identity.isEmpty())
        return QStringLiteral("identity");
    if (d.measureChannel.isEmpty() && (d.measureVoltage.isEmpty() || d.measureCurrent.isEmpty()))
        return QStringLiteral("measure-voltage and measure-current, or measure-channel");
    if (!d.measureChannel.isEmpty() && d.measureOrder.isEmpty())
        return QStringLiteral("measure-order");
    if (d.setVoltage.isEmpty() || d.setCurrent.isEmpty())
        return QStringLiteral("set-voltage and set-current");
    return QString();
}

} // namespace

// Every occurrence of each placeholder is replaced, and placeholders the pattern lacks are
// skipped. Example: "VSET{ch}:{v}" for channel 1 at 12.5 V with voltageDecimals 2 gives
// "VSET1:12.50" followed by writeEnd.
QByteArray Dialect::command(const QString& pattern, int channel, double volts,
                            double amperes) const
{
    QString text = pattern;
    text.replace(QLatin1String("{ch}"), QString::number(channel));
    text.replace(QLatin1String("{v}"), numberText(volts, voltageDecimals));
    text.replace(QLatin1String("{a}"), numberText(amperes, currentDecimals));
    return text.toLatin1() + writeEnd;
}

DialectTable DialectTable::parse(const QByteArray& bytes, const QString& fileName)
{
    DialectTable table;
    // current points into m_dialects and is taken anew after each append; it stays null until the
    // first section.
    Dialect* current = nullptr;
    int sectionLine = 0;
    // fail builds the error and the callers throw it, so every message reads "file, line N: what".
    const auto fail = [&fileName](int line, const QString& what) {
        return VoltarisError(QStringLiteral("%1, line %2: %3").arg(fileName).arg(line).arg(what));
    };
    // Checks the section just closed and names its header line, not the line that closed it.
    const auto finish = [&] {
        if (!current)
            return;
        const QString missing = missingCommand(*current);
        if (!missing.isEmpty())
            throw fail(sectionLine, QStringLiteral("dialect \"%1\" has no %2")
                                        .arg(current->name, missing));
    };

    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        // trimmed() also drops the '\r' of CRLF lines.
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3)
                throw fail(lineNumber, QStringLiteral("a section is written [name]"));
            finish();
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (table.byName(name))
                throw fail(lineNumber, QStringLiteral("dialect \"%1\" is defined twice").arg(name));
            table.m_dialects.append(Dialect{});
            current = &table.m_dialects.last();
            current->name = name;
            sectionLine = lineNumber;
            continue;
        }
        // The first '=' splits key from value, so a value may itself contain '='.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            throw fail(lineNumber, QStringLiteral("expected \"key = value\", found \"%1\"").arg(line));
        if (!current)
            throw fail(lineNumber, QStringLiteral("a setting before the first [dialect]"));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // base copies every setting of a dialect defined above this one, overwriting whatever this
        // section set before the base line, so base belongs first. The section keeps its own name,
        // and models are emptied so they are not inherited.
        if (key == QLatin1String("base")) {
            const Dialect* base = table.byName(value);
            if (!base || base == current)
                throw fail(lineNumber,
                           QStringLiteral("no dialect \"%1\" above this one to start from").arg(value));
            const QString name = current->name;
            *current = *base;
            current->name = name;
            current->models.clear();
            continue;
        }
        const auto setter = setters().constFind(key);
        if (setter == setters().constEnd())
            throw fail(lineNumber, QStringLiteral("unknown setting \"%1\"").arg(key));
        try {
            (*setter)(*current, value);
        } catch (const LineError& error) {
            throw fail(lineNumber, key + QStringLiteral(": ") + error.what);
        }
    }
    // The last section is checked here, since no later header closes it. A file holding only
    // comments is refused.
    finish();
    if (table.m_dialects.isEmpty())
        throw VoltarisError(QStringLiteral("%1: no dialect in the file").arg(fileName));
    return table;
}

DialectTable DialectTable::load(const QString& path)
{
    return parse(readWholeFile(path), path);
}

const Dialect* DialectTable::byName(const QString& name) const
{
    // Exact, case-sensitive match; the first dialect with that name is returned.
    for (const Dialect& d : m_dialects)
        if (d.name == name)
            return &d;
    return nullptr;
}

const Dialect* DialectTable::forModel(const QString& model) const
{
    // Models are compared without case, and the first dialect in file order that lists the model
    // wins.
    for (const Dialect& d : m_dialects)
        for (const QString& m : d.models)
            if (m.compare(model, Qt::CaseInsensitive) == 0)
                return &d;
    return nullptr;
}

QString DialectTable::modelOf(const QString& identity)
{
    // A comma-separated identity yields its second field, trimmed: "Maker,PSU-1,123,1.0" gives
    // "PSU-1". Otherwise the second word after collapsing spaces is taken, so "Maker PSU-1 v1"
    // also gives "PSU-1". A single word gives an empty model.
    const QStringList fields = identity.split(QLatin1Char(','));
    if (fields.size() >= 2)
        return fields[1].trimmed();
    const QStringList words = identity.simplified().split(QLatin1Char(' '));
    return words.size() >= 2 ? words[1] : QString();
}

/*
 * Parses "code:value" reply records and their numeric fields with C-locale conversion, throwing
 * ReplyFormatError for any text that does not convert.
 */
#include "replyrecord.h"

#include "platform/texttrim.h"

#include <QLocale>

#include <cmath>

std::optional<ReplyRecord> splitReply(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        throw ReplyFormatError("reply without a colon");
    ReplyRecord record;
    record.code = replyInteger(text.left(colon));
    // Only the trailing line end goes: blanks before the code do not shorten the value.
    record.value = trimTrailingBlanksAndControls(text).mid(colon + 1);
    if (trimBlanksAndControls(record.value).isEmpty())
        return std::nullopt;
    return record;
}

double replyNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(trimBlanksAndControls(text), &ok);
    // Infinite and NaN results are rejected even when the text converts.
    if (!ok || !std::isfinite(value))
        throw ReplyFormatError("not a number");
    return value;
}

int replyInteger(const QString& text)
{
    bool ok = false;
    const int value = QLocale::c().toInt(trimBlanksAndControls(text), &ok);
    if (!ok)
        throw ReplyFormatError("not an integer");
    return value;
}

std::array<QString, 3> splitThree(const QString& value)
{
    // Example: "1,2" fills only fields[0] with "1", while "1,2,3,4" gives "1", "2" and "3,4".
    std::array<QString, 3> fields;
    const qsizetype first = value.indexOf(QLatin1Char(','));
    if (first < 0) {
        fields[0] = value;
        return fields;
    }
    fields[0] = value.left(first);
    const qsizetype second = value.indexOf(QLatin1Char(','), first + 1);
    if (second < 0)
        return fields;  // a second field needs the comma that ends it
    fields[1] = value.mid(first + 1, second - first - 1);
    fields[2] = value.mid(second + 1);
    return fields;
}

/*
 * Parses and formats numbers as text and turns delays in seconds into timer milliseconds.
 * ParseDecimal reads digits loosely, while parseInteger accepts only an optional sign and ASCII
 * digits within the int range. formatNumber writes up to fifteen significant digits, in fixed form
 * or with an E exponent. formatEditNumber writes at most six decimals. Errors are thrown as
 * VoltarisError with the offending text.
 */
#include "decimal.h"

#include "errors.h"
#include "texttrim.h"

#include <cmath>
#include <limits>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString notAnInteger(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

} // namespace

// Every non-digit character, wherever it stands, ends the integer part and is skipped. All later
// digits count as fraction, and those past the sixth are dropped without rounding. Example:
// "12.345" gives 12 + 345 / 1e3 = 12.345, "1,25" gives 1.25, and "0.1234567" gives 0.123456. Text
// without digits throws, and so does an integer part above 2147483647.
double ParseDecimal(const QString& text)
{
    const QString trimmed = trimBlanksAndControls(text);
    constexpr int maxFractionDigits = 6;
    constexpr double powersOfTen[maxFractionDigits + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

    qint64 integerPart = 0;
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool anyDigit = false;
    bool inFraction = false;
    for (const QChar c : trimmed) {
        if (!isAsciiDigit(c)) {
            inFraction = true;
            continue;
        }
        anyDigit = true;
        const int digit = c.unicode() - u'0';
        if (!inFraction) {
            integerPart = integerPart * 10 + digit;
            if (integerPart > std::numeric_limits<qint32>::max())
                throw VoltarisError(notAnInteger(text));
        } else if (fractionDigits < maxFractionDigits) {
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        }
    }
    if (!anyDigit)
        throw VoltarisError(QStringLiteral("'%1' is not a valid number").arg(text));
    return double(integerPart) + double(fraction) / powersOfTen[fractionDigits];
}

// Text that is empty or only a sign throws.
int parseInteger(const QString& text)
{
    const QString trimmed = trimBlanksAndControls(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed.at(i) == u'+' || trimmed.at(i) == u'-')) {
        negative = trimmed.at(i) == u'-';
        ++i;
    }
    if (i == trimmed.size())
        throw VoltarisError(notAnInteger(text));
    qint64 value = 0;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (!isAsciiDigit(c))
            throw VoltarisError(notAnInteger(text));
        value = value * 10 + (c.unicode() - u'0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            throw VoltarisError(notAnInteger(text));
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        throw VoltarisError(notAnInteger(text));
    return int(value);
}

QString formatNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // "d.dddddddddddddde±X": fifteen significant digits, correctly rounded.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype ePos = scientific.indexOf(u'e');
    QString digits = scientific.left(1) + scientific.mid(2, ePos - 2);
    const int exponent = scientific.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString result = value < 0 ? QStringLiteral("-") : QString();
    // Number of digits in front of the decimal point in fixed form (may be zero or negative).
    const int integerDigits = exponent + 1;
    // More than 15 digits before the point, or more than three zeros after it, switch to E form.
    // Example: 1e20 gives "1E20" and 0.00001234 gives "1.234E-5", while 0.0001234 stays
    // "0.0001234".
    if (integerDigits > 15 || integerDigits < -3) {
        result += digits.left(1);
        if (digits.size() > 1)
            result += u'.' + digits.mid(1);
        result += u'E';
        if (exponent < 0)
            result += u'-';
        result += QString::number(std::abs(exponent));
    } else if (integerDigits <= 0) {
        result += QStringLiteral("0.") + QString(-integerDigits, u'0') + digits;
    } else if (integerDigits >= digits.size()) {
        // Example: 1500 has digits "15" and 4 integer digits, so two zeros are appended.
        result += digits + QString(integerDigits - digits.size(), u'0');
    } else {
        // Example: 12.5 has digits "125" and 2 integer digits, giving "12.5".
        result += digits.left(integerDigits) + u'.' + digits.mid(integerDigits);
    }
    return result;
}

// Rounds to six decimals, then trims trailing zeros and the point. 0.1234567 gives "0.123457", and
// -0.0000001 gives "-0.000000", which trims to "-0" and becomes "0".
QString formatEditNumber(double value)
{
    if (!std::isfinite(value))
        return formatNumber(value);
    QString text = QString::number(value, 'f', 6);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

namespace {

// seconds × 1000 rounded to the nearest integer, ties to even, without relying on the
// floating-point environment's rounding mode.
double roundedMs(double seconds)
{
    // Example: a product of exactly 2.5 ms rounds to 2, and 3.5 rounds to 4.
    const double ms = seconds * 1000.0;
    if (std::fabs(ms - std::trunc(ms)) == 0.5)
        return 2.0 * std::round(ms / 2.0);
    return std::round(ms);
}

} // namespace

bool isTimerDelay(double seconds)
{
    // The range is 1 ms to 2147483647 ms, matching timerDelayRangeText. 0.0004 s rounds to 0 and
    // is rejected.
    const double rounded = roundedMs(seconds);
    return std::isfinite(rounded) && rounded >= 1 && rounded <= std::numeric_limits<int>::max();
}

QString timerDelayRangeText()
{
    return QStringLiteral("0.001 s to 2147483.647 s");
}

// Unlike isTimerDelay, this accepts zero and negative values within the int range. It throws only
// on NaN, infinity or values outside int.
int delayToIntervalMs(double seconds)
{
    const double rounded = roundedMs(seconds);
    if (!std::isfinite(rounded) || rounded > std::numeric_limits<int>::max() ||
        rounded < std::numeric_limits<int>::min())
        throw VoltarisError(QStringLiteral("The delay %1 s cannot be used as a timer interval")
                                .arg(formatNumber(seconds)));
    return int(rounded);
}

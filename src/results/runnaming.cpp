/*
 * Builds and tidies run names: an automatic name is the base text followed by the counter, and the
 * counter text is advanced by one for the next run.
 */
#include "runnaming.h"

#include "platform/decimal.h"
#include "platform/errors.h"
#include "platform/texttrim.h"

#include <limits>

QString ComposeRunName(bool autoName, const QString& base, int counter, const QString& currentText)
{
    if (!autoName)
        return currentText;
    return base + QString::number(counter);
}

QString TrimRunName(const QString& nameBoxText)
{
    return trimBlanksAndControls(nameBoxText);
}

int ClampRunCounter(int value)
{
    return value < 0 ? 0 : value;
}

int NextRunCounter(const QString& counterText)
{
    const int counter = parseInteger(counterText);
    // At the int maximum the increment would overflow, so the error names the value one past it,
    // computed in 64 bits: "2147483647" reports '2147483648'.
    if (counter == std::numeric_limits<int>::max())
        throw VoltarisError(QStringLiteral("'%1' is not a valid integer value")
                                .arg(QString::number(qint64(counter) + 1)));
    return counter + 1;
}

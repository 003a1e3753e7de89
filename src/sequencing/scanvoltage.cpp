/*
 * Builds a scan's voltage list and turns the scan panel's four entries into stored values.
 * BuildScanPoints() rounds the number of step intervals from start to stop, refuses counts that
 * are not finite or too large, and fills Points with evenly spaced values ending on stop.
 * scanEntryChanged() turns an entry's text into the value to store, capping voltages at the
 * maximum, and storeScanEntry() writes it into the ScanSetting field the tag picks.
 */
#include "scanvoltage.h"

#include "platform/decimal.h"
#include "platform/errors.h"
#include "model/steps.h"

#include <cmath>
#include <limits>

namespace {

// Independent of the floating-point environment's rounding mode.
double roundHalfEven(double x)
{
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2; other values round
    // as std::round does.
    const double rounded = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return rounded;
}

// Text with no digit at all is read as 0 rather than handed to ParseDecimal.
bool hasDigit(const QString& text)
{
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            return true;
    }
    return false;
}

} // namespace

int TScanVoltage::BuildScanPoints()
{
    // The count of intervals: start 0, stop 1, step 0.3 gives 3.33, rounded to 3, so 4 points 0,
    // 0.3, 0.6 and 1. A step of 0 makes the quotient infinite or NaN, which the next check
    // refuses.
    const double a = roundHalfEven((stop - start) / step);
    // One more point than the count of intervals must still fit an int.
    if (!std::isfinite(a) || std::fabs(a) >= double(std::numeric_limits<int>::max()))
        throw VoltarisError(QStringLiteral("A scan from %1 to %2 in steps of %3 has no countable "
                                           "number of points")
                                .arg(formatNumber(start), formatNumber(stop), formatNumber(step)));
    // a intervals make a + 1 points, so this refuses any scan of more than MaxPointCount points.
    if (std::fabs(a) >= MaxPointCount)
        throw VoltarisError(QStringLiteral("A scan from %1 V to %2 V in steps of %3 V has %4 "
                                           "points; a scan can have at most %5")
                                .arg(formatNumber(start), formatNumber(stop), formatNumber(step))
                                .arg(std::fabs(a) + 1, 0, 'f', 0)
                                .arg(MaxPointCount));
    const int count = int(std::fabs(a)) + 1;
    QList<double> points(count);
    // The member step itself is changed: start 5, stop 1, step 1 gives a = -4, five points 5, 4,
    // 3, 2, 1.
    if (stop < start)
        step = -step;
    for (int i = 0; i < count; ++i)
        points[i] = start + i * step;
    // The sweep ends on stop itself even when the count was rounded, so 0.9 becomes 1 in the
    // example above.
    points[count - 1] = stop;
    Points = std::move(points);
    PointCount = count;
    return PointCount;
}

ScanEntryResult scanEntryChanged(int tag, const QString& text, double maxVoltage)
{
    ScanEntryResult result;
    // Empty text and tags outside 0 to 3 set only ignore.
    if (text.isEmpty() || tag < 0 || tag > 3) {
        result.ignore = true;
        return result;
    }
    const double value = hasDigit(text) ? ParseDecimal(text) : 0.0;
    // Only start, stop and step, tags 0 to 2, are capped, and only from above; the delay has no
    // upper limit here.
    if (tag <= 2 && value > maxVoltage) {
        // The entry then shows the maximum, and the value read back from that text is stored.
        result.replacementText = formatEditNumber(maxVoltage);
        result.storedValue = ParseDecimal(result.replacementText);
        return result;
    }
    result.storedValue = value;
    return result;
}

void storeScanEntry(ScanSetting& setting, int tag, double value)
{
    // Tags 0 to 3 select start, stop, step and delay; any other tag changes nothing.
    switch (tag) {
    case 0:
        setting.ScanStart = value;
        break;
    case 1:
        setting.ScanStop = value;
        break;
    case 2:
        setting.ScanStep = value;
        break;
    case 3:
        setting.ScanDelay = value;
        break;
    default:
        break;
    }
}

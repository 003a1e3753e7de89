/*
 * Turns a pass or fail verdict into a text and background colour pair and paints a label with it;
 * contrastRatio compares two colours by the relative luminance of their linearised sRGB channels.
 */
#include "verdictstyle.h"

#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

double linearChannel(double srgb)
{
    // Undoes the sRGB transfer curve for one channel in the range 0 to 1.
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

} // namespace

VerdictColours verdictColours(bool passed)
{
    // White on these: 5.1:1 on the green, 6.1:1 on the red.
    if (passed)
        return {Qt::white, QColor(0x00, 0x80, 0x20)};
    return {Qt::white, QColor(0xc8, 0x00, 0x00)};
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter luminance always goes on top, so the ratio is never below 1; white on black
    // gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void applyVerdictStyle(QLabel* label, bool passed)
{
    const VerdictColours colours = verdictColours(passed);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colours.text);
    palette.setColor(QPalette::Window, colours.background);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

#pragma once

#include <QColor>

class QLabel;

// Colours of the GO/NG verdict label. The verdict keeps its traffic-light meaning (green for
// pass, red for fail) as the background, with text dark or light enough to read against it.
struct VerdictColours
{
    QColor text;
    QColor background;
};

VerdictColours verdictColours(bool passed);

// Contrast ratio of two colours as the web accessibility guidelines define it, 1 to 21; body
// text needs at least 4.5.
double contrastRatio(const QColor& a, const QColor& b);

// Paints the label in the colours of the verdict (text and filled background).
void applyVerdictStyle(QLabel* label, bool passed);

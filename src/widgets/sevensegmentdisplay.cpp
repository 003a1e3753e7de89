/*
 * Draws a number as a row of seven-segment digits. setValue and the format setters rebuild m_text
 * through refreshText, and paintEvent lays that text out in m_digits cells. refreshText decides
 * what fits: too wide a value, or an infinity, becomes a row of nines with the value's sign, or
 * dashes when no integer digit fits. paintEvent folds each '.' into the digit before it and pads
 * blank cells on the left. It then draws every segment of every cell, lit in m_color or faint in
 * the same color. Screen readers get the text plus the unit through spokenText.
 */
#include "sevensegmentdisplay.h"

#include "widgets/widgetaccessibility.h"

#include <QAccessible>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Segment bits: a top, b upper right, c lower right, d bottom, e lower left, f upper left,
// g middle.
enum Segment : unsigned
{
    // Bit n is element n of the segments array in paintEvent: A, bit 0, is the top bar, and G, bit
    // 6, is the middle one.
    A = 1,
    B = 2,
    C = 4,
    D = 8,
    E = 16,
    F = 32,
    G = 64
};

unsigned segmentsOf(QChar ch)
{
    // Only digits and '-' light segments; a space (the padding glyph) and any other character give
    // a dark cell.
    switch (ch.unicode()) {
    case '0':
        return A | B | C | D | E | F;
    case '1':
        return B | C;
    case '2':
        return A | B | G | E | D;
    case '3':
        return A | B | G | C | D;
    case '4':
        return F | G | B | C;
    case '5':
        return A | F | G | C | D;
    case '6':
        return A | F | G | E | D | C;
    case '7':
        return A | B | C;
    case '8':
        return A | B | C | D | E | F | G;
    case '9':
        return A | B | C | D | F | G;
    case '-':
        return G;
    default:
        return 0;
    }
}

QPolygonF horizontalSegment(double x0, double x1, double y, double thickness)
{
    // A six-point bar, pointed at x0 and x1 and one thickness tall about y, so neighboring
    // segments meet in mitred corners.
    const double h = thickness / 2.0;
    return QPolygonF(
        {{x0, y}, {x0 + h, y - h}, {x1 - h, y - h}, {x1, y}, {x1 - h, y + h}, {x0 + h, y + h}});
}

QPolygonF verticalSegment(double x, double y0, double y1, double thickness)
{
    // The same bar turned upright, pointed at y0 and y1 and one thickness wide about x.
    const double h = thickness / 2.0;
    return QPolygonF(
        {{x, y0}, {x + h, y0 + h}, {x + h, y1 - h}, {x, y1}, {x - h, y1 - h}, {x - h, y0 + h}});
}

struct Glyph
{
    // One cell: the character drawn and whether a decimal point follows it.
    QChar ch = QLatin1Char(' ');
    bool point = false;
};

} // namespace

SevenSegmentDisplay::SevenSegmentDisplay(QWidget* parent) : QWidget(parent)
{
    installWidgetAccessibility();
    // Grows no taller than its natural height, but gives some of it up on a small screen.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void SevenSegmentDisplay::setValue(double value)
{
    // Equal values return before any work, so valueChanged is sent only on a real change.
    if (std::isnan(value) || value == m_value)
        return;
    m_value = value;
    refreshText();
    emit valueChanged(m_value);
}

void SevenSegmentDisplay::setDigits(int digits)
{
    m_digits = std::max(1, digits);
    // Decimals stay below the digit count, so one integer digit always remains: with 4 digits, at
    // most 3 decimals.
    m_decimals = std::clamp(m_decimals, 0, m_digits - 1);
    refreshText();
    // The size hints grow with the digit count.
    updateGeometry();
}

void SevenSegmentDisplay::setDecimals(int decimals)
{
    m_decimals = std::clamp(decimals, 0, m_digits - 1);
    refreshText();
}

void SevenSegmentDisplay::setUnit(const QString& unit)
{
    // Nothing is redrawn or announced here; the unit reaches the spoken text from the next text
    // change on.
    m_unit = unit;
}

QString SevenSegmentDisplay::spokenText() const
{
    return m_unit.isEmpty() ? m_text : m_text + QLatin1Char(' ') + m_unit;
}

void SevenSegmentDisplay::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void SevenSegmentDisplay::refreshText()
{
    const bool negative = m_value < 0.0;
    // Rounding happens here: 1.234 with 2 decimals gives "1.23".
    QString text = QString::number(m_value, 'f', m_decimals);
    // A value that rounds to zero shows no sign.
    if (negative && std::all_of(text.cbegin() + 1, text.cend(), [](QChar ch) {
            return ch == QLatin1Char('0') || ch == QLatin1Char('.');
        })) {
        text.remove(0, 1);
    }
    // The point takes no cell of its own and is not counted, while a sign is: "-12.5" fills 4
    // cells.
    const qsizetype shownDigits = text.size() - (m_decimals > 0 ? 1 : 0);
    // With 4 digits and 1 decimal, 12345.0 gives "12345.0", which needs 6 cells. That leaves 3
    // integer digits, so "999.9" is shown; -12345.0 gives "-99.9".
    if (std::isinf(m_value) || shownDigits > m_digits) {
        const int integerDigits = m_digits - m_decimals - (negative ? 1 : 0);
        // When the sign and decimals take every cell (2 digits, 1 decimal, negative), no nines fit
        // and "--" shows the overflow.
        if (integerDigits < 1) {
            text = QString(m_digits, QLatin1Char('-'));
        } else {
            text = QString(integerDigits, QLatin1Char('9'));
            if (m_decimals > 0)
                text += QLatin1Char('.') + QString(m_decimals, QLatin1Char('9'));
            if (negative)
                text.prepend(QLatin1Char('-'));
        }
    }
    // A new value that rounds to the same text (1.231 then 1.234 at 2 decimals) is neither
    // repainted nor announced.
    if (text == m_text)
        return;
    m_text = text;
    update();
    QAccessibleValueChangeEvent accessibleEvent(this, spokenText());
    QAccessible::updateAccessibility(&accessibleEvent);
}

QSize SevenSegmentDisplay::sizeHint() const
{
    return {m_digits * 22 + 12, 44};
}

QSize SevenSegmentDisplay::minimumSizeHint() const
{
    return {m_digits * 8 + 6, 28};
}

void SevenSegmentDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(area, 3.0, 3.0);

    // The margin is 12% of the shorter side but at least 2 px: a 100 by 44 widget gets 5.28.
    const double margin = std::max(2.0, std::min(area.height(), area.width()) * 0.12);
    const double cellWidth = (area.width() - 2.0 * margin) / m_digits;
    const double digitHeight = area.height() - 2.0 * margin;
    // A cell this small cannot hold a digit, so only the black background is painted.
    if (cellWidth < 3.0 || digitHeight < 5.0)
        return;
    // A digit is no wider than 0.55 of its height, and at most 74% of its cell, leaving room for
    // the point.
    const double digitWidth = std::min(cellWidth * 0.74, digitHeight * 0.55);
    const double thickness = std::max(1.0, digitWidth * 0.18);
    const double gap = thickness * 0.12;

    std::vector<Glyph> glyphs;
    for (QChar ch : m_text) {
        // A point marks the glyph before it; a point with no glyph before it gets a blank glyph of
        // its own.
        if (ch == QLatin1Char('.')) {
            if (glyphs.empty())
                glyphs.push_back({});
            glyphs.back().point = true;
        } else {
            glyphs.push_back({ch, false});
        }
    }
    // Short text is right-aligned with blank cells on the left.
    while (glyphs.size() < size_t(m_digits))
        glyphs.insert(glyphs.begin(), Glyph{});
    // After the padding there are at least m_digits glyphs, so this keeps the rightmost m_digits
    // and drops any extra ones on the left.
    glyphs.erase(glyphs.begin(), glyphs.end() - m_digits);

    QColor unlit = m_color;
    // Unlit segments are drawn at 12% opacity, so the shape of every cell stays visible.
    unlit.setAlphaF(0.12);
    // Digits sit to the left of their cell, the decimal point in the space to their right.
    for (int i = 0; i < m_digits; ++i) {
        // 30% of the cell's free width goes to the left of the digit and the rest to the right,
        // where the point sits.
        const double x = margin + i * cellWidth + (cellWidth - digitWidth) * 0.3;
        // These are segment center lines, half a thickness inside the digit box, so the bars stay
        // within it.
        const double left = x + thickness / 2.0;
        const double right = x + digitWidth - thickness / 2.0;
        const double top = margin + thickness / 2.0;
        const double bottom = margin + digitHeight - thickness / 2.0;
        const double middle = (top + bottom) / 2.0;
        const QPolygonF segments[7] = {
            horizontalSegment(left + gap, right - gap, top, thickness),
            verticalSegment(right, top + gap, middle - gap, thickness),
            verticalSegment(right, middle + gap, bottom - gap, thickness),
            horizontalSegment(left + gap, right - gap, bottom, thickness),
            verticalSegment(left, middle + gap, bottom - gap, thickness),
            verticalSegment(left, top + gap, middle - gap, thickness),
            horizontalSegment(left + gap, right - gap, middle, thickness),
        };
        const unsigned lit = segmentsOf(glyphs[size_t(i)].ch);
        for (int s = 0; s < 7; ++s) {
            // Segment s is lit when bit s of the glyph's mask is set.
            painter.setBrush((lit & (1u << s)) ? m_color : unlit);
            painter.drawPolygon(segments[s]);
        }
        // The point's center sits just right of the digit but at least 0.6 thickness inside the
        // cell's right edge.
        const double pointX = std::min(x + digitWidth + thickness * 0.9,
                                       margin + (i + 1) * cellWidth - thickness * 0.6);
        painter.setBrush(glyphs[size_t(i)].point ? m_color : unlit);
        painter.drawEllipse(QPointF(pointX, bottom), thickness * 0.55, thickness * 0.55);
    }
}

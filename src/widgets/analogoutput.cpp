/*
 * A numeric entry that holds a double between a minimum and a maximum and shows it rounded to a
 * number of decimals. While the operator types, the validator limits the characters. When editing
 * finishes, setText parses the text with parseTyped and rounds it to the shown decimals. take then
 * clamps and stores the value, announcing the change to accessibility and through valueChanged,
 * and showValue rewrites the field. Values set by code skip the rounding, so only their text is
 * rounded.
 */
#include "analogoutput.h"

#include "widgets/widgetaccessibility.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QRegularExpression& numberPattern()
{
    // Also serves as the validator, where partial input such as "-" or "3," must pass while
    // typing. parseTyped adds its own digit check on top.
    static const QRegularExpression pattern(QStringLiteral(R"(\s*[+-]?\d*(?:[.,]\d*)?\s*)"));
    return pattern;
}

// A signed decimal with "." or "," as separator, and at least one digit.
std::optional<double> parseTyped(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Anchored at 0 and compared with the full length, so the whole text must match: for "1.2.3"
    // the match stops after "1.2" and the text is rejected.
    const auto match = numberPattern().match(trimmed, 0, QRegularExpression::NormalMatch,
                                             QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch() || match.capturedLength() != trimmed.size())
        return std::nullopt;
    // The pattern also matches "", "-" and ",", none of which holds a digit.
    if (!std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar ch) { return ch.isDigit(); }))
        return std::nullopt;
    QString normal = trimmed;
    // The C locale reads only '.', so "3,5" becomes "3.5". A trailing separator, as in "3.", is
    // dropped before parsing.
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normal.endsWith(QLatin1Char('.')))
        normal.chop(1);
    bool ok = false;
    const double value = QLocale::c().toDouble(normal, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

AnalogOutput::AnalogOutput(QWidget* parent) : QWidget(parent)
{
    installWidgetAccessibility();
    m_edit = new QLineEdit(this);
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator is parented to the field, so it is deleted with it.
    m_edit->setValidator(new QRegularExpressionValidator(numberPattern(), m_edit));
    m_unitLabel = new QLabel(this);
    m_unitLabel->setVisible(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_unitLabel);
    // Focus given to the widget, for example through a label's buddy or the tab order, passes to
    // the text field.
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The text is taken only when editing finishes (Return or loss of focus), so partial input
    // never changes the value.
    connect(m_edit, &QLineEdit::editingFinished, this, &AnalogOutput::commitEditedText);
    showValue();
}

void AnalogOutput::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The text field inside takes the focus, so it is what a screen reader announces; it bears
    // the entry's name, which by now its window has given it.
    QString name = accessibleName();
    if (name.isEmpty())
        name = buddyCaptionOf(this);
    if (m_edit->accessibleName() != name)
        m_edit->setAccessibleName(name);
}

void AnalogOutput::setValue(double value)
{
    take(value);
    showValue();
}

bool AnalogOutput::take(double value)
{
    // NaN would pass through clamp unchanged and never compare equal, so it is refused first.
    if (std::isnan(value))
        return false;
    value = std::clamp(value, m_minimum, m_maximum);
    // An unchanged value emits nothing, so setting the same value twice sends only one signal.
    if (value == m_value)
        return false;
    m_value = value;
    QAccessibleValueChangeEvent accessibleEvent(this, m_value);
    QAccessible::updateAccessibility(&accessibleEvent);
    emit valueChanged(m_value);
    return true;
}

void AnalogOutput::setPrecision(int decimals)
{
    // Only the text changes; m_value keeps all of its digits.
    m_precision = std::clamp(decimals, 0, 15);
    showValue();
}

void AnalogOutput::setMinimum(double minimum)
{
    if (std::isnan(minimum))
        return;
    m_minimum = minimum;
    // With limits 0 to 10, setMinimum(20) gives limits 20 to 20, and the value is then clamped to
    // 20.
    m_maximum = std::max(m_maximum, minimum);
    setValue(m_value);
}

void AnalogOutput::setMaximum(double maximum)
{
    if (std::isnan(maximum))
        return;
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    setValue(m_value);
}

void AnalogOutput::setUnit(const QString& unit)
{
    m_unit = unit;
    m_unitLabel->setText(unit);
    // Hidden while the unit is empty, so the layout keeps no space for it.
    m_unitLabel->setVisible(!unit.isEmpty());
}

QString AnalogOutput::text() const
{
    return QString::number(m_value, 'f', m_precision);
}

bool AnalogOutput::setText(const QString& text)
{
    const std::optional<double> typed = parseTyped(text);
    if (typed) {
        // Taken at the shown decimals, so the text and the value held agree.
        take(QString::number(*typed, 'f', m_precision).toDouble());
    }
    // Runs even when parsing failed, so rejected text is replaced by the held value.
    showValue();
    return typed.has_value();
}

void AnalogOutput::commitEditedText()
{
    // Text that is no number (a lone sign, nothing at all) gives way to the value held.
    setText(m_edit->text());
}

void AnalogOutput::showValue()
{
    const QString shown = text();
    // Skipping an equal text leaves the cursor and undo history of the field as they are.
    if (m_edit->text() != shown)
        m_edit->setText(shown);
}

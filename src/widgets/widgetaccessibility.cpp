/*
 * Gives Qt's accessibility layer an interface for each of five instrument widget classes, picked
 * by a factory that tries one qobject_cast per class. Every interface names its widget through
 * accessibleNameOf (explicit accessible name, then the caption of a buddy label, then the object
 * name) and reads everything else from the widget itself. The knob and the entry also answer
 * QAccessibleValueInterface so tools can read and set a number, the lamp and the switch report
 * their state as checked, and the switch offers the toggle action. None of this applies until
 * installWidgetAccessibility has registered the factory.
 */
#include "widgetaccessibility.h"

#include "widgets/analogoutput.h"
#include "widgets/knob.h"
#include "widgets/ledrectangle.h"
#include "widgets/sevensegmentdisplay.h"
#include "widgets/switchtoggle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include <cmath>

// Only labels that are direct children of the same parent are searched, and the first whose buddy
// is this widget wins; a widget without a parent gets no caption.
QString buddyCaptionOf(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return QString();
    for (const QObject* child : parent->children()) {
        const auto* label = qobject_cast<const QLabel*>(child);
        if (label && label->buddy() == widget) {
            // An ampersand marks the mnemonic; "&&" stands for one ampersand.
            QString caption = label->text();
            // A double ampersand is parked as U+E000 so the next step removes only single marks,
            // then it becomes one ampersand again: "Save && &Load" gives "Save & Load".
            caption.replace(QLatin1String("&&"), QString(QChar(0xE000)));
            caption.remove(QLatin1Char('&'));
            caption.replace(QChar(0xE000), QLatin1Char('&'));
            return caption.trimmed();
        }
    }
    return QString();
}

namespace {

// The name an assistive tool reads out: the one given for it, else the caption of the label
// that names it (its buddy), else the component's name.
QString accessibleNameOf(const QWidget* widget)
{
    const QString name = widget->accessibleName();
    if (!name.isEmpty())
        return name;
    const QString caption = buddyCaptionOf(widget);
    return caption.isEmpty() ? widget->objectName() : caption;
}

} // namespace

class KnobAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit KnobAccessible(Knob* knob) : QAccessibleWidget(knob, QAccessible::Dial) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return accessibleNameOf(knob());
        case QAccessible::Value:
            // The spoken value is the knob's own position text, not the raw number that
            // currentValue returns.
            return knob()->positionText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The static_cast shifts the pointer to the QAccessibleValueInterface base within this
        // object; with two base classes, handing out this as void* without it would point at the
        // wrong part.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return knob()->position(); }
    // A value set by an assistive tool is the operator's own change: it is sent on like one.
    void setCurrentValue(const QVariant& value) override
    {
        knob()->moveTo(value.toDouble());
        knob()->finishAction();
    }
    QVariant maximumValue() const override { return knob()->positionMax(); }
    QVariant minimumValue() const override { return knob()->positionMin(); }
    QVariant minimumStepSize() const override { return knob()->keyArrowStepSize(); }

private:
    // The cast holds because widget() is the Knob handed to the constructor.
    Knob* knob() const { return static_cast<Knob*>(widget()); }
};

class SevenSegmentDisplayAccessible : public QAccessibleWidget
{
public:
    explicit SevenSegmentDisplayAccessible(SevenSegmentDisplay* display)
        : QAccessibleWidget(display, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* display = static_cast<const SevenSegmentDisplay*>(widget());
        switch (t) {
        case QAccessible::Name:
            return accessibleNameOf(display);
        case QAccessible::Value:
            return display->spokenText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

class LedRectangleAccessible : public QAccessibleWidget
{
public:
    explicit LedRectangleAccessible(LedRectangle* led)
        : QAccessibleWidget(led, QAccessible::Indicator)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return accessibleNameOf(widget());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Checked mirrors isActive on every query; checkable is left as the base sets it, unlike
        // the switch.
        s.checked = static_cast<const LedRectangle*>(widget())->isActive();
        return s;
    }
};

class SwitchToggleAccessible : public QAccessibleWidget
{
public:
    explicit SwitchToggleAccessible(SwitchToggle* toggle)
        : QAccessibleWidget(toggle, QAccessible::CheckBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return accessibleNameOf(widget());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Checkable tells tools the state can change, and checked is read fresh from isOn each
        // time.
        s.checkable = true;
        s.checked = toggle()->isOn();
        return s;
    }

    QStringList actionNames() const override
    {
        // The toggle action is listed first, ahead of whatever actions the base widget offers.
        return QStringList(toggleAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        // A disabled switch is not clicked; the request then goes to the base handler like any
        // other action name.
        if (actionName == toggleAction() && widget()->isEnabled())
            toggle()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        // Only the toggle action gets a key binding here; every other name asks the base.
        if (actionName == toggleAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    SwitchToggle* toggle() const { return static_cast<SwitchToggle*>(widget()); }
};

class AnalogOutputAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AnalogOutputAccessible(AnalogOutput* entry)
        : QAccessibleWidget(entry, QAccessible::SpinBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return accessibleNameOf(entry());
        case QAccessible::Value:
            // The value is the entry's text, followed by one space and the unit when there is one:
            // "12.003" and "V" give "12.003 V".
            return entry()->unit().isEmpty() ? entry()->text()
                                             : entry()->text() + QLatin1Char(' ') + entry()->unit();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return entry()->value(); }
    // A value that does not convert reaches setValue as 0.0.
    void setCurrentValue(const QVariant& value) override { entry()->setValue(value.toDouble()); }
    QVariant maximumValue() const override { return entry()->maximum(); }
    QVariant minimumValue() const override { return entry()->minimum(); }
    // The step is one unit in the last shown decimal: precision 3 gives 10^-3 = 0.001, precision 0
    // gives 1.
    QVariant minimumStepSize() const override { return std::pow(10.0, -entry()->precision()); }

private:
    AnalogOutput* entry() const { return static_cast<AnalogOutput*>(widget()); }
};

namespace {

QAccessibleInterface* createWidgetAccessible(const QString&, QObject* object)
{
    // The first cast that matches decides the interface; any other object gets nullptr, which
    // leaves it to Qt's other factories and its default interfaces.
    if (auto* knob = qobject_cast<Knob*>(object))
        return new KnobAccessible(knob);
    if (auto* display = qobject_cast<SevenSegmentDisplay*>(object))
        return new SevenSegmentDisplayAccessible(display);
    if (auto* led = qobject_cast<LedRectangle*>(object))
        return new LedRectangleAccessible(led);
    if (auto* toggle = qobject_cast<SwitchToggle*>(object))
        return new SwitchToggleAccessible(toggle);
    if (auto* entry = qobject_cast<AnalogOutput*>(object))
        return new AnalogOutputAccessible(entry);
    return nullptr;
}

} // namespace

void installWidgetAccessibility()
{
    // A function-local static is initialised once, so repeated calls register the factory only
    // once; C++ runs that initialisation exactly once even when threads race to it.
    static const bool installed = [] {
        QAccessible::installFactory(&createWidgetAccessible);
        return true;
    }();
    // Q_UNUSED only keeps the compiler quiet about the flag, which nothing reads.
    Q_UNUSED(installed);
}

/*
 * Tests what the custom widgets expose to assistive technology through QAccessibleInterface:
 * roles, names, values, states and actions. It also tests the change notices they send and the
 * contrast of the verdict colours. An update handler installed once for the whole run captures
 * every notice into g_notices. init clears that list before each test, so each test sees only its
 * own notices, in order.
 */
#include "widgets/analogoutput.h"
#include "widgets/knob.h"
#include "widgets/ledrectangle.h"
#include "widgets/sevensegmentdisplay.h"
#include "widgets/switchtoggle.h"
#include "widgets/verdictstyle.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// What the widgets told assistive technology, in order.
struct Notice
{
    // The widget the notice is about, compared against the addresses of widgets on the test's
    // stack.
    QObject* object;
    QAccessible::Event type;
    QVariant value; // the new value of a value change
    // Set only for state changes whose changed states include checked.
    bool checkedChanged;
};
// Shared between the handler and the tests, and filled in the order the handler is called.
QList<Notice> g_notices;

// Records what the event carries, and widens the plain event to its subtype only for the two types
// whose extra data the tests compare.
void recordNotice(QAccessibleEvent* event)
{
    Notice notice{event->object(), event->type(), {}, false};
    if (event->type() == QAccessible::ValueChanged)
        notice.value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    if (event->type() == QAccessible::StateChanged)
        notice.checkedChanged =
            static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked;
    g_notices.append(notice);
}

} // namespace

class TestWidgetAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The offscreen platform attaches no screen reader; switching its accessibility on lets
        // the change notices through to the handler, as they would reach a reader.
        if (QPlatformAccessibility* platform =
                QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(true);
        // Notices pass only while QAccessible is active; changesAreAnnounced skips itself when
        // activation did not take.
        QAccessible::installUpdateHandler(&recordNotice);
    }

    void init() { g_notices.clear(); }

    void changesAreAnnounced()
    {
        if (!QAccessible::isActive())
            QSKIP("no assistive technology is active on this platform");
        Knob knob;
        SevenSegmentDisplay display;
        display.setUnit(QStringLiteral("V"));
        LedRectangle led;
        SwitchToggle toggle;
        knob.setPosition(7.5);
        display.setValue(12.345);
        // A change hidden by the rounding is no change to the reader.
        display.setValue(12.3451);
        led.toggle();
        toggle.setOn(true);
        // Five changes but four notices: the knob value, the display's first value, the LED state
        // and the switch state. The second display value adds none.
        QCOMPARE(g_notices.size(), 4);
        QCOMPARE(g_notices[0].object, &knob);
        QCOMPARE(g_notices[0].type, QAccessible::ValueChanged);
        QCOMPARE(g_notices[0].value.toDouble(), 7.5);
        QCOMPARE(g_notices[1].object, &display);
        // The value text joins the shown number and the unit with a space.
        QCOMPARE(g_notices[1].value.toString(), QStringLiteral("12.345 V"));
        QCOMPARE(g_notices[2].object, &led);
        QCOMPARE(g_notices[2].type, QAccessible::StateChanged);
        QVERIFY(g_notices[2].checkedChanged);
        QCOMPARE(g_notices[3].object, &toggle);
        QVERIFY(g_notices[3].checkedChanged);
    }

    void nameComesFromAccessibleNameElseObjectName()
    {
        Knob knob;
        knob.setObjectName(QStringLiteral("iKnobVoltage_2"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&knob);
        QVERIFY(iface);
        // With no accessible name set, the object name stands in.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("iKnobVoltage_2"));
        // A label naming it as its buddy, without the mnemonic mark.
        QWidget window;
        // The buddy label's text wins over the entry's object name; its lone '&' before Page is
        // dropped and '&&' shrinks to one '&'.
        auto* label = new QLabel(QStringLiteral("Key--&Page && wheel"), &window);
        auto* entry = new AnalogOutput(&window);
        entry->setObjectName(QStringLiteral("iAnalogOutputKP1"));
        label->setBuddy(entry);
        QCOMPARE(QAccessible::queryAccessibleInterface(entry)->text(QAccessible::Name),
                 QStringLiteral("Key--Page & wheel"));
        // Set after the interface was fetched, and the same interface reports the new name.
        knob.setAccessibleName(QStringLiteral("Channel 2 voltage"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Channel 2 voltage"));
    }

    void knobIsADialWithItsValue()
    {
        Knob knob;
        knob.setPositionMax(31.0);
        knob.setKeyArrowStepSize(0.05);
        knob.setUnit(QStringLiteral("V"));
        knob.setPosition(12.5);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&knob);
        QCOMPARE(iface->role(), QAccessible::Dial);
        // The value text shows two decimals and the unit, while currentValue keeps the plain
        // double.
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("12.50 V"));
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toDouble(), 12.5);
        // The minimum is 0 though the test never sets it.
        QCOMPARE(value->minimumValue().toDouble(), 0.0);
        QCOMPARE(value->maximumValue().toDouble(), 31.0);
        QCOMPARE(value->minimumStepSize().toDouble(), 0.05);
    }

    void knobValueSetByAssistiveToolIsAnOperatorChange()
    {
        Knob knob;
        QSignalSpy finished(&knob, &Knob::OnPositionChangeFinished);
        // Setting the value through the value interface moves the knob and counts as one finished
        // change, as the signal spy checks.
        QAccessible::queryAccessibleInterface(&knob)->valueInterface()->setCurrentValue(7.5);
        QCOMPARE(knob.position(), 7.5);
        QCOMPARE(finished.count(), 1);
    }

    void displayShowsItsTextAndUnit()
    {
        SevenSegmentDisplay display;
        display.setValue(12.003);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&display);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        // Without a unit the value text is the number alone; setting a unit later changes what the
        // same interface reports.
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("12.003"));
        display.setUnit(QStringLiteral("V"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("12.003 V"));
    }

    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        // Equal colours give 1 and black on white gives 21, the two ends of the scale.
        QTest::newRow("same colour") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
        // Pure green on the light grey of a dialog: 1.12, far below the 4.5 text needs.
        QTest::newRow("green on grey") << QColor(0, 255, 0) << QColor(0xd4, 0xd0, 0xc8) << 1.1207;
        // The colours in swapped order, against a grey that just clears 4.5.
        QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(0x76, 0x76, 0x76)
                                               << 4.5422;
    }

    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // Compared within 0.001 because the rows give four decimals; the failure message prints
        // the actual ratio to four places.
        QVERIFY2(qAbs(::contrastRatio(a, b) - ratio) < 0.001,
                 qPrintable(QString::number(::contrastRatio(a, b), 'f', 4)));
    }

    void verdictColoursAreReadable()
    {
        for (bool passed : {true, false}) {
            const VerdictColours colours = verdictColours(passed);
            // Both verdicts, pass and fail, must reach the 4.5 ratio that text needs.
            QVERIFY(::contrastRatio(colours.text, colours.background) >= 4.5);
        }
        QLabel label;
        applyVerdictStyle(&label, true);
        QCOMPARE(label.palette().color(QPalette::Window), verdictColours(true).background);
        QCOMPARE(label.palette().color(QPalette::WindowText), verdictColours(true).text);
        // Without autoFillBackground a label does not paint its Window colour, so the palette
        // alone would not show.
        QVERIFY(label.autoFillBackground());
    }

    void ledIsACheckedIndicator()
    {
        LedRectangle led;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&led);
        QCOMPARE(iface->role(), QAccessible::Indicator);
        // The checked state follows toggle, read through the interface fetched before the change.
        QVERIFY(!iface->state().checked);
        led.toggle();
        QVERIFY(iface->state().checked);
    }

    void switchIsACheckBoxThatToggles()
    {
        SwitchToggle toggle;
        QList<Qt::MouseButton> released;
        connect(&toggle, &SwitchToggle::released, this,
                [&](Qt::MouseButton b) { released.append(b); });
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&toggle);
        QCOMPARE(iface->role(), QAccessible::CheckBox);
        QVERIFY(iface->state().checkable);
        QVERIFY(!iface->state().checked);
        toggle.setOn(true);
        QVERIFY(iface->state().checked);

        QAccessibleActionInterface* actions = iface->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // The toggle action turns the switch off again and emits released once, with LeftButton.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!toggle.isOn());
        QCOMPARE(released, QList<Qt::MouseButton>({Qt::LeftButton}));
    }

    void entryIsASpinBoxWithItsValue()
    {
        AnalogOutput entry;
        entry.setUnit(QStringLiteral("A"));
        entry.setMaximum(3.1);
        entry.setValue(1.5);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&entry);
        QCOMPARE(iface->role(), QAccessible::SpinBox);
        // Two decimals and the unit, as on the knob.
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("1.50 A"));
        QCOMPARE(iface->valueInterface()->currentValue().toDouble(), 1.5);
        QCOMPARE(iface->valueInterface()->maximumValue().toDouble(), 3.1);
    }
};

QTEST_MAIN(TestWidgetAccessibility)
#include "tst_widgetaccessibility.moc"

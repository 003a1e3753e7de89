// The main window on the screens of bench PCs, laptops and 4K monitors: everything in sight,
// nothing on top of anything else, no caption cut short.
#include "mainformfixture.h"

#include "charts/liveplot.h"
#include "widgets/knob.h"
#include "widgets/ledrectangle.h"
#include "widgets/sevensegmentdisplay.h"
#include "widgets/switchtoggle.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// What a screen leaves the window's client area: a title bar and a task bar.
constexpr int reservedHeight = 72;

// The widget's rectangle in the window's coordinates; mapTo walks the parent chain, so the widget
// must lie inside the window.
QRect rectIn(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The kinds of widget counted as controls; containers such as group boxes and plain widgets are
// not, so only what lies inside them is checked.
bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTableWidget*>(widget) || qobject_cast<const Knob*>(widget) ||
           qobject_cast<const SevenSegmentDisplay*>(widget) ||
           qobject_cast<const LedRectangle*>(widget) || qobject_cast<const SwitchToggle*>(widget) ||
           qobject_cast<const LivePlot*>(widget) || qobject_cast<const QTabBar*>(widget);
}

// Climbs from the widget's parent up to the window; true when any ancestor is itself a control,
// such as the line edit inside a spin box.
bool insideControl(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        if (isControl(p))
            return true;
    return false;
}

// The visible controls the operator meets, outermost only (a spin box, not its text field).
QList<QWidget*> shownControls(QWidget* window)
{
    QList<QWidget*> controls;
    // findChildren searches all descendants; isVisible is false when any ancestor is hidden, so
    // controls on the tab pages not shown drop out.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisible() && isControl(widget) && !insideControl(widget, window))
            controls << widget;
    }
    return controls;
}

// The class name, object name and caption, used in failure messages.
QString describe(const QWidget* widget)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text);
}

// Why the widget's caption does not show whole; empty when it does.
QString captionCut(const QWidget* widget)
{
    // An empty label is never cut; a word-wrapping label is judged by the height its text needs at
    // its current width, e.g. 40 px needed in a 30 px high label gives "wraps past its height".
    // Labels that do not wrap go on to the size-hint test below.
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty())
            return QString();
        if (label->wordWrap())
            return label->heightForWidth(label->width()) > label->height() ? QStringLiteral("wraps past its height") : QString();
    }
    if (auto* bar = qobject_cast<const QTabBar*>(widget)) {
        // Each tab must be at least as wide as its text and lie wholly inside the bar, so a tab
        // scrolled off the bar's end also counts as short.
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabRect(i).width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)) ||
                !bar->rect().contains(bar->tabRect(i)))
                return QStringLiteral("tab %1 short").arg(i);
        }
        return QString();
    }
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
        // Only the title is checked for a group box; its children are checked as controls of their
        // own.
        if (group->fontMetrics().horizontalAdvance(group->title()) > group->width())
            return QStringLiteral("title wider than the box");
        return QString();
    }
    // Other labels and buttons must be at least their minimum size hint; a 80x20 button that needs
    // 96x24 reports "80x20 for 96x24".
    if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget)) {
        const QSize need = widget->minimumSizeHint();
        if (widget->width() < need.width() || widget->height() < need.height())
            return QStringLiteral("%1x%2 for %3x%4")
                .arg(widget->width()).arg(widget->height()).arg(need.width()).arg(need.height());
    }
    return QString();
}

// Cells whose text is wider than their column, and columns that run out of the grid's view.
QStringList cutCells(const QTableWidget* grid)
{
    QStringList cut;
    int total = 0;
    // Columns 120, 200 and 200 px wide in a 500 px viewport add up to 520 and report "columns 520
    // wide in 500".
    for (int column = 0; column < grid->columnCount(); ++column)
        total += grid->columnWidth(column);
    if (total > grid->viewport()->width())
        cut << QStringLiteral("columns %1 wide in %2").arg(total).arg(grid->viewport()->width());
    const QFontMetrics metrics(grid->font());
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            // Allows 6 px for the cell's padding: a 95 px text in a 100 px column gives 101 and is
            // reported; empty cells with no item are skipped.
            if (item && metrics.horizontalAdvance(item->text()) + 6 > grid->columnWidth(column))
                cut << QStringLiteral("%1 (%2,%3)").arg(item->text()).arg(row).arg(column);
        }
    }
    return cut;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    // With a scale factor above 1.5 only the 4K row runs, as the smaller screens are left out at
    // that scale; otherwise the four sizes run unscaled.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        // Sizes in device pixels. The CTest run with QT_SCALE_FACTOR=2 stands for a 4K monitor
        // at double scale; the others run unscaled.
        if (qApp->devicePixelRatio() > 1.5) {
            QTest::newRow("3840x2160 at DPR 2") << QSize(3840, 2160);
            return;
        }
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("3840x2160") << QSize(3840, 2160);
    }

    void fitsTheScreen()
    {
        QFETCH(QSize, screen);
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        // Steps with values such as 12.5 and 2.5 give the grid cells longer texts than whole
        // numbers would.
        form.GoNgLists[0] = {GoNgStep{5, 1.0, 0.5, 1, 0, 0}, GoNgStep{12.5, 1.25, 0.75, 2.5, 0, 0}};
        form.ProgramLists[0] = {ProgramStep{5, 1, 1}, ProgramStep{12.5, 2.5, 10}};
        form.ShowProgramList();
        form.ShowGoNgList();
        const qreal dpr = qApp->devicePixelRatio();
        // Device pixels are turned into the window's logical pixels and the title and task bar are
        // taken off: 1366x768 at scale 1 gives 1366x696, and 3840x2160 at scale 2 gives 1920x1008.
        const QSize room(qRound(screen.width() / dpr), qRound(screen.height() / dpr) - reservedHeight);
        form.resize(room);
        QCoreApplication::processEvents();
        // An exact match shows that no minimum size pushed the window past the room given.
        QCOMPARE(form.size(), room);
        // What the controls need at the scaled font fits the window.
        QCOMPARE(form.minimumSizeHint().boundedTo(room), form.minimumSizeHint());
        const double points = form.centralWidget()->font().pointSizeF();
        // The central widget's font is scaled with the window; 8 to 48 points is the range
        // accepted.
        QVERIFY2(points >= 8.0 && points <= 48.0, qPrintable(QString::number(points)));

        const QRect window = form.rect();
        // Every tab page is visited, since shownControls sees only the page on show.
        for (int tab = 0; tab < form.TeThemePageControl->count(); ++tab) {
            form.TeThemePageControl->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const QList<QWidget*> controls = shownControls(&form);
            // The fourth status panel and the Tx LED lie outside the tabs and must be found on
            // each page.
            QVERIFY(controls.contains(form.statusPanels[3]));
            QVERIFY(controls.contains(form.iLedRectangleTx));
            // Each pair of controls is compared once; nested controls were left out by
            // shownControls, so a parent never counts as overlapping its child.
            for (qsizetype i = 0; i < controls.size(); ++i) {
                const QRect a = rectIn(controls[i], &form);
                QVERIFY2(window.contains(a), qPrintable(describe(controls[i]) + " outside the window"));
                const QString cut = captionCut(controls[i]);
                QVERIFY2(cut.isEmpty(), qPrintable(describe(controls[i]) + " cut: " + cut));
                for (qsizetype j = i + 1; j < controls.size(); ++j) {
                    QVERIFY2(!a.intersects(rectIn(controls[j], &form)),
                             qPrintable(describe(controls[i]) + " overlaps " + describe(controls[j])));
                }
            }
            // Group boxes are not controls, so their titles are checked here for each visible box.
            for (QGroupBox* group : form.findChildren<QGroupBox*>()) {
                if (group->isVisible()) {
                    const QString cut = captionCut(group);
                    QVERIFY2(cut.isEmpty(), qPrintable(group->objectName() + " " + cut));
                }
            }
        }
        // The toolbar shows every button; none went into its overflow menu.
        for (QToolButton* button : {form.tbConfig, form.tbSave, form.tbOpen, form.tbHelp})
            QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
        // Joining the cut cells makes a failure list every cut cell at once.
        QCOMPARE(cutCells(form.TeThemeStringGridGoNg).join(", "), QString());
        QCOMPARE(cutCells(form.TeThemeStringGridList).join(", "), QString());
    }

    void fontsFollowTheWindow()
    {
        MainFormFixture f;
        TFormmain& form = f.start();
        const qreal dpr = qApp->devicePixelRatio();
        // Dividing by the scale factor keeps the same device-pixel screen sizes as fitsTheScreen.
        form.resize(QSize(1024, 768 - reservedHeight) / dpr);
        const double small = form.centralWidget()->font().pointSizeF();
        form.resize(QSize(3840, 2160 - reservedHeight) / dpr);
        const double large = form.centralWidget()->font().pointSizeF();
        // The font must grow by more than half from the smallest to the largest screen and stay at
        // most 48 points.
        QVERIFY2(large > small * 1.5, qPrintable(QStringLiteral("%1 -> %2").arg(small).arg(large)));
        QVERIFY(large <= 48.0);
        form.resize(QSize(1024, 768 - reservedHeight) / dpr);
        // Going back to the small size gives exactly the first font size, so the size depends on
        // the window's size alone and not on earlier sizes.
        QCOMPARE(form.centralWidget()->font().pointSizeF(), small);
    }

    // A run panel floats clear of the grid rows its run fills in.
    void runPanelsLeaveTheGridInSight_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void runPanelsLeaveTheGridInSight()
    {
        QFETCH(QSize, screen);
        MainFormFixture f;
        TFormmain& form = f.startConnected();
        form.resize(screen / qApp->devicePixelRatio() - QSize(0, reservedHeight));
        QCoreApplication::processEvents();
        QList<GoNgStep> steps;
        QList<ProgramStep> programSteps;
        // Eight steps, from 0 V to 7 V, fill enough grid rows that the panel has to find room
        // clear of them.
        for (int i = 0; i < 8; ++i) {
            steps << GoNgStep{double(i), 1.0, 0.5, 1, 0, 0};
            programSteps << ProgramStep{double(i), 1, 1};
        }
        form.GoNgLists[0] = steps;
        form.ProgramLists[0] = programSteps;

        // The union of the rows visible in the viewport, from first to last column, in window
        // coordinates; visualRect is in viewport coordinates, hence the mapping from the viewport.
        auto rowsIn = [&](QTableWidget* grid) {
            QRect rows;
            for (int row = 0; row < grid->rowCount(); ++row) {
                const QRect cell = grid->visualRect(grid->model()->index(row, 0)) |
                                   grid->visualRect(grid->model()->index(row, grid->columnCount() - 1));
                if (grid->viewport()->rect().intersects(cell))
                    rows |= QRect(grid->viewport()->mapTo(&form, cell.topLeft()), cell.size());
            }
            return rows;
        };
        // A panel passes when it is shown, lies inside the window, covers none of the visible rows
        // and shows every caption of its visible children whole.
        auto check = [&](QFrame* panel, QTableWidget* grid) {
            QVERIFY(panel->isVisible());
            const QRect frame = rectIn(panel, &form);
            QVERIFY2(form.rect().contains(frame), qPrintable(panel->objectName()));
            const QRect rows = rowsIn(grid);
            QVERIFY(!rows.isEmpty());
            QVERIFY2(!frame.intersects(rows), qPrintable(panel->objectName()));
            for (QWidget* child : panel->findChildren<QWidget*>())
                if (child->isVisible())
                    QVERIFY2(captionCut(child).isEmpty(), qPrintable(describe(child)));
        };

        // Tab 2 holds the GO/NG grid; the panel is opened, its run started and checked, then
        // stopped before the program tab is tried.
        form.TeThemePageControl->setCurrentIndex(2);
        form.TeThemeSpeedButton8->click();
        form.PanelGoNG.run->click();
        check(form.PanelGoNG.frame, form.TeThemeStringGridGoNg);
        form.PanelGoNG.stop->click();

        // Tab 1 holds the program list grid and its run panel.
        form.TeThemePageControl->setCurrentIndex(1);
        form.TeThemeSpeedButton5->click();
        form.PanelProgram.run->click();
        check(form.PanelProgram.frame, form.TeThemeStringGridList);
        form.PanelProgram.stop->click();
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"

/*
 * Exercises TestListGrid, which binds a QTableWidget to one channel's program or GO/NG step list.
 * show() fills the table from the list, with header texts in row 0 and one numbered row per step.
 * Editing rules bound what is typed into a cell, and take() reads changed cells back into the
 * list. Menu commands read pending edits, act on the current selection, then show the list again.
 * Each test builds a GridFixture, puts steps in its lists and calls show() before touching cells,
 * because the table has only its header row until then.
 */
#include "platform/errors.h"
#include "sequencing/dlgfixedselect.h"
#include "sequencing/testlistgrid.h"
#include "settings/loadsource.h"
#include "widgets/analogoutput.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Kind = TestListGrid::Kind;
using Command = TestListGrid::Command;

// Registers Kind with the meta-type system so data-driven tests can pass it through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(TestListGrid::Kind)

namespace {

// The function-local static runs the lambda once, so every fixture, grid and dialog shares one
// loaded text source.
const TLoadSource& english()
{
    static const TLoadSource texts = [] {
        TLoadSource source;
        source.LoadBuiltInEnglish();
        return source;
    }();
    return texts;
}

// Sets only the three values shown in a program row; takeProgram sets Reserved separately.
ProgramStep programStep(double voltage, double current, double delay)
{
    ProgramStep step;
    step.Voltage = voltage;
    step.Current = current;
    step.Delay = delay;
    return step;
}

// Real and Pass default to 0, so most tests give only the four values the grid reads back;
// refillGoNg shows Pass 1 as "Pass" and 0 as "No Pass".
GoNgStep goNgStep(double setting, double max, double min, double delay, double real = 0,
                  quint8 pass = 0)
{
    GoNgStep step;
    step.Setting = setting;
    step.Max = max;
    step.Min = min;
    step.Delay = delay;
    step.Real = real;
    step.Pass = pass;
    return step;
}

// A grid as the main window builds it (hidden Qt headers, header texts in row 0), shown
// offscreen, bound to one channel's lists with 32 V / 3 A limits.
struct GridFixture
{
    // Declared before grid so it is built first and destroyed last: the grid's constructor is
    // handed its address.
    QTableWidget table;
    TestListGrid grid;
    // Both lists are bound through the two setList overloads, and tests that run for either kind
    // fill both.
    QList<ProgramStep> program;
    QList<GoNgStep> goNg;

    // The column count, 4 or 7, must equal the number of header keys below, or setItem would write
    // outside the table.
    explicit GridFixture(Kind kind)
        : table(1, kind == Kind::Program ? 4 : 7), grid(kind, &table, english())
    {
        table.horizontalHeader()->hide();
        table.verticalHeader()->hide();
        // Text keys looked up in the English source, one per column, to fill header row 0 as the
        // window does.
        const QList<int> keys = kind == Kind::Program ? QList<int>{111, 7, 8, 12}
                                                      : QList<int>{53, 54, 55, 56, 57, 58, 59};
        for (int column = 0; column < keys.size(); ++column)
            table.setItem(0, column, new QTableWidgetItem(english().GetText(keys[column])));
        grid.setList(&program);
        grid.setList(&goNg);
        // The first argument is the voltage limit and the second the current limit; editingChecks
        // shows 40 typed as Voltage becomes 32 and 3.5 typed as Current becomes 3.
        grid.setLimits(32, 3);
        // A real size and show() give visualItemRect sensible geometry, so the mouse clicks in
        // later tests land on the intended cell.
        table.resize(700, 400);
        table.show();
    }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = table.item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Writes the item directly, not through the editor, so the typing rules that editingChecks
    // covers do not run. The grid still counts the cell as changed, and take() reads it.
    void setCell(int row, int column, const QString& text)
    {
        table.item(row, column)->setText(text);
    }
    // Arguments are left, top, right, bottom, while QTableWidgetSelectionRange takes top, left,
    // bottom, right. setCurrentCell selects its cell, so the selection is cleared before the
    // rectangle is selected.
    void select(int left, int top, int right, int bottom)
    {
        table.setCurrentCell(top, left);
        table.clearSelection();
        table.setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
    }

    // Types text into a cell through the grid's own editor, ended with Return.
    void typeInto(int row, int column, const QString& text)
    {
        // The editor is looked for as the focus widget first, then as a child of the viewport,
        // because focus may not have moved yet offscreen.
        table.setCurrentCell(row, column);
        table.editItem(table.item(row, column));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            editor = table.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Selecting the existing text makes the typed text replace it rather than extend it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits a Return through a queued call.
        QCoreApplication::processEvents();
    }

    // Lists action texts in Command order; visibility is only current after prepareMenu() has been
    // called for the present selection.
    QStringList visibleActions() const
    {
        QStringList names;
        for (int i = 0; i < TestListGrid::CommandCount; ++i) {
            if (grid.action(Command(i))->isVisible())
                names.append(grid.action(Command(i))->text());
        }
        return names;
    }
};

QList<double> voltages(const QList<ProgramStep>& steps)
{
    QList<double> values;
    for (const ProgramStep& step : steps)
        values.append(step.Voltage);
    return values;
}

} // namespace

// Each private slot is a QTest function; a slot ending in _data supplies the rows for the slot of
// the same name.
class TestTestListGrid : public QObject
{
    Q_OBJECT
private slots:
    void refillProgram();
    void refillGoNg();
    void emptyListOffersOnlyAppend();
    void takeProgram_data();
    void takeProgram();
    void takeGoNgNeverReadsRealOrPass();
    void editsReachTheListWhateverTheFirstValue_data();
    void editsReachTheListWhateverTheFirstValue();
    void untouchedGridIsNotRead();
    void cellsRoundTrip_data();
    void cellsRoundTrip();
    void tableDestroyedBeforeTheGrid();
    void unreadableCellLeavesListWhole();
    void editingChecks_data();
    void editingChecks();
    void menuVisibility_data();
    void menuVisibility();
    void menuFollowsSelection();
    void insertLineOnFirstRow();
    void deleteLine();
    void commandsTakeBeforeShow();
    void appendSelect();
    void fill_data();
    void fill();
    void fillCancelledOrRepeated();
    void fillOnGoNgRealChangesOnlyCells();
    void copyPasteRoundTrip();
    void pasteFromSpreadsheetKeepsOutOfLimitValues();
    void goNgPressRule_data();
    void goNgPressRule();
    void gridHtmlAndPrint();
    void setCurrentRow();
    void fillDialog();
};

void TestTestListGrid::refillProgram()
{
    GridFixture f(Kind::Program);
    // 0.1 + 0.2 is not exactly 0.3 in binary, yet the cell below expects "0.3".
    f.program = {programStep(12.5, 1.25, 1), programStep(0.1 + 0.2, 3, 2.5)};
    f.grid.show();

    // One header row plus one row per step: 2 steps give 3 rows.
    QCOMPARE(f.table.rowCount(), 3);
    const QStringList expected[] = {{"No.", "Voltage(V)", "Current(A)", "Time(S)"},
                                    {"1", "12.5", "1.25", "1"},
                                    {"2", "0.3", "3", "2.5"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            QCOMPARE(f.cell(row, column), expected[row][column]);

    // The header row and the number column are read-only, and value cells are editable.
    QCOMPARE(f.table.item(0, 1)->flags() & Qt::ItemIsEditable, Qt::NoItemFlags);
    QCOMPARE(f.table.item(2, 0)->flags() & Qt::ItemIsEditable, Qt::NoItemFlags);
    QVERIFY(f.table.item(1, 1)->flags() & Qt::ItemIsEditable);
    // A non-empty list turns on editing by key press, contiguous selection and Tab navigation;
    // emptyListOffersOnlyAppend checks the opposite settings for an empty list.
    QVERIFY(f.table.editTriggers() & QAbstractItemView::AnyKeyPressed);
    QCOMPARE(f.table.selectionMode(), QAbstractItemView::ContiguousSelection);
    QVERIFY(f.table.tabKeyNavigation());

    // A shorter list drops the rows beyond it.
    f.program.removeLast();
    // A second show() after the list shrinks must cut the table back to header plus one row.
    f.grid.show();
    QCOMPARE(f.table.rowCount(), 2);
    QCOMPARE(f.cell(1, 1), "12.5");
}

void TestTestListGrid::refillGoNg()
{
    GridFixture f(Kind::GoNg);
    // In the table Real sits in column 2, between Setting and Max, and Pass is the last column.
    f.goNg = {goNgStep(5, 1.5, 0.5, 2, 0.75, 1), goNgStep(10, 0.2, 0.1, 1, 0, 0)};
    f.grid.show();

    const QStringList expected[] = {
        {"No.", "Setting(V)", "Real(A)", "Max(A)", "Min(A)", "Delay(S)", "Pass"},
        {"1", "5", "0.75", "1.5", "0.5", "2", "Pass"},
        {"2", "10", "0", "0.2", "0.1", "1", "No Pass"}};
    QCOMPARE(f.table.rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 7; ++column)
            QCOMPARE(f.cell(row, column), expected[row][column]);
}

void TestTestListGrid::emptyListOffersOnlyAppend()
{
    GridFixture f(Kind::GoNg);
    f.goNg = {goNgStep(5, 1, 0, 1)};
    f.grid.show();
    // Showing a filled list first checks that emptying it resets the table, not just that a fresh
    // table starts empty.
    f.goNg.clear();
    f.grid.show();

    QCOMPARE(f.table.rowCount(), 1);
    QCOMPARE(f.cell(0, 1), "Setting(V)");
    // With no step rows, editing is off and selection is single.
    QCOMPARE(f.table.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(f.table.selectionMode(), QAbstractItemView::SingleSelection);
    f.grid.prepareMenu();
    QCOMPARE(f.visibleActions(), QStringList{"AppendLine"});

    // InsertLine and DeleteLine have nothing to act on.
    f.grid.insertLine();
    f.grid.deleteLine();
    QVERIFY(f.goNg.isEmpty());
    // An appended step starts with Delay 1, visible in column 5 of the new row 1.
    f.grid.appendLine();
    QCOMPARE(f.goNg.size(), 1);
    QCOMPARE(f.goNg[0].Delay, 1.0);
    QCOMPARE(f.cell(1, 5), "1");
}

// Worked parse results: a comma is read as a decimal point; "-2" reads as 0.2; "1.2.3" reads as
// 1.23; text with no digit or an empty cell reads as 0; "1.23456789" gives 1.234567, which is cut
// rather than rounded, since rounding would give 1.234568.
void TestTestListGrid::takeProgram_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("voltage point") << 1 << "12.5" << 12.5;
    QTest::newRow("voltage comma") << 1 << "12,5" << 12.5;
    QTest::newRow("voltage no sign") << 1 << "-2" << 0.2;
    QTest::newRow("current two separators") << 2 << "1.2.3" << 1.23;
    QTest::newRow("current no digit") << 2 << "abc" << 0.0;
    QTest::newRow("delay empty") << 3 << "" << 0.0;
    QTest::newRow("delay six fraction digits") << 3 << "1.23456789" << 1.234567;
}

void TestTestListGrid::takeProgram()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(double, expected);

    GridFixture f(Kind::Program);
    f.program = {programStep(5, 1, 2), programStep(6, 2, 3)};
    // Reserved has no column, and take() is expected to reset it to 0.
    f.program[1].Reserved = 7;
    f.grid.show();
    // Row 2 is the second step, so only program[1] should change and the first step's Voltage
    // stays 5.
    f.setCell(2, column, text);
    f.grid.take();

    // Indexed by column: entry 0 stands for the number column and is never compared.
    const double read[] = {0, f.program[1].Voltage, f.program[1].Current, f.program[1].Delay};
    QCOMPARE(read[column], expected);
    QCOMPARE(f.program[1].Reserved, quint8(0));
    QCOMPARE(voltages(f.program).first(), 5.0);
}

void TestTestListGrid::takeGoNgNeverReadsRealOrPass()
{
    GridFixture f(Kind::GoNg);
    f.goNg = {goNgStep(5, 1.5, 0.5, 2, 0.75, 1)};
    f.grid.show();
    const QStringList typed = {"1", "6", "9", "2.5", "0.25", "3", "No Pass"};
    // Column 0 is the number column and is skipped, so typed[0] is unused. The Real and Pass cells
    // are changed too, to show that take() leaves those list fields alone.
    for (int column = 1; column < 7; ++column)
        f.setCell(1, column, typed[column]);
    f.grid.take();

    const GoNgStep& step = f.goNg[0];
    QCOMPARE(step.Setting, 6.0);
    QCOMPARE(step.Max, 2.5);
    QCOMPARE(step.Min, 0.25);
    QCOMPARE(step.Delay, 3.0);
    QCOMPARE(step.Real, 0.75);
    QCOMPARE(step.Pass, quint8(1));
}

void TestTestListGrid::editsReachTheListWhateverTheFirstValue_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("firstCell");
    QTest::addColumn<double>("firstValue");

    // Rows of 0, values below 0.001, unreadable text and exactly 0.001 in the first value cell;
    // "0,0001" also checks the comma separator.
    QTest::newRow("program zero") << Kind::Program << "0" << 0.0;
    QTest::newRow("program below 0.001") << Kind::Program << "0.0009" << 0.0009;
    QTest::newRow("program no digit") << Kind::Program << "x" << 0.0;
    QTest::newRow("program exactly 0.001") << Kind::Program << "0.001" << 0.001;
    QTest::newRow("GO/NG zero") << Kind::GoNg << "0" << 0.0;
    QTest::newRow("GO/NG below 0.001") << Kind::GoNg << "0,0001" << 0.0001;
}

// A leakage test or a ramp from 0 V starts at 0: its edits must reach the list.
void TestTestListGrid::editsReachTheListWhateverTheFirstValue()
{
    QFETCH(Kind, kind);
    QFETCH(QString, firstCell);
    QFETCH(double, firstValue);

    GridFixture f(kind);
    f.program = {programStep(5, 1, 2), programStep(6, 2, 3)};
    f.goNg = {goNgStep(5, 1, 0.5, 2), goNgStep(6, 2, 1, 3)};
    f.grid.show();
    // The first value cell is set, then the Delay cell of the second row: column 3 for program and
    // column 5 for GO/NG.
    f.setCell(1, 1, firstCell);
    f.setCell(2, kind == Kind::Program ? 3 : 5, "9");
    f.grid.take();

    if (kind == Kind::Program) {
        QCOMPARE(f.program[0].Voltage, firstValue);
        QCOMPARE(f.program[1].Delay, 9.0);
    } else {
        QCOMPARE(f.goNg[0].Setting, firstValue);
        QCOMPARE(f.goNg[1].Delay, 9.0);
    }
}

// An untouched grid is not read: the list may have changed behind it (a new list, a file).
void TestTestListGrid::untouchedGridIsNotRead()
{
    GridFixture f(Kind::Program);
    f.program = {programStep(0, 0, 1)};
    f.grid.show();
    // Changes the list behind the grid without calling show(); since no cell was edited, take()
    // must leave the 4 in place.
    f.program[0].Voltage = 4;
    f.grid.take();
    QCOMPARE(f.program[0].Voltage, 4.0);

    // After one read-back the grid counts as untouched again until the next edit.
    f.setCell(1, 2, "0.5");
    f.grid.take();
    QCOMPARE(f.program[0].Current, 0.5);
    // A take() has just run, so this change to the list must survive the next take().
    f.program[0].Current = 0.25;
    f.grid.take();
    QCOMPARE(f.program[0].Current, 0.25);
}

// Every number a cell shows reads back as the number the list holds, from 1e-6 to 1e6.
void TestTestListGrid::cellsRoundTrip_data()
{
    QTest::addColumn<double>("value");
    // Row names use 10 significant digits, so each value gets a distinct name.
    for (const double v : {0.000001, 0.000005, 0.00005, 0.0001, 0.000123, 0.001, 0.0125, 0.1,
                           0.5, 1.0, 3.14159, 12.5, 999.999999, 1000.0, 65535.5, 123456.789,
                           1000000.0})
        QTest::newRow(qPrintable(QString::number(v, 'g', 10))) << v;
}

void TestTestListGrid::cellsRoundTrip()
{
    QFETCH(double, value);
    GridFixture f(Kind::GoNg);
    // Both limits are set far above the largest value in the rows, so no value meets a limit.
    f.grid.setLimits(2e6, 2e6);
    // Delay is 1 + value, so it stays at least 1.
    f.goNg = {goNgStep(value, value, value, 1 + value)};
    f.grid.show();
    // Column 5 is Delay. The Setting, Max and Min cells are not edited, yet they are checked after
    // take().
    f.setCell(1, 5, "2");  // an edit elsewhere, so that the row is read back
    f.grid.take();
    QCOMPARE(f.goNg[0].Setting, value);
    QCOMPARE(f.goNg[0].Max, value);
    QCOMPARE(f.goNg[0].Min, value);
    f.grid.show();
    // After the values are read back and shown again, the Setting cell must hold no upper-case
    // exponent, even for 1e-6 and 1e6.
    QVERIFY2(!f.cell(1, 1).contains(u'E'), qPrintable(f.cell(1, 1)));
}

// The window deletes its tables before the grids' owner goes; mouse presses reach the viewport
// filter only while the table is alive, and nothing touches the table once it is gone.
void TestTestListGrid::tableDestroyedBeforeTheGrid()
{
    // Held in a unique_ptr so the table can be destroyed while the grid still exists.
    auto table = std::make_unique<QTableWidget>(1, 7);
    QList<GoNgStep> steps{goNgStep(1, 1, 0, 1)};
    TestListGrid grid(Kind::GoNg, table.get(), english());
    grid.setList(&steps);
    grid.show();
    table->show();
    // A press on the GO/NG Delay cell reaches the grid's viewport filter, which switches editing
    // off, as goNgPressRule also shows.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(1, 5)).center());
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    table.reset();
    // Once the table is destroyed, grid() returns null.
    QVERIFY(!grid.grid());
}

void TestTestListGrid::unreadableCellLeavesListWhole()
{
    GridFixture f(Kind::Program);
    f.program = {programStep(5, 1, 2), programStep(6, 2, 3)};
    f.grid.show();
    f.setCell(1, 1, "7");
    // Row 1's "7" is readable, but "99999999999" in row 2's Current cell is not.
    f.setCell(2, 2, "99999999999");

    // take() throws and the list keeps 5 and 6, so row 1's readable "7" is not written either:
    // nothing is stored until every changed cell has been read.
    QVERIFY_THROWS_EXCEPTION(VoltarisError, f.grid.take());
    QCOMPARE(voltages(f.program), (QList<double>{5, 6}));

    // Through the menu the failure is reported and the command does nothing.
    QSignalSpy failed(&f.grid, &TestListGrid::failed);
    // The cells are still unread, so the command's own read fails again. The action reports the
    // failure once through failed(), and the message names the bad text.
    f.grid.action(Command::AppendLine)->trigger();
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().contains("99999999999"));
    QCOMPARE(f.program.size(), 2);
}

void TestTestListGrid::editingChecks_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");

    // Rules applied when typing: Voltage and Setting are capped at 32; Current, Max and Min at 3;
    // Delay rises to 1, and unreadable Delay text becomes 1. Real and Pass have no rule. Min may
    // exceed Max (2 against a Max of 1). Accepted text stays as typed, so "2,5" keeps its comma.
    QTest::newRow("program voltage above max") << Kind::Program << 1 << "40"
                                               << "32";
    QTest::newRow("program voltage at max") << Kind::Program << 1 << "32"
                                            << "32";
    QTest::newRow("program voltage below max") << Kind::Program << 1 << "31.5"
                                               << "31.5";
    QTest::newRow("program current above max") << Kind::Program << 2 << "3.5"
                                               << "3";
    QTest::newRow("program delay below 1") << Kind::Program << 3 << "0.5"
                                           << "1";
    QTest::newRow("program delay no digit") << Kind::Program << 3 << "abc"
                                            << "1";
    QTest::newRow("program delay above 1") << Kind::Program << 3 << "2,5"
                                           << "2,5";
    QTest::newRow("GO/NG setting above max") << Kind::GoNg << 1 << "40"
                                             << "32";
    QTest::newRow("GO/NG real no rule") << Kind::GoNg << 2 << "99"
                                        << "99";
    QTest::newRow("GO/NG max above max current") << Kind::GoNg << 3 << "9"
                                                 << "3";
    QTest::newRow("GO/NG min above max current") << Kind::GoNg << 4 << "4"
                                                 << "3";
    QTest::newRow("GO/NG min above Max accepted") << Kind::GoNg << 4 << "2"
                                                  << "2";
    QTest::newRow("GO/NG delay below 1") << Kind::GoNg << 5 << "0.5"
                                         << "1";
    QTest::newRow("GO/NG pass no rule") << Kind::GoNg << 6 << "0"
                                        << "0";
}

void TestTestListGrid::editingChecks()
{
    QFETCH(Kind, kind);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, cell);

    GridFixture f(kind);
    f.program = {programStep(5, 1, 2)};
    f.goNg = {goNgStep(5, 1, 0.5, 2)};
    f.grid.show();
    // Goes through the real editor so the grid's editing checks run on commit.
    f.typeInto(1, column, typed);

    QCOMPARE(f.cell(1, column), cell);
    // The rule changes the cell only.
    QCOMPARE(f.program[0].Voltage, 5.0);
    QCOMPARE(f.goNg[0].Setting, 5.0);
    QCOMPARE(f.goNg[0].Delay, 2.0);
}

void TestTestListGrid::menuVisibility_data()
{
    QTest::addColumn<Kind>("kind");
    // Table coordinates, with column 0 as the number column and row 0 as the header; rows counts
    // the header too, so 1 means an empty list.
    QTest::addColumn<QList<int>>("rect"); // left, top, right, bottom
    QTest::addColumn<int>("rows");
    // Initials of the commands shown, in Command order: Append, Insert, Delete, Copy, Paste,
    // appendSelect (s), Fill, Print.
    QTest::addColumn<QString>("shown");

    // A single cell offers line commands. A single column over several rows offers Copy, Paste and
    // Fill. A selection over several rows and columns offers Copy and Paste only. AppendSelect
    // appears in these rows only for selections from column 1 to column 3 for program and to
    // column 4 for GO/NG; a selection reaching Pass, or starting at column 2, loses it.
    QTest::newRow("empty list") << Kind::GoNg << QList<int>{1, 1, 1, 1} << 1 << "A";
    QTest::newRow("one cell") << Kind::GoNg << QList<int>{2, 3, 2, 3} << 5 << "AIDP";
    QTest::newRow("one row, several columns")
        << Kind::Program << QList<int>{1, 2, 3, 2} << 5 << "AIDsP";
    QTest::newRow("one column, several rows")
        << Kind::GoNg << QList<int>{3, 1, 3, 4} << 5 << "CPFP";
    QTest::newRow("several columns and rows") << Kind::GoNg << QList<int>{2, 1, 3, 4} << 5 << "CPP";
    QTest::newRow("GO/NG Setting to Min") << Kind::GoNg << QList<int>{1, 2, 4, 3} << 5 << "CPsP";
    QTest::newRow("GO/NG Setting to Pass") << Kind::GoNg << QList<int>{1, 2, 6, 3} << 5 << "CPP";
    QTest::newRow("program all value columns")
        << Kind::Program << QList<int>{1, 2, 3, 3} << 5 << "CPsP";
    QTest::newRow("program from column 2") << Kind::Program << QList<int>{2, 2, 3, 3} << 5 << "CPP";
}

void TestTestListGrid::menuVisibility()
{
    QFETCH(Kind, kind);
    QFETCH(QList<int>, rect);
    QFETCH(int, rows);
    QFETCH(QString, shown);

    const TestListGrid::MenuVisibility visible =
        TestListGrid::menuVisibility(kind, rect[0], rect[1], rect[2], rect[3], rows);
    // One initial per Command in Command order; "P" appears twice, for PasteSelect and for Print.
    const char initials[] = "AIDCPsFP";
    QString got;
    for (int i = 0; i < TestListGrid::CommandCount; ++i) {
        if (visible[i])
            got += QLatin1Char(initials[i]);
    }
    QCOMPARE(got, shown);
}

void TestTestListGrid::menuFollowsSelection()
{
    GridFixture f(Kind::Program);
    QCOMPARE(f.grid.action(Command::AppendLine)->objectName(), "MenuListItemAppend");
    QCOMPARE(f.grid.action(Command::PasteSelect)->objectName(), "MenuItemListItemPaustSel");
    QCOMPARE(f.grid.action(Command::Fill)->objectName(), "MenuListItemFixedby");
    QStringList layout;
    for (QAction* action : f.grid.menu()->actions())
        layout.append(action->isSeparator() ? "-" : action->text());
    // Separators split the menu into line commands, selection commands, Fill and Print.
    QCOMPARE(layout, (QStringList{"AppendLine", "InsertLine", "DeleteLine", "-", "CopySelect",
                                  "PasteSelect", "AppendSelect", "-", "Fill...", "-", "Print"}));

    f.program = {programStep(1, 1, 1), programStep(2, 1, 1), programStep(3, 1, 1)};
    f.grid.show();
    // Column 2 over all three step rows is one column and several rows, so Fill is offered and the
    // line commands are hidden.
    f.select(2, 1, 2, 3);
    f.grid.prepareMenu();
    QCOMPARE(f.visibleActions(), (QStringList{"CopySelect", "PasteSelect", "Fill...", "Print"}));
    // A drag that starts on the number column selects from column 1.
    f.select(0, 2, 3, 2);
    f.grid.prepareMenu();
    QCOMPARE(f.visibleActions(),
             (QStringList{"AppendLine", "InsertLine", "DeleteLine", "AppendSelect", "Print"}));

    // A GO/NG grid gives its Fill and Print actions different object names from a program grid.
    GridFixture goNg(Kind::GoNg);
    QCOMPARE(goNg.grid.action(Command::Fill)->objectName(), "MenuItemGoNgFixedBy");
    QCOMPARE(goNg.grid.action(Command::Print)->objectName(), "MenuItemGoNgPrint");
}

void TestTestListGrid::insertLineOnFirstRow()
{
    GridFixture f(Kind::Program);
    f.program = {programStep(1, 1, 2), programStep(2, 1, 2)};
    f.grid.show();
    f.table.setCurrentCell(1, 2);
    // The current row is 1, the first step, so the new step goes in front of it at index 0, with
    // Voltage 0 and Delay 1. Rows after it are renumbered, and the old row-2 step now shows "3".
    f.grid.insertLine();

    QCOMPARE(voltages(f.program), (QList<double>{0, 1, 2}));
    QCOMPARE(f.program[0].Delay, 1.0);
    QCOMPARE(f.table.rowCount(), 4);
    QCOMPARE(f.cell(3, 0), "3");
    QCOMPARE(f.cell(2, 1), "1");

    f.table.setCurrentCell(3, 1);
    // Table row 3 is list index 2, so the new step goes between the steps of voltage 1 and 2.
    f.grid.insertLine();
    QCOMPARE(voltages(f.program), (QList<double>{0, 1, 0, 2}));
}

void TestTestListGrid::deleteLine()
{
    GridFixture f(Kind::GoNg);
    f.goNg = {goNgStep(1, 1, 0, 1), goNgStep(2, 1, 0, 1), goNgStep(3, 1, 0, 1)};
    f.grid.show();
    QSignalSpy changed(&f.grid, &TestListGrid::listChanged);
    f.table.setCurrentCell(2, 1);
    // Table row 2 is list index 1, so the Setting-2 step is removed and the Setting-3 step moves
    // up to row 2 as number "2"; listChanged fires once.
    f.grid.deleteLine();

    QCOMPARE(f.goNg.size(), 2);
    QCOMPARE(f.goNg[1].Setting, 3.0);
    QCOMPARE(f.cell(2, 1), "3");
    QCOMPARE(f.cell(2, 0), "2");
    QCOMPARE(changed.size(), 1);

    // Deleting the last row leaves the current cell on the new last row.
    f.table.setCurrentCell(2, 1);
    f.grid.deleteLine();
    QCOMPARE(f.goNg.size(), 1);
    QCOMPARE(f.table.currentRow(), 1);
}

void TestTestListGrid::commandsTakeBeforeShow()
{
    GridFixture f(Kind::Program);
    f.program = {programStep(1, 1, 2)};
    f.grid.show();
    f.typeInto(1, 1, "7.5");
    // The 7.5 was typed but not taken; appendLine reads it into the list before appending a
    // default step with Voltage 0 and Delay 1.
    f.grid.appendLine();

    QCOMPARE(voltages(f.program), (QList<double>{7.5, 0}));
    QCOMPARE(f.cell(1, 1), "7.5");
    QCOMPARE(f.cell(2, 3), "1");
}

void TestTestListGrid::appendSelect()
{
    GridFixture f(Kind::Program);
    f.program = {programStep(1, 0.1, 1), programStep(2, 0.2, 2), programStep(3, 0.3, 3)};
    f.grid.show();
    // Rows 2 and 3 over columns 1 to 3 select the second and third steps, which are copied to the
    // end of the list.
    f.select(1, 2, 3, 3);
    QSignalSpy changed(&f.grid, &TestListGrid::listChanged);
    f.grid.action(Command::AppendSelect)->trigger();

    QCOMPARE(voltages(f.program), (QList<double>{1, 2, 3, 2, 3}));
    QCOMPARE(f.program[4].Delay, 3.0);
    QCOMPARE(f.table.rowCount(), 6);
    QCOMPARE(f.cell(5, 2), "0.3");
    QCOMPARE(changed.size(), 1);
}

void TestTestListGrid::fill_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("entered");
    QTest::addColumn<QString>("cell");

    // Fill bounds the entered value by the same limits as typing, except that Pass has no bound.
    QTest::newRow("program voltage bounded") << Kind::Program << 1 << 40.0 << "32";
    QTest::newRow("program current bounded") << Kind::Program << 2 << 5.0 << "3";
    QTest::newRow("program current inside") << Kind::Program << 2 << 1.2345 << "1.2345";
    QTest::newRow("program delay at least 1") << Kind::Program << 3 << 0.5 << "1";
    QTest::newRow("GO/NG setting bounded") << Kind::GoNg << 1 << 33.0 << "32";
    QTest::newRow("GO/NG min bounded") << Kind::GoNg << 4 << 3.5 << "3";
    QTest::newRow("GO/NG delay at least 1") << Kind::GoNg << 5 << 0.25 << "1";
    QTest::newRow("GO/NG pass not bounded") << Kind::GoNg << 6 << 40.0 << "40";
}

void TestTestListGrid::fill()
{
    QFETCH(Kind, kind);
    QFETCH(int, column);
    QFETCH(double, entered);
    QFETCH(QString, cell);

    GridFixture f(kind);
    f.program = {programStep(1, 1, 2), programStep(2, 1, 2), programStep(3, 1, 2)};
    f.goNg = {goNgStep(1, 1, 0, 2), goNgStep(2, 1, 0, 2), goNgStep(3, 1, 0, 2)};
    f.grid.show();
    TFormFixedSelect dialog(english());
    int shown = 0;
    // The runner is called in place of running the dialog; it sets the entry and returns the
    // result Fill acts on.
    f.grid.setFillDialog(&dialog, [&](TFormFixedSelect& d) {
        ++shown;
        d.iAnalogOutputFixed->setValue(entered);
        return int(QDialog::Accepted);
    });
    // Selects rows 2 and 3 of one column; row 1 must keep its value.
    f.select(column, 2, column, 3);
    f.grid.action(Command::Fill)->trigger();

    QCOMPARE(shown, 1);
    // The grid sets the entry to 4 decimal places.
    QCOMPARE(dialog.iAnalogOutputFixed->precision(), 4);
    QCOMPARE(f.cell(2, column), cell);
    QCOMPARE(f.cell(3, column), cell);
    QVERIFY(f.cell(1, column) != cell);
    // The bounded value is what the entry offers next time.
    QCOMPARE(dialog.value(), cell.toDouble());
    // Only the grid changed.
    QCOMPARE(voltages(f.program), (QList<double>{1, 2, 3}));
    QCOMPARE(f.goNg[2].Delay, 2.0);
}

void TestTestListGrid::fillCancelledOrRepeated()
{
    GridFixture f(Kind::Program);
    f.program = {programStep(1, 1, 2), programStep(2, 1, 2)};
    f.grid.show();
    TFormFixedSelect dialog(english());
    // A new dialog offers 0.
    QCOMPARE(dialog.value(), 0.0);
    int result = QDialog::Rejected;
    f.grid.setFillDialog(&dialog, [&](TFormFixedSelect&) { return result; });

    dialog.setValue(9);
    f.select(1, 1, 1, 2);
    // Rejected, so the selected cells keep 1 and 2 even though the entry holds 9.
    f.grid.fill();
    QCOMPARE(f.cell(1, 1), "1");
    QCOMPARE(f.cell(2, 1), "2");

    // Accepting unchanged writes the value of the last use.
    result = QDialog::Accepted;
    f.select(2, 1, 2, 2);
    // The entry still holds 9, and the Current column bounds it to the 3 A limit, so both cells
    // show 3.
    f.grid.fill();
    QCOMPARE(f.cell(1, 2), "3");
    QCOMPARE(f.cell(2, 2), "3");
}

void TestTestListGrid::fillOnGoNgRealChangesOnlyCells()
{
    GridFixture f(Kind::GoNg);
    f.goNg = {goNgStep(1, 1, 0, 2, 0.5, 1), goNgStep(2, 1, 0, 2, 0.6, 0)};
    f.grid.show();
    TFormFixedSelect dialog(english());
    f.grid.setFillDialog(&dialog, [](TFormFixedSelect& d) {
        d.setValue(7);
        return int(QDialog::Accepted);
    });
    // Column 2 is Real on a GO/NG grid.
    f.select(2, 1, 2, 2);
    f.grid.fill();
    QCOMPARE(f.cell(1, 2), "7");
    QCOMPARE(f.cell(2, 2), "7");

    // take() does not read Real, so show() puts back 0.5 and 0.6 from the list, and Pass is
    // unchanged.
    f.grid.take();
    f.grid.show();
    QCOMPARE(f.cell(1, 2), "0.5");
    QCOMPARE(f.cell(2, 2), "0.6");
    QCOMPARE(f.cell(1, 6), "Pass");
}

void TestTestListGrid::copyPasteRoundTrip()
{
    GridFixture f(Kind::Program);
    f.program = {programStep(1, 0.5, 2), programStep(2, 1.5, 3), programStep(3, 1, 1),
                 programStep(4, 1, 1), programStep(5, 1, 1)};
    f.grid.show();
    f.select(1, 1, 3, 2);
    f.grid.action(Command::CopySelect)->trigger();
    // Cells are joined by tabs and rows by a newline, with no trailing newline.
    QCOMPARE(QGuiApplication::clipboard()->text(), "1\t0.5\t2\n2\t1.5\t3");

    // Pasted into a selection from its top-left; what lies outside the selection stays.
    f.select(1, 3, 3, 4);
    f.grid.action(Command::PasteSelect)->trigger();
    QCOMPARE(f.cell(3, 1), "1");
    QCOMPARE(f.cell(3, 2), "0.5");
    QCOMPARE(f.cell(4, 3), "3");
    QCOMPARE(f.cell(5, 1), "5");

    // A narrower selection takes only its part of the block.
    f.select(2, 4, 2, 5);
    f.grid.pasteSelect();
    QCOMPARE(f.cell(4, 2), "1");
    QCOMPARE(f.cell(5, 2), "2");
    QCOMPARE(f.cell(4, 3), "3");

    // Paste only changes cells; the list has them at the next take.
    QCOMPARE(voltages(f.program), (QList<double>{1, 2, 3, 4, 5}));
    f.grid.take();
    // Voltages 1 and 2 were pasted into rows 3 and 4, and row 5's Current was set to 2 by the
    // narrow paste.
    QCOMPARE(voltages(f.program), (QList<double>{1, 2, 1, 2, 5}));
    QCOMPARE(f.program[4].Current, 2.0);
}

void TestTestListGrid::pasteFromSpreadsheetKeepsOutOfLimitValues()
{
    GridFixture f(Kind::GoNg);
    f.goNg = {goNgStep(1, 1, 0, 2), goNgStep(2, 1, 0, 2)};
    f.grid.show();
    // Spreadsheet-style text with CRLF line ends and a trailing line end; the second column lands
    // on Real.
    QGuiApplication::clipboard()->setText("40\tx\t9\t8\r\n41\ty\t7\t6\r\n");
    f.select(1, 1, 4, 2);
    f.grid.pasteSelect();
    f.grid.take();

    // Pasted values skip the editing limits: Setting 40 exceeds 32 and Max 9 exceeds 3. Real keeps
    // 0 because take() does not read it.
    QCOMPARE(f.goNg[0].Setting, 40.0);
    QCOMPARE(f.goNg[0].Max, 9.0);
    QCOMPARE(f.goNg[1].Min, 6.0);
    QCOMPARE(f.goNg[0].Real, 0.0);
}

void TestTestListGrid::goNgPressRule_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editing");

    // A press on GO/NG Delay or Pass switches editing off, while Setting, Min and a program Delay
    // keep it on; selection stays contiguous either way.
    QTest::newRow("GO/NG Setting") << Kind::GoNg << 1 << true;
    QTest::newRow("GO/NG Min") << Kind::GoNg << 4 << true;
    QTest::newRow("GO/NG Delay") << Kind::GoNg << 5 << false;
    QTest::newRow("GO/NG Pass") << Kind::GoNg << 6 << false;
    QTest::newRow("program Delay") << Kind::Program << 3 << true;
}

void TestTestListGrid::goNgPressRule()
{
    QFETCH(Kind, kind);
    QFETCH(int, column);
    QFETCH(bool, editing);

    GridFixture f(kind);
    f.program = {programStep(1, 1, 2), programStep(2, 1, 2)};
    f.goNg = {goNgStep(1, 1, 0, 2), goNgStep(2, 1, 0, 2)};
    f.grid.show();
    // Row 2 is a step row, so the press sets the current column and that column's editing rule.
    const QPoint at = f.table.visualItemRect(f.table.item(2, column)).center();
    QTest::mouseClick(f.table.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(f.table.currentColumn(), column);
    QCOMPARE(f.table.editTriggers() != QAbstractItemView::NoEditTriggers, editing);
    QCOMPARE(f.table.selectionMode(), QAbstractItemView::ContiguousSelection);

    // A press on the number column keeps the current column's rule.
    const QPoint number = f.table.visualItemRect(f.table.item(1, 0)).center();
    QTest::mouseClick(f.table.viewport(), Qt::LeftButton, {}, number);
    QCOMPARE(f.table.editTriggers() != QAbstractItemView::NoEditTriggers, editing);
}

void TestTestListGrid::gridHtmlAndPrint()
{
    GridFixture f(Kind::GoNg);
    f.goNg = {goNgStep(5, 1.5, 0.5, 2, 0.75, 1), goNgStep(10, 0.2, 0.1, 1)};
    f.grid.show();
    const QString html = f.grid.gridHtml();
    // The HTML holds a th header row, then one td row per step with the same texts the cells show.
    QVERIFY(html.contains("<tr><th>No.</th><th>Setting(V)</th><th>Real(A)</th><th>Max(A)</th>"
                          "<th>Min(A)</th><th>Delay(S)</th><th>Pass</th></tr>"));
    QVERIFY(html.contains("<tr><td>1</td><td>5</td><td>0.75</td><td>1.5</td><td>0.5</td>"
                          "<td>2</td><td>Pass</td></tr>"));
    QVERIFY(html.contains("<tr><td>2</td><td>10</td><td>0</td><td>0.2</td><td>0.1</td>"
                          "<td>1</td><td>No Pass</td></tr>"));
    // Exactly one row per step plus the header: 2 steps give 3 rows.
    QCOMPARE(html.count("<tr>"), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("grid.pdf");
    bool accept = false;
    // The runner is given the printer the grid prints to; it sends output to a PDF file, and its
    // return value decides whether printing goes ahead.
    f.grid.setPrintDialogRunner([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return accept;
    });
    // The runner returns false, so nothing is written.
    f.grid.print();
    QVERIFY(!QFile::exists(pdf));
    accept = true;
    f.grid.action(Command::Print)->trigger();
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void TestTestListGrid::setCurrentRow()
{
    GridFixture f(Kind::GoNg);
    f.goNg = {goNgStep(1, 1, 0, 2), goNgStep(2, 1, 0, 2), goNgStep(3, 1, 0, 2)};
    f.grid.show();
    // With three steps, table row 3 is the last valid row; the cell in the current column becomes
    // selected.
    f.grid.setCurrentRow(3);
    QCOMPARE(f.table.currentRow(), 3);
    QVERIFY(f.table.item(3, f.table.currentColumn())->isSelected());
    // Row 4 is past the last step and row 0 is the header, so both calls leave the current row at
    // 3.
    f.grid.setCurrentRow(4);
    f.grid.setCurrentRow(0);
    QCOMPARE(f.table.currentRow(), 3);
}

void TestTestListGrid::fillDialog()
{
    TFormFixedSelect dialog(english());
    QCOMPARE(dialog.windowTitle(), "Fill...");
    auto* label = dialog.findChild<QLabel*>("TeThemeLabelFillValue");
    QVERIFY(label);
    QCOMPARE(label->text(), "FillValue");
    auto* ok = dialog.findChild<QPushButton*>("tbOk");
    QVERIFY(ok);
    QCOMPARE(ok->text(), "Ok");
    // Ok is the default button, so Return in the entry presses it.
    QVERIFY(ok->isDefault());
    QVERIFY(dialog.findChild<AnalogOutput*>("iAnalogOutputFixed"));
    // The dialog keeps a close button but has no minimise or maximise buttons.
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));

    // Return in the entry takes the typed value and presses "Ok".
    dialog.show();
    auto* edit = dialog.iAnalogOutputFixed->findChild<QLineEdit*>();
    edit->selectAll();
    // The comma is read as a decimal point, and the value is rounded to 4 places: 12.34567 gives
    // 12.3457.
    QTest::keyClicks(edit, "12,34567");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.value(), 12.3457);

    // Closing the window is no "Ok".
    dialog.show();
    dialog.close();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// QTEST_MAIN creates the application object and runs each private slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestTestListGrid)
#include "tst_testlistgrid.moc"

/*
 * Presents one channel's step list in a QTableWidget and carries out the context-menu editing
 * commands on it. show() writes each step into its row through setCellText while m_refilling hides
 * those writes from the itemChanged hook; any other cell change sets m_edited, and take() then
 * parses the value cells back into a copy of the list and stores it. Commands that change the list
 * call take() first and show() after, so pending cell edits survive the change, while copy, paste
 * and fill touch cells only and leave the list to the next take(). The delegate and, for the GO/NG
 * grid, a viewport event filter decide when a cell can be edited, and boundedToColumn clamps
 * edited or filled values to the channel's limits.
 */
#include "testlistgrid.h"

#include "platform/decimal.h"
#include "platform/errors.h"
#include "sequencing/dlgfixedselect.h"
#include "settings/loadsource.h"
#include "settings/textkeys.h"
#include "widgets/analogoutput.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace {

// The menu texts are read at consecutive keys from here, one per Command in enum order.
constexpr int firstMenuTextKey = TextKey::GridMenuFirstItem;
constexpr int passTextKey = TextKey::Pass;
constexpr int noPassTextKey = TextKey::NoPass;

// Object names of the menu actions, indexed by Command; the program and GO/NG menus get different
// names for the same command.
const char* const programActionNames[TestListGrid::CommandCount] = {
    "MenuListItemAppend",      "MenuListItemInsert",       "MenuListItemDelete",
    "MenuItemListItemCopySel", "MenuItemListItemPaustSel", "MenuItemListItemAppendSel",
    "MenuListItemFixedby",     "MenuListItemPrint"};
const char* const goNgActionNames[TestListGrid::CommandCount] = {
    "MenuItemGoNgAppend",   "MenuItemGoNgInsert",    "MenuItemGoNgDelete",  "MenuItemGoNgCopySel",
    "MenuItemGoNgPaustSel", "MenuItemGoNgAppendSel", "MenuItemGoNgFixedBy", "MenuItemGoNgPrint"};

// Row 0 is the header row and column 0 the step numbers; both are fixed.
bool isFixedCell(int row, int column)
{
    return row == 0 || column == 0;
}

// Only ASCII digits count, so "", "-" or "." have none and cellValue reads them as 0 without
// parsing.
bool hasDigit(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Ends an edit by running the grid's editing checks on the cell just written, and draws the
// header row and number column as fixed cells (their items are disabled so that neither the
// keyboard nor the mouse can make them current).
class TestListGridDelegate : public QStyledItemDelegate
{
public:
    // owner is held through a QPointer, which becomes null when the TestListGrid is destroyed, so
    // an edit ending after that reaches no checks.
    TestListGridDelegate(TestListGrid* owner, QObject* parent)
        : QStyledItemDelegate(parent), m_owner(owner)
    {
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        // The text is written first, so editingDone reads the value the operator just entered.
        QStyledItemDelegate::setModelData(editor, model, index);
        if (m_owner)
            m_owner->editingDone(index.row(), index.column());
    }

protected:
    // Fixed cells carry no item flags and would be drawn disabled; this gives them the button
    // colours and an enabled state so they look like headers.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!isFixedCell(index.row(), index.column()))
            return;
        option->backgroundBrush = option->palette.button();
        option->palette.setBrush(QPalette::Text, option->palette.buttonText());
        option->state |= QStyle::State_Enabled;
        option->displayAlignment = Qt::AlignCenter;
    }

private:
    QPointer<TestListGrid> m_owner;
};

} // namespace

// Program grids get 4 columns and GO/NG grids 7; editing stays off until show() fills the grid
// from a list.
TestListGrid::TestListGrid(Kind kind, QTableWidget* grid, const TLoadSource& texts, QObject* parent)
    : QObject(parent), m_kind(kind), m_grid(grid), m_texts(texts)
{
    m_passText = m_texts.GetText(passTextKey);
    m_noPassText = m_texts.GetText(noPassTextKey);
    if (m_grid->columnCount() != columnCount())
        m_grid->setColumnCount(columnCount());
    // The delegate is parented to the grid, so it lives and dies with the grid rather than with
    // this object.
    m_grid->setItemDelegate(new TestListGridDelegate(this, m_grid));
    m_grid->setSortingEnabled(false);
    m_grid->setWordWrap(false);
    // Every change of a cell that show() did not make is an edit that take() must not lose.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] {
        if (!m_refilling && m_showsList)
            m_edited = true;
    });
    // Only the GO/NG grid limits editing by column, so only its viewport is watched for presses.
    if (m_kind == Kind::GoNg) {
        m_viewport = m_grid->viewport();
        m_viewport->installEventFilter(this);
    }
    // The grid may go before this object (both belong to the window); from then on this object
    // must not touch it, not even from an event filter during the grid's destruction.
    connect(m_grid, &QObject::destroyed, this, [this] {
        m_viewport = nullptr;
        m_grid = nullptr;
    });
    buildMenu();
    // For a scroll area the requested position is in viewport coordinates, hence the mapping
    // through the viewport below.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });
    applyEditOptions(false);
}

void TestListGrid::buildMenu()
{
    // The menu belongs to the grid, so it goes with the grid.
    m_menu = new QMenu(m_grid);
    m_menu->setObjectName(m_kind == Kind::Program ? QStringLiteral("PopupMenuList")
                                                  : QStringLiteral("PopupMenuGoNg"));
    const char* const* names = m_kind == Kind::Program ? programActionNames : goNgActionNames;
    for (int i = 0; i < CommandCount; ++i) {
        auto* action = new QAction(m_texts.GetText(firstMenuTextKey + i), m_menu);
        action->setObjectName(QString::fromLatin1(names[i]));
        // i is captured by value, so each action runs the command at its own index.
        connect(action, &QAction::triggered, this, [this, i] { runCommand(Command(i)); });
        m_actions[i] = action;
        m_menu->addAction(action);
        const auto command = Command(i);
        // Separators split the menu into the groups line commands, selection commands, Fill, and
        // Print.
        if (command == Command::DeleteLine || command == Command::AppendSelect ||
            command == Command::Fill)
            m_menu->addSeparator();
    }
    connect(m_menu, &QMenu::aboutToShow, this, &TestListGrid::prepareMenu);
}

// Only a new list of this grid's own kind clears m_showsList, so take() cannot write the old
// list's cells into it; setting the same pointer again keeps the edit state.
void TestListGrid::setList(QList<ProgramStep>* steps)
{
    if (m_kind == Kind::Program && steps != m_programSteps)
        m_showsList = false;
    m_programSteps = steps;
}

void TestListGrid::setList(QList<GoNgStep>* steps)
{
    if (m_kind == Kind::GoNg && steps != m_goNgSteps)
        m_showsList = false;
    m_goNgSteps = steps;
}

void TestListGrid::setLimits(double maxVoltage, double maxCurrent)
{
    m_maxVoltage = maxVoltage;
    m_maxCurrent = maxCurrent;
}

void TestListGrid::setFillDialog(TFormFixedSelect* dialog,
                                 std::function<int(TFormFixedSelect&)> runner)
{
    m_fillDialog = dialog;
    m_fillRunner = std::move(runner);
}

void TestListGrid::setPrintDialogRunner(std::function<bool(QPrinter&)> runner)
{
    m_printRunner = std::move(runner);
}

// 0 when no list of the grid's kind is attached.
int TestListGrid::stepCount() const
{
    if (m_kind == Kind::Program)
        return m_programSteps ? int(m_programSteps->size()) : 0;
    return m_goNgSteps ? int(m_goNgSteps->size()) : 0;
}

int TestListGrid::columnCount() const
{
    return m_kind == Kind::Program ? 4 : 7;
}

// With no steps the grid allows only single selection, no tab navigation and no edit triggers,
// whatever editing says; with steps, editing chooses between the usual triggers and none.
void TestListGrid::applyEditOptions(bool editing)
{
    const bool hasSteps = stepCount() > 0;
    m_grid->setSelectionMode(hasSteps ? QAbstractItemView::ContiguousSelection
                                      : QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(hasSteps);
    m_grid->setEditTriggers(hasSteps && editing ? QAbstractItemView::DoubleClicked |
                                                      QAbstractItemView::SelectedClicked |
                                                      QAbstractItemView::EditKeyPressed |
                                                      QAbstractItemView::AnyKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
}

QString TestListGrid::cellText(int row, int column) const
{
    const QTableWidgetItem* item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

// Example: "" or "." gives 0 without parsing; "12.5" is passed to ParseDecimal, which may throw
// VoltarisError.
double TestListGrid::cellValue(int row, int column) const
{
    const QString text = cellText(row, column);
    return hasDigit(text) ? ParseDecimal(text) : 0.0;
}

// An existing item is rewritten only when its text differs, which skips the change signal for a
// cell that already shows the right text.
void TestListGrid::setCellText(int row, int column, const QString& text)
{
    QTableWidgetItem* item = m_grid->item(row, column);
    if (item) {
        if (item->text() != text)
            item->setText(text);
        return;
    }
    item = new QTableWidgetItem(text);
    // New fixed cells get no flags, so they can be neither selected nor edited; value cells can be
    // both.
    item->setFlags(isFixedCell(row, column)
                       ? Qt::NoItemFlags
                       : Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    m_grid->setItem(row, column, item);
}

// The texts of step index for row index + 1; the first entry is the 1-based step number.
QStringList TestListGrid::rowTexts(int index) const
{
    const QString number = QString::number(index + 1);
    if (m_kind == Kind::Program) {
        const ProgramStep& step = m_programSteps->at(index);
        return {number, formatEditNumber(step.Voltage), formatEditNumber(step.Current),
                formatEditNumber(step.Delay)};
    }
    const GoNgStep& step = m_goNgSteps->at(index);
    // Pass shows the pass text only when it is 1; any other value shows the no-pass text.
    return {number,
            formatEditNumber(step.Setting),
            formatEditNumber(step.Real),
            formatEditNumber(step.Max),
            formatEditNumber(step.Min),
            formatEditNumber(step.Delay),
            step.Pass == 1 ? m_passText : m_noPassText};
}

void TestListGrid::show()
{
    const int steps = stepCount();
    // Kept before setRowCount, which may move or drop the current cell when rows go away.
    const int keptColumn = m_grid->currentColumn();
    const int keptRow = m_grid->currentRow();

    // One repaint at the end instead of one per cell; with thousands of steps the per-cell
    // updates would dominate.
    const bool updates = m_grid->updatesEnabled();
    m_grid->setUpdatesEnabled(false);
    m_refilling = true;
    // One more row than steps, for the header row; extra rows from a longer list are dropped here.
    m_grid->setRowCount(steps + 1);
    // The header row may have been written before this grid was taken over, as editable items.
    for (int column = 0; column < columnCount(); ++column) {
        if (QTableWidgetItem* header = m_grid->item(0, column))
            header->setFlags(Qt::NoItemFlags);
    }
    for (int row = 1; row <= steps; ++row) {
        const QStringList texts = rowTexts(row - 1);
        for (int column = 0; column < texts.size(); ++column)
            setCellText(row, column, texts.at(column));
    }
    // From here on, a cell change counts as an operator edit again.
    m_refilling = false;
    m_showsList = true;
    m_edited = false;
    applyEditOptions(true);
    // currentRow() < 1 also covers -1, no current cell. Example: kept row 9 with 5 steps left
    // gives row 5; a kept column of -1 gives column 1.
    if (steps > 0 && m_grid->currentRow() < 1) {
        // As in a grid whose current cell is never inside its fixed rows: the first step by
        // default, the last one when the kept row went away.
        m_grid->setCurrentCell(std::clamp(keptRow, 1, steps),
                               std::clamp(keptColumn, 1, columnCount() - 1));
    }
    m_grid->setUpdatesEnabled(updates);
}

void TestListGrid::take()
{
    const int steps = stepCount();
    // A grid nobody changed since it was filled shows the list as it is: nothing to read. This
    // keeps a new list from being overwritten by what an untouched grid happens to hold.
    if (steps == 0 || !m_edited || !m_showsList)
        return;
    // Reads no more rows than both the list and the grid have, so a grid with fewer rows leaves
    // the later steps unchanged.
    const int rows = std::min(steps, m_grid->rowCount() - 1);
    // Read into a copy first: a cell that cannot be read leaves the whole list as it was.
    if (m_kind == Kind::Program) {
        QList<ProgramStep> read = *m_programSteps;
        for (int row = 1; row <= rows; ++row) {
            ProgramStep& step = read[row - 1];
            step.Voltage = cellValue(row, ProgramVoltageColumn);
            step.Current = cellValue(row, ProgramCurrentColumn);
            step.Delay = cellValue(row, ProgramDelayColumn);
            // Reserved is cleared for every step read.
            step.Reserved = 0;
        }
        *m_programSteps = std::move(read);
    } else {
        // Real and Pass are shown in the grid but not read back here; they keep the list's values.
        QList<GoNgStep> read = *m_goNgSteps;
        for (int row = 1; row <= rows; ++row) {
            GoNgStep& step = read[row - 1];
            step.Setting = cellValue(row, GoNgSettingColumn);
            step.Max = cellValue(row, GoNgMaxColumn);
            step.Min = cellValue(row, GoNgMinColumn);
            step.Delay = cellValue(row, GoNgDelayColumn);
        }
        *m_goNgSteps = std::move(read);
    }
    // Reached only when every cell parsed; after a throw m_edited stays set, so the next take()
    // reads the grid again.
    m_edited = false;
}

namespace {

// The channel limit that applies to a value in a column, shared by the editing checks and
// "Fill...": nullopt where the column has no rule.
std::optional<double> boundedToColumn(TestListGrid::Kind kind, int column, double value,
                                      double maxVoltage, double maxCurrent)
{
    // Which limit a column keeps: program Voltage and GO/NG Setting by voltage, program Current
    // and GO/NG Max and Min by current, both Delay columns at least 1 s; GO/NG Real and Pass and
    // column 0 have none.
    enum Rule
    {
        None,
        AtMostVoltage,
        AtMostCurrent,
        AtLeastOneSecond
    };
    Rule rule = None;
    if (kind == TestListGrid::Kind::Program) {
        if (column == TestListGrid::ProgramVoltageColumn)
            rule = AtMostVoltage;
        else if (column == TestListGrid::ProgramCurrentColumn)
            rule = AtMostCurrent;
        else if (column == TestListGrid::ProgramDelayColumn)
            rule = AtLeastOneSecond;
    } else {
        if (column == TestListGrid::GoNgSettingColumn)
            rule = AtMostVoltage;
        else if (column == TestListGrid::GoNgMaxColumn || column == TestListGrid::GoNgMinColumn)
            rule = AtMostCurrent;
        else if (column == TestListGrid::GoNgDelayColumn)
            rule = AtLeastOneSecond;
    }
    // Example: maxVoltage 30 and value 45 in a voltage column gives 30; a delay of 0.5 gives 1; a
    // value already inside its limit comes back unchanged.
    switch (rule) {
    case AtMostVoltage:
        return std::min(value, maxVoltage);
    case AtMostCurrent:
        return std::min(value, maxCurrent);
    case AtLeastOneSecond:
        return std::max(value, 1.0);
    case None:
        break;
    }
    return std::nullopt;
}

} // namespace

void TestListGrid::editingDone(int row, int column)
{
    // Only value cells of existing rows are checked; header and number cells never reach the
    // bounding.
    if (row < 1 || row >= m_grid->rowCount() || column < 1 || column >= columnCount())
        return;
    try {
        const double value = cellValue(row, column);
        const std::optional<double> bounded =
            boundedToColumn(m_kind, column, value, m_maxVoltage, m_maxCurrent);
        // The cell is rewritten only when its value was out of range, e.g. "45" becomes the
        // formatted 30 for a 30 V limit; a cell within the limit keeps the text as typed.
        if (bounded && *bounded != value)
            setCellText(row, column, formatEditNumber(*bounded));
    } catch (const VoltarisError& error) {
        // A text ParseDecimal cannot take leaves the cell as typed and only reports the message.
        emit failed(error.message());
    }
}

TestListGrid::Selection TestListGrid::selection() const
{
    Selection s;
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    if (!ranges.isEmpty()) {
        // Starts from the first range and widens to the bounding box of all ranges, in case more
        // than one range is selected.
        s = {ranges.first().leftColumn(), ranges.first().topRow(), ranges.first().rightColumn(),
             ranges.first().bottomRow()};
        for (const QTableWidgetSelectionRange& range : ranges) {
            s.left = std::min(s.left, range.leftColumn());
            s.top = std::min(s.top, range.topRow());
            s.right = std::max(s.right, range.rightColumn());
            s.bottom = std::max(s.bottom, range.bottomRow());
        }
    } else if (m_grid->currentRow() >= 1 && m_grid->currentColumn() >= 1) {
        s = {m_grid->currentColumn(), m_grid->currentRow(), m_grid->currentColumn(),
             m_grid->currentRow()};
    }
    // A drag that starts on the number column or the header still selects only value cells.
    s.left = std::max(s.left, 1);
    s.top = std::max(s.top, 1);
    // Right and bottom are raised too, so the clamped box still has left ≤ right and top ≤ bottom.
    s.right = std::max(s.right, s.left);
    s.bottom = std::max(s.bottom, s.top);
    return s;
}

TestListGrid::MenuVisibility TestListGrid::menuVisibility(Kind kind, int left, int top, int right,
                                                          int bottom, int rowCount)
{
    // Example: program grid, columns 1 to 3, rows 2 to 4, rowCount 6: line commands and Fill
    // hidden, Copy, Paste, AppendSelect and Print shown.
    const bool oneRow = top == bottom;
    const bool hasSteps = rowCount > 1;
    const int lastAppendColumn = kind == Kind::Program ? ProgramDelayColumn : GoNgMinColumn;
    MenuVisibility shown{};
    shown[int(Command::InsertLine)] = oneRow && hasSteps;
    shown[int(Command::AppendLine)] = oneRow;
    shown[int(Command::DeleteLine)] = oneRow && hasSteps;
    // Fill needs a single column over several rows, since it writes only column left.
    shown[int(Command::Fill)] = left == right && hasSteps && !oneRow;
    shown[int(Command::CopySelect)] = !oneRow;
    shown[int(Command::PasteSelect)] = !oneRow;
    // The GO/NG span stops at Min, before Delay and Pass.
    shown[int(Command::AppendSelect)] = left == 1 && right == lastAppendColumn && hasSteps;
    shown[int(Command::Print)] = hasSteps;
    return shown;
}

void TestListGrid::prepareMenu()
{
    const Selection s = selection();
    const MenuVisibility shown =
        menuVisibility(m_kind, s.left, s.top, s.right, s.bottom, m_grid->rowCount());
    for (int i = 0; i < CommandCount; ++i)
        m_actions[i]->setVisible(shown[i]);
}

void TestListGrid::runCommand(Command command)
{
    // Every command's VoltarisError, mostly from take()'s parsing, becomes the failed signal
    // instead of leaving the slot.
    try {
        switch (command) {
        case Command::AppendLine:
            appendLine();
            break;
        case Command::InsertLine:
            insertLine();
            break;
        case Command::DeleteLine:
            deleteLine();
            break;
        case Command::CopySelect:
            copySelect();
            break;
        case Command::PasteSelect:
            pasteSelect();
            break;
        case Command::AppendSelect:
            appendSelect();
            break;
        case Command::Fill:
            fill();
            break;
        case Command::Print:
            print();
            break;
        }
    } catch (const VoltarisError& error) {
        emit failed(error.message());
    }
}

void TestListGrid::appendLine()
{
    // Unlike insert and delete, this works on an empty list, as long as a list is attached.
    if (m_kind == Kind::Program ? !m_programSteps : !m_goNgSteps)
        return;
    take();
    if (m_kind == Kind::Program)
        m_programSteps->append(ProgramStep{});
    else
        m_goNgSteps->append(GoNgStep{});
    show();
    emit listChanged();
}

void TestListGrid::insertLine()
{
    const int steps = stepCount();
    if (steps == 0)
        return;
    take();
    // Inserts before the current step: current row 3 gives index 2, so the new step shows in row
    // 3; a current cell in the header row or none gives index 0.
    const int index = std::clamp(m_grid->currentRow() - 1, 0, steps);
    if (m_kind == Kind::Program)
        m_programSteps->insert(index, ProgramStep{});
    else
        m_goNgSteps->insert(index, GoNgStep{});
    show();
    emit listChanged();
}

void TestListGrid::deleteLine()
{
    const int steps = stepCount();
    if (steps == 0)
        return;
    take();
    // With the current cell outside the step rows nothing is removed, but the grid is still
    // refilled and listChanged still sent.
    const int index = m_grid->currentRow() - 1;
    if (index >= 0 && index < steps) {
        if (m_kind == Kind::Program)
            m_programSteps->removeAt(index);
        else
            m_goNgSteps->removeAt(index);
    }
    show();
    emit listChanged();
}

// Each call takes and shows the grid, so it can be repeated for several rows; copies go to the
// end, so indices of the earlier steps do not move.
void TestListGrid::appendCopy(int index)
{
    take();
    if (index >= 0 && index < stepCount()) {
        if (m_kind == Kind::Program)
            m_programSteps->append(ProgramStep(m_programSteps->at(index)));
        else
            m_goNgSteps->append(GoNgStep(m_goNgSteps->at(index)));
    }
    show();
}

void TestListGrid::appendSelect()
{
    if (stepCount() == 0)
        return;
    const Selection s = selection();
    // The selection is worked out once: rows 2 to 3 append copies of steps 1 and 2 in that order.
    for (int row = s.top; row <= s.bottom; ++row)
        appendCopy(row - 1);
    emit listChanged();
}

void TestListGrid::copySelect() const
{
    const Selection s = selection();
    // Clipped to the grid, so a selection past the last row or column copies only what exists.
    const int lastRow = std::min(s.bottom, m_grid->rowCount() - 1);
    const int lastColumn = std::min(s.right, columnCount() - 1);
    QStringList rows;
    // Cells are separated by tabs and rows by line breaks, the layout spreadsheets paste from.
    for (int row = s.top; row <= lastRow; ++row) {
        QStringList cells;
        for (int column = s.left; column <= lastColumn; ++column)
            cells.append(cellText(row, column));
        rows.append(cells.join(u'\t'));
    }
    QGuiApplication::clipboard()->setText(rows.join(u'\n'));
}

void TestListGrid::pasteSelect()
{
    QString text = QGuiApplication::clipboard()->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Spreadsheets end the last row with a line break too.
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return;
    const Selection s = selection();
    const int lastRow = std::min(s.bottom, m_grid->rowCount() - 1);
    const int lastColumn = std::min(s.right, columnCount() - 1);
    const QStringList rows = text.split(u'\n');
    // The clipboard grid is cut to the selection: extra rows and cells are dropped, and a smaller
    // clipboard leaves the rest of the selection as it was.
    for (int i = 0; i < rows.size() && s.top + i <= lastRow; ++i) {
        const QStringList cells = rows.at(i).split(u'\t');
        for (int j = 0; j < cells.size() && s.left + j <= lastColumn; ++j)
            setCellText(s.top + i, s.left + j, cells.at(j));
    }
}

void TestListGrid::fill()
{
    if (!m_fillDialog || stepCount() == 0)
        return;
    const Selection s = selection();
    // The dialog's value entry is set to 4 decimal places before every showing.
    m_fillDialog->iAnalogOutputFixed->setPrecision(4);
    const int result = m_fillRunner ? m_fillRunner(*m_fillDialog) : m_fillDialog->exec();
    if (result != QDialog::Accepted)
        return;
    double value = m_fillDialog->value();
    // The value is bounded by the first selected column, the only one filled, and the dialog is
    // given the bounded value back.
    if (const std::optional<double> bounded =
            boundedToColumn(m_kind, s.left, value, m_maxVoltage, m_maxCurrent)) {
        value = *bounded;
        m_fillDialog->setValue(value);
    }
    const QString text = formatEditNumber(value);
    const int lastRow = std::min(s.bottom, m_grid->rowCount() - 1);
    // Rows past the grid's last row are skipped; the written cells reach the list at the next
    // take().
    for (int row = s.top; row <= lastRow; ++row)
        setCellText(row, s.left, text);
}

QString TestListGrid::gridHtml() const
{
    QString html =
        QStringLiteral("<html><body><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n");
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < columnCount(); ++column) {
            // Escaped so that cell text such as "<" shows as text instead of markup.
            const QString cell = cellText(row, column).toHtmlEscaped();
            // The header row becomes table header cells; every other row, number column included,
            // ordinary cells.
            html += row == 0 ? QStringLiteral("<th>%1</th>").arg(cell)
                             : QStringLiteral("<td>%1</td>").arg(cell);
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>\n");
    return html;
}

void TestListGrid::print()
{
    QPrinter printer;
    // Without a runner, the platform's modal print dialog over the grid decides.
    const bool accepted = m_printRunner ? m_printRunner(printer) : [&] {
        QPrintDialog dialog(&printer, m_grid);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!accepted)
        return;
    QTextDocument document;
    document.setHtml(gridHtml());
    document.print(&printer);
}

void TestListGrid::setCurrentRow(int row)
{
    // Only step rows can be made current; header or out-of-range rows are ignored.
    if (row < 1 || row >= m_grid->rowCount())
        return;
    // Keeps the current column but never the number column, so the highlighted cell is a value
    // cell.
    const int column = std::clamp(m_grid->currentColumn(), 1, columnCount() - 1);
    m_grid->setCurrentCell(row, column);
}

bool TestListGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by address only: while the grid is being destroyed its viewport still gets
    // events, and the grid is then no longer a table to call into.
    if (event->type() == QEvent::MouseButtonPress && m_grid && watched == m_viewport &&
        stepCount() > 0) {
        // The press has not moved the current cell yet; the column it lands on is the one the
        // grid will have when the click's edit trigger is judged.
        const auto* press = static_cast<QMouseEvent*>(event);
        // indexAt gives column -1 when the press is outside any cell; that, like the number
        // column, falls back to the current column.
        int column = m_grid->indexAt(press->position().toPoint()).column();
        if (column < 1)
            column = m_grid->currentColumn();
        // Editing by click or key is turned on only for columns before Delay, that is Setting,
        // Real, Max and Min; a press on Delay or Pass turns it off.
        applyEditOptions(column < GoNgDelayColumn);
    }
    return QObject::eventFilter(watched, event);
}

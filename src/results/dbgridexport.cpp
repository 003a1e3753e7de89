/*
 * Writes a table view's visible rows either as a separator-delimited text file or as an xlsx
 * workbook, reading cell texts straight from the view's model. Both exports collect the shown
 * columns in visual order after fetching every pending row, then write a header line followed by
 * the rows. The text export encodes with the ANSI codec and writes once at the end, while the
 * workbook is committed and then opened. Choosing the file and opening the workbook go through
 * function members that the constructor sets to dialogs, and the progress windows live only as
 * long as their scopes.
 */
#include "dbgridexport.h"

#include "exportprogress.h"
#include "xlsxworkbook.h"

#include "platform/ansicodec.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/programfolder.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableView>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

// Serves as title of the file dialog and of its read-only warning.
const QString FileDialogTitle = QStringLiteral("Input File Name,Please");

// What the export needs of one shown column.
struct GridColumn
{
    // The model column, used to read cells whatever the column's visual position.
    int section = 0;
    QString title;
    // Pixel width, used only to size the workbook's columns.
    int widthPx = 0;
};

// The grid's visible columns in the order the operator sees them; a model without rows yet
// fetched (a query model fetches in chunks) is fetched to the end first, so every row is written.
std::vector<GridColumn> prepareColumns(const QTableView& grid)
{
    QAbstractItemModel* model = grid.model();
    std::vector<GridColumn> columns;
    if (!model)
        return columns;
    // Fetching must come before any rowCount: a query model reports only the rows fetched so far,
    // and the export would stop at the first chunk.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // logicalIndex maps the visual position to the model column, so columns the operator
        // dragged are written in their shown order.
        const int section = header->logicalIndex(visual);
        if (section < 0 || grid.isColumnHidden(section))
            continue;
        columns.push_back({section, model->headerData(section, Qt::Horizontal).toString(),
                           grid.columnWidth(section)});
    }
    return columns;
}

int rowCountOf(const QTableView& grid)
{
    // A grid without a model counts as empty; callers read this after prepareColumns has fetched
    // all rows.
    return grid.model() ? grid.model()->rowCount() : 0;
}

QString cellText(const QAbstractItemModel& model, int row, int section)
{
    return model.data(model.index(row, section)).toString();
}

// Only the program's own save dialog refuses a read-only file; the atomic write would replace it.
QString askForSavePath(const QString& suffix, const QString& filter)
{
    QFileDialog dialog(QApplication::activeWindow(), FileDialogTitle);
    dialog.setDirectory(userFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setSizeGripEnabled(true);
    // After each read-only warning the dialog opens again, until the operator picks a file that is
    // new or writable, or cancels, which gives an empty path.
    while (dialog.exec() == QDialog::Accepted) {
        const QString path = dialog.selectedFiles().value(0);
        const QFileInfo info(path);
        if (!info.exists() || info.isWritable())
            return path;
        QMessageBox::warning(&dialog, FileDialogTitle,
                             QStringLiteral("\"%1\" is read-only. Choose another file.")
                                 .arg(QDir::toNativeSeparators(path)));
    }
    return QString();
}

} // namespace

TDBGridExport::TDBGridExport(QObject* parent) : QObject(parent)
{
    // Tab is the separator until SetSpaceMark is called again.
    SetSpaceMark(csTab);
    chooseTextFile = [] {
        return askForSavePath(QStringLiteral("txt"), QStringLiteral("Text(*.Txt) (*.txt)"));
    };
    chooseWorkbookFile = [] {
        return askForSavePath(QStringLiteral("xlsx"), QStringLiteral("Excel Workbook (*.xlsx)"));
    };
    // Hands the finished workbook to the desktop's handler for its type; the result of openUrl is
    // ignored.
    openWorkbook = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
}

TSpaceMark TDBGridExport::SpaceMark() const
{
    return m_spaceMark;
}

void TDBGridExport::SetSpaceMark(TSpaceMark mark)
{
    m_spaceMark = mark;
    // m_separatorChar is set only here, in step with m_spaceMark; a mark outside these five keeps
    // the previous character.
    switch (mark) {
    case csComma:
        m_separatorChar = u',';
        break;
    case csSemicolon:
        m_separatorChar = u';';
        break;
    case csTab:
        m_separatorChar = u'\t';
        break;
    case csBlank:
        m_separatorChar = u' ';
        break;
    case csEnter:
        // With csEnter the fields of one row are split by a bare carriage return.
        m_separatorChar = u'\r';
        break;
    }
}

bool TDBGridExport::ExportToText(QTableView* grid, bool askForFile)
{
    DB_Grid = grid;
    // Without askForFile, a name kept from an earlier export is reused without a dialog.
    if (askForFile)
        TxtFileName.clear();
    if (TxtFileName.isEmpty() && chooseTextFile)
        TxtFileName = chooseTextFile();
    // A cancelled dialog leaves the name empty, and the export ends with false before anything is
    // written.
    if (TxtFileName.isEmpty())
        return false;
    // The grid is checked only after the name is chosen, so with a null grid the dialog still
    // appears first.
    if (!DB_Grid)
        throw VoltarisError(QStringLiteral("Input DBGrid Name,Please"));

    std::unique_ptr<ExportProgress> progress;
    if (Show_Progress)
        progress = std::make_unique<ExportProgress>(ExportProgress::Writing);

    // Gets the columns, and with them every row fetched, before rowCountOf reads the count.
    const std::vector<GridColumn> columns = prepareColumns(*DB_Grid);
    QString text;
    // Fields are joined with the separator as they stand, without quotes or escaping.
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            text += m_separatorChar;
        text += columns[c].title;
    }
    // Every line ends with CR LF, the header line included.
    text += QLatin1String("\r\n");

    const int rows = rowCountOf(*DB_Grid);
    if (progress)
        progress->start(rows);
    if (const QAbstractItemModel* model = DB_Grid->model()) {
        for (int row = 0; row < rows; ++row) {
            // The position is the zero-based row, flagged on the last one: of 5 rows, 0 to 4, only
            // row 4 sets the flag.
            if (progress)
                progress->setPosition(row, row == rows - 1);
            for (size_t c = 0; c < columns.size(); ++c) {
                if (c > 0)
                    text += m_separatorChar;
                text += cellText(*model, row, columns[c].section);
            }
            text += QLatin1String("\r\n");
        }
    }

    // The whole text is built in memory first and written in one call, encoded with the ANSI
    // codec.
    writeFileAtomically(TxtFileName, Ansi::encode(text));
    return true;
}

bool TDBGridExport::ExportToExcel(QTableView* grid)
{
    DB_Grid = grid;
    // Unlike the text export, the grid and the sheet name are checked before any dialog appears.
    if (!DB_Grid)
        throw VoltarisError(QStringLiteral("Input DBGrid Name"));
    // One new workbook has one sheet, so a name can only repeat once more sheets are added.
    if (!SheetName.isEmpty() && !XlsxWorkbook::isValidSheetName(SheetName))
        throw VoltarisError(QStringLiteral("WorkSheet Name Error!"));

    // With no chooser, or a cancelled one, it returns false before a workbook exists.
    const QString path = chooseWorkbookFile ? chooseWorkbookFile() : QString();
    if (path.isEmpty())
        return false;

    std::unique_ptr<XlsxWorkbook> workbook;
    {
        // The Connecting window lives only while the workbook is constructed and is gone before
        // the Writing one appears.
        std::unique_ptr<ExportProgress> connecting;
        if (Show_Progress)
            connecting = std::make_unique<ExportProgress>(ExportProgress::Connecting);
        workbook = std::make_unique<XlsxWorkbook>(path, Title, SheetName);
    }

    {
        std::unique_ptr<ExportProgress> progress;
        if (Show_Progress)
            progress = std::make_unique<ExportProgress>(ExportProgress::Writing);

        const std::vector<GridColumn> columns = prepareColumns(*DB_Grid);
        for (size_t c = 0; c < columns.size(); ++c) {
            workbook->writeText(0, int(c), columns[c].title);
            // Integer division of the pixel width: 120 px and 125 px both give 20.
            workbook->setColumnWidth(int(c), columns[c].widthPx / 6);
        }

        const int rows = rowCountOf(*DB_Grid);
        if (progress)
            progress->start(rows);
        if (const QAbstractItemModel* model = DB_Grid->model()) {
            for (int row = 0; row < rows; ++row) {
                // Sheet rows count from 1 and the header takes the first.
                if (progress)
                    progress->setPosition(row + 2, row == rows - 1);
                // Grid row r goes to zero-based sheet row r + 1, below the header in row 0.
                for (size_t c = 0; c < columns.size(); ++c)
                    workbook->writeText(row + 1, int(c), cellText(*model, row, columns[c].section));
            }
        }
        // The commit lies inside the progress scope, so an exception anywhere before it skips both
        // the commit and the opening.
        workbook->commit();
    }

    // The workbook is opened only after the commit, once both progress windows are gone.
    if (openWorkbook)
        openWorkbook(path);
    return true;
}

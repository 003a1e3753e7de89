/*
 * Builds and runs the results browser: a query panel whose check boxes enable their filters, a
 * grid of stored runs, and buttons that search, report, delete and export. The grid's
 * QSqlQueryModel is refilled by ListRuns from a statement built out of the filters, and the last
 * statement that succeeded is kept. That statement lets "All Lines" walk the same runs and a
 * failed delete bring the listing back. Report, delete and export act on the current run or on
 * every listed run, take step rows from ResultStore and hand VoltarisError messages to showError.
 * Running modally, messages, confirmation and report display go through function members the
 * constructor sets.
 */
#include "dlggongdatabase.h"

#include "results/dbgridexport.h"
#include "results/gongreport.h"
#include "results/steprowmodel.h"

#include "platform/errors.h"
#include "platform/programfolder.h"
#include "settings/loadsource.h"
#include "settings/textkeys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Sets the Qt object name and returns the same widget, so creating and naming fit one expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TFormGoNGDatabase::TFormGoNGDatabase(const TLoadSource& texts, ResultStore& store, QWidget* parent)
    : QDialog(parent), m_store(store)
{
    setObjectName("TFormGoNGDatabase");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(640, 480);

    // Every modal run goes through runModal, the report preview included; the default runs the
    // dialog's own loop with exec.
    runModal = [](QDialog& dialog) { return dialog.exec(); };
    // Messages and the delete question carry the dialog's title, which ApplyLanguageTexts sets at
    // the end of construction.
    showError = [this](const QString& message) {
        QMessageBox::critical(this, windowTitle(), message);
    };
    confirmDelete = [this](const QString& question) {
        // No is the default button, so pressing Enter alone never confirms a delete.
        return QMessageBox::question(this, windowTitle(), question,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    showReport = [this](const QString& html) { showReportPreview(html); };

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    GroupBoxQuery = named(new QGroupBox("Query", this), "GroupBoxQuery");
    auto* query = new QGridLayout(GroupBoxQuery);
    TeThemeCheckBox1 = named(new QCheckBox("Name", GroupBoxQuery), "TeThemeCheckBox1");
    TeThemeComboBox1 = named(new QComboBox(GroupBoxQuery), "TeThemeComboBox1");
    // Each filter control starts disabled and is enabled only through its check box, as connected
    // further down.
    TeThemeComboBox1->setEditable(false);
    TeThemeComboBox1->setMaxVisibleItems(4);
    TeThemeComboBox1->setEnabled(false);
    query->addWidget(TeThemeCheckBox1, 0, 0);
    query->addWidget(TeThemeComboBox1, 0, 1, 1, 3);

    TeThemeCheckBox2 = named(new QCheckBox("Pass", GroupBoxQuery), "TeThemeCheckBox2");
    TeThemeRadioButton1 = named(new QRadioButton("Pass", GroupBoxQuery), "TeThemeRadioButton1");
    TeThemeRadioButton2 = named(new QRadioButton("Not Pass", GroupBoxQuery), "TeThemeRadioButton2");
    // The verdict buttons share one exclusive group, so exactly one is checked, Pass to begin
    // with.
    auto* verdicts = new QButtonGroup(this);
    verdicts->addButton(TeThemeRadioButton1);
    verdicts->addButton(TeThemeRadioButton2);
    TeThemeRadioButton1->setChecked(true);
    TeThemeRadioButton1->setEnabled(false);
    TeThemeRadioButton2->setEnabled(false);
    query->addWidget(TeThemeCheckBox2, 1, 0);
    query->addWidget(TeThemeRadioButton1, 1, 1);
    query->addWidget(TeThemeRadioButton2, 1, 3);

    // Both pickers of each range start on the same fixed date or time until the operator changes
    // them.
    const QDate designDate(2005, 10, 17);
    const QTime designTime(10, 0, 18);
    TeThemeCheckBox3 = named(new QCheckBox("Date", GroupBoxQuery), "TeThemeCheckBox3");
    DateTimePicker1 = named(new QDateEdit(designDate, GroupBoxQuery), "DateTimePicker1");
    LabelDateTo = named(new QLabel("To", GroupBoxQuery), "LabelDateTo");
    DateTimePicker2 = named(new QDateEdit(designDate, GroupBoxQuery), "DateTimePicker2");
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setCalendarPopup(true);
        picker->setEnabled(false);
    }
    query->addWidget(TeThemeCheckBox3, 2, 0);
    query->addWidget(DateTimePicker1, 2, 1);
    query->addWidget(LabelDateTo, 2, 2);
    query->addWidget(DateTimePicker2, 2, 3);

    TeThemeCheckBox4 = named(new QCheckBox("Time", GroupBoxQuery), "TeThemeCheckBox4");
    DateTimePicker3 = named(new QTimeEdit(designTime, GroupBoxQuery), "DateTimePicker3");
    LabelTimeTo = named(new QLabel("To", GroupBoxQuery), "LabelTimeTo");
    DateTimePicker4 = named(new QTimeEdit(designTime, GroupBoxQuery), "DateTimePicker4");
    for (QTimeEdit* picker : {DateTimePicker3, DateTimePicker4}) {
        // 24-hour display with seconds, for both ends of the time range.
        picker->setDisplayFormat("HH:mm:ss");
        picker->setEnabled(false);
    }
    query->addWidget(TeThemeCheckBox4, 3, 0);
    query->addWidget(DateTimePicker3, 3, 1);
    query->addWidget(LabelTimeTo, 3, 2);
    query->addWidget(DateTimePicker4, 3, 3);
    top->addWidget(GroupBoxQuery, 1);

    auto* buttons = new QVBoxLayout;
    ButtonSearch = named(new QPushButton("Search", this), "ButtonSearch");
    ButtonReport = named(new QPushButton("Report", this), "ButtonReport");
    ButtonDelete = named(new QPushButton("Delete", this), "ButtonDelete");
    ButtonCancel = named(new QPushButton("Cancel", this), "ButtonCancel");
    for (QPushButton* button : {ButtonSearch, ButtonReport, ButtonDelete, ButtonCancel}) {
        // None of these becomes the default button when focused, so Enter in a field does not
        // press Search or Delete.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    top->addLayout(buttons);
    column->addLayout(top);

    DBGrid1 = named(new QTableView(this), "DBGrid1");
    // The grid shows this one model for the dialog's whole life; ListRuns only replaces its query.
    m_headerModel = new QSqlQueryModel(this);
    DBGrid1->setModel(m_headerModel);
    // Read-only, one whole row at a time, so the current index always names one run.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(DBGrid1, 1);

    auto* bottom = new QHBoxLayout;
    RadioGroupExportTo = named(new QGroupBox("Export To ", this), "RadioGroupExportTo");
    auto* kinds = new QHBoxLayout(RadioGroupExportTo);
    RadioButtonExcel = named(new QRadioButton("Excel", RadioGroupExportTo), "RadioButtonExcel");
    RadioButtonTxt = named(new QRadioButton("Txt", RadioGroupExportTo), "RadioButtonTxt");
    // Excel and the current line are chosen until the operator changes them.
    RadioButtonExcel->setChecked(true);
    kinds->addWidget(RadioButtonExcel);
    kinds->addWidget(RadioButtonTxt);
    bottom->addWidget(RadioGroupExportTo);

    RadioGroupExportContent =
        named(new QGroupBox("Export Data Content", this), "RadioGroupExportContent");
    auto* scopes = new QHBoxLayout(RadioGroupExportContent);
    RadioButtonCurrentLine =
        named(new QRadioButton("Current Line", RadioGroupExportContent), "RadioButtonCurrentLine");
    RadioButtonAllLines =
        named(new QRadioButton("All Lines", RadioGroupExportContent), "RadioButtonAllLines");
    RadioButtonCurrentLine->setChecked(true);
    scopes->addWidget(RadioButtonCurrentLine);
    scopes->addWidget(RadioButtonAllLines);
    bottom->addWidget(RadioGroupExportContent);

    ButtonExport = named(new QPushButton("Export", this), "ButtonExport");
    ButtonExport->setAutoDefault(false);
    bottom->addWidget(ButtonExport);
    column->addLayout(bottom);

    // Each check box enables its controls as it toggles; filters() reads every control regardless
    // and reports the check box beside each value.
    connect(TeThemeCheckBox1, &QCheckBox::toggled, TeThemeComboBox1, &QWidget::setEnabled);
    for (QRadioButton* option : {TeThemeRadioButton1, TeThemeRadioButton2})
        connect(TeThemeCheckBox2, &QCheckBox::toggled, option, &QWidget::setEnabled);
    for (QWidget* picker : {DateTimePicker1, DateTimePicker2})
        connect(TeThemeCheckBox3, &QCheckBox::toggled, picker, &QWidget::setEnabled);
    for (QWidget* picker : {DateTimePicker3, DateTimePicker4})
        connect(TeThemeCheckBox4, &QCheckBox::toggled, picker, &QWidget::setEnabled);
    connect(ButtonSearch, &QPushButton::clicked, this, &TFormGoNGDatabase::SearchClick);
    connect(ButtonReport, &QPushButton::clicked, this, &TFormGoNGDatabase::ReportClick);
    connect(ButtonDelete, &QPushButton::clicked, this, &TFormGoNGDatabase::DeleteClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonExport, &QPushButton::clicked, this, &TFormGoNGDatabase::ExportClick);
    // A double click opens the report just as the Report button does.
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormGoNGDatabase::ReportClick);

    // Texts come last, once every widget they name exists.
    ApplyLanguageTexts(texts);
}

TFormGoNGDatabase::~TFormGoNGDatabase() = default;

void TFormGoNGDatabase::ApplyLanguageTexts(const TLoadSource& texts)
{
    setWindowTitle(texts.GetText(TextKey::ResultsBrowserTitle));
    GroupBoxQuery->setTitle(texts.GetText(TextKey::QueryGroup));
    TeThemeCheckBox1->setText(texts.GetText(TextKey::QueryName));
    TeThemeCheckBox2->setText(texts.GetText(TextKey::Pass));
    TeThemeRadioButton1->setText(texts.GetText(TextKey::Pass));
    TeThemeRadioButton2->setText(texts.GetText(TextKey::NoPass));
    TeThemeCheckBox3->setText(texts.GetText(TextKey::QueryDate));
    TeThemeCheckBox4->setText(texts.GetText(TextKey::QueryTime));
    ButtonSearch->setText(texts.GetText(TextKey::SearchButton));
    ButtonReport->setText(texts.GetText(TextKey::ReportButton));
    ButtonDelete->setText(texts.GetText(TextKey::DeleteButton));
    ButtonCancel->setText(texts.GetText(TextKey::CancelButton));
    RadioGroupExportTo->setTitle(texts.GetText(TextKey::ExportToGroup));
    RadioGroupExportContent->setTitle(texts.GetText(TextKey::ExportContentGroup));
    RadioButtonCurrentLine->setText(texts.GetText(TextKey::ExportCurrentLine));
    RadioButtonAllLines->setText(texts.GetText(TextKey::ExportAllLines));
    ButtonExport->setText(texts.GetText(TextKey::ExportButton));
    // The question is kept, because the language texts are only borrowed during construction and
    // DeleteClick needs it later.
    m_deleteQuestion = texts.GetText(TextKey::DeleteQuestion);
}

void TFormGoNGDatabase::OpenResultsBrowser()
{
    // Opening the database and the first listing may throw VoltarisError; then the message is
    // shown and the dialog never opens.
    try {
        m_store.OpenResultsDatabase();
        // The first listing uses default filters, not the panel's controls.
        ListRuns(BuildSearchStatement({}));
        // Names are loaded only when runs exist; otherwise the combo keeps whatever it held.
        if (m_headerModel->rowCount() > 0) {
            const QStringList names = m_store.DistinctRunNames();
            TeThemeComboBox1->clear();
            TeThemeComboBox1->addItems(names);
            // -1 leaves the combo without a current item when no names come back.
            TeThemeComboBox1->setCurrentIndex(names.isEmpty() ? -1 : 0);
        }
    } catch (const VoltarisError& error) {
        showError(error.message());
        return;
    }
    runModal(*this);
}

SearchFilters TFormGoNGDatabase::filters() const
{
    // Values are read from disabled controls too; only the by-flags tell which of them count.
    SearchFilters f;
    f.byName = TeThemeCheckBox1->isChecked();
    f.name = TeThemeComboBox1->currentText();
    f.byPass = TeThemeCheckBox2->isChecked();
    f.passed = TeThemeRadioButton1->isChecked();
    f.byDate = TeThemeCheckBox3->isChecked();
    f.oldDate = DateTimePicker1->date();
    f.newDate = DateTimePicker2->date();
    f.byTime = TeThemeCheckBox4->isChecked();
    f.oldTime = DateTimePicker3->time();
    f.newTime = DateTimePicker4->time();
    return f;
}

void TFormGoNGDatabase::ListRuns(const SqlStatement& statement)
{
    // Drops the old query and header before the new one is set.
    m_headerModel->clear();
    m_headerModel->setQuery(m_store.Execute(statement));
    // The error is checked before the statement is kept, so after a failed search the grid is
    // empty but m_listedStatement still holds the last good listing for All Lines and for
    // restoring after a failed delete.
    if (m_headerModel->lastError().isValid())
        throw VoltarisError(QStringLiteral("Results database \"%1\": %2")
                                .arg(QDir::toNativeSeparators(m_store.databasePath()),
                                     m_headerModel->lastError().text()));
    m_listedStatement = statement;
    // The first row becomes current, so Report and Delete have a run before the operator clicks
    // one.
    if (m_headerModel->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_headerModel->index(0, 0));
}

RunKey TFormGoNGDatabase::currentRun() const
{
    const QModelIndex current = DBGrid1->currentIndex();
    // Without a valid current index row 0 is read; column 0 is taken as text, columns 1 and 2
    // through DateFromStoredText and TimeFromStoredText.
    const QSqlRecord record = m_headerModel->record(current.isValid() ? current.row() : 0);
    return {record.value(0).toString(), DateFromStoredText(record.value(1).toString()),
            TimeFromStoredText(record.value(2).toString())};
}

RunScope TFormGoNGDatabase::scope() const
{
    return RadioButtonAllLines->isChecked() ? RunScope::AllLines : RunScope::CurrentLine;
}

QList<RunKey> TFormGoNGDatabase::runsInScope()
{
    // The grid fetches its rows lazily, so "All Lines" walks the listed statement itself.
    if (scope() == RunScope::CurrentLine)
        return {currentRun()};
    return m_store.ListedRuns(m_listedStatement);
}

QList<GoNGStepRow> TFormGoNGDatabase::stepRowsInScope()
{
    // The scope goes along with the runs, so the store is told whether it got one run or the
    // listed set.
    return m_store.StepRows(scope(), runsInScope());
}

void TFormGoNGDatabase::guarded(const std::function<void()>& action)
{
    // Catches VoltarisError alone and shows its message; any other exception goes on to the caller
    // of the slot.
    try {
        action();
    } catch (const VoltarisError& error) {
        showError(error.message());
    }
}

void TFormGoNGDatabase::SearchClick()
{
    guarded([this] { ListRuns(BuildSearchStatement(filters())); });
}

void TFormGoNGDatabase::ReportClick()
{
    guarded([this] {
        // With nothing listed, the button does nothing.
        if (m_headerModel->rowCount() == 0)
            return;
        const QList<GoNGStepRow> rows = stepRowsInScope();
        // shippedFile lets a template of the user's own win over the installed one; the same path
        // is also handed to the renderer.
        const QString path = shippedFile(QLatin1String(ReportTemplateFileName));
        showReport(RenderGoNGReport(LoadReportTemplate(path), rows, path));
    });
}

void TFormGoNGDatabase::DeleteClick()
{
    guarded([this] {
        if (m_headerModel->rowCount() == 0)
            return;
        // The question comes before any change; answering No leaves the grid and the database as
        // they were.
        if (!confirmDelete(m_deleteQuestion))
            return;
        // Scope and runs are taken before the grid is cleared, because currentRun reads the grid's
        // current row.
        const RunScope chosen = scope();
        const QList<RunKey> runs = runsInScope();
        // The grid's pending read is let go before the rows under it are deleted.
        m_headerModel->clear();
        // If the delete fails, the previous listing is shown again before the error goes on to
        // guarded; on success the list is rebuilt with default filters, not the operator's.
        try {
            m_store.DeleteRuns(chosen, runs);
        } catch (const VoltarisError&) {
            ListRuns(m_listedStatement);
            throw;
        }
        ListRuns(BuildSearchStatement({}));
    });
}

void TFormGoNGDatabase::ExportClick()
{
    guarded([this] {
        if (m_headerModel->rowCount() == 0)
            return;
        QList<GoNGStepRow> rows = stepRowsInScope();
        // The exporter and the view are dropped first, so no view still shows the old model when
        // it is replaced.
        m_exporter.reset();
        m_exportView.reset();
        m_exportModel = std::make_unique<StepRowModel>(std::move(rows));
        m_exportView = std::make_unique<QTableView>();
        m_exportView->setObjectName("ExportGrid");
        m_exportView->setModel(m_exportModel.get());
        // With no step rows, no dialog appears and nothing is written; the view and model stay
        // until the next export.
        if (m_exportModel->rowCount() == 0)
            return;
        // Wide enough for each column's title and its texts, as the sheet's widths follow it.
        m_exportView->resizeColumnsToContents();
        // A fresh exporter for each export; prepareExport, when set, may adjust it before it runs.
        m_exporter = std::make_unique<TDBGridExport>();
        if (prepareExport)
            prepareExport(*m_exporter);
        // The text export is told to ask for a file name every time.
        if (RadioButtonExcel->isChecked())
            m_exporter->ExportToExcel(m_exportView.get());
        else
            m_exporter->ExportToText(m_exportView.get(), true);
    });
}

void TFormGoNGDatabase::showReportPreview(const QString& html)
{
    QPrinter printer(QPrinter::HighResolution);
    auto chooseFile = [this] {
        QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save PDF"), userFolder(),
                                                    QStringLiteral("PDF (*.pdf)"));
        // A name without a suffix gets ".pdf": "run1" becomes "run1.pdf"; a cancelled dialog
        // leaves the path empty.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        return path;
    };
    std::unique_ptr<QPrintPreviewDialog> preview =
        CreateReportPreview(html, printer, this, chooseFile, showError);
    // The preview runs through runModal like the dialog itself, with the printer living until it
    // closes.
    runModal(*preview);
}

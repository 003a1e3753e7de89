/*
 * Builds the configuration dialog in code and moves settings in and out of it. The owner fills the
 * port list and the current values with FillPortList and setValues, runs the dialog, and reads
 * confirmedSettings once it is accepted. The overridden accept converts the port and baud texts,
 * passes tcp: texts to an optional network-port adder and checks the server fields. Any
 * VoltarisError goes to a replaceable error handler and keeps the dialog open. Widgets are created
 * with English captions and then retitled from the language texts.
 */
#include "dlgconfigsys.h"

#include "platform/errors.h"
#include "platform/portprobe.h"
#include "settings/configfile.h"
#include "settings/loadsource.h"
#include "settings/textkeys.h"
#include "widgets/analogoutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormConfigSys::TFormConfigSys(const TLoadSource& texts, QWidget* parent) : QDialog(parent)
{
    setObjectName("TFormConfigSys");
    setWindowTitle("Config");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(377, 250);
    // The message box takes the window title at the time of the error, which by then is the
    // translated one.
    m_showError = [this](const QString& message) { QMessageBox::critical(this, windowTitle(), message); };

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    GroupBox1 = new QGroupBox("Comm", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* comm = new QGridLayout(GroupBox1);
    Label2 = new QLabel("BaudRate", GroupBox1);
    Label2->setObjectName("Label2");
    TeThemeComboBoxRaudRate = new QComboBox(GroupBox1);
    TeThemeComboBoxRaudRate->setObjectName("TeThemeComboBoxRaudRate");
    // Editable so rates outside the list can be typed; the text is only converted when Ok is
    // pressed.
    TeThemeComboBoxRaudRate->setEditable(true);
    TeThemeComboBoxRaudRate->addItems({"4800", "9600", "19200", "38400"});
    TeThemeComboBoxRaudRate->setMaxVisibleItems(4);
    TeThemeComboBoxRaudRate->setEditText("9600");
    Label1 = new QLabel("CommPort", GroupBox1);
    Label1->setObjectName("Label1");
    TeThemeComboBoxComm = new QComboBox(GroupBox1);
    TeThemeComboBoxComm->setObjectName("TeThemeComboBoxComm");
    TeThemeComboBoxComm->setEditable(true);
    TeThemeComboBoxComm->setEditText("Com1");
    Label2->setBuddy(TeThemeComboBoxRaudRate);
    Label1->setBuddy(TeThemeComboBoxComm);
    comm->addWidget(Label2, 0, 0);
    comm->addWidget(TeThemeComboBoxRaudRate, 0, 1);
    comm->addWidget(Label1, 1, 0);
    comm->addWidget(TeThemeComboBoxComm, 1, 1);
    top->addWidget(GroupBox1);
    TeThemeCheckBoxLastParam = new QCheckBox("Reload last parameter", this);
    TeThemeCheckBoxLastParam->setObjectName("TeThemeCheckBoxLastParam");
    top->addWidget(TeThemeCheckBoxLastParam);
    column->addLayout(top);

    auto* steps = new QHBoxLayout;
    const QStringList captions{"Key--Arrow", "Key--Page", "Mouse--wheel"};
    const QStringList kinds{"KA", "KP", "MW"};
    // Builds one step group; set 0 is voltage in V, set 1 current in A. Names are numbered across
    // both groups: set 1, row 2 gives label StaticText6 and field iAnalogOutputMW2, stored at
    // StaticText[5] and currentStepFields[2].
    auto stepGroup = [&](const QString& name, const QString& title, int set) {
        auto* group = new QGroupBox(title, this);
        group->setObjectName(name);
        auto* grid = new QGridLayout(group);
        for (int i = 0; i < 3; ++i) {
            auto* label = new QLabel(captions[i], group);
            label->setObjectName("StaticText" + QString::number(set * 3 + i + 1));
            auto* field = new AnalogOutput(group);
            field->setObjectName("iAnalogOutput" + kinds[i] + QString::number(set + 1));
            field->setPrecision(2);
            field->setUnit(set == 0 ? "V" : "A");
            field->setValue(0.01);
            label->setBuddy(field);
            grid->addWidget(label, i, 0);
            grid->addWidget(field, i, 1);
            StaticText[set * 3 + i] = label;
            (set == 0 ? voltageStepFields : currentStepFields)[i] = field;
        }
        steps->addWidget(group);
        return group;
    };
    // Voltage first, so the voltage group sits left of the current group and fills StaticText 0 to
    // 2.
    GroupBox3 = stepGroup("GroupBox3", "VoltageStep", 0);
    GroupBox2 = stepGroup("GroupBox2", "CurrentStep", 1);
    column->addLayout(steps);
    buildResultsSection();
    column->addWidget(GroupBoxResults);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    TeThemeButton2 = new QPushButton("Ok", this);
    TeThemeButton2->setObjectName("TeThemeButton2");
    TeThemeButton2->setDefault(true);
    TeThemeButton1 = new QPushButton("Cancel", this);
    TeThemeButton1->setObjectName("TeThemeButton1");
    buttons->addWidget(TeThemeButton2);
    buttons->addWidget(TeThemeButton1);
    column->addLayout(buttons);
    // Ok goes to the overridden accept, so the texts are checked before the dialog closes; being
    // the default button, Ok also answers Enter.
    connect(TeThemeButton2, &QPushButton::clicked, this, &TFormConfigSys::accept);
    connect(TeThemeButton1, &QPushButton::clicked, this, &TFormConfigSys::reject);

    ApplyLanguageTexts(texts);
}

void TFormConfigSys::buildResultsSection()
{
    GroupBoxResults = new QGroupBox("Results", this);
    GroupBoxResults->setObjectName("GroupBoxResults");
    auto* grid = new QGridLayout(GroupBoxResults);
    const char* const captions[] = {"Engine", "Host", "Port", "Database", "User"};
    for (int i = 0; i < 5; ++i)
        ResultsLabels[i] = new QLabel(captions[i], GroupBoxResults);
    ComboBoxResultsEngine = new QComboBox(GroupBoxResults);
    ComboBoxResultsEngine->setObjectName("ComboBoxResultsEngine");
    // Product names, the same in every language.
    ComboBoxResultsEngine->addItems({"SQLite", "PostgreSQL"});
    EditResultsHost = new QLineEdit(GroupBoxResults);
    EditResultsHost->setObjectName("EditResultsHost");
    SpinResultsPort = new QSpinBox(GroupBoxResults);
    SpinResultsPort->setObjectName("SpinResultsPort");
    SpinResultsPort->setRange(1, 65535);
    EditResultsDatabase = new QLineEdit(GroupBoxResults);
    EditResultsDatabase->setObjectName("EditResultsDatabase");
    EditResultsUser = new QLineEdit(GroupBoxResults);
    EditResultsUser->setObjectName("EditResultsUser");
    QWidget* const fields[] = {ComboBoxResultsEngine, EditResultsHost, SpinResultsPort,
                               EditResultsDatabase, EditResultsUser};
    for (int i = 0; i < 5; ++i) {
        // Three label-field pairs per row: i = 3 lands in row 1, columns 0 and 1, and i = 4 in row
        // 1, columns 2 and 3.
        grid->addWidget(ResultsLabels[i], i / 3, (i % 3) * 2);
        grid->addWidget(fields[i], i / 3, (i % 3) * 2 + 1);
        ResultsLabels[i]->setBuddy(fields[i]);
    }
    // Host, port, database and user are editable only for index 1, PostgreSQL.
    auto serverFieldsFollowEngine = [this](int engine) {
        for (QWidget* field : std::initializer_list<QWidget*>{
                 EditResultsHost, SpinResultsPort, EditResultsDatabase, EditResultsUser})
            field->setEnabled(engine == 1);
    };
    connect(ComboBoxResultsEngine, &QComboBox::currentIndexChanged, this,
            serverFieldsFollowEngine);
    // addItems selected SQLite before the signal was connected, so the starting state is applied
    // here by hand.
    serverFieldsFollowEngine(0);
}

void TFormConfigSys::ApplyLanguageTexts(const TLoadSource& texts)
{
    setWindowTitle(texts.GetText(TextKey::ConfigButton));
    GroupBox1->setTitle(texts.GetText(TextKey::CommGroup));
    Label2->setText(texts.GetText(TextKey::BaudRateLabel));
    Label1->setText(texts.GetText(TextKey::CommPortLabel));
    TeThemeCheckBoxLastParam->setText(texts.GetText(TextKey::ReloadLastParameter));
    GroupBox3->setTitle(texts.GetText(TextKey::VoltageStepGroup));
    GroupBoxResults->setTitle(texts.GetText(TextKey::ResultsGroup));
    // The five results captions come from consecutive keys starting at ResultsEngineLabel. The six
    // step labels reuse three keys: i % 3 gives KeyArrowLabel + 1 for both i = 1 and i = 4.
    for (int i = 0; i < 5; ++i)
        ResultsLabels[i]->setText(texts.GetText(TextKey::ResultsEngineLabel + i));
    for (int i = 0; i < 6; ++i)
        StaticText[i]->setText(texts.GetText(TextKey::KeyArrowLabel + i % 3));
    GroupBox2->setTitle(texts.GetText(TextKey::CurrentStepGroup));
    TeThemeButton2->setText(texts.GetText(TextKey::OkButton));
    TeThemeButton1->setText(texts.GetText(TextKey::CancelButton));
}

void TFormConfigSys::setErrorHandler(std::function<void(const QString&)> handler)
{
    m_showError = std::move(handler);
}

void TFormConfigSys::FillPortList(const PortProbe& ports)
{
    // The typed text is saved before clear and put back afterwards, so refreshing the list leaves
    // the chosen port text as it was.
    const QString editText = TeThemeComboBoxComm->currentText();
    TeThemeComboBoxComm->clear();
    int listed = 0;
    for (int n = 1; n <= 36; ++n) {
        if (!ports.portExists(n))
            continue;
        // A port something else holds open is not offered.
        if (ports.portIsFree(n)) {
            // The description follows two blanks, so the number is still read from the two
            // characters after "COM".
            const QString description = ports.portDescription(n);
            TeThemeComboBoxComm->addItem("COM" + QString::number(n) +
                                         (description.isEmpty() ? QString() : "  " + description));
            ++listed;
        }
    }
    // At least one visible row, even when no port was listed.
    TeThemeComboBoxComm->setMaxVisibleItems(qMax(1, listed));
    TeThemeComboBoxComm->setEditText(editText);
}

void TFormConfigSys::setValues(const ConfigDialogValues& values)
{
    TeThemeComboBoxRaudRate->setEditText(values.baudRateText);
    TeThemeComboBoxComm->setEditText(values.portText);
    for (int i = 0; i < 3; ++i) {
        voltageStepFields[i]->setValue(values.voltageSteps[i]);
        currentStepFields[i]->setValue(values.currentSteps[i]);
    }
    TeThemeCheckBoxLastParam->setChecked(values.reloadLastParam);
    // Setting a different index fires currentIndexChanged, so the server fields follow the loaded
    // engine. Any engine other than PostgreSQL shows as SQLite.
    ComboBoxResultsEngine->setCurrentIndex(
        values.results.engine == ResultsSettings::Engine::PostgreSQL ? 1 : 0);
    EditResultsHost->setText(values.results.host);
    // QSpinBox clamps to 1 to 65535, so a stored port of 0 shows as 1.
    SpinResultsPort->setValue(values.results.port);
    EditResultsDatabase->setText(values.results.database);
    EditResultsUser->setText(values.results.user);
}

ConfigDialogValues TFormConfigSys::values() const
{
    ConfigDialogValues values;
    values.baudRateText = TeThemeComboBoxRaudRate->currentText();
    values.portText = TeThemeComboBoxComm->currentText();
    for (int i = 0; i < 3; ++i) {
        values.voltageSteps[i] = voltageStepFields[i]->value();
        values.currentSteps[i] = currentStepFields[i]->value();
    }
    values.reloadLastParam = TeThemeCheckBoxLastParam->isChecked();
    values.results.engine = ComboBoxResultsEngine->currentIndex() == 1
                                ? ResultsSettings::Engine::PostgreSQL
                                : ResultsSettings::Engine::SQLite;
    // Server texts are trimmed, so a host of only blanks counts as empty in accept; port and baud
    // texts are taken untrimmed here.
    values.results.host = EditResultsHost->text().trimmed();
    values.results.port = SpinResultsPort->value();
    values.results.database = EditResultsDatabase->text().trimmed();
    values.results.user = EditResultsUser->text().trimmed();
    return values;
}

void TFormConfigSys::accept()
{
    const ConfigDialogValues entered = values();
    ConfigDialogResult result;
    try {
        const QString portText = entered.portText.trimmed();
        // A "tcp:" prefix in any letter case goes to the adder only when one is set. Its COM
        // number minus one is the index, so a returned 5 gives index 4, which is COM5. Otherwise
        // parsePortIndex reads the text as entered.
        if (m_addNetworkPort && portText.startsWith("tcp:", Qt::CaseInsensitive))
            result.commPortIndex = quint8(m_addNetworkPort(portText) - 1);
        else
            result.commPortIndex = quint8(parsePortIndex(entered.portText));
        result.baudRate = parseBaudRate(entered.baudRateText);
        // PostgreSQL needs both a host and a database; the user may be empty, and SQLite needs
        // neither.
        if (entered.results.engine == ResultsSettings::Engine::PostgreSQL &&
            (entered.results.host.isEmpty() || entered.results.database.isEmpty()))
            throw VoltarisError(
                QStringLiteral("The results server needs a host and a database name"));
    } catch (const VoltarisError& error) {
        // The dialog stays open and nothing is changed until both texts are numbers.
        m_showError(error.message());
        return;
    }
    // Reached only when every check passed; a failed attempt leaves m_confirmed as it was.
    result.voltageSteps = entered.voltageSteps;
    result.currentSteps = entered.currentSteps;
    result.reloadLastParam = entered.reloadLastParam;
    result.results = entered.results;
    m_confirmed = result;
    QDialog::accept();
}

/*
 * Builds and drives the main window of the supply program. The constructor gives default
 * dialog-based versions to any hooks the caller left empty; FormCreate then builds every widget,
 * connects the instrument session, loads language texts (falling back to built-in English), power
 * types and configuration, and starts the session. The build functions fill ChannelControls,
 * RunPanel and the named widget members, which ApplyLanguageTexts, ApplyPowerType and the tab
 * handlers use afterwards, so the build has to come first. The first showEvent runs FormShow once.
 * A matched power type's maxima set the knob ranges, the plot spans and the limits of the hot-key
 * and scan dialogs.
 */
#include "mainform.h"

#include "charts/liveplot.h"
#include "link/instrumentlink.h"
#include "platform/clock.h"
#include "platform/decimal.h"
#include "platform/errors.h"
#include "platform/programfolder.h"
#include "session/instrumentsession.h"
#include "sequencing/dlgfastkey.h"
#include "sequencing/dlgscanvoltage.h"
#include "sequencing/scanvoltage.h"
#include "settings/dlgconfigsys.h"
#include "settings/loadsource.h"
#include "settings/textkeys.h"
#include "widgets/knob.h"
#include "widgets/ledrectangle.h"
#include "widgets/sevensegmentdisplay.h"
#include "widgets/switchtoggle.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Hands back the same pointer with its type kept, so a widget can be created, named and stored in
// one expression.
template <typename T> T* named(T* object, const QString& name)
{
    object->setObjectName(name);
    return object;
}

// Text-only tool button that stretches sideways but keeps a fixed height of at least 28 pixels;
// the hot keys and the run-panel buttons are built with it.
QToolButton* speedButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(28);
    return button;
}

// Knob ranges in use until ApplyPowerType matches a power type; entry c is for channel c+1, and
// only channel 3 has the smaller voltage range.
constexpr double designVoltageMax[3] = {31.0, 31.0, 6.0};
constexpr double designCurrentMax = 3.1;

} // namespace

TFormmain::TFormmain(MainFormDeps deps, QWidget* parent)
    : QMainWindow(parent), m_deps(std::move(deps)), m_clock(*m_deps.clock), m_link(*m_deps.link)
{
    setObjectName("TFormmain");
    if (!m_deps.showError)
        m_deps.showError = [this](const QString& message) {
            // Not modal: the box runs no event loop of its own, so a timer or reply handler
            // that reports an error ends before the next tick or reply is handled.
            auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(), message,
                                        QMessageBox::Ok, this);
            // Each box deletes itself once dismissed, so repeated errors leave no boxes behind.
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setModal(false);
            box->show();
        };
    if (!m_deps.execConfigDialog)
        m_deps.execConfigDialog = [](TFormConfigSys& dialog) { return dialog.exec(); };
    if (!m_deps.chooseSaveFile)
        m_deps.chooseSaveFile = [this](const QString& folder, const QString& filter) {
            // DontConfirmOverwrite: an existing file is returned without the dialog asking about
            // it.
            return QFileDialog::getSaveFileName(this, QString(), folder, filter, nullptr,
                                                QFileDialog::DontConfirmOverwrite);
        };
    if (!m_deps.chooseOpenFile)
        m_deps.chooseOpenFile = [this](const QString& folder, const QString& filter) {
            return QFileDialog::getOpenFileName(this, QString(), folder, filter);
        };
    if (!m_deps.confirmCloseUnsaved)
        m_deps.confirmCloseUnsaved = [this](const QString& message) {
            // Returns true only for Yes; No is the default button, so Enter answers no.
            return QMessageBox::warning(this, windowTitle(),
                                        message + "\n\nClose without saving the parameters?",
                                        QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) == QMessageBox::Yes;
        };
    FormCreate();
}

// m_session was created with this window as parent, so it is still alive here; Qt deletes it with
// the other children only after this body has run.
TFormmain::~TFormmain()
{
    // FormDestroy: stop polling and close the link; the lists go with the members.
    m_session->close();
}

void TFormmain::showError(const QString& message) const
{
    m_deps.showError(message);
}

QString TFormmain::text(int key) const
{
    // m_loadSource exists only once FormCreate has made it, after buildLayout, so nothing called
    // earlier may ask for a text.
    return m_loadSource->GetText(key);
}

// The order matters: the session and timers exist before the widgets are connected to them; texts
// are loaded before ApplyLanguageTexts and buildSequencing use them; power types and configuration
// are read before the session starts polling.
void TFormmain::FormCreate()
{
    m_session = new InstrumentSession(m_clock, m_link, this);
    Ch1Timer = new Timer(m_clock, this);
    Ch1TestProgramTimer = new Timer(m_clock, this);
    Ch1GoNGTimer = new Timer(m_clock, this);

    buildLayout();
    connectSession();

    m_loadSource = std::make_unique<TLoadSource>();
    // Read again after loading, so LanguageName ends up as whatever LoadTexts or
    // LoadBuiltInEnglish left.
    LanguageName = m_loadSource->LanguageName;
    try {
        m_loadSource->LoadTexts();
    } catch (const VoltarisError& error) {
        showError(error.message());
        m_loadSource->LoadBuiltInEnglish();
    }
    LanguageName = m_loadSource->LanguageName;
    ApplyLanguageTexts();
    buildSequencing();

    PowerTypeName.clear();
    // Defaults for the configuration load; a matched power type later replaces DisplayPrecision.
    ConfigSpareFlag = 1;
    DisplayPrecision = 0;
    LoadPowerTypes();
    LoadConfig();
    InitGridHeaders();
    m_session->start();
    // The base font that resizeEvent scales from, taken once the layout is built.
    m_designFont = font();
    TeThemePageControl->setCurrentIndex(0);
    RunPanelOpen = false;
}

void TFormmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // FormShow runs on the first show only; m_shown also keeps modeTabChanged from acting before
    // the window is visible.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormmain::FormShow()
{
    // The session is prepared and the recorder base name taken from the recorder edit; the
    // channel, output, hot-key and run buttons stay disabled afterwards.
    m_session->prepare();
    RecorderBaseName = TeThemeEdit1->text();
    EnableControls(false);
}

void TFormmain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The run panels float over the mode tabs, so they are centred again whenever the window
    // changes size.
    placeRunPanels();
    // Fonts follow the window size, between 8 and 48 points, as the controls stretch.
    const double scale = qMin(double(width()) / m_designSize.width(),
                              double(height()) / m_designSize.height());
    // pointSizeF() is -1 for a font sized in pixels; such a font is left unscaled.
    if (m_designFont.pointSizeF() > 0) {
        QFont scaled = m_designFont;
        scaled.setPointSizeF(qBound(8.0, m_designFont.pointSizeF() * qMax(1.0, scale), 48.0));
        // Set only when the size differs, so a resize that keeps the size does not push a new font
        // to every child.
        if (scaled.pointSizeF() != centralWidget()->font().pointSizeF())
            centralWidget()->setFont(scaled);
    }
}

void TFormmain::buildLayout()
{
    resize(m_designSize);
    setWindowTitle("Voltaris");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* central = new QWidget(this);
    central->setObjectName("ClientArea");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    // buildToolBar returns a plain QWidget, so the QToolBar it made is cast back for addToolBar.
    addToolBar(static_cast<QToolBar*>(buildToolBar()));
    // Stretch factors share the height 3 to 4 between the plots and the bottom area; the readouts
    // keep their natural height.
    column->addWidget(buildPlots(), 3);
    column->addWidget(buildReadouts(), 0);

    auto* bottom = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildChannelTabs(), 1);
    left->addWidget(buildOutputGroup(), 0);
    bottom->addLayout(left, 3);
    bottom->addWidget(buildModeTabs(), 2);
    column->addLayout(bottom, 4);
    setCentralWidget(central);

    // After setCentralWidget: the run panels are parented to centralWidget(), which must already
    // be this central widget.
    buildRunPanels();
    buildStatusBar();
}

QWidget* TFormmain::buildToolBar()
{
    auto* bar = named(new QToolBar(this), "ToolBar");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto add = [bar](const QString& name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* button = named(new QToolButton(bar), name);
        button->setText(caption);
        button->setIcon(bar->style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->addWidget(button);
        return button;
    };
    tbConfig = add("tbConfig", "Config", QStyle::SP_FileDialogDetailedView);
    tbSave = add("tbSave", "Save", QStyle::SP_DialogSaveButton);
    tbOpen = add("tbOpen", "Open", QStyle::SP_DialogOpenButton);
    tbHelp = add("tbHelp", "Help", QStyle::SP_DialogHelpButton);
    MenuHelp = named(new QMenu(tbHelp), "MenuHelp");
    MenuItemContext = named(MenuHelp->addAction("Context"), "MenuItemContext");
    MenuItemAbout = named(MenuHelp->addAction("About..."), "MenuItemAbout");
    tbHelp->setMenu(MenuHelp);
    connect(MenuItemContext, &QAction::triggered, this, &TFormmain::MenuHelpConnextClick);
    connect(MenuItemAbout, &QAction::triggered, this, &TFormmain::MenuHelpAboutClick);
    // A right-button press opens the same menu as the left one.
    tbHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tbHelp, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MenuHelp->popup(tbHelp->mapToGlobal(at)); });
    // InstantPopup: a left click opens the menu at once, so tbHelp has no clicked handler of its
    // own.
    tbHelp->setPopupMode(QToolButton::InstantPopup);
    connect(tbConfig, &QToolButton::clicked, this, &TFormmain::tbConfigClick);
    connect(tbSave, &QToolButton::clicked, this, &TFormmain::tbSaveClick);
    connect(tbOpen, &QToolButton::clicked, this, &TFormmain::tbOpenClick);
    return bar;
}

QWidget* TFormmain::buildPlots()
{
    auto* box = named(new QWidget, "PanelPlots");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Starting ranges and decimals; ApplyPowerType replaces the spans when a power type matches.
    iPlotVoltage = named(new LivePlot(m_clock, box), "iPlotVoltage");
    iPlotCurrent = named(new LivePlot(m_clock, box), "iPlotCurrent");
    iPlotVoltage->setYRange(0, 100);
    iPlotVoltage->setYDecimals(3);
    iPlotCurrent->setYRange(0, 10);
    iPlotCurrent->setYDecimals(2);
    iPlotVoltage->setMinimumHeight(180);
    iPlotCurrent->setMinimumHeight(180);
    iPlotVoltage->autoScaleAction()->setObjectName("pmVoltageAutoScale");
    iPlotVoltage->largePlotAction()->setObjectName("pmVoltageLargePlot");
    iPlotCurrent->autoScaleAction()->setObjectName("pmCurrentAutoScale");
    iPlotCurrent->largePlotAction()->setObjectName("pmCurrentLargePlot");
    row->addWidget(iPlotVoltage);
    row->addWidget(iPlotCurrent);
    return box;
}

QWidget* TFormmain::buildReadouts()
{
    auto* box = named(new QWidget, "PanelReadouts");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // channels[c] holds channel c+1, so c = 0 builds "CH1_Voltage" and "CH1_Current".
    for (int c = 0; c < 3; ++c) {
        const QString n = QString::number(c + 1);
        ChannelControls& ch = channels[c];
        ch.readoutGroup = named(new QGroupBox("Channel " + n, box), "TeThemeGroupBoxCH" + n);
        auto* grid = new QHBoxLayout(ch.readoutGroup);
        ch.summaryVoltage = named(new SevenSegmentDisplay(ch.readoutGroup), "CH" + n + "_Voltage");
        ch.summaryCurrent = named(new SevenSegmentDisplay(ch.readoutGroup), "CH" + n + "_Current");
        grid->addWidget(ch.summaryVoltage);
        grid->addWidget(new QLabel("V", ch.readoutGroup));
        grid->addWidget(ch.summaryCurrent);
        grid->addWidget(new QLabel("A", ch.readoutGroup));
        row->addWidget(ch.readoutGroup);
    }
    return box;
}

QWidget* TFormmain::buildChannelTabs()
{
    TeThemePageControl1 = named(new QTabWidget, "TeThemePageControl1");
    for (int c = 0; c < 3; ++c) {
        const QString n = QString::number(c + 1);
        ChannelControls& ch = channels[c];
        auto* page = named(new QWidget, "TabSheetCH" + n);
        auto* row = new QHBoxLayout(page);
        // Builds the voltage or current group of one channel; it captures by reference, which is
        // sound because it is called only within the same loop pass.
        auto settingGroup = [&](bool voltage) {
            const QString kind = voltage ? "Voltage" : "Current";
            auto* group = named(new QGroupBox(voltage ? "Voltage Setting" : "Current Setting", page),
                                "TeThemeGroupBox" + kind + n);
            auto* grid = new QGridLayout(group);
            auto* knob = named(new Knob(group), "iKnob" + kind + "_" + n);
            knob->setClock(&m_clock);
            knob->setPositionMin(0);
            knob->setPositionMax(voltage ? designVoltageMax[c] : designCurrentMax);
            knob->setKeyArrowStepSize(0.1);
            knob->setKeyPageStepSize(1.0);
            knob->setMouseWheelStepSize(0.1);
            knob->setDecimals(2);
            knob->setUnit(voltage ? "V" : "A");
            auto* measured = named(new SevenSegmentDisplay(group),
                                   "iSevenSegmentAnalog" + kind + "_" + n);
            auto* preset = named(new SevenSegmentDisplay(group), QString("iSevenSegmentAnalogPreset") +
                                                                     (voltage ? "V_" : "A_") + n);
            auto* present = new QLabel("Present Value", group);
            auto* setup = new QLabel("Setup Value", group);
            auto* hint = new QLabel(
                "You can use the Mouse wheel ,Arrow or Page Up/Down key to change the setup value.",
                group);
            hint->setWordWrap(true);
            grid->addWidget(knob, 0, 0, 4, 1);
            grid->addWidget(present, 0, 1);
            grid->addWidget(measured, 1, 1);
            grid->addWidget(new QLabel(voltage ? "V" : "A", group), 1, 2);
            grid->addWidget(setup, 2, 1);
            grid->addWidget(preset, 3, 1);
            grid->addWidget(new QLabel(voltage ? "V" : "A", group), 3, 2);
            grid->addWidget(hint, 4, 0, 1, 3);
            grid->setColumnStretch(0, 1);
            // Collected per channel so ApplyLanguageTexts can retranslate the labels of both
            // groups.
            ch.presentLabels << present;
            ch.setupLabels << setup;
            ch.hintLabels << hint;
            if (voltage) {
                ch.voltageGroup = group;
                ch.knobVoltage = knob;
                ch.measuredVoltage = measured;
                ch.presetVoltage = preset;
                // c is captured by value, so each knob still reports its own channel index 0 to 2
                // after the loop has ended.
                connect(knob, &Knob::OnPositionChange, this, [this, c] { knobVoltagePositionChange(c); });
                connect(knob, &Knob::OnPositionChangeFinished, this,
                        [this, c] { knobVoltagePositionChangeFinished(c); });
            } else {
                ch.currentGroup = group;
                ch.knobCurrent = knob;
                ch.measuredCurrent = measured;
                ch.presetCurrent = preset;
                connect(knob, &Knob::OnPositionChange, this, [this, c] { knobCurrentPositionChange(c); });
                connect(knob, &Knob::OnPositionChangeFinished, this,
                        [this, c] { knobCurrentPositionChangeFinished(c); });
            }
            row->addWidget(group);
        };
        settingGroup(true);
        settingGroup(false);
        TeThemePageControl1->addTab(page, "Channel " + n);
    }
    // Tab index c is channel c+1; selectedChannel() reads this same index.
    connect(TeThemePageControl1, &QTabWidget::currentChanged, this, &TFormmain::channelTabChanged);
    return TeThemePageControl1;
}

QWidget* TFormmain::buildOutputGroup()
{
    TeThemeGroupBoxCtrl = named(new QGroupBox, "TeThemeGroupBoxCtrl");
    auto* grid = new QGridLayout(TeThemeGroupBoxCtrl);
    TeThemeLabelOutputOn = named(new QLabel("Channel 1 Output On"), "TeThemeLabelOutputOn");
    TeThemeLabelOutputOff = named(new QLabel("Channel 1 Output Off"), "TeThemeLabelOutputOff");
    iSwitchToggleRun = named(new SwitchToggle, "iSwitchToggleRun");
    // The output switch starts off and the local switch on.
    iSwitchToggleRun->setOn(false);
    TeThemeLabelLocalEnable = named(new QLabel("Local Enable"), "TeThemeLabelLocalEnable");
    TeThemeLabelLocalDisable = named(new QLabel("Local Disable"), "TeThemeLabelLocalDisable");
    iSwitchToggleLocal = named(new SwitchToggle, "iSwitchToggleLocal");
    iSwitchToggleLocal->setOn(true);
    TeThemeLabelPcControl =
        named(new QLabel("All Control Operation Must Be On PC Control Mode"), "TeThemeLabelPcControl");
    TeThemeLabelPcControl->setWordWrap(true);
    iLedRectangleRx = named(new LedRectangle, "iLedRectangleRx");
    iLedRectangleTx = named(new LedRectangle, "iLedRectangleTx");
    grid->addWidget(TeThemeLabelOutputOn, 0, 0, Qt::AlignCenter);
    grid->addWidget(iSwitchToggleRun, 1, 0, Qt::AlignCenter);
    grid->addWidget(TeThemeLabelOutputOff, 2, 0, Qt::AlignCenter);
    grid->addWidget(TeThemeLabelLocalEnable, 0, 1, Qt::AlignCenter);
    grid->addWidget(iSwitchToggleLocal, 1, 1, Qt::AlignCenter);
    grid->addWidget(TeThemeLabelLocalDisable, 2, 1, Qt::AlignCenter);
    grid->addWidget(TeThemeLabelPcControl, 0, 2, 2, 2);
    grid->addWidget(new QLabel("RX"), 2, 2, Qt::AlignRight);
    grid->addWidget(iLedRectangleRx, 2, 3);
    grid->addWidget(new QLabel("TX"), 3, 2, Qt::AlignRight);
    grid->addWidget(iLedRectangleTx, 3, 3);
    // Connected to released, so the handler follows the user letting go of the switch.
    connect(iSwitchToggleRun, &SwitchToggle::released, this, &TFormmain::iSwitchToggleRunMouseUp);
    return TeThemeGroupBoxCtrl;
}

QWidget* TFormmain::buildModeTabs()
{
    TeThemePageControl = named(new QTabWidget, "TeThemePageControl");
    TeThemePageControl->addTab(buildQuickSetPage(), "QuickSet");
    TeThemePageControl->addTab(buildProgramPage(), "Program");
    TeThemePageControl->addTab(buildGoNgPage(), "GO/NG");
    // Tab indices 0 QuickSet, 1 Program and 2 GO/NG are the ones modeTabChanged tests.
    connect(TeThemePageControl, &QTabWidget::currentChanged, this, &TFormmain::modeTabChanged);
    return TeThemePageControl;
}

QWidget* TFormmain::buildQuickSetPage()
{
    auto* page = named(new QWidget, "TabSheetQuickSet");
    auto* column = new QVBoxLayout(page);

    TeThemeGroupBoxFastKey = named(new QGroupBox("HotKey", page), "TeThemeGroupBoxFastKey");
    auto* keys = new QGridLayout(TeThemeGroupBoxFastKey);
    fastKeyGroup = new QButtonGroup(this);
    fastKeyGroup->setExclusive(true);
    // Ten checkable, mutually exclusive buttons in five rows of two; the group id and the "tag"
    // property both equal i, so i = 7 sits in row 3, column 1.
    for (int i = 0; i < 10; ++i) {
        auto* button = speedButton("tbFastKey" + QString::number(i + 1), "0", TeThemeGroupBoxFastKey);
        button->setCheckable(true);
        button->setProperty("tag", i);
        fastKeyGroup->addButton(button, i);
        keys->addWidget(button, i / 2, i % 2);
        tbFastKey[i] = button;
    }
    column->addWidget(TeThemeGroupBoxFastKey);

    TeThemeGroupBoxScan = named(new QGroupBox("Voltage Scan  (CH1)", page), "TeThemeGroupBoxScan");
    auto* scan = new QGridLayout(TeThemeGroupBoxScan);
    const QStringList captions{"StartValue", "StopValue", "VoltageStep", "Delay"};
    const QStringList names{"iAnalogOutputStart", "iAnalogOutputEnd", "iAnalogOutputStep",
                            "iAnalogOutputtime"};
    const QStringList units{"V", "V", "V", "S"};
    std::array<QLineEdit*, 4> entries{};
    for (int i = 0; i < 4; ++i) {
        scanLabels[i] = new QLabel(captions[i], TeThemeGroupBoxScan);
        entries[i] = named(new QLineEdit("0", TeThemeGroupBoxScan), names[i]);
        entries[i]->setProperty("tag", i);
        // Two entries per row, three columns each: i = 3 (Delay) goes to row 1, label in column 3,
        // entry in 4 and unit in 5.
        scan->addWidget(scanLabels[i], i / 2, (i % 2) * 3);
        scan->addWidget(entries[i], i / 2, (i % 2) * 3 + 1);
        scan->addWidget(new QLabel(units[i], TeThemeGroupBoxScan), i / 2, (i % 2) * 3 + 2);
    }
    iAnalogOutputStart = entries[0];
    iAnalogOutputEnd = entries[1];
    iAnalogOutputStep = entries[2];
    iAnalogOutputtime = entries[3];
    column->addWidget(TeThemeGroupBoxScan);

    TeThemeGroupBoxScanStart =
        named(new QGroupBox("Voltage Scan Start", page), "TeThemeGroupBoxScanStart");
    auto* start = new QHBoxLayout(TeThemeGroupBoxScanStart);
    TeThemeSpeedButton4 = speedButton("TeThemeSpeedButton4", "View Scan Panel", TeThemeGroupBoxScanStart);
    start->addWidget(TeThemeSpeedButton4);
    column->addWidget(TeThemeGroupBoxScanStart);
    column->addStretch(1);
    return page;
}

QWidget* TFormmain::buildProgramPage()
{
    auto* page = named(new QWidget, "TabSheetProgram");
    auto* column = new QVBoxLayout(page);

    TeThemeRadioGroupRun = named(new QGroupBox("RunTimes", page), "TeThemeRadioGroupRun");
    auto* runTimes = new QHBoxLayout(TeThemeRadioGroupRun);
    const QStringList items{"Once", "Repeat", "Custom"};
    auto* runTimesGroup = new QButtonGroup(TeThemeRadioGroupRun);
    for (int i = 0; i < 3; ++i) {
        runTimesItems[i] = named(new QRadioButton(items[i], TeThemeRadioGroupRun),
                                 "TeThemeRadioGroupRunItem" + QString::number(i));
        // Group ids 0 Once, 1 Repeat, 2 Custom; the repeat count (2 to 10000) shows only for
        // Custom.
        runTimesGroup->addButton(runTimesItems[i], i);
        runTimes->addWidget(runTimesItems[i]);
    }
    runTimesItems[0]->setChecked(true);
    TeThemeSpinEdit = named(new QSpinBox(TeThemeRadioGroupRun), "TeThemeSpinEdit");
    TeThemeSpinEdit->setRange(2, 10000);
    TeThemeSpinEdit->setValue(2);
    TeThemeSpinEdit->setVisible(false);
    runTimes->addWidget(TeThemeSpinEdit);
    connect(runTimesGroup, &QButtonGroup::idClicked, this,
            [this](int id) { TeThemeSpinEdit->setVisible(id == 2); });
    column->addWidget(TeThemeRadioGroupRun);

    TeThemeGroupBoxList = named(new QGroupBox("TestList (CH1) ", page), "TeThemeGroupBoxList");
    auto* listBox = new QVBoxLayout(TeThemeGroupBoxList);
    // Built with one row, the header that InitGridHeaders fills.
    TeThemeStringGridList = named(new QTableWidget(1, 4, TeThemeGroupBoxList), "TeThemeStringGridList");
    TeThemeStringGridList->horizontalHeader()->hide();
    TeThemeStringGridList->verticalHeader()->hide();
    TeThemeStringGridList->verticalHeader()->setDefaultSectionSize(23);
    listBox->addWidget(TeThemeStringGridList);
    column->addWidget(TeThemeGroupBoxList, 1);

    TeThemeGroupBoxProgramStart =
        named(new QGroupBox("Test Program Start", page), "TeThemeGroupBoxProgramStart");
    auto* start = new QHBoxLayout(TeThemeGroupBoxProgramStart);
    TeThemeSpeedButton5 =
        speedButton("TeThemeSpeedButton5", "View Test Control Panel", TeThemeGroupBoxProgramStart);
    start->addWidget(TeThemeSpeedButton5);
    column->addWidget(TeThemeGroupBoxProgramStart);
    return page;
}

QWidget* TFormmain::buildGoNgPage()
{
    auto* page = named(new QWidget, "TabSheetGoNg");
    auto* column = new QVBoxLayout(page);

    TeThemeGroupBoxGoNg = named(new QGroupBox("TestList (CH1)", page), "TeThemeGroupBoxGoNg");
    auto* listBox = new QVBoxLayout(TeThemeGroupBoxGoNg);
    // Seven columns; row 0 is the header that InitGridHeaders fills.
    TeThemeStringGridGoNg = named(new QTableWidget(1, 7, TeThemeGroupBoxGoNg), "TeThemeStringGridGoNg");
    TeThemeStringGridGoNg->horizontalHeader()->hide();
    TeThemeStringGridGoNg->verticalHeader()->hide();
    TeThemeStringGridGoNg->horizontalHeader()->setDefaultSectionSize(80);
    TeThemeStringGridGoNg->verticalHeader()->setDefaultSectionSize(25);
    listBox->addWidget(TeThemeStringGridGoNg);
    column->addWidget(TeThemeGroupBoxGoNg, 1);

    TeThemeGroupBoxGoNgStart = named(new QGroupBox("Go/NG Start", page), "TeThemeGroupBoxGoNgStart");
    auto* start = new QHBoxLayout(TeThemeGroupBoxGoNgStart);
    TeThemeSpeedButton8 =
        speedButton("TeThemeSpeedButton8", "View Test Control Panel", TeThemeGroupBoxGoNgStart);
    start->addWidget(TeThemeSpeedButton8);
    column->addWidget(TeThemeGroupBoxGoNgStart);

    auto* recorder = named(new QWidget(page), "PanelRecorder");
    auto* grid = new QGridLayout(recorder);
    grid->setContentsMargins(0, 0, 0, 0);
    TeThemeLabelRecorder = named(new QLabel("Current GoNG Recorder Name:", recorder), "TeThemeLabelRecorder");
    TeThemeEdit1 = named(new QLineEdit("GoNG", recorder), "TeThemeEdit1");
    TeThemeRadioButton2 = named(new QRadioButton("Manu Name", recorder), "TeThemeRadioButton2");
    TeThemeRadioButton1 = named(new QRadioButton("Auto Name", recorder), "TeThemeRadioButton1");
    // Manual naming is the default, and the number entry starts disabled.
    TeThemeRadioButton2->setChecked(true);
    TeThemeSpinEdit1 = named(new QSpinBox(recorder), "TeThemeSpinEdit1");
    TeThemeSpinEdit1->setRange(0, 999999);
    TeThemeSpinEdit1->setValue(0);
    TeThemeSpinEdit1->setEnabled(false);
    TeThemeSpeedButton6 = speedButton("TeThemeSpeedButton6", "Report Operation", recorder);
    grid->addWidget(TeThemeLabelRecorder, 0, 0, 1, 2);
    grid->addWidget(TeThemeEdit1, 1, 0, 1, 2);
    grid->addWidget(TeThemeRadioButton2, 2, 0);
    grid->addWidget(TeThemeRadioButton1, 2, 1);
    grid->addWidget(TeThemeSpinEdit1, 3, 0);
    grid->addWidget(TeThemeSpeedButton6, 3, 1);
    column->addWidget(recorder);
    return page;
}

// Grid rows: 0 all steps, 1 current step, 2 left for a panel's own row, 3 the finished notice, 4
// the buttons. The frame is a child of centralWidget() outside any layout, so it floats over the
// window and stays hidden until shown.
TFormmain::RunPanel TFormmain::buildRunPanel(const QString& name, const QString& allName,
                                             const QString& allValueName, const QString& currentName,
                                             const QString& currentValueName,
                                             const QString& finishedName, const QString& runName,
                                             const QString& stepName, const QString& stopName)
{
    RunPanel panel;
    panel.frame = named(new QFrame(centralWidget()), name);
    panel.frame->setFrameShape(QFrame::StyledPanel);
    panel.frame->setFrameShadow(QFrame::Raised);
    panel.frame->setAutoFillBackground(true);
    auto* grid = new QGridLayout(panel.frame);
    panel.allStepsCaption = named(new QLabel("All steps", panel.frame), allName);
    panel.allStepsValue = named(new QLabel("0", panel.frame), allValueName);
    panel.currentStepCaption = named(new QLabel("Current step", panel.frame), currentName);
    panel.currentStepValue = named(new QLabel("0", panel.frame), currentValueName);
    for (QLabel* value : {panel.allStepsValue, panel.currentStepValue}) {
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setMinimumWidth(60);
    }
    panel.finished = named(new QLabel("All Step Run Finished", panel.frame), finishedName);
    panel.finished->setVisible(false);
    panel.run = speedButton(runName, "Run", panel.frame);
    panel.step = speedButton(stepName, "Step", panel.frame);
    panel.stop = speedButton(stopName, "Stop", panel.frame);
    grid->addWidget(panel.allStepsCaption, 0, 0);
    grid->addWidget(panel.allStepsValue, 0, 1);
    grid->addWidget(panel.currentStepCaption, 1, 0);
    grid->addWidget(panel.currentStepValue, 1, 1);
    grid->addWidget(panel.finished, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(panel.run);
    buttons->addWidget(panel.step);
    buttons->addWidget(panel.stop);
    grid->addLayout(buttons, 4, 0, 1, 3);
    panel.frame->setVisible(false);
    return panel;
}

void TFormmain::buildRunPanels()
{
    PanelScan = buildRunPanel("PanelScan", "StaticText9", "StaticText10", "StaticText15",
                              "StaticText16", "StaticText1", "sbRunOption", "sbStepOption",
                              "TeThemeSpeedButton1");
    // The scan and program Run buttons are checkable; the GO/NG one is not.
    PanelScan.run->setCheckable(true);
    PanelProgram = buildRunPanel("PanelProgram", "StaticText39", "StaticText40", "StaticText41",
                                 "StaticText42", "StaticText2", "sbRunProgram", "sbStepProgram",
                                 "sbStop");
    PanelProgram.run->setCheckable(true);
    // The cast holds because buildRunPanel gives each frame a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(PanelProgram.frame->layout());
    StaticText55 = named(new QLabel("Run Times", PanelProgram.frame), "StaticText55");
    StaticText56 = named(new QLabel("0", PanelProgram.frame), "StaticText56");
    StaticText56->setFrameShape(QFrame::Panel);
    StaticText56->setFrameShadow(QFrame::Sunken);
    grid->addWidget(StaticText55, 2, 0);
    grid->addWidget(StaticText56, 2, 1);
    PanelGoNG = buildRunPanel("PanelGoNG", "StaticText11", "StaticText22", "StaticText23",
                              "StaticText24", "StaticText66", "sbRunGoNg", "sbStepGoNg",
                              "TeThemeSpeedButton3");
    grid = static_cast<QGridLayout*>(PanelGoNG.frame->layout());
    StaticText64 = named(new QLabel("No Pass", PanelGoNG.frame), "StaticText64");
    QFont big = StaticText64->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.8);
    StaticText64->setFont(big);
    StaticText64->setStyleSheet("color: rgb(255, 0, 0)");
    // Fills the free row 2 of the GO/NG panel with a large bold red verdict.
    grid->addWidget(StaticText64, 2, 0, 1, 3, Qt::AlignCenter);
    placeRunPanels();
}

void TFormmain::placeRunPanels()
{
    // Called from resizeEvent too, which may come before the panels or the mode tabs exist.
    if (!PanelScan.frame || !TeThemePageControl)
        return;
    // The panels float over the mode tabs, where the operator's attention already is.
    const QRect area(TeThemePageControl->mapTo(centralWidget(), QPoint(0, 0)),
                     TeThemePageControl->size());
    for (RunPanel* panel : {&PanelScan, &PanelProgram, &PanelGoNG}) {
        const QSize size = panel->frame->sizeHint().expandedTo(QSize(260, 170));
        // For an area at (500, 300) of 400 by 300, center() is (699, 449); a 260 by 170 panel then
        // gets its top-left at (569, 364). raise() keeps each panel above the widgets it covers.
        panel->frame->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
        panel->frame->raise();
    }
}

void TFormmain::buildStatusBar()
{
    // Panel 1 has width 0 and stays hidden but keeps its index, so the power type stays in panel 0
    // and the link status in panel 2.
    const int widths[4] = {400, 0, 400, 250};
    for (int i = 0; i < 4; ++i) {
        auto* panel = named(new QLabel(statusBar()), "StatusPanel" + QString::number(i));
        panel->setFixedWidth(widths[i]);
        panel->setVisible(widths[i] > 0);
        statusBar()->addWidget(panel);
        statusPanels[i] = panel;
    }
    statusBar()->setSizeGripEnabled(false);
}

void TFormmain::setStatusPanel(int panel, const QString& text)
{
    // panel must be 0 to 3; it is not checked.
    statusPanels[panel]->setText(text);
}

void TFormmain::ApplyLanguageTexts()
{
    setWindowTitle(text(TextKey::MainTitle));
    tbConfig->setText(text(TextKey::ConfigButton));
    tbSave->setText(text(TextKey::SaveButton));
    tbOpen->setText(text(TextKey::OpenButton));
    tbHelp->setText(text(TextKey::HelpButton));
    MenuItemContext->setText(text(TextKey::HelpContextItem));
    MenuItemAbout->setText(text(TextKey::HelpAboutItem));
    iPlotVoltage->setTitle(text(TextKey::VoltageTitle));
    iPlotCurrent->setTitle(text(TextKey::CurrentTitle));
    // Relies on the channel-name keys being consecutive, as with ScanStartLabel + i and
    // RunTimesOnce + i below.
    const QStringList channelNames{text(TextKey::ChannelName1), text(TextKey::ChannelName1 + 1),
                                    text(TextKey::ChannelName1 + 2)};
    iPlotVoltage->setChannelTitles(channelNames);
    iPlotCurrent->setChannelTitles(channelNames);
    iPlotVoltage->setXAxisTitle(text(TextKey::TimeTitle));
    iPlotCurrent->setXAxisTitle(text(TextKey::TimeTitle));
    for (int c = 0; c < 3; ++c) {
        ChannelControls& ch = channels[c];
        ch.readoutGroup->setTitle(channelNames[c]);
        TeThemePageControl1->setTabText(c, channelNames[c]);
        ch.voltageGroup->setTitle(text(TextKey::VoltageSettingGroup));
        ch.currentGroup->setTitle(text(TextKey::CurrentSettingGroup));
        for (QLabel* label : ch.presentLabels)
            label->setText(text(TextKey::PresentValueLabel));
        for (QLabel* label : ch.setupLabels)
            label->setText(text(TextKey::SetupValueLabel));
        for (QLabel* label : ch.hintLabels)
            label->setText(text(TextKey::KnobHint));
    }
    TeThemeLabelOutputOn->setText(text(TextKey::OutputOnAtStart));
    TeThemeLabelOutputOff->setText(text(TextKey::OutputOffAtStart));
    TeThemeLabelLocalEnable->setText(text(TextKey::LocalEnable));
    TeThemeLabelLocalDisable->setText(text(TextKey::LocalDisable));
    TeThemeLabelPcControl->setText(text(TextKey::PcControlNotice));
    setStatusPanel(0, text(TextKey::PowerTypePrefix));
    setStatusPanel(2, text(TextKey::CommStatusAtStart));
    iPlotVoltage->autoScaleAction()->setText(text(TextKey::AutoScale));
    iPlotVoltage->largePlotAction()->setText(text(TextKey::LargeVoltageChart));
    iPlotCurrent->autoScaleAction()->setText(text(TextKey::AutoScale));
    iPlotCurrent->largePlotAction()->setText(text(TextKey::LargeCurrentChart));
    TeThemePageControl->setTabText(0, text(TextKey::QuickSetTab));
    TeThemePageControl->setTabText(1, text(TextKey::ProgramTab));
    TeThemeGroupBoxFastKey->setTitle(text(TextKey::HotKeyTitle));
    TeThemeGroupBoxScan->setTitle(text(TextKey::ScanGroupChannel1));
    for (int i = 0; i < 4; ++i)
        scanLabels[i]->setText(text(TextKey::ScanStartLabel + i));
    TeThemeGroupBoxScanStart->setTitle(text(TextKey::ScanStartGroup));
    TeThemeSpeedButton4->setText(text(TextKey::ScanPanelButton));
    TeThemeGroupBoxList->setTitle(text(TextKey::TestListChannel1));
    TeThemeGroupBoxGoNg->setTitle(text(TextKey::TestListChannel1));
    TeThemeRadioGroupRun->setTitle(text(TextKey::RunTimesTitle));
    for (int i = 0; i < 3; ++i)
        runTimesItems[i]->setText(text(TextKey::RunTimesOnce + i));
    TeThemeGroupBoxProgramStart->setTitle(text(TextKey::ProgramStartGroup));
    TeThemeSpeedButton5->setText(text(TextKey::TestPanelButton));
    TeThemeSpeedButton8->setText(text(TextKey::TestPanelButton));
    TeThemeGroupBoxGoNgStart->setTitle(text(TextKey::GoNgStartGroup));
    for (RunPanel* panel : {&PanelScan, &PanelProgram, &PanelGoNG}) {
        panel->allStepsCaption->setText(text(TextKey::AllStepsLabel));
        panel->currentStepCaption->setText(text(TextKey::CurrentStepLabel));
        panel->run->setText(text(TextKey::RunButton));
        panel->step->setText(text(TextKey::StepButton));
        panel->stop->setText(text(TextKey::StopButton));
        panel->finished->setText(text(TextKey::AllStepsFinished));
    }
    StaticText55->setText(text(TextKey::RunTimesTitle));
    StaticText64->setText(text(TextKey::NoPass));
    TeThemeLabelRecorder->setText(text(TextKey::RecorderNameLabel));
    TeThemeRadioButton2->setText(text(TextKey::ManualName));
    TeThemeRadioButton1->setText(text(TextKey::AutoName));
    TeThemeSpeedButton6->setText(text(TextKey::ReportOperation));

    // Cached for the status-bar updates that use them.
    TextPowerTypePrefix = text(TextKey::PowerTypePrefix);
    TextPowerTypeUnknown = text(TextKey::PowerTypeUnknown);
    TextCommOk = text(TextKey::CommOk);
    TextCommLost = text(TextKey::CommLost);
    setStatusPanel(2, TextCommLost);
}

void TFormmain::InitGridHeaders()
{
    // A new QTableWidget cell has no item, so one is made on first use.
    auto setCell = [](QTableWidget* grid, int row, int column, const QString& value) {
        auto* item = grid->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            grid->setItem(row, column, item);
        }
        item->setText(value);
    };
    TeThemeStringGridGoNg->setColumnWidth(0, 40);
    for (int column = 0; column < 7; ++column)
        setCell(TeThemeStringGridGoNg, 0, column, text(TextKey::GoNgColumn0 + column));
    const int listKeys[4] = {TextKey::ProgramColumn0, TextKey::VoltageTitle,
                              TextKey::CurrentTitle, TextKey::TimeTitle};
    for (int column = 0; column < 4; ++column)
        setCell(TeThemeStringGridList, 0, column, text(listKeys[column]));
    // As built, each grid has only its header row, so this numbers nothing; any later rows get 1,
    // 2, … in column 0.
    for (QTableWidget* grid : {TeThemeStringGridGoNg, TeThemeStringGridList})
        for (int row = 1; row < grid->rowCount(); ++row)
            setCell(grid, row, 0, QString::number(row));
}

void TFormmain::LoadPowerTypes()
{
    try {
        PowerTypes = loadPowerTypes(shippedFile("PowerType.dat"));
    } catch (const VoltarisError& error) {
        // With an empty list ApplyPowerType finds no match and shows the unknown power type.
        PowerTypes.clear();
        showError(error.message());
    }
}

int TFormmain::selectedChannel() const
{
    // 0-based: 0 means channel 1.
    return TeThemePageControl1->currentIndex();
}

void TFormmain::EnableControls(bool enable)
{
    // The mode tabs and the toolbar are left as they are.
    TeThemePageControl1->setEnabled(enable);
    TeThemeGroupBoxCtrl->setEnabled(enable);
    TeThemeGroupBoxFastKey->setEnabled(enable);
    TeThemeSpeedButton4->setEnabled(enable);
    TeThemeSpeedButton5->setEnabled(enable);
    TeThemeSpeedButton8->setEnabled(enable);
}

void TFormmain::WaitWithMessages(quint32 ms)
{
    m_clock.wait(ms);
}

void TFormmain::ApplyPowerType()
{
    const QString wanted = PowerTypeName.trimmed();
    const TPowerType* match = nullptr;
    // Names are compared trimmed and the first match wins.
    for (const TPowerType& row : PowerTypes) {
        if (row.Name.trimmed() == wanted) {
            match = &row;
            break;
        }
    }
    // With no match only the status bar changes; all limits and ranges keep their previous values.
    if (!match) {
        setStatusPanel(0, TextPowerTypeUnknown);
        return;
    }
    for (int c = 0; c < 3; ++c) {
        // maxima interleave voltage and current per channel: V1, A1, V2, A2, V3, A3, so c = 2
        // reads maxima[4] and maxima[5].
        MaxVoltage[c] = match->maxima[2 * c];
        MaxCurrent[c] = match->maxima[2 * c + 1];
    }
    DisplayPrecision = match->Precision;
    // Headroom above the largest channel: maxima of 30, 30 and 5 V give a voltage span of 31.
    iPlotVoltage->setYSpan(*std::max_element(MaxVoltage.begin(), MaxVoltage.end()) + 1.0);
    iPlotCurrent->setYSpan(*std::max_element(MaxCurrent.begin(), MaxCurrent.end()) + 0.5);
    for (int c = 0; c < 3; ++c) {
        channels[c].knobVoltage->setPositionMax(MaxVoltage[c]);
        channels[c].knobCurrent->setPositionMax(MaxCurrent[c]);
    }
    if (m_fastKeyDialog)
        m_fastKeyDialog->setPrecision(DisplayPrecision);
    const QString prefix =
        text(TextKey::OutputLabelPrefix) + " " + QString::number(selectedChannel() + 1) + "  ";
    TeThemeLabelOutputOn->setText(prefix + text(TextKey::OutputLabelOn));
    TeThemeLabelOutputOff->setText(prefix + text(TextKey::OutputLabelOff));
    ApplyHotKeyLimits();
    setStatusPanel(0, TextPowerTypePrefix + PowerTypeName + text(TextKey::PowerTypeSuffix));
}

void TFormmain::ApplyHotKeyLimits()
{
    // Only channel 1's limits go to these dialogs. They are attached after the window is
    // constructed, so calls made during construction skip them.
    if (m_fastKeyDialog)
        m_fastKeyDialog->setLimits(MaxVoltage[0], MaxCurrent[0]);
    if (m_scanPlot)
        m_scanPlot->setYSpan(MaxVoltage[0]);
}

void TFormmain::LoadChannelSettings()
{
    showScanSettings();
    // The index is clamped to 0..2, but a mode above 2 calls setChecked(false), which in the
    // exclusive group leaves the checked button unchanged.
    runTimesItems[qBound(0, int(RunTimesMode), 2)]->setChecked(RunTimesMode <= 2);
    TeThemeSpinEdit->setValue(RunTimesCount);
    TeThemeSpinEdit->setVisible(RunTimesMode == 2);
    ShowProgramList();
    ShowGoNgList();
}

void TFormmain::showScanSettings()
{
    // The selected channel's settings are shown in the scan group.
    const ScanSetting& scan = ScanSettings[selectedChannel()];
    setScanEntryText(iAnalogOutputStart, scan.ScanStart);
    setScanEntryText(iAnalogOutputEnd, scan.ScanStop);
    setScanEntryText(iAnalogOutputStep, scan.ScanStep);
    setScanEntryText(iAnalogOutputtime, scan.ScanDelay);
}

void TFormmain::setScanEntryText(QLineEdit* entry, double value)
{
    // Read back by the entry's change handling, so in a form ParseDecimal reads as the value.
    const QString text = formatEditNumber(value);
    // Writing only a differing text means showing the same value again raises no textChanged.
    if (entry->text() != text)
        entry->setText(text);
}

void TFormmain::modeTabChanged(int index)
{
    // Before the first show, or for the tab already current, only the index is recorded.
    if (!m_shown || index == m_modeTab) {
        m_modeTab = index;
        return;
    }
    m_modeTab = index;
    // Entering Program: the program list is refilled and the GO/NG grid edits are taken first.
    if (index == 1) {
        ShowProgramList();
        TakeGoNgGrid();
    } else {
        // Entering QuickSet or GO/NG: edits in both grids are taken before the GO/NG list is
        // refilled.
        TakeProgramGrid();
        // Leaving "GO/NG" for "QuickSet": the GO/NG edits reach the list before the refill.
        TakeGoNgGrid();
        ShowGoNgList();
    }
}

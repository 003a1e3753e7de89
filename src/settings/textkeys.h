#pragma once

// The indexes of the language texts, named after what each text is. A language file holds its
// texts in this order; keys that follow one another (channels 1 to 3, grid columns, menu items)
// are reached as the first key plus an offset. The gaps are indexes no window shows; a complete
// file still fills them so that the keys after them keep their places.
namespace TextKey {
enum : int
{
    MainTitle = 0,
    ConfigButton = 1, // also the configuration dialog's title
    SaveButton = 2,
    OpenButton = 3,
    HelpButton = 4,
    HelpContextItem = 5,
    HelpAboutItem = 6, // also the about box's title
    VoltageTitle = 7,  // voltage plots, hotkey dialog label, program grid column 1
    CurrentTitle = 8,  // current plots, hotkey dialog label, program grid column 2
    ChannelName1 = 9,  // 9, 10, 11: channels 1 to 3
    TimeTitle = 12,    // time axes, program grid column 3
    VoltageSettingGroup = 13,
    PresentValueLabel = 14,
    SetupValueLabel = 15,
    KnobHint = 16,
    CurrentSettingGroup = 17,
    OutputOnAtStart = 20,
    OutputOffAtStart = 21,
    LocalEnable = 22,
    LocalDisable = 23,
    PcControlNotice = 24,
    PowerTypePrefix = 25,
    CommStatusAtStart = 26,
    QuickSetTab = 27,
    HotKeyTitle = 28,       // hotkey group and hotkey dialog
    ScanGroupChannel1 = 29, // 29, 30, 31: channels 1 to 3
    ScanStartLabel = 32,    // 32 to 35: start, stop, step, delay
    ScanStartGroup = 36,
    SelectChannel1 = 37, // 37, 38, 39: large chart channel check boxes
    ScanPanelButton = 40,
    ScanPlotTitle = 41,
    ProgramTab = 42,
    TestListChannel1 = 43, // 43, 44, 45: channels 1 to 3
    RunTimesTitle = 47,
    RunTimesOnce = 48, // 48, 49, 50: Once, Repeat, Custom
    ProgramStartGroup = 51,
    TestPanelButton = 52,
    GoNgColumn0 = 53, // 53 to 59: GO/NG grid columns 0 to 6
    Pass = 59,        // GO/NG column 6 and the pass verdict
    NoPass = 60,
    GoNgStartGroup = 61,
    CommGroup = 62,
    BaudRateLabel = 63,
    CommPortLabel = 64,
    ReloadLastParameter = 65,
    VoltageStepGroup = 66,
    KeyArrowLabel = 67, // 67, 68, 69: arrow, page, wheel step labels
    CurrentStepGroup = 70,
    OkButton = 71,
    CancelButton = 72,
    ModifyHotKeyItem = 73,
    GridMenuFirstItem = 74, // 74 to 81: AppendLine ... Print
    FillTitle = 80,
    LargeChartHint = 82,
    LegendTitle = 83,    // 83 to 86: Title, Max, Min, Mean
    ChartHintFirst = 87, // 87 to 101: chart tool-button hints
    AutoScale = 96,
    AllStepsLabel = 107,
    CurrentStepLabel = 108,
    ProgramColumn0 = 111,
    RunButton = 113,
    StepButton = 114,
    StopButton = 115,
    RecorderNameLabel = 116,
    ManualName = 117,
    AutoName = 118,
    ReportOperation = 119,
    QueryGroup = 120,
    QueryName = 121,
    QueryDate = 122,
    QueryTime = 123,
    SearchButton = 124,
    ReportButton = 125,
    DeleteButton = 126,
    ExportToGroup = 127,
    ExportContentGroup = 128,
    ExportCurrentLine = 129,
    ExportAllLines = 130,
    ExportButton = 131,
    CommOk = 132,
    CommLost = 133,
    PowerTypeSuffix = 134,
    AllStepsFinished = 135,
    OutputOnChannel1 = 136, // 136 to 141: on and off labels of channels 1 to 3, in pairs
    OutputLabelPrefix = 142,
    OutputLabelOn = 143,
    OutputLabelOff = 144,
    PowerTypeUnknown = 146,
    LargeCurrentChart = 147,
    LargeVoltageChart = 148,
    ClearAllData = 149,
    FillValueLabel = 150,
    DeleteQuestion = 151,
    ResultsBrowserTitle = 152,
    HelpContents = 153,     // help window: contents, back, forward, find
    HelpBack = 154,
    HelpForward = 155,
    HelpFind = 156,
    AboutLibraries = 157,   // about box: the label before the library versions
    HelpFindPrevious = 158,
    HelpFindNext = 159,
};

// Entries a complete language file holds: keys 0 to 159.
constexpr int count = 160;
} // namespace TextKey

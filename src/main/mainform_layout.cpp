// The main window's fit to the screen (fonts, grid columns, floating run panels) and the names
// assistive tools read out for its instruments.
#include "mainform.h"

#include "settings/loadsource.h"
#include "settings/textkeys.h"
#include "widgets/knob.h"
#include "widgets/ledrectangle.h"
#include "widgets/sevensegmentdisplay.h"
#include "widgets/switchtoggle.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr double minimumFontPoints = 8.0;
constexpr double maximumFontPoints = 48.0;

// Widths that show every cell's text whole; room left over is shared out so the grid is filled.
void fitColumnsToContent(QTableWidget* grid)
{
    const int columns = grid->columnCount();
    if (columns == 0)
        return;
    const QFontMetrics metrics(grid->font());
    // The cell's own margins on both sides, and a little air.
    const int padding =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 4;
    std::vector<int> widths(size_t(columns), metrics.horizontalAdvance(QStringLiteral("000")) + padding);
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (const QTableWidgetItem* item = grid->item(row, column))
                widths[size_t(column)] = std::max(widths[size_t(column)],
                                                  metrics.horizontalAdvance(item->text()) + padding);
        }
    }
    int room = grid->viewport()->width();
    // Rows about to overflow bring the vertical scroll bar, which takes its width from the room.
    if (!grid->verticalScrollBar()->isVisible() &&
        grid->verticalHeader()->length() > grid->viewport()->height())
        room -= grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    // The number column keeps its width; the others share what is left.
    if (total < room && columns > 1) {
        const int extra = room - total;
        for (int column = 1; column < columns; ++column)
            widths[size_t(column)] += extra / (columns - 1) + (column <= extra % (columns - 1) ? 1 : 0);
    }
    for (int column = 0; column < columns; ++column) {
        if (grid->columnWidth(column) != widths[size_t(column)])
            grid->setColumnWidth(column, widths[size_t(column)]);
    }
}

} // namespace

void TFormmain::applyAccessibleNames()
{
    // Keys missing from an older language file fall back to the English built into the program.
    TLoadSource english;
    bool englishLoaded = false;
    auto spoken = [&](int key) {
        if (key < m_loadSource->Texts.size())
            return m_loadSource->Texts.at(key);
        if (!englishLoaded) {
            english.LoadBuiltInEnglish();
            englishLoaded = true;
        }
        return key < english.Texts.size() ? english.Texts.at(key) : QString();
    };
    for (int c = 0; c < 3; ++c) {
        const QString n = QString::number(c + 1);
        ChannelControls& ch = channels[c];
        ch.measuredVoltage->setAccessibleName(spoken(TextKey::MeasuredVoltageName).arg(n));
        ch.measuredCurrent->setAccessibleName(spoken(TextKey::MeasuredCurrentName).arg(n));
        ch.knobVoltage->setAccessibleName(spoken(TextKey::VoltageKnobName).arg(n));
        ch.knobCurrent->setAccessibleName(spoken(TextKey::CurrentKnobName).arg(n));
        ch.presetVoltage->setAccessibleName(spoken(TextKey::VoltageSetpointReadoutName).arg(n));
        ch.presetCurrent->setAccessibleName(spoken(TextKey::CurrentSetpointReadoutName).arg(n));
        ch.summaryVoltage->setAccessibleName(spoken(TextKey::SummaryVoltageName).arg(n));
        ch.summaryCurrent->setAccessibleName(spoken(TextKey::SummaryCurrentName).arg(n));
    }
    iSwitchToggleRun->setAccessibleName(spoken(TextKey::OutputSwitchName));
    iSwitchToggleLocal->setAccessibleName(spoken(TextKey::LocalSwitchName));
    iLedRectangleRx->setAccessibleName(spoken(TextKey::ReceiveLampName));
    iLedRectangleTx->setAccessibleName(spoken(TextKey::TransmitLampName));
}

void TFormmain::fitToScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame's title bar and borders are not known before the window is shown; leave room
    // for a usual one.
    const QSize room = screen->availableGeometry().size() - QSize(16, 40);
    resize(m_designSize.boundedTo(room).expandedTo(minimumSizeHint()));
}

void TFormmain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    scaleFonts();
    fitGridColumns();
    placeRunPanels();
}

void TFormmain::scaleFonts()
{
    if (!m_layoutRecorded || m_designFont.pointSizeF() <= 0)
        return;
    // Fonts follow the window as the controls stretch, between 8 and 48 points. The design size
    // is the least room the design font needs, so a window at least that large never grows
    // its layout past itself.
    const double scale = std::min(double(width()) / m_designSize.width(),
                                  double(height()) / m_designSize.height());
    QFont scaled = m_designFont;
    scaled.setPointSizeF(std::clamp(m_designFont.pointSizeF() * std::max(1.0, scale),
                                    minimumFontPoints, maximumFontPoints));
    if (scaled.pointSizeF() != font().pointSizeF())
        setFont(scaled);
}

void TFormmain::fitGridColumns()
{
    for (QTableWidget* grid : {TeThemeStringGridList, TeThemeStringGridGoNg}) {
        if (grid)
            fitColumnsToContent(grid);
    }
}

void TFormmain::refitGridColumns()
{
    if (m_gridRefitPending)
        return;
    m_gridRefitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_gridRefitPending = false;
            fitGridColumns();
        },
        Qt::QueuedConnection);
}

void TFormmain::placeRunPanels()
{
    if (!PanelScan.frame || !TeThemePageControl1)
        return;
    // The panels float over the channel tabs, which are disabled while a run panel is open, so
    // that the test grids the runs fill in stay in sight.
    const QRect area(TeThemePageControl1->mapTo(centralWidget(), QPoint(0, 0)),
                     TeThemePageControl1->size());
    for (RunPanel* panel : {&PanelScan, &PanelProgram, &PanelGoNG}) {
        const QSize size = panel->frame->sizeHint()
                               .expandedTo(QSize(260, 170))
                               .boundedTo(area.size())
                               .expandedTo(panel->frame->minimumSizeHint());
        const QPoint topLeft(area.right() + 1 - size.width(),
                             area.top() + std::max(0, (area.height() - size.height()) / 2));
        panel->frame->setGeometry(QRect(topLeft, size));
        panel->frame->raise();
    }
}

// Set-points, the output switch and the channel tabs.
#include "mainform.h"

#include "link/instrumentlink.h"
#include "platform/decimal.h"
#include "settings/textkeys.h"
#include "widgets/knob.h"
#include "widgets/ledrectangle.h"
#include "widgets/sevensegmentdisplay.h"
#include "widgets/switchtoggle.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

void TFormmain::knobVoltagePositionChange(int channel)
{
    channels[channel].presetVoltage->setValue(channels[channel].knobVoltage->position());
}

void TFormmain::knobCurrentPositionChange(int channel)
{
    channels[channel].presetCurrent->setValue(channels[channel].knobCurrent->position());
}

// Acts on the selected tab's channel, not on a channel passed in. The knob is set from the
// display's value rather than from volts, so knob and display show the same figure.
void TFormmain::showVoltageSetpoint(double volts)
{
    ChannelControls& ch = channels[selectedChannel()];
    ch.presetVoltage->setValue(volts);
    ch.knobVoltage->setPosition(ch.presetVoltage->value());
}

// Same as showVoltageSetpoint, for current.
void TFormmain::showCurrentSetpoint(double amperes)
{
    ChannelControls& ch = channels[selectedChannel()];
    ch.presetCurrent->setValue(amperes);
    ch.knobCurrent->setPosition(ch.presetCurrent->value());
}

// Sends the set-point as text made by formatNumber, so 12.5 goes out as "12.5".
void TFormmain::applyVoltageSetting(double volts)
{
    showVoltageSetpoint(volts);
    m_link.SetVoltageText(formatNumber(volts));
}

// Updates both displays first, then sends voltage and current together in one command.
void TFormmain::applySetpoints(double volts, double amperes)
{
    showVoltageSetpoint(volts);
    showCurrentSetpoint(amperes);
    m_link.SetVoltageCurrentText(formatNumber(volts), formatNumber(amperes));
}

// Sends the knob's position once the turn ends. During the turn only the display follows, through
// knobVoltagePositionChange.
void TFormmain::knobVoltagePositionChangeFinished(int channel)
{
    m_link.SetVoltage(channels[channel].knobVoltage->position());
}

void TFormmain::knobCurrentPositionChangeFinished(int channel)
{
    m_link.SetCurrent(channels[channel].knobCurrent->position());
}

// toggleTx runs first, so the state sent ("1" on, "0" off) is the switch's state after toggling.
void TFormmain::iSwitchToggleRunMouseUp(Qt::MouseButton)
{
    toggleTx();
    m_link.SetOutputState(iSwitchToggleRun->isOn() ? "1" : "0");
}

void TFormmain::channelTabChanged(int)
{
    // Tab changes before the form is shown are ignored.
    if (!m_shown)
        return;
    // A change reported by the instrument does not store the grids of the channel left.
    if (!m_channelChangeByInstrument)
        channelTabChanging();
    channelTabChange();
}

// Stores the program and GO/NG grids. channelTabChanged calls this before channelTabChange loads
// the lists of the new channel.
void TFormmain::channelTabChanging()
{
    TakeProgramGrid();
    TakeGoNgGrid();
}

void TFormmain::channelTabChange()
{
    const int c = selectedChannel();
    // The text keys run in channel order, so channel index c picks the c-th key after the one for
    // channel 1.
    TeThemeGroupBoxScan->setTitle(text(TextKey::ScanGroupChannel1 + c));
    TeThemeGroupBoxList->setTitle(text(TextKey::TestListChannel1 + c));
    TeThemeGroupBoxGoNg->setTitle(text(TextKey::TestListChannel1 + c));
    setOutputLabelsForChannel(c);
    showScanSettings();
    ShowProgramList();
    ShowGoNgList();
    // The instrument numbers channels from 1, so index 0 is sent as "1".
    m_link.SelectChannel(QString::number(c + 1));
}

void TFormmain::setOutputLabelsForChannel(int channel)
{
    // On and off texts alternate per channel: for index 1 the keys are OutputOnChannel1 + 2 (on)
    // and + 3 (off).
    TeThemeLabelOutputOn->setText(text(TextKey::OutputOnChannel1 + 2 * channel));
    TeThemeLabelOutputOff->setText(text(TextKey::OutputOnChannel1 + 2 * channel + 1));
}

// What the instrument session reports, shown on the window; the handlers the timers and the link
// are known by forward to the session.
#include "mainform.h"

#include "charts/liveplot.h"
#include "platform/clock.h"
#include "sequencing/dlgscanvoltage.h"
#include "sequencing/gongrun.h"
#include "session/instrumentsession.h"
#include "widgets/knob.h"
#include "widgets/ledrectangle.h"
#include "widgets/sevensegmentdisplay.h"
#include "widgets/switchtoggle.h"

#include <QLocale>
#include <QTabWidget>

#include <exception>
#include <utility>

namespace {

// Wraps a handler of a session signal: reply handling drops what fails, silently, and Qt does not
// carry an exception back through a signal.
template <typename Handler> auto quietly(Handler handler)
{
    // Only std::exception is swallowed. Any other exception type still leaves the handler.
    return [handler](auto&&... args) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (const std::exception&) {
        }
    };
}

} // namespace

void TFormmain::connectSession()
{
    InstrumentSession* s = m_session;
    connect(s, &InstrumentSession::pollTick, this, [this] {
        // The status panel's fourth field shows the clock's time in the system locale on each poll
        // tick.
        setStatusPanel(3, "   " + QLocale::system().toString(m_clock.currentDateTime(),
                                                             "dddd, MM dd, yyyy  HH:mm:ss"));
    });
    connect(s, &InstrumentSession::connecting, this,
            [this] { TeThemePageControl1->setEnabled(false); });
    connect(s, &InstrumentSession::requestSent, this, &TFormmain::toggleTx);
    connect(s, &InstrumentSession::communicationLost, this, &TFormmain::communicationLost);
    connect(s, &InstrumentSession::communicationOk, this, &TFormmain::communicationOk);
    // The setpoint, identification, channel and measurement handlers are wrapped. The tick,
    // connecting, transmit, communication and output-state handlers are connected directly.
    connect(s, &InstrumentSession::voltageSetpointReported, this,
            quietly([this](double volts) { showVoltageSetpoint(volts); }));
    connect(s, &InstrumentSession::currentSetpointReported, this,
            quietly([this](double amperes) { showCurrentSetpoint(amperes); }));
    connect(s, &InstrumentSession::identified, this,
            quietly([this](const QString& name) { powerTypeIdentified(name); }));
    connect(s, &InstrumentSession::outputStateReported, this,
            [this](bool on) { iSwitchToggleRun->setOn(on); });
    connect(s, &InstrumentSession::channelReported, this,
            quietly([this](int channel) { handleChannelReply(channel); }));
    connect(s, &InstrumentSession::measured, this,
            quietly([this](Quantity quantity, int channel, double value) {
                showMeasured(quantity, channel, value);
            }));
    connect(s, &InstrumentSession::measuredAll, this,
            quietly([this](Quantity quantity, const std::array<double, 3>& values) {
                showMeasuredAll(quantity, values);
            }));
}

void TFormmain::toggleTx()
{
    iLedRectangleTx->toggle();
}

void TFormmain::toggleRx()
{
    iLedRectangleRx->toggle();
}

void TFormmain::ReStartReadTimer()
{
    m_session->ReStartReadTimer();
}

void TFormmain::StopReadTimer()
{
    m_session->StopReadTimer();
}

void TFormmain::TimerReadDataTimer()
{
    m_session->TimerReadDataTimer();
}

void TFormmain::CommTimeOutTimerTimer()
{
    m_session->CommTimeOutTimerTimer();
}

void TFormmain::CommOverTimeTimer()
{
    m_session->CommOverTimeTimer();
}

void TFormmain::AmperoOcx1ReceiveData()
{
    m_session->AmperoOcx1ReceiveData();
}

void TFormmain::communicationLost()
{
    // The loss is shown in status field 2, and the controls stay disabled until a good reply
    // arrives.
    setStatusPanel(2, TextCommLost);
    EnableControls(false);
}

void TFormmain::communicationOk()
{
    // Controls are re-enabled only while no run panel is open, so the lockout set by openRunPanel
    // survives good replies. The Rx lamp toggles once per good reply.
    if (!RunPanelOpen)
        EnableControls(true);
    toggleRx();
    setStatusPanel(2, TextCommOk);
}

void TFormmain::handleChannelReply(int channel)
{
    // The instrument reports channels 1 to 3 and the tabs count from 0: a report of 2 selects tab
    // 1. The flag is true only while the tab is switched. A channel out of range, or the one
    // already shown, skips the switch, but settings still reload and controls are enabled.
    if (channel >= 1 && channel <= 3 && channel - 1 != selectedChannel()) {
        m_channelChangeByInstrument = true;
        TeThemePageControl1->setCurrentIndex(channel - 1);
        m_channelChangeByInstrument = false;
    }
    LoadChannelSettings();
    EnableControls(true);
}

void TFormmain::showMeasured(Quantity quantity, int channel, double value)
{
    // Here the channel is a zero-based index into channels, used without a range check.
    ChannelControls& ch = channels[channel];
    if (quantity == Quantity::Voltage) {
        ch.measuredVoltage->setValue(value);
        ch.summaryVoltage->setValue(value);
        iPlotVoltage->addPoint(channel, value);
    } else {
        ch.measuredCurrent->setValue(value);
        ch.summaryCurrent->setValue(value);
        iPlotCurrent->addPoint(channel, value);
    }
}

void TFormmain::showMeasuredAll(Quantity quantity, const std::array<double, 3>& values)
{
    // Voltage triples feed the scan curve only while its window is visible. Current triples are
    // judged by the GO/NG run only while its panel is shown, and only the selected channel's value
    // is used.
    if (quantity == Quantity::Voltage) {
        if (m_scanPlot && m_scanPlot->isVisible())
            m_scanPlot->addVoltages(values[0], values[1], values[2]);
    } else if (m_goNgRun->view().panelShown) {
        m_goNgRun->judge(values[selectedChannel()]);
    }
}

void TFormmain::powerTypeIdentified(const QString& name)
{
    // The name is stored before ApplyPowerType runs.
    PowerTypeName = name;
    ApplyPowerType();
}

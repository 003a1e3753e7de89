// The configuration file and dialog.
#include "mainform.h"

#include "charts/liveplot.h"
#include "link/instrumentlink.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/programfolder.h"
#include "session/instrumentsession.h"
#include "settings/configfile.h"
#include "settings/dlgconfigsys.h"
#include "widgets/knob.h"
#include "widgets/ledrectangle.h"

#include <QDialog>
#include <QFile>

// Settings are applied only after the whole file has been read, so a read error shows its message
// and leaves every setting as it was. An empty result also returns with nothing changed.
void TFormmain::LoadConfig()
{
    std::optional<ConfigData> config;
    try {
        config = loadConfigFile(userFile("Config.dat"));
    } catch (const VoltarisError& error) {
        showError(error.message());
        return;
    }
    if (!config)
        return;
    ConfigSpareByte = config->spareByte;
    CommPortIndex = config->commPortIndex;
    BaudRate = config->baudRate;
    // The stored value is a zero-based index and the port number is one higher: index 0 gives port
    // 1. The dialog shows the same number as "COM1".
    m_session->setPort(short(CommPortIndex + 1), BaudRate);
    // Every channel's knobs get the same step sizes. SaveConfig and the dialog read them back from
    // channel 0 only, so they rely on the channels staying equal.
    for (ChannelControls& ch : channels) {
        ch.knobVoltage->setKeyArrowStepSize(config->voltageArrowStep);
        ch.knobVoltage->setKeyPageStepSize(config->voltagePageStep);
        ch.knobVoltage->setMouseWheelStepSize(config->voltageWheelStep);
        ch.knobCurrent->setKeyArrowStepSize(config->currentArrowStep);
        ch.knobCurrent->setKeyPageStepSize(config->currentPageStep);
        ch.knobCurrent->setMouseWheelStepSize(config->currentWheelStep);
    }
    ConfigSpareInt = config->spareInt;
    ConfigSpareFlag = config->spareFlag;
    ReloadLastParam = config->reloadLastParam;
    const QString lastParameters = userFile("AllParam.Par");
    // The last parameters are reloaded only when the flag is set and the file exists. A failing
    // reload shows its message, but the configuration already applied stays in place.
    if (ReloadLastParam && QFile::exists(lastParameters)) {
        try {
            LoadAllParamFromFile(lastParameters);
        } catch (const VoltarisError& error) {
            showError(error.message());
        }
    }
}

// Errors are not caught here. They go to the caller: tbConfigClick catches VoltarisError.
void TFormmain::SaveConfig()
{
    ConfigData config;
    config.spareByte = ConfigSpareByte;
    config.commPortIndex = CommPortIndex;
    config.baudRate = BaudRate;
    const Knob* voltage = channels[0].knobVoltage;
    const Knob* current = channels[0].knobCurrent;
    config.voltageArrowStep = voltage->keyArrowStepSize();
    config.voltagePageStep = voltage->keyPageStepSize();
    config.voltageWheelStep = voltage->mouseWheelStepSize();
    config.currentArrowStep = current->keyArrowStepSize();
    config.currentPageStep = current->keyPageStepSize();
    config.currentWheelStep = current->mouseWheelStepSize();
    config.spareInt = ConfigSpareInt;
    config.spareFlag = ConfigSpareFlag;
    // Any nonzero flag is stored as 1.
    config.reloadLastParam = ReloadLastParam ? 1 : 0;
    saveConfigFile(userFile("Config.dat"), config);
}

void TFormmain::tbConfigClick()
{
    if (!m_configDialog)
        return;
    TFormConfigSys& dialog = *m_configDialog;
    iLedRectangleRx->setActive(false);
    ConfigDialogValues shown;
    shown.baudRateText = QString::number(BaudRate);
    dialog.FillPortList(*m_deps.ports);
    shown.portText = "COM" + QString::number(CommPortIndex + 1);
    const Knob* voltage = channels[0].knobVoltage;
    const Knob* current = channels[0].knobCurrent;
    shown.voltageSteps = {voltage->keyArrowStepSize(), voltage->keyPageStepSize(),
                          voltage->mouseWheelStepSize()};
    shown.currentSteps = {current->keyArrowStepSize(), current->keyPageStepSize(),
                          current->mouseWheelStepSize()};
    shown.reloadLastParam = ReloadLastParam != 0;
    dialog.setValues(shown);

    // The dialog is run through the injected m_deps function. On Cancel, nothing below runs and
    // only the focus is moved.
    if (m_deps.execConfigDialog(dialog) == QDialog::Accepted) {
        // The dialog only accepts whole numbers for port and baud rate, so from here on
        // nothing can fail half-way through the reconnection.
        const ConfigDialogResult chosen = dialog.confirmedSettings();
        // The session is stopped and given 500 ms, with messages still handled, before the link is
        // dropped. The new port is set before reconnecting.
        m_session->stop();
        WaitWithMessages(500);
        m_session->disconnectLink();
        CommPortIndex = chosen.commPortIndex;
        BaudRate = chosen.baudRate;
        m_session->setPort(short(CommPortIndex + 1), BaudRate);
        for (ChannelControls& ch : channels) {
            ch.knobVoltage->setKeyArrowStepSize(chosen.voltageSteps[0]);
            ch.knobVoltage->setKeyPageStepSize(chosen.voltageSteps[1]);
            ch.knobVoltage->setMouseWheelStepSize(chosen.voltageSteps[2]);
            ch.knobCurrent->setKeyArrowStepSize(chosen.currentSteps[0]);
            ch.knobCurrent->setKeyPageStepSize(chosen.currentSteps[1]);
            ch.knobCurrent->setMouseWheelStepSize(chosen.currentSteps[2]);
        }
        ReloadLastParam = chosen.reloadLastParam ? 1 : 0;
        // A failed save shows its message but does not stop the reconnection to the new port.
        try {
            SaveConfig();
        } catch (const VoltarisError& error) {
            showError(error.message());
        }
        m_session->reconnect();
    }
    iPlotVoltage->setFocus();
}

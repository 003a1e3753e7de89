// The GO/NG recorder controls, recording a completed run, and "Report Operation".
#include "mainform.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/programfolder.h"
#include "settings/loadsource.h"
#include "settings/textkeys.h"
#include "results/dlggongdatabase.h"
#include "results/resultstore.h"
#include "results/runnaming.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

void TFormmain::buildRecorder()
{
    // Negative counts can be typed and are turned into 0, rather than refused by the box.
    TeThemeSpinEdit1->setRange(-999999, 999999);
    connect(TeThemeSpinEdit1, &QSpinBox::valueChanged, this, [this](int value) {
        if (value < 0)
            TeThemeSpinEdit1->setValue(ClampRunCounter(value));
    });
    for (QRadioButton* option : {TeThemeRadioButton1, TeThemeRadioButton2})
        connect(option, &QRadioButton::clicked, this, [this] {
            TeThemeEdit1->setEnabled(TeThemeRadioButton2->isChecked());
            TeThemeSpinEdit1->setEnabled(TeThemeRadioButton1->isChecked());
        });
    TeThemeEdit1->installEventFilter(this);
    connect(TeThemeSpeedButton6, &QToolButton::clicked, this, &TFormmain::OpenResultsBrowser);
}

void TFormmain::ComposeRecorderName()
{
    TeThemeEdit1->setText(ComposeRunName(TeThemeRadioButton1->isChecked(), RecorderBaseName,
                                         TeThemeSpinEdit1->value(), TeThemeEdit1->text()));
}

void TFormmain::RecordGoNGRun()
{
    if (!m_resultStore)
        return;
    const int c = selectedChannel();
    // A failure goes up to the GO/NG run, which reports it and does not show the run as finished.
    m_resultStore->RecordGoNGRun(TeThemeEdit1->text(), GoNgLists[c], m_clock.currentDateTime(),
                                 c + 1);
    if (TeThemeRadioButton1->isChecked())
        TeThemeSpinEdit1->setValue(NextRunCounter(TeThemeSpinEdit1->text()));
}

void TFormmain::OpenResultsBrowser()
{
    if (!m_resultsBrowser)
        return;
    if (m_resultStore && m_resultStore->onServer()) {
        try {
            m_resultStore->OpenResultsDatabase();
        } catch (const VoltarisError&) {
            // The browser reports whatever still fails once the password is in.
            askForResultsPassword();
        }
    }
    m_resultsBrowser->OpenResultsBrowser();
}

void TFormmain::attachResultStore()
{
    if (!m_resultStore)
        return;
    if (!m_deps.askResultsPassword)
        m_deps.askResultsPassword = [this](const QString& server) -> std::optional<QString> {
            bool ok = false;
            const QString password =
                QInputDialog::getText(this, server, loadSource().GetText(TextKey::ResultsPassword),
                                      QLineEdit::Password, QString(), &ok);
            if (!ok)
                return std::nullopt;
            return password;
        };
    ResultsWaiting = new QToolButton(statusBar());
    ResultsWaiting->setObjectName("ResultsWaiting");
    ResultsWaiting->setAutoRaise(true);
    statusBar()->addPermanentWidget(ResultsWaiting);
    // A click sends the waiting runs now, asking for the password first if that is what failed.
    connect(ResultsWaiting, &QToolButton::clicked, this, [this] {
        if (m_resultStore->needsPassword() && !askForResultsPassword())
            return;
        try {
            m_resultStore->DeliverWaitingRuns();
        } catch (const VoltarisError& error) {
            showError(error.message());
        }
    });
    connect(m_resultStore, &ResultStore::deliveryChanged, this, &TFormmain::showWaitingRuns);
    try {
        if (const std::optional<ResultsSettings> settings =
                loadResultsSettings(userFile(ResultsSettingsFileName)))
            m_resultStore->setSettings(*settings);
    } catch (const VoltarisError& error) {
        showError(error.message());
    }
    showWaitingRuns();
}

void TFormmain::showWaitingRuns()
{
    if (!ResultsWaiting)
        return;
    const int waiting = m_resultStore->waitingRuns();
    ResultsWaiting->setText(loadSource().GetText(TextKey::ResultsWaiting) + ' ' +
                            QString::number(waiting));
    ResultsWaiting->setToolTip(m_resultStore->deliveryError());
    ResultsWaiting->setAccessibleDescription(m_resultStore->deliveryError());
    ResultsWaiting->setVisible(waiting > 0);
}

bool TFormmain::askForResultsPassword()
{
    if (!m_resultStore || !m_resultStore->needsPassword() || !m_deps.askResultsPassword)
        return false;
    const std::optional<QString> password =
        m_deps.askResultsPassword(m_resultStore->settings().serverName());
    if (!password)
        return false;
    m_resultStore->setPassword(*password);
    return true;
}

#include "scanrun.h"

#include "platform/clock.h"
#include "sequencing/scanvoltage.h"
#include "model/steps.h"

ScanRun::ScanRun(Timer& timer, QObject* parent)
    : RunSkeleton(timer, QStringLiteral("the voltage scan"), parent)
{
    connect(&m_timer, &Timer::timeout, this, &ScanRun::tick);
}

bool ScanRun::open(ScanSetting& setting, TScanVoltage& points)
{
    if (setting.ScanStep == 0)
        return false;
    return guard([&] {
        // Built on a copy so that a scan that cannot be built leaves the channel's points alone.
        TScanVoltage built = points;
        built.start = setting.ScanStart;
        built.stop = setting.ScanStop;
        built.step = setting.ScanStep;
        const int count = built.BuildScanPoints();
        points = std::move(built);

        m_setting = &setting;
        m_points = &points;
        openFor(count);
        m_view.allSteps = count;
        m_view.currentStep = 1;
        // Only the stored setting is raised; the entry keeps the text the operator typed.
        if (setting.ScanDelay < 1)
            setting.ScanDelay = 1.0;
        m_view.panelShown = true;
        emit viewChanged();
    });
}

int ScanRun::itemsHeld() const
{
    return m_points ? int(m_points->Points.size()) : 0;
}

void ScanRun::sendItem(int index)
{
    emit applyVoltage(m_points->Points.at(index));
}

double ScanRun::holdSeconds(int) const
{
    return m_setting->ScanDelay;
}

QString ScanRun::itemName(int index) const
{
    return QStringLiteral("point %1 of %2").arg(index + 1).arg(sourceName());
}

void ScanRun::recover()
{
    m_view.runVisible = true;
    m_view.stepVisible = true;
    m_view.runDown = false;
}

void ScanRun::run()
{
    if (!m_view.panelShown || !m_view.runVisible)
        return;
    guard([this] {
        m_view.runDown = !m_view.runDown;
        // One delay for every point, checked before anything is sent.
        intervalFor(0);
        m_view.runVisible = false;
        m_view.stepVisible = false;
        m_view.finishedShown = false;
        // One interval for the whole sweep; the timer keeps its rhythm from here on.
        sendAndHold(0);
        m_view.currentStep = 1;
        emit viewChanged();
    });
}

void ScanRun::tick()
{
    if (!m_view.panelShown || !m_points)
        return;
    guard([this] {
        const int n = m_sent;
        if (n < m_count && n < itemsHeld()) {
            sendOnly(n);
            m_view.currentStep = n + 1;
        } else {
            m_timer.setEnabled(false);
            m_view.runVisible = true;
            m_view.stepVisible = true;
            m_sent = 0;
            m_view.finishedShown = true;
        }
        emit viewChanged();
    });
}

void ScanRun::step()
{
    if (!m_view.panelShown || !m_view.stepVisible)
        return;
    guard([this] {
        if (sendNextWrapping())
            m_view.finishedShown = false;
        m_view.currentStep = m_sent;
        emit viewChanged();
    });
}

void ScanRun::stop()
{
    close();
    m_view.panelShown = false;
    m_view.runDown = false;
    m_view.runVisible = true;
    m_view.stepVisible = true;
    emit viewChanged();
}

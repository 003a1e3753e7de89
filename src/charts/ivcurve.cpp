/*
 * Builds a sweep's I-V curve: each voltage sent fixes X, the first finite current after it opens a
 * point, and later currents overwrite that point's Y.
 */
#include "charts/ivcurve.h"

#include <cmath>

void IvCurve::beginSweep()
{
    m_points.clear();
    m_sweeping = true;
    m_voltageSent = false;
    m_pointOpen = false;
}

void IvCurve::voltageSent(double volts)
{
    if (!m_sweeping)
        return;
    m_volts = volts;
    m_voltageSent = true;
    m_pointOpen = false;
}

void IvCurve::currentMeasured(double amperes)
{
    if (!m_sweeping || !m_voltageSent || !std::isfinite(amperes))
        return;
    if (m_pointOpen) {
        m_points.last().setY(amperes);
        return;
    }
    m_points.append(QPointF(m_volts, amperes));
    m_pointOpen = true;
}

void IvCurve::endSweep()
{
    m_sweeping = false;
}

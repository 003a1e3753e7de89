#pragma once

#include <QList>
#include <QPointF>

// The I-V curve of a voltage scan: one point per voltage sent, X the voltage in V, Y the current
// in A last measured on the scanned channel while that voltage was applied (the settled value,
// as the delay is at least one poll long). Kept from one sweep's start to the next one's.
class IvCurve
{
public:
    // A sweep starts at its first point: the previous curve goes.
    void beginSweep();
    // The scan sent volts; the next reading opens its point.
    void voltageSent(double volts);
    // A currents reply of the scanned channel; ignored outside a sweep and before its first
    // voltage.
    void currentMeasured(double amperes);
    // Readings after the sweep ended (finished or stopped) no longer change the curve.
    void endSweep();

    const QList<QPointF>& points() const { return m_points; }
    bool sweeping() const { return m_sweeping; }

private:
    QList<QPointF> m_points;
    double m_volts = 0;
    bool m_sweeping = false;
    bool m_voltageSent = false;
    bool m_pointOpen = false; // the last point belongs to the voltage last sent
};

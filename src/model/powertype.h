#pragma once

#include <QString>
#include <QtGlobal>

// One instrument model of PowerType.dat: its name as the identity reply gives it, the limits of
// its three channels and the decimal places of voltage and current entry.
struct TPowerType
{
    QString Name;
    // ch1 V, ch1 A, ch2 V, ch2 A, ch3 V, ch3 A.
    double maxima[6] = {};
    quint8 Precision = 0;

    // channel 0..2.
    double maxVoltage(int channel) const { return maxima[2 * channel]; }
    double maxCurrent(int channel) const { return maxima[2 * channel + 1]; }

    bool operator==(const TPowerType&) const = default;
};

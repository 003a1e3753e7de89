#pragma once

#include "model/powertype.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The table holds at most 255 models: the record indexes are 8-bit.
constexpr int maxPowerTypes = 255;

// Count N (int32) and N − 1 records of eight counted strings. Throws VoltarisError naming the
// file when it ends early, N lies outside 1..256, or a limit or precision is not a number;
// nothing half-read is returned.
QList<TPowerType> readPowerTypes(const QByteArray& bytes, const QString& fileName);
QList<TPowerType> loadPowerTypes(const QString& path);
// A limit as PowerType.dat holds it: the number text form, in fixed point where that would use an
// exponent, because the reader knows no exponent. Throws VoltarisError for a value that the
// reader would not give back (negative, 2^31 and above, more than six decimals).
QString limitText(double maximum);
// Throws VoltarisError for more than 255 models or a limit that cannot be stored.
QByteArray writePowerTypes(const QList<TPowerType>& types);

#pragma once

#include "model/steps.h"

#include <QtGlobal>

#include <array>

// The 280-byte block at the head of a parameter file, field by field in file order.
struct AllParamBlock
{
    static constexpr qsizetype byteSize = 280;

    std::array<FastKey, 10> FastKeys{};
    std::array<ScanSetting, 3> ScanSettings{};
    // 0 Once, 1 Repeat, 2 Custom.
    quint8 RunTimesMode = 0;
    // Carried through unchanged: the program holds these bytes and writes them back as read.
    std::array<quint8, 3> Padding{};
    // The number of runs for Custom.
    qint32 RunTimesCount = 0;
    // Carried through unchanged, like Padding.
    std::array<quint8, 16> Spare{};
};

/*
 * Converts a ParameterSet to and from the binary parameter file and checks loaded values before
 * any run or grid sees them. The file holds the fixed parameter block, then three program lists
 * and three GO/NG lists, each an i32 count followed by fixed-size step records, then the ten
 * hotkey captions as counted strings. readParameterFile parses everything first and only then
 * validates the whole set with checkParameterSet, so a truncated file fails on its length before
 * any value is judged. loadParameterFile and saveParameterFile wrap the two converters with the
 * file access.
 */
#include "parameterfile.h"

#include "platform/atomicfile.h"
#include "platform/binaryio.h"
#include "platform/decimal.h"
#include "platform/errors.h"
#include "platform/texttrim.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace {

// The padding after the last field of each step record; the offsets of the records in the file
// depend on it.
constexpr qsizetype programStepPadding = 7;
// A program step is three doubles, one byte and 7 padding bytes, 24 + 1 + 7 = 32; a GO/NG step is
// five doubles, one byte and 7 padding bytes, 40 + 1 + 7 = 48. These totals match programStepSize
// and goNgStepSize.
constexpr qsizetype goNgStepPadding = 7;

// Reads a list's count and refuses one that the rest of the file cannot hold, so a damaged
// file is rejected instead of making us reserve memory for millions of records.
qsizetype readCount(BinaryReader& reader, qsizetype recordSize, const QString& listName)
{
    // Taken before the count is read, so the message points at the count itself.
    const qsizetype countOffset = reader.position();
    const qint32 count = reader.readI32();
    // A zero or negative count is an empty list, not an error.
    if (count <= 0)
        return 0;
    // Dividing avoids multiplying count by the record size, which could overflow. Example: with
    // 100 bytes left and 32-byte records, 100 / 32 = 3, so a count of 3 passes and 4 throws.
    if (count > reader.remaining() / recordSize)
        throw VoltarisError(QStringLiteral("File \"%1\" is damaged: the %2 at offset %3 has a "
                                           "step count of %4 (%5 bytes each), but only %6 bytes "
                                           "follow")
                                .arg(reader.fileName(), listName)
                                .arg(countOffset)
                                .arg(count)
                                .arg(recordSize)
                                .arg(reader.remaining()));
    return count;
}

// Field order here must match readBlock exactly; Padding and Spare are written back as they were
// read, so their bytes survive a load and save.
void writeBlock(BinaryWriter& writer, const AllParamBlock& block)
{
    for (const FastKey& key : block.FastKeys) {
        writer.writeDouble(key.Voltage);
        writer.writeDouble(key.Current);
    }
    for (const ScanSetting& scan : block.ScanSettings) {
        writer.writeDouble(scan.ScanStart);
        writer.writeDouble(scan.ScanStop);
        writer.writeDouble(scan.ScanStep);
        writer.writeDouble(scan.ScanDelay);
    }
    writer.writeU8(block.RunTimesMode);
    for (const quint8 byte : block.Padding)
        writer.writeU8(byte);
    writer.writeI32(block.RunTimesCount);
    for (const quint8 byte : block.Spare)
        writer.writeU8(byte);
}

// Reads the fields in exactly the order writeBlock writes them; any change to one must be made to
// both.
AllParamBlock readBlock(BinaryReader& reader)
{
    AllParamBlock block;
    for (FastKey& key : block.FastKeys) {
        key.Voltage = reader.readDouble();
        key.Current = reader.readDouble();
    }
    for (ScanSetting& scan : block.ScanSettings) {
        scan.ScanStart = reader.readDouble();
        scan.ScanStop = reader.readDouble();
        scan.ScanStep = reader.readDouble();
        scan.ScanDelay = reader.readDouble();
    }
    block.RunTimesMode = reader.readU8();
    for (quint8& byte : block.Padding)
        byte = reader.readU8();
    block.RunTimesCount = reader.readI32();
    for (quint8& byte : block.Spare)
        byte = reader.readU8();
    return block;
}

// Refuses a value no run or grid can use. Every value is shown in a cell or an entry and read
// back with ParseDecimal, which has no sign, no exponent and at most a 32-bit integer part.
void checkValue(double value, const QString& fileName, const QString& field)
{
    QString problem;
    // NaN is tested first, since every comparison with NaN is false and it would otherwise pass
    // the range tests below.
    if (std::isnan(value))
        problem = QStringLiteral("is not a number");
    else if (std::isinf(value))
        problem = QStringLiteral("is infinite");
    else if (value < 0)
        problem = QStringLiteral("is negative (%1)").arg(formatNumber(value));
    else if (value > std::numeric_limits<qint32>::max())
        problem = QStringLiteral("is too large (%1)").arg(formatNumber(value));
    if (!problem.isEmpty())
        throw VoltarisError(QStringLiteral("File \"%1\" cannot be used: %2 %3")
                                .arg(fileName, field, problem));
}

// A step's delay must be one a timer can hold: 0 ms would send steps without pause.
void checkStepDelay(double seconds, const QString& fileName, const QString& field)
{
    // The general checks run first, so isTimerDelay only sees a finite, non-negative value.
    checkValue(seconds, fileName, field);
    if (!isTimerDelay(seconds))
        throw VoltarisError(QStringLiteral("File \"%1\" cannot be used: %2 is %3 s, which no "
                                           "timer can hold (%4)")
                                .arg(fileName, field, formatNumber(seconds),
                                     timerDelayRangeText()));
}

void checkParameterSet(const ParameterSet& set, const QString& fileName)
{
    // Hotkeys, channels and steps are numbered from 1 in messages, so index 0 is reported as
    // hotkey 1.
    for (int i = 0; i < 10; ++i) {
        const QString key = QStringLiteral("of hotkey %1").arg(i + 1);
        checkValue(set.block.FastKeys[i].Voltage, fileName, "the voltage " + key);
        checkValue(set.block.FastKeys[i].Current, fileName, "the current " + key);
    }
    for (int c = 0; c < 3; ++c) {
        const ScanSetting& scan = set.block.ScanSettings[c];
        const QString channel = QStringLiteral(" of the voltage scan of channel %1").arg(c + 1);
        checkValue(scan.ScanStart, fileName, "ScanStart" + channel);
        checkValue(scan.ScanStop, fileName, "ScanStop" + channel);
        checkValue(scan.ScanStep, fileName, "ScanStep" + channel);
        // Example for the check below: a ScanDelay of 0.2 s is tested as 1 s and passes when a
        // timer can hold 1 s; checkStepDelay is called only when the raised delay fails, to throw
        // with its message.
        checkValue(scan.ScanDelay, fileName, "ScanDelay" + channel);
        // Delays below 1 s are raised to 1 s when the scan opens; longer ones must fit a timer.
        if (!isTimerDelay(std::max(scan.ScanDelay, 1.0)))
            checkStepDelay(scan.ScanDelay, fileName, "ScanDelay" + channel);
    }
    // RunTimesMode is an unsigned byte, so only values above 2 need refusing.
    if (set.block.RunTimesMode > 2)
        throw VoltarisError(QStringLiteral("File \"%1\" cannot be used: RunTimesMode is %2, "
                                           "but only 0 (Once), 1 (Repeat) and 2 (Custom) exist")
                                .arg(fileName)
                                .arg(set.block.RunTimesMode));
    for (int c = 0; c < 3; ++c) {
        const QList<ProgramStep>& list = set.programLists[c];
        for (int i = 0; i < list.size(); ++i) {
            const QString step =
                QStringLiteral(" of step %1 of the program list of channel %2").arg(i + 1).arg(c + 1);
            checkValue(list[i].Voltage, fileName, "the Voltage" + step);
            checkValue(list[i].Current, fileName, "the Current" + step);
            // Unlike scan delays, step delays are not raised, so each must itself be a delay a
            // timer can hold.
            checkStepDelay(list[i].Delay, fileName, "the Delay" + step);
        }
    }
    for (int c = 0; c < 3; ++c) {
        const QList<GoNgStep>& list = set.goNgLists[c];
        for (int i = 0; i < list.size(); ++i) {
            const QString step =
                QStringLiteral(" of step %1 of the GO/NG list of channel %2").arg(i + 1).arg(c + 1);
            checkValue(list[i].Setting, fileName, "the Setting" + step);
            checkValue(list[i].Max, fileName, "the Max" + step);
            checkValue(list[i].Min, fileName, "the Min" + step);
            checkStepDelay(list[i].Delay, fileName, "the Delay" + step);
        }
    }
}

} // namespace

ParameterSet::ParameterSet()
{
    captions.fill(QStringLiteral("0"));
}

QByteArray writeParameterFile(const ParameterSet& set)
{
    BinaryWriter writer;
    writeBlock(writer, set.block);
    for (const QList<ProgramStep>& list : set.programLists) {
        // Each list starts with its count as an i32, which readCount reads back.
        writer.writeI32(qint32(list.size()));
        for (const ProgramStep& step : list) {
            writer.writeDouble(step.Voltage);
            writer.writeDouble(step.Current);
            writer.writeDouble(step.Delay);
            writer.writeU8(step.Reserved);
            // Padding is written as zeros, not kept from the file that was read.
            writer.writeZeros(programStepPadding);
        }
    }
    for (const QList<GoNgStep>& list : set.goNgLists) {
        writer.writeI32(qint32(list.size()));
        for (const GoNgStep& step : list) {
            writer.writeDouble(step.Setting);
            writer.writeDouble(step.Max);
            writer.writeDouble(step.Min);
            writer.writeDouble(step.Delay);
            // Real and Pass are written as held in memory, though readParameterFile discards them
            // on loading.
            writer.writeDouble(step.Real);
            writer.writeU8(step.Pass);
            writer.writeZeros(goNgStepPadding);
        }
    }
    // The captions come last; one too long for its counted string makes writeCountedString throw,
    // and no bytes are returned.
    for (const QString& caption : set.captions)
        writer.writeCountedString(caption);
    return writer.bytes();
}

ParameterSet readParameterFile(const QByteArray& bytes, const QString& fileName)
{
    BinaryReader reader(bytes, fileName);
    ParameterSet set;
    set.block = readBlock(reader);
    for (int channel = 0; channel < 3; ++channel) {
        const qsizetype count =
            readCount(reader, ParameterSet::programStepSize,
                      QStringLiteral("program list of channel %1").arg(channel + 1));
        QList<ProgramStep>& list = set.programLists[channel];
        // The reservation is bounded: readCount has already checked that the remaining bytes can
        // hold count records.
        list.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            ProgramStep step;
            step.Voltage = reader.readDouble();
            step.Current = reader.readDouble();
            step.Delay = reader.readDouble();
            step.Reserved = reader.readU8();
            reader.skip(programStepPadding);
            list.append(step);
        }
    }
    for (int channel = 0; channel < 3; ++channel) {
        const qsizetype count =
            readCount(reader, ParameterSet::goNgStepSize,
                      QStringLiteral("GO/NG list of channel %1").arg(channel + 1));
        QList<GoNgStep>& list = set.goNgLists[channel];
        list.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            GoNgStep step;
            step.Setting = reader.readDouble();
            step.Max = reader.readDouble();
            step.Min = reader.readDouble();
            step.Delay = reader.readDouble();
            // Real and Pass are skipped, not taken over: a loaded step is always unjudged.
            reader.skip(8 + 1 + goNgStepPadding);
            step.Real = 0.0;
            step.Pass = 0;
            list.append(step);
        }
    }
    for (QString& caption : set.captions)
        caption = trimBlanksAndControls(reader.readCountedString());
    // Validation runs on the fully parsed set; a failing value throws and no set is returned.
    checkParameterSet(set, fileName);
    return set;
}

ParameterSet loadParameterFile(const QString& path)
{
    // The path goes into messages in the platform's native separators.
    return readParameterFile(readWholeFile(path), QDir::toNativeSeparators(path));
}

void saveParameterFile(const QString& path, const ParameterSet& set)
{
    // The set is serialized in full before anything is written, so an exception from
    // writeParameterFile leaves the old file untouched.
    writeFileAtomically(path, writeParameterFile(set));
}

/*
 * Checks the binary parameter file codec and its file load and save wrappers against bytes built
 * by hand. The helpers lay out the format: a 280-byte block of ten hotkeys, three voltage scans,
 * RunTimes fields and spare bytes; then, for each of three channels, a 32-bit step count followed
 * by 32-byte program steps; then three GO/NG counts with 48-byte steps; then ten length-prefixed,
 * NUL-ended captions. Tests decode, re-encode and compare byte for byte, then damage counts, cut
 * the bytes short or store bad values, and expect a VoltarisError whose message names the file and
 * the fault. The last tests go through real files in a temporary directory.
 */
#include "settings/parameterfile.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// Turns hex digit text into raw bytes, so little-endian doubles and counts can be written exactly
// as they sit in the file.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Encodes one caption as the file holds it: a 16-bit little-endian length, the text, then a NUL
// that the length does not count. For "12/1.5" that is 06 00, the six characters, then 00.
QByteArray caption(const QByteArray& ansi)
{
    QByteArray bytes;
    bytes.append(char(ansi.size() & 0xff));
    bytes.append(char(ansi.size() >> 8));
    bytes.append(ansi);
    bytes.append('\0');
    return bytes;
}

// The file of a fresh start: an all-zero block, six empty lists, ten captions "0".
QByteArray freshFile()
{
    // 280 zero bytes for the block plus six zero 32-bit counts; each caption then adds four bytes
    // (length 1, '0', NUL), so the whole file is 280 + 24 + 40 = 344 bytes.
    QByteArray bytes(280 + 6 * 4, '\0');
    for (int i = 0; i < 10; ++i)
        bytes.append(hex("0100"
                         "30"
                         "00"));
    return bytes;
}

// Whether the GO/NG step carries a judgement (Real 0.5, Pass 1) or zeros; the reader drops it, so
// only the No form ever comes back out of the writer.
enum class Judged
{
    Yes,
    No
};
// Typed captions carry spaces and control characters around the text; the trimmed form is what
// reading yields and what writing then stores.
enum class Captions
{
    AsTyped,
    Trimmed
};

// A small file laid out by hand: hotkey 1, channel 2's scan settings, Custom RunTimes with odd
// padding and spare bytes, one program step on channel 2 and one GO/NG step on channel 3.
QByteArray smallFile(Judged judged, Captions captions)
{
    QByteArray bytes;
    bytes += hex("0000000000002840"
                 "000000000000f83f");  // hotkey 1: 12 V, 1.5 A
    bytes += QByteArray(9 * 16, '\0'); // hotkeys 2..10
    bytes += QByteArray(32, '\0');     // scan channel 1
    bytes += hex("000000000000f03f"
                 "0000000000002440" // scan channel 2: start 1, stop 10,
                 "000000000000e03f"
                 "0000000000000040"); // step 0.5, delay 2
    bytes += QByteArray(32, '\0');    // scan channel 3
    // RunTimes mode 2 with three non-zero padding bytes, which decoding keeps in Padding and
    // encoding writes back, unlike the padding inside a step.
    bytes += hex("02"
                 "aabbcc"
                 "07000000");                         // RunTimes Custom, padding, count 7
    bytes += hex("0102030405060708090a0b0c0d0e0f10"); // spare
    // The block must end at exactly 280 bytes, where the first program count starts; every offset
    // used below counts from here.
    Q_ASSERT(bytes.size() == 280);

    bytes += hex("00000000"); // program channel 1: none
    bytes += hex("01000000"   // program channel 2: one step
                 "0000000000001440"
                 "000000000000d03f" //   5 V, 0.25 A
                 "0000000000000840"
                 "01"
                 "00000000000000"); // 3 s, Reserved 1, padding
    bytes += hex("00000000");       // program channel 3: none
    bytes += hex("00000000"
                 "00000000"); // GO/NG channels 1 and 2: none
    bytes += hex("01000000"   // GO/NG channel 3: one step
                 "0000000000001040"
                 "000000000000e83f" //   4 V, max 0.75 A
                 "000000000000c03f"
                 "0000000000000040"); //   min 0.125 A, 2 s
    // Real and Pass of the one GO/NG step; because the reader ignores them, the re-encoded file
    // matches only the Judged::No form.
    bytes += judged == Judged::Yes ? hex("000000000000e03f"
                                         "01") // Real 0.5 A, Pass 1
                                   : hex("0000000000000000"
                                         "00");
    bytes += hex("00000000000000"); //   padding

    const bool trimmed = captions == Captions::Trimmed;
    bytes += caption("12/1.5");
    bytes += caption(trimmed ? "3/0.2" : " 3/0.2 ");
    bytes += caption(trimmed ? "7/2"
                             : "\x01"
                               "7/2\t\r\n");
    // Captions 4 to 10 hold "0", as in the fresh file.
    for (int i = 3; i < 10; ++i)
        bytes += caption("0");
    return bytes;
}

// The small file's GO/NG step count sits after the block, the program lists and two empty
// GO/NG counts.
constexpr int firstProgramCountOffset = 280;
// 332 = 280 + channel 1's empty count (4) + channel 2's count and single 32-byte step (36) +
// channel 3's empty count (4) + the two empty GO/NG counts (8).
constexpr int goNgChannel3CountOffset = 280 + 4 + (4 + 32) + 4 + 4 + 4;

// Overwrites the little-endian 32-bit count at offset; a negative count goes in as its two's
// complement bits, so -1 becomes FF FF FF FF.
QByteArray withCount(QByteArray bytes, int offset, qint32 count)
{
    const quint32 value = quint32(count);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

// Exact equality: each value must survive the round trip unchanged. Padding is not a field and is
// never compared.
void compareSteps(const ProgramStep& actual, const ProgramStep& expected)
{
    QCOMPARE(actual.Voltage, expected.Voltage);
    QCOMPARE(actual.Current, expected.Current);
    QCOMPARE(actual.Delay, expected.Delay);
    QCOMPARE(actual.Reserved, expected.Reserved);
}

// Real and Pass are compared too, so a caller expecting an unjudged load must zero them in the
// expected step first.
void compareSteps(const GoNgStep& actual, const GoNgStep& expected)
{
    QCOMPARE(actual.Setting, expected.Setting);
    QCOMPARE(actual.Max, expected.Max);
    QCOMPARE(actual.Min, expected.Min);
    QCOMPARE(actual.Delay, expected.Delay);
    QCOMPARE(actual.Real, expected.Real);
    QCOMPARE(actual.Pass, expected.Pass);
}

// The decoding tests hand bytes over directly, so this name only appears in messages and is never
// opened here.
const QString fileName = QStringLiteral("/params/Bench 3.Par");

} // namespace

class TestParameterFile : public QObject
{
    Q_OBJECT
private slots:
    // Hotkey 1 and channel 2's scan carry values and everything else in the block reads as zero;
    // the captions come back trimmed.
    void decodesTheHandBuiltFile()
    {
        const ParameterSet set =
            readParameterFile(smallFile(Judged::Yes, Captions::AsTyped), fileName);

        QCOMPARE(set.block.FastKeys[0].Voltage, 12.0);
        QCOMPARE(set.block.FastKeys[0].Current, 1.5);
        for (int i = 1; i < 10; ++i) {
            QCOMPARE(set.block.FastKeys[i].Voltage, 0.0);
            QCOMPARE(set.block.FastKeys[i].Current, 0.0);
        }
        QCOMPARE(set.block.ScanSettings[0].ScanStop, 0.0);
        QCOMPARE(set.block.ScanSettings[1].ScanStart, 1.0);
        QCOMPARE(set.block.ScanSettings[1].ScanStop, 10.0);
        QCOMPARE(set.block.ScanSettings[1].ScanStep, 0.5);
        QCOMPARE(set.block.ScanSettings[1].ScanDelay, 2.0);
        QCOMPARE(set.block.ScanSettings[2].ScanStart, 0.0);
        QCOMPARE(set.block.RunTimesMode, quint8(2));
        QCOMPARE(set.block.Padding, (std::array<quint8, 3>{0xAA, 0xBB, 0xCC}));
        QCOMPARE(set.block.RunTimesCount, 7);
        // Spare holds 01 to 10 in the file, so byte i reads as i + 1.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(set.block.Spare[i], quint8(i + 1));

        QCOMPARE(set.programLists[0].size(), 0);
        QCOMPARE(set.programLists[1].size(), 1);
        QCOMPARE(set.programLists[2].size(), 0);
        compareSteps(set.programLists[1][0], ProgramStep{5.0, 0.25, 3.0, 1});
        QCOMPARE(set.goNgLists[0].size(), 0);
        QCOMPARE(set.goNgLists[1].size(), 0);
        QCOMPARE(set.goNgLists[2].size(), 1);
        // The file says judged and passed; a loaded step is unjudged all the same.
        compareSteps(set.goNgLists[2][0], GoNgStep{4.0, 0.75, 0.125, 2.0, 0.0, 0});

        const std::array<QString, 10> captions = {"12/1.5", "3/0.2", "7/2", "0", "0",
                                                  "0",      "0",     "0",   "0", "0"};
        QCOMPARE(set.captions, captions);
    }

    // Writing what was read gives the trimmed, unjudged file exactly: captions stored trimmed,
    // Real and Pass as zero, the block's padding and spare bytes as read.
    void encodesBackToTheHandBuiltFile()
    {
        const ParameterSet set =
            readParameterFile(smallFile(Judged::Yes, Captions::AsTyped), fileName);
        QCOMPARE(writeParameterFile(set), smallFile(Judged::No, Captions::Trimmed));

        // What a record's padding held in memory is not significant: it is skipped on reading
        // and written as zeros.
        QByteArray dirtyPadding = smallFile(Judged::No, Captions::Trimmed);
        // 313 is the first padding byte of channel 2's program step: the step starts at 288, and
        // three doubles plus Reserved take 25 bytes.
        dirtyPadding.replace(280 + 4 + 4 + 25, 7, QByteArray(7, char(0xEE)));
        // 377 is the first padding byte of the GO/NG step: 336 where it starts, plus five doubles
        // and Pass (41 bytes).
        dirtyPadding.replace(goNgChannel3CountOffset + 4 + 41, 7, QByteArray(7, char(0xEE)));
        QCOMPARE(writeParameterFile(readParameterFile(dirtyPadding, fileName)),
                 smallFile(Judged::No, Captions::Trimmed));
    }

    // Bytes after the tenth caption are ignored on reading and are not written back.
    void acceptsBytesAfterTheCaptions()
    {
        const QByteArray bytes = smallFile(Judged::No, Captions::Trimmed);
        const ParameterSet set = readParameterFile(bytes + "tail", fileName);
        QCOMPARE(writeParameterFile(set), bytes);
    }

    // A default ParameterSet encodes to the fresh file, and that file decodes back to the default
    // captions, RunTimes mode 0 and empty lists.
    void freshSetWritesTheFreshFile()
    {
        const ParameterSet fresh;
        const QByteArray bytes = writeParameterFile(fresh);
        QCOMPARE(bytes.size(), 344);
        QCOMPARE(bytes, freshFile());

        const ParameterSet read = readParameterFile(freshFile(), fileName);
        QCOMPARE(read.captions, fresh.captions);
        QCOMPARE(read.block.RunTimesMode, quint8(0));
        for (int c = 0; c < 3; ++c) {
            QVERIFY(read.programLists[c].isEmpty());
            QVERIFY(read.goNgLists[c].isEmpty());
        }
    }

    // Offsets 280 (program channel 1) and 300 (GO/NG channel 3) of the fresh file; the minimum
    // qint32 must also give an empty list, not a run of steps.
    void zeroOrNegativeCountIsAnEmptyList_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<qint32>("count");
        const int program1 = firstProgramCountOffset;
        const int goNg3 = 280 + 5 * 4;
        QTest::newRow("program 0") << program1 << 0;
        QTest::newRow("program -1") << program1 << -1;
        QTest::newRow("program minimum") << program1 << std::numeric_limits<qint32>::min();
        QTest::newRow("GO/NG -5") << goNg3 << -5;
    }

    void zeroOrNegativeCountIsAnEmptyList()
    {
        // Only one count changes, yet every list must come out empty.
        QFETCH(int, offset);
        QFETCH(qint32, count);
        const ParameterSet set = readParameterFile(withCount(freshFile(), offset, count), fileName);
        for (int c = 0; c < 3; ++c) {
            QVERIFY(set.programLists[c].isEmpty());
            QVERIFY(set.goNgLists[c].isEmpty());
        }
        // The ten captions are still found right after the count.
        QCOMPARE(set.captions[9], QStringLiteral("0"));
    }

    // Each row is a byte string and the text its message must contain; the offset in a message is
    // where the count sits, so 284 is program channel 2's count.
    void rejectsADamagedFileNamingIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A count is refused before any record is read, so that a damaged count costs no memory.
        QTest::addColumn<QString>("reason");
        const QByteArray small = smallFile(Judged::No, Captions::Trimmed);
        const QString early = QStringLiteral("ends early");
        QTest::newRow("empty") << QByteArray() << early;
        QTest::newRow("inside the block") << small.left(279) << early;
        QTest::newRow("inside a count") << small.left(282) << early;
        // 280 + 4 + 4 + 20 keeps channel 2's count and 20 of its step's 32 bytes, which is the
        // number the message reports.
        QTest::newRow("inside a program step")
            << small.left(280 + 4 + 4 + 20)
            << QStringLiteral("program list of channel 2 at offset 284 has a step count of 1 (32 "
                              "bytes each), but only 20 bytes follow");
        QTest::newRow("inside a GO/NG step")
            << small.left(goNgChannel3CountOffset + 4 + 47)
            << QStringLiteral("GO/NG list of channel 3 at offset 332 has a step count of 1 (48 "
                              "bytes each), but only 47 bytes follow");
        // Dropping the seven 4-byte "0" captions and two more bytes cuts "7/2" before its last
        // character, leaving its NUL missing too.
        QTest::newRow("inside a caption's text") << small.left(small.size() - 4 * 7 - 2) << early;
        QTest::newRow("before a caption's last byte") << small.left(small.size() - 1) << early;
        // 340 bytes keep nine of the fresh file's ten captions.
        QTest::newRow("a caption missing") << freshFile().left(340) << early;
        // 1,000,000 steps would need 32,000,000 bytes; the message is matched only up to the
        // count.
        QTest::newRow("a million steps in a short file")
            << withCount(freshFile(), firstProgramCountOffset + 4, 1'000'000)
            << QStringLiteral(
                   "program list of channel 2 at offset 284 has a step count of 1000000");
        // 292 = 280 + 3 * 4, the GO/NG count of channel 1, set to the largest qint32.
        QTest::newRow("the largest count")
            << withCount(freshFile(), 280 + 3 * 4, std::numeric_limits<qint32>::max())
            << QStringLiteral(
                   "GO/NG list of channel 1 at offset 292 has a step count of 2147483647");
        // Only the 40 bytes of the captions follow: less than one 48-byte GO/NG step.
        QTest::newRow("one GO/NG step too many")
            << withCount(freshFile(), 280 + 5 * 4, 1)
            << QStringLiteral("GO/NG list of channel 3 at offset 300 has a step count of 1 (48 "
                              "bytes each), but only 40 bytes follow");
    }

    // Each refusal must quote the file name in double quotes and contain the row's reason.
    void rejectsADamagedFileNamingIt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        try {
            readParameterFile(bytes, fileName);
            QFAIL("no error");
        } catch (const VoltarisError& error) {
            QVERIFY2(error.message().contains(QLatin1Char('"') + fileName + QLatin1Char('"')),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
    }

    // Fills every field with distinct values, channel c getting c + 2 steps in each list, and
    // round-trips them through a real file whose name holds a space.
    void savesAndLoadsEveryField()
    {
        ParameterSet set;
        for (int i = 0; i < 10; ++i) {
            set.block.FastKeys[i] = {i * 1.25, i * 0.1};
            set.captions[i] = QStringLiteral("%1/%2").arg(i * 1.25).arg(i * 0.1);
        }
        for (int c = 0; c < 3; ++c) {
            set.block.ScanSettings[c] = {c + 0.5, c + 30.0, 0.01 * (c + 1), 1.0 / 3};
            for (int k = 0; k <= c + 1; ++k) {
                set.programLists[c].append({c + k * 0.1, k * 0.01, 1.0 + k, quint8(k)});
                set.goNgLists[c].append({k * 2.0, 1.5, 0.2 * c, 1.0 + c, 0.9, 1});
            }
        }
        set.block.RunTimesMode = 1;
        // RunTimesCount is signed, so -12 must come back as -12.
        set.block.RunTimesCount = -12;
        set.block.Padding = {1, 2, 3};
        set.block.Spare.fill(0x5A);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ramp test.Par"));
        saveParameterFile(path, set);
        const ParameterSet loaded = loadParameterFile(path);

        QCOMPARE(loaded.captions, set.captions);
        QCOMPARE(loaded.block.RunTimesMode, set.block.RunTimesMode);
        QCOMPARE(loaded.block.RunTimesCount, set.block.RunTimesCount);
        QCOMPARE(loaded.block.Padding, set.block.Padding);
        QCOMPARE(loaded.block.Spare, set.block.Spare);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(loaded.block.FastKeys[i].Voltage, set.block.FastKeys[i].Voltage);
            QCOMPARE(loaded.block.FastKeys[i].Current, set.block.FastKeys[i].Current);
        }
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(loaded.block.ScanSettings[c].ScanStart, set.block.ScanSettings[c].ScanStart);
            QCOMPARE(loaded.block.ScanSettings[c].ScanStop, set.block.ScanSettings[c].ScanStop);
            QCOMPARE(loaded.block.ScanSettings[c].ScanStep, set.block.ScanSettings[c].ScanStep);
            QCOMPARE(loaded.block.ScanSettings[c].ScanDelay, set.block.ScanSettings[c].ScanDelay);
            QCOMPARE(loaded.programLists[c].size(), set.programLists[c].size());
            QCOMPARE(loaded.goNgLists[c].size(), set.goNgLists[c].size());
            for (qsizetype k = 0; k < set.programLists[c].size(); ++k)
                compareSteps(loaded.programLists[c][k], set.programLists[c][k]);
            // GO/NG steps load unjudged, so the expected copy zeroes Real and Pass before
            // comparing.
            for (qsizetype k = 0; k < set.goNgLists[c].size(); ++k) {
                GoNgStep unjudged = set.goNgLists[c][k];
                unjudged.Real = 0.0;
                unjudged.Pass = 0;
                compareSteps(loaded.goNgLists[c][k], unjudged);
            }
        }
    }

    // field picks which value the test body overwrites, from 0 (a program step's delay) to 5 (a
    // hotkey's voltage).
    void rejectsValuesNoRunCanUse_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("named");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // Messages count from 1: programLists[2][1] is step 2 of channel 3, goNgLists[0][0] is
        // step 1 of channel 1, and FastKeys[3] is hotkey 4.
        QTest::newRow("program delay NaN") << 0 << nan
                                           << "the Delay of step 2 of the program list of "
                                              "channel 3 is not a number";
        QTest::newRow("program delay negative") << 0 << -1.0 << "is negative (-1)";
        // 0.0004 s is 0.4 ms and rounds to 0 ms, while the 0.0006 s of the next test rounds to 1
        // ms and is accepted.
        QTest::newRow("program delay rounds to 0 ms")
            << 0 << 0.0004 << "the Delay of step 2 of the program list of channel 3 is 0.0004 s";
        QTest::newRow("program delay zero") << 0 << 0.0 << "is 0 s, which no timer can hold";
        // 3,000,000 s is 3 * 10^9 ms, above 2^31 - 1.
        QTest::newRow("program delay beyond a timer") << 0 << 3000000.0 << "is 3000000 s";
        QTest::newRow("GO/NG delay zero")
            << 1 << 0.0 << "the Delay of step 1 of the GO/NG list of channel 1 is 0 s";
        QTest::newRow("GO/NG Max infinite")
            << 2 << inf << "the Max of step 1 of the GO/NG list of channel 1 is infinite";
        QTest::newRow("scan start negative")
            << 3 << -5.0 << "ScanStart of the voltage scan of channel 2 is negative";
        QTest::newRow("scan delay beyond a timer")
            << 4 << 3000000.0 << "ScanDelay of the voltage scan of channel 2 is 3000000 s";
        QTest::newRow("hotkey voltage too large")
            << 5 << 1e20 << "the voltage of hotkey 4 is too large";
    }

    // Each value is one that would misbehave later: a flood of 0 ms ticks, a throw out of a
    // timer, or a grid that cannot show it. The message names the file and the field.
    void rejectsValuesNoRunCanUse()
    {
        QFETCH(int, field);
        QFETCH(double, value);
        QFETCH(QString, named);
        ParameterSet set;
        // Channel 3 gets two valid steps so the faulty one is step 2; the GO/NG step starts
        // default-built.
        set.programLists[2] = {ProgramStep{1, 1, 1, 0}, ProgramStep{2, 1, 1, 0}};
        set.goNgLists[0] = {GoNgStep{}};
        switch (field) {
        case 0: set.programLists[2][1].Delay = value; break;
        case 1: set.goNgLists[0][0].Delay = value; break;
        case 2: set.goNgLists[0][0].Max = value; break;
        case 3: set.block.ScanSettings[1].ScanStart = value; break;
        case 4: set.block.ScanSettings[1].ScanDelay = value; break;
        case 5: set.block.FastKeys[3].Voltage = value; break;
        }
        // Either the write or the read may throw here; the message must contain the file name and
        // the field's description.
        try {
            readParameterFile(writeParameterFile(set), fileName);
            QFAIL("no error");
        } catch (const VoltarisError& error) {
            QVERIFY2(error.message().contains(fileName), qPrintable(error.message()));
            QVERIFY2(error.message().contains(named), qPrintable(error.message()));
        }
    }

    // A default set, with its zero scan delays, must be accepted; RunTimesMode 2 passes and 3 is
    // refused.
    void acceptsTheValuesOfAFreshProgram()
    {
        // Scan delays of 0 (raised to 1 s when the scan opens) and the smallest step delay.
        ParameterSet set;
        set.programLists[0] = {ProgramStep{0, 0, 0.0006, 0}};
        set.block.RunTimesMode = 2;
        const ParameterSet read = readParameterFile(writeParameterFile(set), fileName);
        QCOMPARE(read.programLists[0][0].Delay, 0.0006);

        set.block.RunTimesMode = 3;
        QVERIFY_THROWS_EXCEPTION(VoltarisError,
                                 readParameterFile(writeParameterFile(set), fileName));
    }

    // Loading goes through the file system, so the message shows the path with native separators.
    void loadOfAMissingFileNamesIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Gone.Par"));
        try {
            loadParameterFile(path);
            QFAIL("no error");
        } catch (const VoltarisError& error) {
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)),
                     qPrintable(error.message()));
        }
    }

    // Saving into a directory that does not exist must throw, leave the existing file byte for
    // byte as it was, and leave no other entry beside it.
    void failedSaveLeavesTheExistingFile()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("AllParam.Par"));
        const QByteArray before = smallFile(Judged::No, Captions::Trimmed);
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }

        const QString missing = dir.filePath(QStringLiteral("missing/AllParam.Par"));
        try {
            saveParameterFile(missing, ParameterSet());
            QFAIL("no error");
        } catch (const VoltarisError& error) {
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(missing)),
                     qPrintable(error.message()));
        }

        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("AllParam.Par")});
    }
};

QTEST_GUILESS_MAIN(TestParameterFile)
#include "tst_parameterfile.moc"

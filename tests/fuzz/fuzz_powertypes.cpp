// PowerType.dat: a table the reader accepts, once written, reads back as the same table.
#include "fuzzcheck.h"

#include "platform/ansicodec.h"
#include "platform/errors.h"
#include "settings/powertypes.h"

// Input the reader rejects with VoltarisError ends the run without a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs setCodePage once per process, before the first read.
    static const bool codePageSet = (Ansi::setCodePage(QStringLiteral("windows-1252")), true);
    (void)codePageSet;
    QList<TPowerType> types;
    try {
        types = readPowerTypes(fuzzBytes(data, size), QStringLiteral("PowerType.dat"));
    } catch (const VoltarisError&) {
        return 0;
    }
    // Accepted tables never exceed maxPowerTypes models.
    fuzzCheck(types.size() <= maxPowerTypes, "at most 255 models");
    QByteArray written;
    try {
        written = writePowerTypes(types);
    } catch (const VoltarisError&) {
        // fuzzCheck(false) aborts, so the read below never runs on an empty write.
        fuzzCheck(false, "every table that was read can be written");
    }
    // Exceptions from re-reading the written table are not caught and stop the fuzzer.
    const QList<TPowerType> again = readPowerTypes(written, QStringLiteral("written.dat"));
    fuzzCheck(again == types, "PowerType.dat reads back the same");
    return 0;
}

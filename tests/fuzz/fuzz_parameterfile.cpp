// Parameter files (*.Par, AllParam.Par): whatever the reader accepts, writing it back and reading
// that again gives the same parameters.
#include "fuzzcheck.h"

#include "platform/ansicodec.h"
#include "platform/errors.h"
#include "settings/parameterfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool codePageSet = (Ansi::setCodePage(QStringLiteral("windows-1252")), true);
    (void)codePageSet;
    ParameterSet set;
    try {
        set = readParameterFile(fuzzBytes(data, size), QStringLiteral("fuzz.Par"));
    } catch (const VoltarisError&) {
        return 0;
    }
    const QByteArray written = writeParameterFile(set);
    const ParameterSet again = readParameterFile(written, QStringLiteral("written.Par"));
    // Doubles are raw images, so NaNs compare by their bytes.
    fuzzCheck(writeParameterFile(again) == written, "parameter file write-back is stable");
    return 0;
}

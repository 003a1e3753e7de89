// The language list reader: any bytes read without a crash, and the lines it finds, written
// back and read again, are the same lines.
#include "fuzzcheck.h"

#include "platform/errors.h"
#include "settings/loadsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<LanguageListLine> lines = readLanguageList(fuzzBytes(data, size));
    // Lines the writer refuses (too short to hold a whole code, for one) are not round-tripped.
    lines.removeIf([](const LanguageListLine& line) {
        try {
            writeLanguageList({line});
            return false;
        } catch (const VoltarisError&) {
            return true;
        }
    });
    fuzzCheck(readLanguageList(writeLanguageList(lines)) == lines,
              "language list reads back the same lines");
    return 0;
}

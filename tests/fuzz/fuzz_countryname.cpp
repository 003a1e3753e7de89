// The language list reader: any bytes read without a crash, and the lines it finds, written
// back and read again, are the same lines.
#include "platform/errors.h"
#include "settings/loadsource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<LanguageListLine> lines = readLanguageList(bytes);
    // Lines the writer refuses (too short to hold a whole code, for one) are not round-tripped.
    lines.removeIf([](const LanguageListLine& line) {
        try {
            writeLanguageList({line});
            return false;
        } catch (const VoltarisError&) {
            return true;
        }
    });
    if (readLanguageList(writeLanguageList(lines)) != lines)
        std::abort();
    return 0;
}

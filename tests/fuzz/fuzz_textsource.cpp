// The data tool's text-source readers: any bytes either read or give a VoltarisError, and what
// they read, written back and read again, is the same.
#include "platform/errors.h"
#include "settings/textsources.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = QStringLiteral("fuzz.txt");
    try {
        const QStringList texts = parseLanguageSource(bytes, name);
        if (parseLanguageSource(formatLanguageSource(texts), name) != texts)
            std::abort();
    } catch (const VoltarisError&) {
    }
    try {
        const QList<TPowerType> types = parsePowerTypeSource(bytes, name);
        if (parsePowerTypeSource(formatPowerTypeSource(types), name) != types)
            std::abort();
    } catch (const VoltarisError&) {
    }
    return 0;
}

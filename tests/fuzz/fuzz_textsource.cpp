// The data tool's text-source readers: any bytes either read or give a VoltarisError, and what
// they read, written back and read again, is the same.
#include "fuzzcheck.h"

#include "platform/errors.h"
#include "settings/textsources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString name = QStringLiteral("fuzz.txt");
    try {
        const QStringList texts = parseLanguageSource(bytes, name);
        fuzzCheck(parseLanguageSource(formatLanguageSource(texts), name) == texts,
                  "language source reads back the same texts");
    } catch (const VoltarisError&) {
    }
    try {
        const QList<TPowerType> types = parsePowerTypeSource(bytes, name);
        fuzzCheck(parsePowerTypeSource(formatPowerTypeSource(types), name) == types,
                  "power-type source reads back the same models");
    } catch (const VoltarisError&) {
    }
    return 0;
}

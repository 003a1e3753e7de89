// Config.dat: 60 bytes read and written back give the same 60 bytes, except that any non-zero
// reload flag comes back as it was held (the writer keeps the byte).
#include "fuzzcheck.h"

#include "platform/errors.h"
#include "settings/configfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    ConfigData config;
    try {
        config = ConfigData::fromBytes(bytes, QStringLiteral("Config.dat"));
    } catch (const VoltarisError&) {
        fuzzCheck(bytes.size() != ConfigData::fileSize, "a 60-byte Config.dat is read");
        return 0;
    }
    const QByteArray written = config.toBytes();
    fuzzCheck(written.size() == ConfigData::fileSize, "Config.dat is written as 60 bytes");
    fuzzCheck(written == bytes, "Config.dat is written back byte for byte");
    const ConfigData again = ConfigData::fromBytes(written, QStringLiteral("Config.dat"));
    fuzzCheck(again.toBytes() == written, "Config.dat reads back the same");
    return 0;
}

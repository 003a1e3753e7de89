// Results.ini: whatever is accepted is written back in a form that reads back the same.
#include "fuzzcheck.h"

#include "platform/errors.h"
#include "settings/resultssettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    ResultsSettings settings;
    try {
        settings = ResultsSettings::fromText(bytes, QStringLiteral("Results.ini"));
    } catch (const VoltarisError&) {
        return 0;
    }
    fuzzCheck(settings.port >= 1 && settings.port <= 65535, "the port lies in 1 to 65535");
    const ResultsSettings again =
        ResultsSettings::fromText(settings.toText(), QStringLiteral("Results.ini"));
    fuzzCheck(again == settings, "Results.ini reads back what was written");
    return 0;
}

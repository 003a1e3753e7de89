// .plt plot data files: text the reader accepts, once written, reads back as the same points.
#include "fuzzcheck.h"

#include "charts/plotfile.h"
#include "platform/errors.h"

// Text the reader rejects with VoltarisError ends the run; the reader is always asked for three
// channels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<QSharedPointer<QCPGraphDataContainer>> read;
    try {
        read = PlotFile::fromText(fuzzBytes(data, size), 3);
    } catch (const VoltarisError&) {
        return 0;
    }
    // Accepted text must come back as exactly three point containers.
    fuzzCheck(read.size() == 3, "three channels");
    QList<PlotFile::Channel> channels;
    // Every channel gets the same name, since only keys and values are compared below.
    for (const auto& container : read)
        channels.append({QStringLiteral("Voltage"), container});
    const auto again = PlotFile::fromText(PlotFile::toText(channels), 3);
    for (int c = 0; c < 3; ++c) {
        fuzzCheck(again[c]->size() == read[c]->size(), "as many points after writing");
        for (int i = 0; i < read[c]->size(); ++i) {
            const QCPGraphData& a = *(read[c]->constBegin() + i);
            const QCPGraphData& b = *(again[c]->constBegin() + i);
            // Points are compared with exact ==, so the written text must reproduce every key and
            // value, not an approximation of them.
            fuzzCheck(a.key == b.key && a.value == b.value, "the same points after writing");
        }
    }
    return 0;
}

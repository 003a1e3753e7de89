// Reply records "code:value": splitting never fails other than by ReplyFormatError, and a record
// written back as code, colon, value splits into the same record.
#include "fuzzcheck.h"

#include "link/replyrecord.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<ReplyRecord> record;
    try {
        record = splitReply(text);
    } catch (const ReplyFormatError&) {
        return 0;
    }
    if (!record)
        return 0;
    for (const QString& field : splitThree(record->value)) {
        try {
            fuzzCheck(std::isfinite(replyNumber(field)), "reply numbers are finite");
        } catch (const ReplyFormatError&) {
        }
    }
    const QString written = QString::number(record->code) + u':' + record->value;
    const std::optional<ReplyRecord> again = splitReply(written);
    fuzzCheck(again && again->code == record->code && again->value == record->value,
              "a reply record splits the same when written back");
    return 0;
}

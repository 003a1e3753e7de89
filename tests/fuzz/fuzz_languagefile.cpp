// Language text files: texts the reader accepts, once written, read back as the same texts.
#include "fuzzcheck.h"

#include "platform/ansicodec.h"
#include "platform/errors.h"
#include "settings/loadsource.h"

// Input the reader rejects with VoltarisError ends the run without a finding; only accepted texts
// are written and read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression runs setCodePage once per process, on the first input, so every input
    // is read with the same code page.
    static const bool codePageSet = (Ansi::setCodePage(QStringLiteral("windows-1252")), true);
    (void)codePageSet;
    QStringList texts;
    try {
        texts = readLanguageTexts(fuzzBytes(data, size), QStringLiteral("English (United States)"));
    } catch (const VoltarisError&) {
        return 0;
    }
    QByteArray written;
    try {
        written = writeLanguageTexts(texts);
    } catch (const VoltarisError&) {
        // The writer may refuse a list only when it holds more than 255 texts; any other refusal
        // is a finding.
        fuzzCheck(texts.size() > 255, "every language file that was read can be written");
        return 0;
    }
    // Exceptions from this second read are not caught, so rejected written text stops the fuzzer.
    const QStringList again = readLanguageTexts(written, QStringLiteral("written"));
    fuzzCheck(again == texts, "language file reads back the same");
    return 0;
}

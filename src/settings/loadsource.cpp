/*
 * Chooses the user's language from the language list, loads that language's binary text file in
 * its ANSI code page, and reads and writes both file formats. The constructor calls
 * FindLanguageName, which sets Found and CodePage; LoadTexts must follow, and it falls back to
 * English when nothing usable was found. Keys missing from the file are filled from the built-in
 * English texts, and GetText then hands the texts out by key.
 */
#include "loadsource.h"

#include "textsources.h"

#include "platform/ansicodec.h"
#include "platform/atomicfile.h"
#include "platform/binaryio.h"
#include "platform/errors.h"
#include "platform/languageid.h"
#include "platform/programfolder.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <limits>

namespace {

// A file stores the text count plus one in a u16, so 65535 − 1 texts is the most it can hold.
constexpr int maxLanguageTexts = std::numeric_limits<quint16>::max() - 1;
// Length of a code such as "0x0409".
constexpr int languageCodeLength = 6;
const char* const languageListName = "CountryName.Txt";
const char* const builtInEnglishResource = ":/voltaris/lang/English (United States).txt";

} // namespace

TLoadSource::TLoadSource()
{
    const QString name = FindLanguageName();
    TextFileName = name;
    LanguageName = name;
}

QString TLoadSource::FindLanguageName()
{
    return FindLanguageName(systemLanguageId());
}

QString TLoadSource::FindLanguageName(quint16 languageId)
{
    // Reset first, so a failed search does not leave Found true from an earlier one.
    Found = false;
    const QString code = languageCodeText(languageId);
    QByteArray list;
    try {
        list = readWholeFile(shippedFile(QString::fromLatin1(languageListName)));
    } catch (const VoltarisError&) {
        // No list: English, as for a language the list does not hold.
        return QString();
    }
    for (const LanguageListLine& line : readLanguageList(list)) {
        LanguageCode = line.code;
        LanguageName = line.name;
        if (line.code != code)
            continue;
        // The name is a file of the program folder itself, never a path leading out of it.
        Found = !line.name.isEmpty() && !line.name.contains(u'/') && line.name != u".." &&
                QFileInfo(shippedFile(line.name)).isFile();
        // CodePage changes only for a usable language; otherwise it keeps its previous value,
        // which LoadTexts replaces with English's.
        if (Found)
            CodePage = languageCodePage(languageId);
        return line.name;
    }
    return QString();
}

void TLoadSource::LoadTexts()
{
    // An empty or unusable choice switches to the English text file, with the code page of
    // language 0x0409.
    if (!Found) {
        TextFileName = QString::fromLatin1(fallbackLanguage);
        LanguageName = TextFileName;
        CodePage = languageCodePage(0x0409);
    }
    const QString path = shippedFile(TextFileName);
    // readWholeFile or the binary reader throw here; Texts is assigned only at the end, so it is
    // then left unchanged.
    QStringList texts = readLanguageTexts(readWholeFile(path), path, CodePage);

    TLoadSource english;
    english.LoadBuiltInEnglish();
    // Example: a file with 120 texts and 150 built-in English texts gets keys 120 to 149 in
    // English; a file with more texts than English keeps them all.
    for (qsizetype key = texts.size(); key < english.Texts.size(); ++key)
        texts.append(english.Texts.at(key));
    Texts = texts;
}

void TLoadSource::LoadBuiltInEnglish()
{
    const QString name = QString::fromLatin1(builtInEnglishResource);
    // The ":/" path names a Qt resource built into the program.
    Texts = parseLanguageSource(readWholeFile(name), name);
}

QString TLoadSource::GetText(int key) const
{
    if (key < 0 || key >= Texts.size())
        throw VoltarisError(QStringLiteral("List index out of bounds (%1)").arg(key));
    return Texts.at(key);
}

QList<LanguageListLine> readLanguageList(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    // The whole list is decoded as Latin-1 if any of it is invalid UTF-8; a leading byte-order
    // mark is dropped either way.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<LanguageListLine> lines;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Example: "0x0804 Chinese (Simplified)" gives code "0x0804" and name "Chinese
        // (Simplified)"; the seventh character is skipped whatever it is, and a line of up to
        // seven characters gets an empty name.
        lines.append({line.left(languageCodeLength).toString(),
                      line.mid(languageCodeLength + 1).toString()});
    }
    return lines;
}

QByteArray writeLanguageList(const QList<LanguageListLine>& lines)
{
    QString text;
    for (const LanguageListLine& line : lines) {
        // A leading byte-order mark would be taken for the file's own and dropped on reading.
        if (line.code.size() != languageCodeLength || line.code.contains(u'\n') ||
            line.code.startsWith(QChar(0xFEFF)))
            throw VoltarisError(QStringLiteral("The language code \"%1\" is not 6 characters "
                                               "long like 0x0409")
                                    .arg(line.code));
        // A name ending in CR would lose it on reading, since readLanguageList chops one trailing
        // CR from each line.
        if (line.name.contains(u'\n') || line.name.endsWith(u'\r'))
            throw VoltarisError(
                QStringLiteral("The language name \"%1\" has a line break").arg(line.name));
        text += line.code + u' ' + line.name + u'\n';
    }
    // Written as UTF-8 without a byte-order mark.
    return text.toUtf8();
}

QStringList readLanguageTexts(const QByteArray& bytes, const QString& fileName,
                              const QString& codePage)
{
    const QString chosenCodePage = codePage.isEmpty() ? Ansi::codePageName() : codePage;
    BinaryReader reader(bytes, fileName);
    // Example: a count of 3 is followed by two entries; a count of 0 is refused because it would
    // mean −1 entries.
    const quint16 count = reader.readU16();
    if (count == 0)
        throw VoltarisError(
            QStringLiteral("The language file \"%1\" has an entry count of 0").arg(fileName));
    const int entries = count - 1;

    QStringList texts;
    texts.reserve(entries);
    for (int i = 0; i < entries; ++i) {
        const quint16 length = reader.readU16();
        // Each entry is a u16 byte length followed by that many bytes, decoded in the chosen code
        // page.
        texts.append(Ansi::decode(reader.readBytes(length), chosenCodePage));
    }
    return texts;
}

QByteArray writeLanguageTexts(const QStringList& texts, const QString& codePage)
{
    const QString chosenCodePage = codePage.isEmpty() ? Ansi::codePageName() : codePage;
    if (texts.size() > maxLanguageTexts)
        throw VoltarisError(QStringLiteral("%1 texts cannot be stored in a language file; at most "
                                           "%2 can")
                                .arg(texts.size())
                                .arg(maxLanguageTexts));
    BinaryWriter writer;
    // The count written is one more than the number of texts, matching readLanguageTexts.
    writer.writeU16(quint16(texts.size() + 1));
    for (const QString& text : texts) {
        const QByteArray encoded = Ansi::encode(text, chosenCodePage);
        // Checked after encoding, since the limit is on bytes in the code page, not on characters.
        if (encoded.size() > std::numeric_limits<quint16>::max())
            throw VoltarisError(QStringLiteral("The text \"%1...\" is too long for a language "
                                               "file (%2 bytes, at most 65535)")
                                    .arg(text.left(20))
                                    .arg(encoded.size()));
        writer.writeU16(quint16(encoded.size()));
        writer.writeBytes(encoded);
    }
    return writer.bytes();
}

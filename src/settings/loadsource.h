#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The store of the localized texts, addressed by text key. One instance lives for the whole
// program; every window takes its captions from it when it is created.
class TLoadSource
{
public:
    static constexpr const char* fallbackLanguage = "English (United States)";

    // Chooses the language (FindLanguageName) and keeps its name as text file name and
    // LanguageName.
    TLoadSource();

    // The language of the system (systemLanguageId) as listed in the program folder's language
    // list CountryName.Txt: the name of the first line whose code equals the system's code.
    // Empty when no line does or the list cannot be read. Found is true only when a line was
    // found and its text file exists; CodePage follows the language found.
    QString FindLanguageName();
    QString FindLanguageName(quint16 languageId);

    // Reads the text file of the chosen language from the program folder, or of English when
    // none was found. Keys the file lacks take the built-in English text, which is the wording of
    // the window designs, so every control still gets its caption. Throws VoltarisError naming
    // the file when it cannot be opened or ends early; Texts is then left as it was.
    void LoadTexts();
    // The English texts built into the program, for when the text file cannot be read.
    // LanguageName and TextFileName are left as they are.
    void LoadBuiltInEnglish();

    // Throws VoltarisError "List index out of bounds (N)" for a key without a text.
    QString GetText(int key) const;

    QStringList Texts;
    QString LanguageCode;
    QString LanguageName;
    QString TextFileName;
    // The ANSI code page of the chosen text file, e.g. "GBK" for Chinese (Simplified).
    QString CodePage = QStringLiteral("windows-1252");
    bool Found = false;
};

// One line of the language list CountryName.Txt: characters 1 to 6 are the code ("0x0804"),
// character 7 a separator of any kind, the rest of the line, however long, the name.
struct LanguageListLine
{
    QString code;
    QString name;
    bool operator==(const LanguageListLine&) const = default;
};

// Lines end with LF or CR LF; empty lines are skipped. The text is UTF-8, or Latin-1 when it is
// not valid UTF-8.
QList<LanguageListLine> readLanguageList(const QByteArray& bytes);
// Code, one blank, name, LF per line. Throws VoltarisError for a code that is not 6 characters
// long or starts with a byte-order mark, or a name with a line break: they could not be read back
// as they stand.
QByteArray writeLanguageList(const QList<LanguageListLine>& lines);

// The language text file: u16 count C, then C − 1 entries of u16 length and that many bytes in the
// language's ANSI code page (no trailing byte). C runs up to 65535, so a file may hold more than
// the 255 entries an 8-bit count allows; for C up to 256 that reads the same entries. Throws
// VoltarisError naming the file when C is 0 or the file ends early. Without a code page the
// system's ANSI code page is used.
QStringList readLanguageTexts(const QByteArray& bytes, const QString& fileName,
                              const QString& codePage = QString());
// Throws VoltarisError for more than 65534 texts or a text longer than 65535 bytes.
QByteArray writeLanguageTexts(const QStringList& texts, const QString& codePage = QString());

/*
 * Maps locales to Windows language identifiers, and identifiers to the ANSI code-page names of
 * their text files, through one constant table searched from the top. windowsLanguageId matches
 * language and territory in a single pass, so the table's order decides the fallbacks.
 * systemMessagesLocale reads the POSIX locale variables, which lets systemLanguageId follow the
 * user's message language rather than Qt's view alone. languageCodeText and languageCodePage go
 * the other way, from an identifier to its display text and to the converter name.
 */
#include "languageid.h"

#include <QByteArray>
#include <QRegularExpression>

#include <array>

namespace {

// One table row: the locale pair it is matched by, the identifier it gives, and the code-page name
// handed to Qt's text converters as a string literal.
struct LanguageEntry
{
    QLocale::Language language;
    QLocale::Territory territory;
    quint16 id;
    const char* codePage;
};

// The first entry of each language is the one a territory not listed falls back to.
constexpr std::array languageTable{
    LanguageEntry{QLocale::English, QLocale::UnitedStates, 0x0409, "windows-1252"},
    LanguageEntry{QLocale::English, QLocale::UnitedKingdom, 0x0809, "windows-1252"},
    LanguageEntry{QLocale::English, QLocale::Australia, 0x0C09, "windows-1252"},
    LanguageEntry{QLocale::English, QLocale::Canada, 0x1009, "windows-1252"},
    LanguageEntry{QLocale::English, QLocale::NewZealand, 0x1409, "windows-1252"},
    LanguageEntry{QLocale::English, QLocale::Ireland, 0x1809, "windows-1252"},
    LanguageEntry{QLocale::English, QLocale::India, 0x4009, "windows-1252"},
    LanguageEntry{QLocale::Chinese, QLocale::China, 0x0804, "GBK"},
    LanguageEntry{QLocale::Chinese, QLocale::Taiwan, 0x0404, "Big5"},
    LanguageEntry{QLocale::Chinese, QLocale::HongKong, 0x0C04, "Big5"},
    LanguageEntry{QLocale::Chinese, QLocale::Singapore, 0x1004, "GBK"},
    LanguageEntry{QLocale::Chinese, QLocale::Macao, 0x1404, "Big5"},
    LanguageEntry{QLocale::German, QLocale::Germany, 0x0407, "windows-1252"},
    LanguageEntry{QLocale::German, QLocale::Switzerland, 0x0807, "windows-1252"},
    LanguageEntry{QLocale::German, QLocale::Austria, 0x0C07, "windows-1252"},
    LanguageEntry{QLocale::German, QLocale::Luxembourg, 0x1007, "windows-1252"},
    LanguageEntry{QLocale::German, QLocale::Liechtenstein, 0x1407, "windows-1252"},
    LanguageEntry{QLocale::French, QLocale::France, 0x040C, "windows-1252"},
    LanguageEntry{QLocale::French, QLocale::Belgium, 0x080C, "windows-1252"},
    LanguageEntry{QLocale::French, QLocale::Canada, 0x0C0C, "windows-1252"},
    LanguageEntry{QLocale::French, QLocale::Switzerland, 0x100C, "windows-1252"},
    LanguageEntry{QLocale::Spanish, QLocale::Spain, 0x0C0A, "windows-1252"},
    LanguageEntry{QLocale::Spanish, QLocale::Mexico, 0x080A, "windows-1252"},
    LanguageEntry{QLocale::Italian, QLocale::Italy, 0x0410, "windows-1252"},
    LanguageEntry{QLocale::Dutch, QLocale::Netherlands, 0x0413, "windows-1252"},
    LanguageEntry{QLocale::Dutch, QLocale::Belgium, 0x0813, "windows-1252"},
    LanguageEntry{QLocale::Portuguese, QLocale::Brazil, 0x0416, "windows-1252"},
    LanguageEntry{QLocale::Portuguese, QLocale::Portugal, 0x0816, "windows-1252"},
    LanguageEntry{QLocale::Danish, QLocale::Denmark, 0x0406, "windows-1252"},
    LanguageEntry{QLocale::Swedish, QLocale::Sweden, 0x041D, "windows-1252"},
    LanguageEntry{QLocale::Finnish, QLocale::Finland, 0x040B, "windows-1252"},
    LanguageEntry{QLocale::NorwegianBokmal, QLocale::Norway, 0x0414, "windows-1252"},
    LanguageEntry{QLocale::Polish, QLocale::Poland, 0x0415, "windows-1250"},
    LanguageEntry{QLocale::Czech, QLocale::Czechia, 0x0405, "windows-1250"},
    LanguageEntry{QLocale::Slovak, QLocale::Slovakia, 0x041B, "windows-1250"},
    LanguageEntry{QLocale::Hungarian, QLocale::Hungary, 0x040E, "windows-1250"},
    LanguageEntry{QLocale::Romanian, QLocale::Romania, 0x0418, "windows-1250"},
    LanguageEntry{QLocale::Russian, QLocale::Russia, 0x0419, "windows-1251"},
    LanguageEntry{QLocale::Ukrainian, QLocale::Ukraine, 0x0422, "windows-1251"},
    LanguageEntry{QLocale::Bulgarian, QLocale::Bulgaria, 0x0402, "windows-1251"},
    LanguageEntry{QLocale::Greek, QLocale::Greece, 0x0408, "windows-1253"},
    LanguageEntry{QLocale::Turkish, QLocale::Turkey, 0x041F, "windows-1254"},
    LanguageEntry{QLocale::Hebrew, QLocale::Israel, 0x040D, "windows-1255"},
    LanguageEntry{QLocale::Arabic, QLocale::SaudiArabia, 0x0401, "windows-1256"},
    LanguageEntry{QLocale::Estonian, QLocale::Estonia, 0x0425, "windows-1257"},
    LanguageEntry{QLocale::Latvian, QLocale::Latvia, 0x0426, "windows-1257"},
    LanguageEntry{QLocale::Lithuanian, QLocale::Lithuania, 0x0427, "windows-1257"},
    LanguageEntry{QLocale::Vietnamese, QLocale::Vietnam, 0x042A, "windows-1258"},
    LanguageEntry{QLocale::Thai, QLocale::Thailand, 0x041E, "windows-874"},
    LanguageEntry{QLocale::Japanese, QLocale::Japan, 0x0411, "Shift_JIS"},
    LanguageEntry{QLocale::Korean, QLocale::SouthKorea, 0x0412, "windows-949"},
};

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" -> "C".
QString posixLocaleName(const QByteArray& value)
{
    // fromLatin1 takes each byte as one character, so any byte sequence in the variable gives some
    // name and cannot fail to decode.
    QString name = QString::fromLatin1(value);
    // Cuts at whichever of '.' (encoding) or '@' (modifier) comes first: "zh_CN.GB18030@euro" and
    // "zh_CN@euro" both give "zh_CN"; a value with neither is kept whole.
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0)
        name.truncate(cut);
    // Both spellings of the default locale become "C", which windowsLanguageId answers as en_US.
    if (name == u"POSIX")
        return QStringLiteral("C");
    return name;
}

} // namespace

quint16 windowsLanguageId(const QLocale& locale)
{
    // The C locale has no row, so without this early answer the search below would end with no
    // match and give 0.
    if (locale.language() == QLocale::C)
        return 0x0409;
    const LanguageEntry* first = nullptr;
    // Looks for the exact pair and remembers the language's first row in the same pass; for German
    // in Belgium no row matches the pair, and Germany's row, listed first, gives 0x0407.
    for (const LanguageEntry& entry : languageTable) {
        if (entry.language != locale.language())
            continue;
        if (entry.territory == locale.territory())
            return entry.id;
        if (!first)
            first = &entry;
    }
    // Chinese written in traditional characters without a listed territory reads as Taiwan's.
    if (locale.language() == QLocale::Chinese &&
        locale.script() == QLocale::TraditionalChineseScript)
        return 0x0404;
    // The Taiwan check is reached only when no row matched the pair, so Hong Kong and Macao keep
    // their own rows; simplified Chinese in an unlisted territory gets the China row, 0x0804.
    return first ? first->id : 0;
}

QLocale systemMessagesLocale()
{
    // The variables are tried in POSIX precedence order; an empty value counts as unset, so LC_ALL
    // set to nothing falls through to LC_MESSAGES.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return QLocale(posixLocaleName(value));
    }
    // Only when none of the three is set does Qt's own system locale decide.
    return QLocale::system();
}

quint16 systemLanguageId()
{
    return windowsLanguageId(systemMessagesLocale());
}

QString languageCodeText(quint16 id)
{
    // arg pads to four hexadecimal digits with '0'; toUpper also turns the prefix into "0X", which
    // the replace puts back to "0x": 2052 gives "0x0804".
    return QStringLiteral("0x%1").arg(id, 4, 16, QChar(u'0')).toUpper().replace(u'X', u'x');
}

QString languageCodePage(quint16 id)
{
    // Each identifier appears in one row, so the first match is the only one.
    for (const LanguageEntry& entry : languageTable)
        if (entry.id == id)
            return QString::fromLatin1(entry.codePage);
    // Identifiers without a row, 0 among them, fall back to windows-1252.
    return QStringLiteral("windows-1252");
}

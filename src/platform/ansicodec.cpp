/*
 * Converts between QString and the bytes of an 8-bit code page. The code page in use lives in one
 * function-local optional. It is filled on first use from the system locale through
 * codePageForLocale, with windows-1252 and then ISO-8859-1 tried when Qt cannot convert the
 * locale's page. After that it changes only through setCodePage. The public Ansi functions pass to
 * encodeWith and decodeWith. The variants given an explicit code page check it first and throw
 * VoltarisError. Encoding falls back to one code point at a time so that each unmappable character
 * becomes '?'.
 */
#include "ansicodec.h"

#include "errors.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace {

// Empty until the first conversion, name query or setCodePage.
std::optional<QString>& chosenCodePage()
{
    static std::optional<QString> name;
    return name;
}

// A name counts only if Qt offers both an encoder and a decoder for it.
bool isConvertible(const QString& name)
{
    const QByteArray latin = name.toLatin1();
    return QStringEncoder(latin.constData()).isValid() &&
           QStringDecoder(latin.constData()).isValid();
}

// The choice is made once and cached. Later changes to the system locale do not affect it.
// Example: a Japanese locale gives Shift_JIS; if Qt cannot convert that, windows-1252 is tried.
const QString& currentCodePage()
{
    std::optional<QString>& chosen = chosenCodePage();
    if (!chosen) {
        QString name = Ansi::codePageForLocale(QLocale::system());
        if (!isConvertible(name))
            name = QStringLiteral("windows-1252");
        // The name is stored after this step whether or not this last check passes.
        if (!isConvertible(name))
            name = QStringLiteral("ISO-8859-1");
        chosen = name;
    }
    return *chosen;
}

void requireConvertible(const QString& codePage)
{
    if (!isConvertible(codePage))
        throw VoltarisError(
            QStringLiteral("The code page \"%1\" is not available on this system").arg(codePage));
}

QByteArray encodeWith(const QString& text, const QString& codePage)
{
    const QByteArray name = codePage.toLatin1();
    // Stateless, so no partial character carries over between calls.
    QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;

    // The converter marks unmappable characters with a control byte; redo the text one code
    // point at a time so that each of them becomes the '?' that Windows writes.
    bytes.clear();
    // A valid surrogate pair is taken as one code point. A character outside the BMP then becomes
    // a single '?', not two.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ? 2
                : 1;
        // A fresh encoder per piece means hasError reflects only that piece.
        QStringEncoder single(name.constData(), QStringConverter::Flag::Stateless);
        const QByteArray piece = single.encode(QStringView(text).mid(i, length));
        bytes += single.hasError() ? QByteArray("?") : piece;
        i += length;
    }
    return bytes;
}

QString decodeWith(const QByteArray& bytes, const QString& codePage)
{
    const QByteArray name = codePage.toLatin1();
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

namespace Ansi {

QByteArray encode(const QString& text)
{
    return encodeWith(text, currentCodePage());
}

QString decode(const QByteArray& bytes)
{
    return decodeWith(bytes, currentCodePage());
}

QByteArray encode(const QString& text, const QString& codePage)
{
    // The caller's name is checked on every call, before any conversion.
    requireConvertible(codePage);
    return encodeWith(text, codePage);
}

QString decode(const QByteArray& bytes, const QString& codePage)
{
    requireConvertible(codePage);
    return decodeWith(bytes, codePage);
}

QString codePageName()
{
    return currentCodePage();
}

void setCodePage(const QString& name)
{
    // The new name is stored only after the check passes, so a throw leaves the current code page
    // unchanged.
    if (name.isEmpty() || !isConvertible(name))
        throw VoltarisError(
            QStringLiteral("The code page \"%1\" is not available on this system").arg(name));
    chosenCodePage() = name;
}

QString codePageForLocale(const QLocale& locale)
{
    // Chinese is split by script. When no script is given, the territory decides: zh_TW maps to
    // Big5 and zh_CN to GBK.
    switch (locale.language()) {
    case QLocale::Chinese:
        if (locale.script() == QLocale::TraditionalChineseScript ||
            (locale.script() == QLocale::AnyScript &&
             (locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong ||
              locale.territory() == QLocale::Macao)))
            return QStringLiteral("Big5");
        return QStringLiteral("GBK");
    case QLocale::Japanese:
        return QStringLiteral("Shift_JIS");
    case QLocale::Korean:
        return QStringLiteral("windows-949");
    case QLocale::Thai:
        return QStringLiteral("windows-874");
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Bulgarian:
    case QLocale::Belarusian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Bashkir:
    case QLocale::Mongolian:
        return QStringLiteral("windows-1251");
    case QLocale::Serbian:
        // Serbian in Latin script uses windows-1250. Cyrillic or an unspecified script uses
        // windows-1251.
        return locale.script() == QLocale::LatinScript ? QStringLiteral("windows-1250")
                                                       : QStringLiteral("windows-1251");
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
    case QLocale::Romanian:
    case QLocale::Albanian:
        return QStringLiteral("windows-1250");
    case QLocale::Greek:
        return QStringLiteral("windows-1253");
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
        return QStringLiteral("windows-1254");
    case QLocale::Hebrew:
        return QStringLiteral("windows-1255");
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return QStringLiteral("windows-1256");
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return QStringLiteral("windows-1257");
    case QLocale::Vietnamese:
        return QStringLiteral("windows-1258");
    // Any language not listed, English among them, gets windows-1252.
    default:
        return QStringLiteral("windows-1252");
    }
}

} // namespace Ansi

#pragma once

#include <QLocale>
#include <QString>

// The Windows language identifiers by which the language list names its languages, and the ANSI
// code page in which each language's text file is written.

// The identifier of a locale's language and territory, e.g. zh_CN 0x0804, de_DE 0x0407, en_US
// 0x0409. A territory the table does not hold takes its language's first entry; a language it
// does not hold gives 0 (neutral), which no list line names. The C locale counts as en_US.
quint16 windowsLanguageId(const QLocale& locale);

// The locale of the user's messages: the first of LC_ALL, LC_MESSAGES and LANG that is set, as
// in "de_DE.UTF-8" or "zh_CN.GB18030@euro", else Qt's system locale.
QLocale systemMessagesLocale();

// windowsLanguageId(systemMessagesLocale()): what GetSystemDefaultLangID gives on Windows.
quint16 systemLanguageId();

// "0x" and four upper-case hexadecimal digits, e.g. "0x0804".
QString languageCodeText(quint16 id);

// The ANSI code page of a language's texts, as a name Qt's converters know, e.g. "GBK" for
// 0x0804 (code page 936); "windows-1252" for identifiers the table does not hold.
QString languageCodePage(quint16 id);

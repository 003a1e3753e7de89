#pragma once

#include <QString>

// Blanks and control characters: every character up to and including U+0020, the set that the
// program's text readers (typed numbers, reply records, file captions, run names) cut off.
inline bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

// The text without leading and trailing blanks and control characters.
QString trimBlanksAndControls(const QString& text);

// The text without trailing blanks and control characters only.
QString trimTrailingBlanksAndControls(const QString& text);

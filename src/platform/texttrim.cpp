/*
 * Cuts blanks and control characters by moving the index bounds inward, then copies only the span
 * between them; empty or all-blank text gives an empty string.
 */
#include "texttrim.h"

QString trimBlanksAndControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlankOrControl(text.at(first)))
        ++first;
    while (last > first && isBlankOrControl(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QString trimTrailingBlanksAndControls(const QString& text)
{
    qsizetype last = text.size();
    while (last > 0 && isBlankOrControl(text.at(last - 1)))
        --last;
    return text.left(last);
}

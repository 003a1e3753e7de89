#pragma once

#include <QString>

// The lenient decimal reader of limits and typed-in numbers, independent of the locale's decimal
// separator: the digits before the first non-digit are the integer part, every later digit is a
// fraction digit (at most six are kept), anything else is skipped. There is no sign, so "-1.5"
// reads as 0.15. Throws VoltarisError quoting the text when it has no digit at all or when the
// integer part does not fit a signed 32-bit integer.
double ParseDecimal(const QString& text);

// The strict text-to-integer conversion: optional blanks around an optional sign and decimal
// digits, within the signed 32-bit range. Anything else throws VoltarisError quoting the text
// ("'12a' is not a valid integer value").
int parseInteger(const QString& text);

// The general text form of a number that the program shows, stores or sends: at most 15
// significant digits, no trailing zeros, "." as decimal point. Exponent form ("1E-5", "1.5E20")
// for magnitudes below 1E-4 and from 1E15 on.
QString formatNumber(double value);

// The text of a number in a cell or entry that the operator edits and that is read back with
// ParseDecimal: fixed notation, at most the six fraction digits ParseDecimal keeps (rounded), no
// trailing zeros, "." as decimal point ("0.00005", "1000000", "0.1"). Never exponent form, which
// ParseDecimal would misread ("5E-5" as 5.5). Values below 0.0000005 show as "0". Not a number
// and infinities give the texts of formatNumber.
QString formatEditNumber(double value);

// A delay in seconds as a timer interval in milliseconds: seconds × 1000 rounded to the nearest
// integer, ties to even (0.0025 s gives 2 ms). Throws VoltarisError when the result is not a
// number or does not fit an int.
int delayToIntervalMs(double seconds);

// Whether a timer can hold the delay: it is a number whose interval (as delayToIntervalMs rounds
// it) is at least 1 ms and fits an int. A 0 ms interval would fire without pause.
bool isTimerDelay(double seconds);

// The delays isTimerDelay accepts, as text for messages: "0.001 s to 2147483.647 s".
QString timerDelayRangeText();

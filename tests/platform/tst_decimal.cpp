/*
 * Table-driven checks of the number helpers. ParseDecimal reads loosely written text into a
 * double, and parseInteger reads whole numbers strictly. formatNumber and formatEditNumber format
 * numbers for display and editing, and a pair of functions turns a delay in seconds into a timer
 * interval in milliseconds. Each _data slot lists named rows that its matching slot fetches and
 * compares. Rejected input must throw VoltarisError, and a round-trip test ties formatEditNumber
 * back to ParseDecimal.
 */
#include "platform/decimal.h"
#include "platform/errors.h"

#include <QTest>

#include <cmath>

class TestDecimal : public QObject
{
    Q_OBJECT
private slots:
    void parseDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << "30" << 30.0;
        QTest::newRow("point") << "12.5" << 12.5;
        QTest::newRow("comma") << "12,5" << 12.5;
        QTest::newRow("blank as separator") << "12 5" << 12.5;
        // The first non-digit ends the integer part and later non-digits are skipped. In "-1.5"
        // the integer part is therefore empty, and the digits 1 and 5 both become fraction digits:
        // 0.15.
        QTest::newRow("sign is a separator") << "-1.5" << 0.15;
        QTest::newRow("minus before integer") << "-5" << 0.5;
        QTest::newRow("further separators skipped") << "1.2.3" << 1.23;
        // Only six fraction digits are read and the seventh is dropped, not rounded: 0.1234567
        // gives 0.123456, not 0.123457.
        QTest::newRow("seven fraction digits keep six") << "0.1234567" << 0.123456;
        QTest::newRow("only fraction") << ".25" << 0.25;
        QTest::newRow("trailing separator") << "7." << 7.0;
        QTest::newRow("surrounding blanks and controls") << " \t3.1\r\n" << 3.1;
        QTest::newRow("unit letters are separators") << "3V5" << 3.5;
        // The integer part must fit an int32: 2147483647 is the largest accepted, while the reject
        // table shows 2147483648.5 failing.
        QTest::newRow("largest integer part") << "2147483647" << 2147483647.0;
        // Leading zeros do not count toward the int32 limit.
        QTest::newRow("leading zeros") << "000000000000012.5" << 12.5;
    }

    void parseDecimal()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(ParseDecimal(text), expected);
    }

    void parseDecimalRejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("integer part beyond int32") << "2147483648.5";
        QTest::newRow("huge integer part") << "99999999999999999999";
        QTest::newRow("no digit") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("only blanks") << "  ";
    }

    void parseDecimalRejects()
    {
        QFETCH(QString, text);
        try {
            ParseDecimal(text);
            QFAIL("no error");
        } catch (const VoltarisError& error) {
            // The message must hold the offending text in single quotes, for the empty and blank
            // rows as well.
            QVERIFY2(error.message().contains(u'\'' + text + u'\''), qPrintable(error.message()));
        }
    }

    void parseInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << "57600" << true << 57600;
        QTest::newRow("blanks around") << "  9600 " << true << 9600;
        QTest::newRow("plus") << "+3" << true << 3;
        QTest::newRow("minus") << "-1" << true << -1;
        // The minimum comes from a long long literal narrowed to int, because the literal
        // 2147483648 has no int type.
        QTest::newRow("int32 min") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("int32 max") << "2147483647" << true << 2147483647;
        QTest::newRow("beyond int32") << "2147483648" << false << 0;
        QTest::newRow("decimal") << "12.5" << false << 0;
        QTest::newRow("letters") << "12a" << false << 0;
        QTest::newRow("blank inside") << "1 2" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }

    void parseInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, expected);
        if (valid) {
            // The global-scope prefix selects the free function, since this slot has the same
            // name.
            QCOMPARE(::parseInteger(text), expected);
            return;
        }
        try {
            ::parseInteger(text);
            QFAIL("no error");
        } catch (const VoltarisError& error) {
            // Every invalid row must give exactly this message with the text quoted, whatever made
            // it invalid.
            QCOMPARE(error.message(),
                     QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }

    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("integer") << 3.0 << "3";
        QTest::newRow("decimal") << 12.5 << "12.5";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // The binary sum of 0.1 and 0.2 lies just above 0.3; printed with 15 significant digits it
        // reads 0.3.
        QTest::newRow("sum rounds at 15 digits") << 0.1 + 0.2 << "0.3";
        QTest::newRow("negative") << -2.75 << "-2.75";
        QTest::newRow("large integer") << 30000.0 << "30000";
        QTest::newRow("15 digits stay fixed") << 123456789012345.0 << "123456789012345";
        // From 1E15 upward the exponent form is used, with a capital E and no plus sign or leading
        // exponent zeros.
        QTest::newRow("1E15 and above in exponent form") << 1e15 << "1E15";
        QTest::newRow("exponent with fraction") << 1.5e20 << "1.5E20";
        QTest::newRow("1E-4 stays fixed") << 0.0001 << "0.0001";
        QTest::newRow("fixed with leading zeros") << 0.00012 << "0.00012";
        // Fixed form reaches down to 1E-4; 0.00001 is below that and switches to exponent form.
        QTest::newRow("below 1E-4 in exponent form") << 0.00001 << "1E-5";
        QTest::newRow("tiny with fraction") << 1.25e-7 << "1.25E-7";
        // 2/3 has more significant digits than 15, so it is rounded at the fifteenth: the last
        // digit shown is 7.
        QTest::newRow("16 digits rounded") << 2.0 / 3.0 << "0.666666666666667";
    }

    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(::formatNumber(value), expected);
    }

    void formatEditNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1e-6") << 0.000001 << "0.000001";
        QTest::newRow("50 uA") << 0.00005 << "0.00005";
        QTest::newRow("1e-4") << 0.0001 << "0.0001";
        // Edit text is fixed form with at most six fraction digits, rounded, with trailing zeros
        // dropped: 1.2345678 gives 1.234568.
        QTest::newRow("fraction digits beyond six rounded") << 1.2345678 << "1.234568";
        // 0.0000004 rounds to zero at six fraction digits.
        QTest::newRow("below half a millionth") << 0.0000004 << "0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3";
        QTest::newRow("integer") << 32.0 << "32";
        QTest::newRow("1e6") << 1000000.0 << "1000000";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero must not show a minus sign.
        QTest::newRow("negative zero") << -0.0 << "0";
    }

    void formatEditNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(::formatEditNumber(value), expected);
    }

    // What a cell or entry shows reads back as the same value, over the whole range of use.
    void formatEditNumberReadsBack()
    {
        // Values from 1e-6 up to 9990000 are first snapped to six fraction digits, as the editor
        // would show them, and must then parse back exactly. For example, 1.5 at exponent -6
        // becomes 0.000002 before it is formatted.
        for (int exponent = -6; exponent <= 6; ++exponent) {
            for (const double mantissa : {1.0, 1.5, 2.5, 5.0, 9.99}) {
                const double value =
                    std::round(mantissa * std::pow(10.0, exponent) * 1e6) / 1e6;
                const QString text = ::formatEditNumber(value);
                // Plain == demands exact equality, where QCOMPARE on doubles would allow a fuzzy
                // match; on failure all three values print with 17 significant digits.
                QVERIFY2(ParseDecimal(text) == value,
                         qPrintable(QStringLiteral("%1 -> %2 -> %3")
                                        .arg(value, 0, 'g', 17)
                                        .arg(text)
                                        .arg(ParseDecimal(text), 0, 'g', 17)));
            }
        }
    }

    void isTimerDelay_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("usable");
        QTest::newRow("1 s") << 1.0 << true;
        // Seconds are rounded to whole milliseconds with ties to even. A delay is usable only if
        // the result is at least 1 and fits an int: 0.0006 s gives 1 ms, while 0.0005 s gives 0 ms
        // and is refused.
        QTest::newRow("rounds to 1 ms") << 0.0006 << true;
        QTest::newRow("0.5 ms ties to 0") << 0.0005 << false;
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("negative") << -1.0 << false;
        // 2147483.647 s is 2147483647 ms, the int maximum, so it is still usable.
        QTest::newRow("largest") << 2147483.647 << true;
        QTest::newRow("beyond an int") << 3000000.0 << false;
        QTest::newRow("not a number") << qQNaN() << false;
        QTest::newRow("infinite") << qInf() << false;
    }

    void isTimerDelay()
    {
        QFETCH(double, seconds);
        QFETCH(bool, usable);
        QCOMPARE(::isTimerDelay(seconds), usable);
    }

    void delayToIntervalMs_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("expected");
        QTest::newRow("whole") << 1.0 << 1000;
        // Ties go to the even neighbour: 2.5 ms gives 2, 3.5 ms gives 4, 1.5 ms gives 2 and 0.5 ms
        // gives 0.
        QTest::newRow("2.5 ms to even below") << 0.0025 << 2;
        QTest::newRow("3.5 ms to even above") << 0.0035 << 4;
        QTest::newRow("2500 ms exact") << 2.5 << 2500;
        QTest::newRow("0.5 ms to zero") << 0.0005 << 0;
        QTest::newRow("1.5 ms to two") << 0.0015 << 2;
        // 2.6 ms is no tie and rounds up to 3.
        QTest::newRow("not a tie") << 0.0026 << 3;
        QTest::newRow("zero") << 0.0 << 0;
    }

    void delayToIntervalMs()
    {
        QFETCH(double, seconds);
        QFETCH(int, expected);
        QCOMPARE(::delayToIntervalMs(seconds), expected);
    }

    void delayBeyondIntRangeThrows()
    {
        // isTimerDelay only answers false, but delayToIntervalMs throws for a result beyond int or
        // for NaN; zero gives 0 without error.
        QVERIFY_THROWS_EXCEPTION(VoltarisError, ::delayToIntervalMs(3e6));
        QVERIFY_THROWS_EXCEPTION(VoltarisError, ::delayToIntervalMs(qQNaN()));
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"

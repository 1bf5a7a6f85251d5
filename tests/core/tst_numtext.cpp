/*
 * Checks the conversions between numbers and text in both directions: what the parsers accept,
 * refuse and overflow on, and how amounts, plain numbers and dates are written. The 18-digit
 * decimal expansion is tested on its own, against the C library's printing, with chosen ties,
 * random values and the surroundings of round decimal fractions. A round trip then joins the
 * writer to the parser. Most tests take their rows from the _data slot of the same name. The
 * locale test changes state of the whole process and has to restore the "C" locale before it
 * compares anything.
 */
#include "core/numtext.h"

#include <QtTest>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

using namespace valtrin;

namespace {

// The decimal separator comes first, then the thousands separator.
const Separators kGerman{",", "."};
const Separators kEnglish{".", ","};

std::string Std(const QString& s) {
    return s.toStdString();
}

// The kind and message of the error a call throws, or "none".
template <class F> QByteArray Outcome(F&& call) {
    // The prefix keeps the two exception types apart, so a refused text cannot pass for an
    // overflow. An exception of another type is not caught here and fails the test.
    try {
        call();
    } catch (const ConversionError& e) {
        return QByteArray("conversion: ") + e.what();
    } catch (const FloatError& e) {
        return QByteArray("float: ") + e.what();
    }
    return "none";
}

// The correctly rounded 18 digits as the C library prints them.
DecimalDigits ReferenceExpansion(long double v) {
    // "%.17Le" prints one digit, the decimal point, 17 digits, then "e" at index 19 and the signed
    // exponent from index 20. The result is meant as 0.digits times a power of ten, hence the + 1:
    // 1234.5 prints as 1.2345...e+03 and becomes the digits 123450000000000000 with exponent 4.
    // The sign is dropped first, because it would shift every index.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(v));
    // Index 1, the decimal point, is skipped whatever character it is. Eighteen decimal digits fit
    // into 64 bits.
    std::uint64_t digits = static_cast<std::uint64_t>(buf[0] - '0');
    for (int i = 2; i < 19; ++i)
        digits = digits * 10 + static_cast<std::uint64_t>(buf[i] - '0');
    return {digits, std::atoi(buf + 20) + 1};
}

// Turns digits and exponent into one text, so that a failed comparison shows both.
QString Show(DecimalDigits d) {
    return QStringLiteral("0.%1E%2").arg(d.digits).arg(d.exponent);
}

// The next long double towards zero, which for the positive values used here is the largest one
// below v.
long double Below(long double v) {
    return std::nextafter(v, 0.0L);
}

} // namespace

class TestNumText : public QObject {
    Q_OBJECT

private slots:
    void stripDots_data();
    void stripDots();
    void parseNumber_data();
    void parseNumber();
    void parseNumberRejects_data();
    void parseNumberRejects();
    void parseNumberOverflow_data();
    void parseNumberOverflow();
    void parseInteger_data();
    void parseInteger();
    void parseIntegerRejects_data();
    void parseIntegerRejects();
    void decimalExpansion_data();
    void decimalExpansion();
    void decimalExpansionMatchesLibrary();
    void decimalExpansionNearDecimalUnits();
    void formatAmount_data();
    void formatAmount();
    void formatAmountReadsBack_data();
    void formatAmountReadsBack();
    void numberText_data();
    void numberText();
    void integerAndDateTexts();
    void ignoresTheCLocale();
};

void TestNumText::stripDots_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped amount") << "1.234.567,89"
                                    << "1234567,89";
    QTest::newRow("no full stop") << "1234,5"
                                  << "1234,5";
    QTest::newRow("only full stops") << "..."
                                     << "";
    // Full stops go wherever they stand; whether they group digits properly is not looked at.
    QTest::newRow("dots around other text") << ".a.b."
                                            << "ab";
}

void TestNumText::stripDots() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(StripDots(Std(text))), expected);
}

void TestNumText::parseNumber_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("sep");
    QTest::addColumn<double>("expected");
    // Texts and separators are byte arrays, so the parser gets exactly these bytes, including
    // those of multi-byte characters.
    auto row = [](const char* name, const QByteArray& text, const QByteArray& sep, double expected) {
        QTest::newRow(name) << text << sep << expected;
    };

    row("integer", "1000", ",", 1000);
    row("with decimals", "1000,5", ",", 1000.5);
    row("no integer digits", ",5", ",", 0.5);
    row("no decimal digits", "5,", ",", 5);
    // A separator without digits counts as zero, and so does one followed by an empty exponent. A
    // sign or an exponent without digits or separator is refused, as the rejected rows show.
    row("separator alone", ",", ",", 0);
    row("separator and empty exponent", ",e", ",", 0);
    row("spaces around", "   12  ", ",", 12);
    row("plus sign", "+3", ",", 3);
    row("minus sign", "-3", ",", -3);
    row("spaces then sign", "  -3,25 ", ",", -3.25);
    row("exponent", "1,5e3", ",", 1500);
    row("exponent with plus", "1,5E+3", ",", 1500);
    row("negative exponent", "25E-2", ",", 0.25);
    row("empty exponent", "1e", ",", 1);
    row("empty signed exponent", "1E-", ",", 1);
    // The exponent is limited by its value, not by its length, so leading zeros do no harm.
    row("exponent leading zeros", "1E0000000002", ",", 100);
    row("nearest double", "0,1", ",", 0.1);
    row("point locale", "1234.56", ".", 1234.56);
    // U+066B takes two bytes in UTF-8, so the separator has to be matched as a string and not as
    // one character.
    row("multi-byte separator", "1\u066B5", "\u066B", 1.5);

    // The exponent is read while below 500: these are numbers, "0E5000" is not.
    row("zero with exponent 499", "0E499", ",", 0);
    // Digits are taken as long as the exponent so far is below 500: 4, 49, 499 and then 4999. For
    // 5000 the reading stops at 500, and the last 0 is left over as an invalid character.
    row("zero with exponent 4999", "0E4999", ",", 0);
    row("exponent -500 underflows", "1E-500", ",", 0);
    // The comparison uses ==, for which 0 and -0 are equal, so this row does not settle the sign
    // of the result.
    row("exponent -4999 underflows", "-1E-4999", ",", 0);
    // Half the least subnormal is about 2.47E-324; 2E-324 lies below that and goes to zero.
    row("below half the least subnormal", "2E-324", ",", 0);
    row("least subnormal", "4,9E-324", ",", std::numeric_limits<double>::denorm_min());
    row("subnormal", "1E-320", ",", 1e-320);
    row("largest double", "1,7976931348623157E308", ",", DBL_MAX);
    // The largest double is about 1.79769313486231571E308, and the point halfway to the next step
    // lies near 1.79769313486231581E308. A last digit of 8 still rounds down, while the 9 in the
    // overflow table rounds past the end.
    row("rounds down to largest double", "1,7976931348623158E308", ",", DBL_MAX);

    // Long digit runs: every digit counts for the rounding.
    const QByteArray zeros600(600, '0');
    // The digits alone stand for 1E600, beyond any double, though the value is a modest 1E100.
    // Digits and exponent have to be combined before the range is judged.
    row("600 digits scaled down", "1" + zeros600 + "E-500", ",", 1e100);
    row("600 leading decimal zeros", "," + zeros600 + "1E610", ",", 1e9);
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one, ...992.
    // In the next row a single 1 in the 601st decimal place lifts the value above the half, so the
    // result must be ...994.
    row("exact tie rounds to even", "9007199254740993" + zeros600 + "E-600", ",", 9007199254740992.0);
    row("far digit breaks the tie", "9007199254740993," + zeros600 + "1", ",", 9007199254740994.0);
}

void TestNumText::parseNumber() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, sep);
    QFETCH(double, expected);
    const double got = ParseNumber(text.toStdString(), sep.toStdString());
    // Compared with == because QCOMPARE allows doubles a small tolerance, which would hide an
    // error in the last bit.
    QVERIFY2(
        got == expected,
        qPrintable(QStringLiteral("got %1, expected %2").arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestNumText::parseNumberRejects_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("sep");
    auto row = [](const char* name, const QByteArray& text, const QByteArray& sep) {
        QTest::newRow(name) << text << sep;
    };
    row("empty", "", ",");
    row("single space", " ", ",");
    row("sign alone", "-", ",");
    row("sign and exponent only", "+e5", ",");
    row("exponent alone", "e5", ",");
    // The parser does not skip thousands separators, so grouped German amounts must pass through
    // StripDots first.
    row("full stop on a comma locale", "12.5", ",");
    row("comma on a point locale", "12,5", ".");
    row("letter", "12a", ",");
    row("inner space", "1 000", ",");
    row("percent", "5%", ",");
    row("currency sign", "5\u20AC", ",");
    // Spaces around a number are accepted, tabs are not.
    row("trailing tab", "12\t", ",");
    row("leading tab", "\t12", ",");
    row("two separators", "1,5,", ",");
    row("two signs", "--1", ",");
    row("space after sign", "- 1", ",");
    row("two exponent signs", "1e+-1", ",");
    row("space inside exponent", "1E 5", ",");
    row("decimals in exponent", "1E2,5", ",");
    row("exponent 5000", "1E5000", ",");
    row("zero with exponent 5000", "0E5000", ",");
    row("exponent -5000", "1E-5000", ",");
    // The first byte of the separator alone must not count as the separator. The literal is split
    // because the hex escape would otherwise take in the 5 as a further digit.
    row("first byte of a multi-byte separator",
        "1\xD9"
        "5",
        "\u066B");
}

void TestNumText::parseNumberRejects() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, sep);
    // The message quotes the text as it was given, with its spaces and tabs.
    QCOMPARE(Outcome([&] { ParseNumber(text.toStdString(), sep.toStdString()); }),
             "conversion: '" + text + "' is not a valid floating point value");
}

// These texts are well formed but too large for a double, so they must raise the overflow error
// and not the one for invalid texts.
void TestNumText::parseNumberOverflow_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("1E400") << QByteArray("1E400");
    QTest::newRow("negative") << QByteArray("-1E400");
    QTest::newRow("exponent 499") << QByteArray("1E499");
    QTest::newRow("exponent 500") << QByteArray("1E500");
    QTest::newRow("exponent 4999") << QByteArray("1E4999");
    QTest::newRow("rounds up past the largest double") << QByteArray("1,7976931348623159E308");
    // 600 nines are almost 1E600; with E-290 the value is almost 1E310, above the largest double.
    QTest::newRow("600 nines") << QByteArray(600, '9') + "E-290";
}

void TestNumText::parseNumberOverflow() {
    QFETCH(QByteArray, text);
    QCOMPARE(Outcome([&] { ParseNumber(text.toStdString(), ","); }),
             QByteArray("float: Floating point overflow"));
}

void TestNumText::parseInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "7" << 7;
    QTest::newRow("leading spaces") << "   7" << 7;
    QTest::newRow("leading zero") << "07" << 7;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("minus") << "-12" << -12;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // Written as an expression because 2147483648 does not fit an int, so a minus sign in front of
    // it would not give an int constant.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
    // Hexadecimal numbers may start with $, x, X, 0x or 0X: $7D0 is 7 * 256 + 13 * 16 = 2000.
    QTest::newRow("dollar hex") << "$7D0" << 2000;
    QTest::newRow("x hex lower digits") << "x1f" << 31;
    QTest::newRow("X hex") << "X1F" << 31;
    QTest::newRow("0x hex") << "0x10" << 16;
    QTest::newRow("0X hex") << "0X10" << 16;
    // Hex digits give the 32-bit pattern, so values from $80000000 up come out negative, while the
    // same size in decimal is refused.
    QTest::newRow("hex all ones") << "$FFFFFFFF" << -1;
    QTest::newRow("hex sign bit") << "$80000000" << int(-2147483647 - 1);
    // What counts is that the value fits 32 bits, not how many digits are written.
    QTest::newRow("hex with many leading zeros") << "$0000000000001" << 1;
}

void TestNumText::parseInteger() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(ParseInteger(Std(text)), expected);
}

void TestNumText::parseIntegerRejects_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces only") << "   ";
    // Spaces are accepted in front but not behind, unlike in ParseNumber.
    QTest::newRow("trailing space") << "7 ";
    QTest::newRow("leading tab") << "\t7";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("space after sign") << "- 7";
    // A sign and a hex prefix exclude each other.
    QTest::newRow("hex after minus") << "-0x10";
    QTest::newRow("hex after plus") << "+$10";
    QTest::newRow("prefix without digits") << "$";
    QTest::newRow("0x without digits") << "0x";
    QTest::newRow("bad hex digit") << "$1G";
    QTest::newRow("hex past 32 bits") << "$100000000";
    QTest::newRow("one past the largest") << "2147483648";
    QTest::newRow("one below the smallest") << "-2147483649";
    // This is 2^64 + 1, which would come out as 1 if the range were checked only after a 64-bit
    // overflow.
    QTest::newRow("digits that wrap 64 bits") << "18446744073709551617";
    QTest::newRow("decimal point") << "1.0";
    QTest::newRow("exponent") << "1e3";
    QTest::newRow("zero then x inside") << "00x1";
}

void TestNumText::parseIntegerRejects() {
    QFETCH(QString, text);
    // The message quotes the whole text, even where a single character is at fault.
    QCOMPARE(Outcome([&] { ParseInteger(Std(text)); }),
             "conversion: '" + text.toUtf8() + "' is not a valid integer value");
}

void TestNumText::decimalExpansion_data() {
    QTest::addColumn<long double>("value");
    // Exact halves at 18 digits in each range, and expansions whose rounding reaches the next power of ten.
    QTest::newRow("integer >= 2^63, tie to even") << 12345678901234567850.0L;
    // "Odd" and "even" name the 18th digit before rounding. Here 123456789012345677 is followed by
    // exactly 50, so the tie goes up to ...678. The row before has ...678 followed by 50 and stays
    // there, so both must give the same digits.
    QTest::newRow("integer >= 2^63, tie to odd") << 12345678901234567750.0L;
    // Just below 1E19 the 80-bit values are whole numbers, so this is 19 nines. Rounded to 18
    // digits it becomes a 1 with zeros, and the exponent must rise by one.
    QTest::newRow("integer >= 2^63, carry") << Below(1e19L);
    QTest::newRow("2^127") << std::ldexp(1.0L, 127);
    QTest::newRow("2^128") << std::ldexp(1.0L, 128);
    QTest::newRow("integer < 2^63, tie to even") << 1234567890123456785.0L;
    QTest::newRow("integer < 2^63, tie to odd") << 1234567890123456775.0L;
    QTest::newRow("below 10, carry") << Below(10.0L);
    // 2^-19 has 19 decimal places and ends in 5, so 0.5000019073486328125 has one digit more than
    // is kept and is an exact tie. Three times 2^-19 gives the odd neighbour,
    // 0.5000057220458984375. The other ties are built in the same way from powers of two.
    QTest::newRow("below 1, tie to even") << 0.5L + std::ldexp(1.0L, -19);
    QTest::newRow("below 1, tie to odd") << 0.5L + 3 * std::ldexp(1.0L, -19);
    QTest::newRow("below 1, carry") << Below(1.0L);
    QTest::newRow("below 0.1, tie to even") << 0.0625L + std::ldexp(1.0L, -20);
    QTest::newRow("below 0.1, tie to odd") << 0.0625L + 3 * std::ldexp(1.0L, -20);
    QTest::newRow("below 0.1, carry") << Below(0.1L);
    QTest::newRow("at 0.01") << 0.01L;
    QTest::newRow("below 0.01") << Below(0.01L);
    QTest::newRow("one cent as CentRound gives it, carry") << 1.0L / 100;
    // The double nearest to 0.005, widened without change: its error shows up within the 18
    // digits.
    QTest::newRow("half cent double") << static_cast<long double>(0.005);
    QTest::newRow("below 0.01, tie to even") << std::ldexp(1.0L, -26);
    QTest::newRow("below 0.01, tie to odd") << std::ldexp(3.0L, -26);
    QTest::newRow("below half a cent, carry") << Below(0.005L);
    QTest::newRow("1E-10, the smallest scaled by 5^27") << 1E-10L;
    QTest::newRow("below 1E-10") << Below(1E-10L);
    // The reference drops the sign, so the expansion must give the digits of the magnitude.
    QTest::newRow("negative") << -1234.5L;
    // Here and in the rows below the exponents are far outside the range of double, so long double
    // must be the 80-bit type.
    QTest::newRow("huge") << 1E4000L;
    QTest::newRow("largest") << std::numeric_limits<long double>::max();
    QTest::newRow("tiny") << 1E-4000L;
    QTest::newRow("least subnormal") << std::numeric_limits<long double>::denorm_min();
}

void TestNumText::decimalExpansion() {
    QFETCH(long double, value);
    QCOMPARE(Show(DecimalExpansion(value)), Show(ReferenceExpansion(value)));
}

void TestNumText::decimalExpansionMatchesLibrary() {
    // Random significands over the binary exponents of the integer fast paths and around them.
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> power(-80, 140);
    for (int i = 0; i < 200000; ++i) {
        // Setting the top bit makes use of all 64 bits of the significand. After scaling by power
        // - 63 the value lies between 2^power and 2^(power + 1): a power of 0 gives values from 1
        // to 2.
        const std::uint64_t significand = rng() | (1ULL << 63);
        long double value = std::ldexp(static_cast<long double>(significand), power(rng) - 63);
        // Every fourth one as a stored (double) amount.
        if (i % 4 == 0)
            value = static_cast<double>(value);
        const QString got = Show(DecimalExpansion(value));
        const QString want = Show(ReferenceExpansion(value));
        if (got != want) {
            char hex[64];
            // Prints the value in hexadecimal, which names the exact bits; a decimal text might
            // not tell it from its neighbours.
            std::snprintf(hex, sizeof hex, "%La", value);
            QFAIL(qPrintable(QStringLiteral("%1: got %2, expected %3").arg(hex, got, want)));
        }
    }
}

void TestNumText::decimalExpansionNearDecimalUnits() {
    // Where the integer paths can go wrong: multiples of a cent, a mill and smaller decimal units,
    // as extended quotients (what CentRound gives) and as stored doubles, and the neighbouring
    // 80-bit values, each against the library's exact printing.
    for (int scale = 2; scale <= 12; ++scale) {
        const long double unit = std::pow(10.0L, scale);
        for (int count = 1; count <= 2000; ++count) {
            // Computed in long double, so the quotient is the nearest 80-bit value to the decimal
            // fraction and usually not the fraction itself.
            const long double quotient = count / unit;
            // The same fraction is tried a second time after a detour through double, which shifts
            // it by a different rounding error.
            for (long double v : {quotient, static_cast<long double>(static_cast<double>(quotient))}) {
                long double near = std::nextafter(std::nextafter(v, 0.0L), 0.0L);
                for (int step = 0; step < 5; ++step, near = std::nextafter(near, 1.0L)) {
                    const QString got = Show(DecimalExpansion(near));
                    // This reference comes from the tested header, unlike the ReferenceExpansion
                    // of the other tests.
                    const QString want = Show(LibraryDecimalExpansion(near));
                    if (got != want) {
                        char hex[64];
                        std::snprintf(hex, sizeof hex, "%La", near);
                        QFAIL(qPrintable(QStringLiteral("%1: got %2, library %3").arg(hex, got, want)));
                    }
                }
            }
        }
    }
}

void TestNumText::formatAmount_data() {
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("thousands");
    QTest::addColumn<QString>("grouped");
    QTest::addColumn<QString>("plain");

    // One value with its grouped and its plain text under German separators; the second helper
    // below does the same for English ones.
    auto de = [](const char* name, long double v, const char* g, const char* p) {
        QTest::newRow(name) << v << ","
                            << "." << g << p;
    };
    de("millions", 1234567.891, "1.234.567,89", "1234567,89");
    de("one group", 1000, "1.000,00", "1000,00");
    de("below a group", 512.5, "512,50", "512,50");
    // A fraction is written without a zero before the separator. ParseNumber accepts this form, so
    // the text can be read back.
    de("no leading zero", 0.42, ",42", ",42");
    de("zero", 0, ",00", ",00");
    de("negative zero", -0.0L, ",00", ",00");
    de("below half a cent", 0.004, ",00", ",00");
    // The minus sign depends on the rounded amount: what rounds to zero has none, while -0.005
    // keeps it because a cent remains.
    de("negative below half a cent", -0.004, ",00", ",00");
    de("half a cent", 0.005, ",01", ",01");
    de("negative half a cent", -0.005, "-,01", "-,01");
    de("far below a cent", 1E-4000L, ",00", ",00");
    // A cent in 80 bits lies just below 0,01; its 18 digits round up to it.
    de("one cent as CentRound gives it", 1.0L / 100, ",01", ",01");
    de("negative cent as CentRound gives it", -1.0L / 100, "-,01", "-,01");
    de("seven cents as CentRound gives them", 7.0L / 100, ",07", ",07");
    de("just below a cent", Below(0.01L), ",01", ",01");
    de("18 digits of just below half a cent reach the half", Below(0.005L), ",01", ",01");
    de("below half a cent at 18 digits", 0.00499999999999999L, ",00", ",00");
    // 0.125 is an exact half and goes up to 13 cents, where the rounding to even in CalcPayment
    // gives 12.
    de("half rounds away from zero", 0.125, ",13", ",13");
    // The double nearest to 2.675 is 2.67499999999999982..., so its 18 digits stay below the half.
    // 0.135 is stored slightly above its half and goes up.
    de("stored below the half", 2.675, "2,67", "2,67");
    de("stored above the half", 0.135, ",14", ",14");
    // The rounding carries through all the nines, so the digits must be grouped after it and not
    // before.
    de("carry into a new group", 99999.995L, "100.000,00", "100000,00");
    de("negative fraction", -0.5, "-,50", "-,50");
    de("negative grouped", -1234.5, "-1.234,50", "-1234,50");
    // 17 integer digits leave one of the 18 digits for the decimals, and the second decimal is
    // filled with a zero.
    de("17 integer digits keep one decimal", 12345678901234567.5L, "12.345.678.901.234.567,50",
       "12345678901234567,50");
    de("18 integer digits", 123456789012345678.0L, "123.456.789.012.345.678,00", "123456789012345678,00");
    // From 1E18 on the integer part alone exceeds 18 digits, and the amount is written like
    // NumberText, without groups or cents.
    de("1E18 is a number text", 1E18, "1E18", "1E18");
    // The value itself is below 1E18 but reaches it when rounded to 18 digits, so the form must be
    // chosen after the rounding.
    de("18-digit rounding reaches 1E18", 999999999999999999.875L, "1E18", "1E18");
    de("negative large", -2.5E20, "-2,5E20", "-2,5E20");
    de("huge", 1E4000L, "1E4000", "1E4000");
    de("not a number", std::numeric_limits<long double>::quiet_NaN(), "NAN", "NAN");
    de("infinity", -std::numeric_limits<long double>::infinity(), "-INF", "-INF");

    auto en = [](const char* name, long double v, const char* g, const char* p) {
        QTest::newRow(name) << v << "."
                            << "," << g << p;
    };
    en("point: millions", 1234567.891, "1,234,567.89", "1234567.89");
    en("point: no leading zero", 0.42, ".42", ".42");
    en("point: negative grouped", -1234.5, "-1,234.50", "-1234.50");
    en("point: large", 2.5E20, "2.5E20", "2.5E20");

    // The no-break space takes two bytes, so separators must be inserted as strings.
    QTest::newRow("multi-byte thousands separator")
        << 1234567.891L << "," << QString::fromUtf8("\u00A0") << QString::fromUtf8("1\u00A0234\u00A0567,89")
        << "1234567,89";
}

void TestNumText::formatAmount() {
    QFETCH(long double, value);
    QFETCH(QString, decimal);
    QFETCH(QString, thousands);
    QFETCH(QString, grouped);
    QFETCH(QString, plain);
    const Separators seps{Std(decimal), Std(thousands)};
    QCOMPARE(QString::fromStdString(FormatAmount(value, true, seps)), grouped);
    QCOMPARE(QString::fromStdString(FormatAmount(value, false, seps)), plain);
}

void TestNumText::formatAmountReadsBack_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("grouped");
    for (bool grouped : {false, true}) {
        const char* pattern = grouped ? "grouped" : "plain";
        QTest::addRow("%s, below one", pattern) << 0.0 << 1.0 << grouped;
        QTest::addRow("%s, up to a million", pattern) << -1e6 << 1e6 << grouped;
        // Below 1E13 an amount with cents has at most 15 significant digits, as many as a double
        // keeps reliably. Much larger amounts could not be expected to read back to the same cent.
        QTest::addRow("%s, up to 1E13", pattern) << -1e13 << 1e13 << grouped;
    }
}

void TestNumText::formatAmountReadsBack() {
    // What the program writes into a field must read back to the same text.
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, grouped);
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> amounts(low, high);
    for (int i = 0; i < 20000; ++i) {
        double value = amounts(rng);
        if (i % 2 == 0)
            value = (std::floor(value * 100) + 0.5) / 100; // near the half-cent boundaries
        const std::string text = FormatAmount(value, grouped, kGerman);
        // The grouped text has to lose its full stops first, because ParseNumber refuses them; the
        // plain text has none and passes unchanged.
        const double back = ParseNumber(StripDots(text), kGerman.decimal);
        // The texts are compared and not the numbers: the value drawn has digits beyond the cent
        // that are lost in the first writing.
        const std::string again = FormatAmount(back, grouped, kGerman);
        if (again != text)
            QFAIL(qPrintable(QStringLiteral("%1 wrote %2, read back as %3")
                                 .arg(value, 0, 'g', 17)
                                 .arg(QString::fromStdString(text), QString::fromStdString(again))));
    }
}

// NumberText keeps 15 significant digits and drops trailing zeros. From 0.0001 to below 1E15 it
// writes the number in full, outside that range with an exponent, and it puts a zero before the
// separator, unlike FormatAmount.
void TestNumText::numberText_data() {
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two decimals") << 511.29L << ","
                                  << "511,29";
    QTest::newRow("trailing zero dropped") << 12.50L << ","
                                           << "12,5";
    QTest::newRow("integer") << 100.0L << ","
                             << "100";
    QTest::newRow("below one") << 0.05L << ","
                               << "0,05";
    QTest::newRow("smallest fixed") << 0.0001L << ","
                                    << "0,0001";
    QTest::newRow("below the fixed range") << 0.00001L << ","
                                           << "1E-5";
    // Rounded to 15 digits this is 0.0001, so the form is chosen by the rounded value and not by
    // the original one.
    QTest::newRow("rounding lifts into the fixed range") << 9.999999999999999E-5L << ","
                                                         << "0,0001";
    QTest::newRow("two thirds") << 2.0L / 3 << ","
                                << "0,666666666666667";
    QTest::newRow("15 digits, fixed") << 123456789012345.4L << ","
                                      << "123456789012345";
    // Fourteen integer digits leave one decimal; the 5 behind it lifts the 4 to 5.
    QTest::newRow("16th digit 5 rounds up") << 12345678901234.45L << ","
                                            << "12345678901234,5";
    // The same rule at the upper end: rounding gives 1E15, which needs the exponent form.
    QTest::newRow("rounding lifts out of the fixed range") << 999999999999999.5L << ","
                                                           << "1E15";
    QTest::newRow("1E15") << 1E15L << ","
                          << "1E15";
    QTest::newRow("negative exponent form") << -2.5E20L << ","
                                            << "-2,5E20";
    QTest::newRow("negative fixed") << -0.25L << ","
                                    << "-0,25";
    QTest::newRow("tiny") << 1.5E-10L << ","
                          << "1,5E-10";
    QTest::newRow("huge") << 1E4000L << ","
                          << "1E4000";
    QTest::newRow("far below double") << 1E-4000L << ","
                                      << "1E-4000";
    QTest::newRow("zero") << 0.0L << ","
                          << "0";
    // The sign of a negative zero must not show.
    QTest::newRow("negative zero") << -0.0L << ","
                                   << "0";
    QTest::newRow("point locale") << 1234.5L << "."
                                  << "1234.5";
    QTest::newRow("point locale exponent") << 2.5E-7L << "."
                                           << "2.5E-7";
}

void TestNumText::numberText() {
    QFETCH(long double, value);
    QFETCH(QString, sep);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(NumberText(value, Std(sep))), expected);
}

void TestNumText::integerAndDateTexts() {
    QCOMPARE(IntegerText(0), std::string("0"));
    QCOMPARE(IntegerText(-2147483647 - 1), std::string("-2147483648"));
    QCOMPARE(IntegerText(123456), std::string("123456"));
    // Months are filled up to two digits and years to four.
    QCOMPARE(MonthText(1), std::string("01"));
    QCOMPARE(MonthText(12), std::string("12"));
    QCOMPARE(YearText(2024), std::string("2024"));
    QCOMPARE(YearText(987), std::string("0987"));
}

void TestNumText::ignoresTheCLocale() {
    // The program runs under the user's locale; no text may pick up its decimal point.
    const char* found = nullptr;
    // The names under which a locale is installed differ between systems, so several are tried.
    // setlocale returns null for an unknown name and leaves the locale as it was; the second
    // condition makes sure that the decimal point is really a comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            found = name;
            break;
        }
    }
    if (!found) {
        // A name may have been accepted and still not have had a comma, so the locale is reset
        // before the test is skipped.
        std::setlocale(LC_ALL, "C");
        QSKIP("no locale with a decimal comma installed");
    }
    // The results are collected first and compared after the locale is back at "C". A failing
    // QCOMPARE returns at once and would otherwise leave the comma locale set for the rest of the
    // process.
    const QString amount = QString::fromStdString(FormatAmount(1234.5, true, kEnglish));
    const QString halfCent = QString::fromStdString(FormatAmount(0.005, false, kEnglish));
    const QString tiny = QString::fromStdString(NumberText(2.5E-4000L, "."));
    // Both separators are read under the comma locale: the parser must follow its argument and not
    // the locale.
    const double point = ParseNumber("1.5", ".");
    const double comma = ParseNumber("1,5", ",");
    std::setlocale(LC_ALL, "C");
    QCOMPARE(amount, "1,234.50");
    QCOMPARE(halfCent, ".01");
    QCOMPARE(tiny, "2.5E-4000");
    QCOMPARE(point, 1.5);
    QCOMPARE(comma, 1.5);
}

// Runs with a core application and without a GUI. The moc file is included because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestNumText)
#include "tst_numtext.moc"

/*
 * Checks how 80-bit floating-point numbers become whole numbers and whole cents. RoundInt64() and
 * CentRound() are each tested twice: once with values that have a result, and once with values
 * that must raise FloatError, namely those out of range, infinite or not a number. Both round an
 * exact half to the even neighbour. The last test sets CentRound() against FormatAmount(), which
 * treats halves differently. The limits near 2^63 rely on a long double with a 64-bit mantissa.
 */
#include "core/numtext.h"
#include "core/xfloat.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace valtrin;

class TestXFloat : public QObject {
    Q_OBJECT

private slots:
    void roundInt64_data();
    void roundInt64();
    void roundInt64Range_data();
    void roundInt64Range();
    void centRound_data();
    void centRound();
    void centRoundRange_data();
    void centRoundRange();
    void centRoundAndFormatAmountDifferOnHalves();
};

void TestXFloat::roundInt64_data() {
    QTest::addColumn<long double>("value");
    QTest::addColumn<qint64>("rounded");
    // Ties to even on both sides of zero, and the last values on either end of the range,
    // where the 80-bit spacing is one half (below 2^63) and one (from 2^63 on).
    QTest::newRow("0.5 tie to 0") << 0.5L << qint64(0);
    QTest::newRow("1.5 tie to 2") << 1.5L << qint64(2);
    QTest::newRow("2.5 tie to 2") << 2.5L << qint64(2);
    QTest::newRow("-0.5 tie to 0") << -0.5L << qint64(0);
    QTest::newRow("-2.5 tie to -2") << -2.5L << qint64(-2);
    // The closest neighbours of one half. Adding 0.5 and truncating can go wrong here, as the sum
    // itself may be rounded up to 1.
    QTest::newRow("just below a half") << std::nextafter(0.5L, 0.0L) << qint64(0);
    QTest::newRow("just above a half") << std::nextafter(0.5L, 1.0L) << qint64(1);
    QTest::newRow("2^63 - 1") << 9223372036854775807.0L << qint64(9223372036854775807);
    QTest::newRow("2^63 - 1.5 tie to even") << 9223372036854775806.5L << qint64(9223372036854775806);
    QTest::newRow("-2^63") << -9223372036854775808.0L << std::numeric_limits<qint64>::min();
    // The tie lies between -2^63, which is even, and -2^63 + 1, so it stays in range. Its positive
    // counterpart in the range test does not.
    QTest::newRow("-2^63 + 0.5 tie to even -2^63")
        << -9223372036854775807.5L << std::numeric_limits<qint64>::min();
}

void TestXFloat::roundInt64() {
    QFETCH(long double, value);
    QFETCH(qint64, rounded);
    QCOMPARE(qint64(RoundInt64(value)), rounded);
}

void TestXFloat::roundInt64Range_data() {
    QTest::addColumn<long double>("value");
    // The neighbours are 2^63 - 1, which is odd, and 2^63. The tie goes to the even one, which no
    // longer fits.
    QTest::newRow("2^63 - 0.5 ties up to 2^63") << 9223372036854775807.5L;
    QTest::newRow("2^63") << 9223372036854775808.0L;
    QTest::newRow("-2^63 - 1") << -9223372036854775809.0L;
    QTest::newRow("-1E30") << -1E30L;
    QTest::newRow("not a number") << -std::numeric_limits<long double>::quiet_NaN();
    QTest::newRow("minus infinity") << -std::numeric_limits<long double>::infinity();
}

void TestXFloat::roundInt64Range() {
    QFETCH(long double, value);
    QString message = "none";
    // If nothing is thrown, "none" remains and the comparison fails with a readable text.
    try {
        RoundInt64(value);
    } catch (const FloatError& e) {
        message = e.what();
    }
    QCOMPARE(message, QString("Invalid floating point operation"));
}

void TestXFloat::centRound_data() {
    QTest::addColumn<long double>("value");
    QTest::addColumn<qint64>("cents");
    // Exact halves go to the even cent; everything else follows the stored value.
    QTest::newRow("0.125 tie down") << 0.125L << qint64(12);
    QTest::newRow("0.375 tie up") << 0.375L << qint64(38);
    QTest::newRow("0.625 tie down") << 0.625L << qint64(62);
    QTest::newRow("0.875 tie up") << 0.875L << qint64(88);
    QTest::newRow("1.125 tie down") << 1.125L << qint64(112);
    QTest::newRow("-0.125 tie toward zero") << -0.125L << qint64(-12);
    QTest::newRow("-0.375 tie away") << -0.375L << qint64(-38);
    // The cast widens the double and keeps its error; a literal with the suffix L would be another
    // value. This one lies just above 13.5 cents and goes to 14, while 0.145 lies just below 14.5
    // and also gives 14.
    QTest::newRow("0.135 stored above") << static_cast<long double>(0.135) << qint64(14);
    QTest::newRow("0.145 stored below") << static_cast<long double>(0.145) << qint64(14);
    QTest::newRow("2.675 stored below") << static_cast<long double>(2.675) << qint64(267);
    // Times 100 this is 9223372036854775800, just within the 64-bit limit of 9223372036854775807.
    // One euro more, the first row of the range test, is past it.
    QTest::newRow("largest cent count") << 92233720368547758.0L << qint64(9223372036854775800);
    QTest::newRow("zero") << 0.0L << qint64(0);
}

void TestXFloat::centRound() {
    QFETCH(long double, value);
    QFETCH(qint64, cents);
    const Extended got = CentRound(value);
    // The comparison is exact: the result must be the very number that dividing the whole cents by
    // 100 gives.
    const Extended expected = static_cast<Extended>(cents) / 100;
    QVERIFY2(got == expected, qPrintable(QString::asprintf("got %.21Lg, expected %.21Lg", got, expected)));
}

void TestXFloat::centRoundRange_data() {
    QTest::addColumn<long double>("value");
    QTest::newRow("cent count just past 2^63") << 92233720368547759.0L;
    QTest::newRow("negative past the range") << -9.3E16L;
    QTest::newRow("huge") << 1E300L;
    QTest::newRow("not a number") << std::numeric_limits<long double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<long double>::infinity();
}

void TestXFloat::centRoundRange() {
    QFETCH(long double, value);
    QString message = "none";
    try {
        CentRound(value);
    } catch (const FloatError& e) {
        message = e.what();
    }
    QCOMPARE(message, QString("Invalid floating point operation"));
}

void TestXFloat::centRoundAndFormatAmountDifferOnHalves() {
    const Separators german{",", "."};
    // FormatAmount() rounds the half up to 13 cents, CentRound() to the even 12. Putting
    // CentRound() before a formatting call therefore changes the text shown.
    QCOMPARE(FormatAmount(0.125, false, german), std::string(",13"));
    QCOMPARE(FormatAmount(CentRound(0.125), false, german), std::string(",12"));
}

QTEST_GUILESS_MAIN(TestXFloat)
#include "tst_xfloat.moc"

/*
 * Converts between text and numbers: parsers turn field texts into a double or a 32-bit integer,
 * and writers turn extended-precision values back into text. Both parsers scan by index and accept
 * a text only when the scan ends exactly at its end. The writers for fractional values first
 * reduce the value to 18 decimal digits and a power of ten, then do their rounding and layout on
 * integers. That reduction works on the exact binary value in 128-bit arithmetic and falls back to
 * the library's printing where the products would not fit. Each rounding step can carry into one
 * more digit, so it is followed by a check that renormalizes the digits and raises the exponent.
 */
#include "core/numtext.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace valtrin {

namespace {

using U128 = unsigned __int128;

// Holds 10^0 to 10^19; 10^19 is the last power of ten that fits 64 bits, so the table cannot grow.
constexpr auto kPow10 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// The first integer with 19 digits. An 18-digit value that rounds up out of its range lands
// exactly here.
constexpr std::uint64_t kDigits18Limit = kPow10[18];

// 5^27 is the largest power of five whose product with a 64-bit significand fits 128 bits.
constexpr auto kPow5 = [] {
    std::array<std::uint64_t, 28> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 5;
    return p;
}();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives 1 for zero, unlike the 128-bit overload, which gives 0. The bound of 20 is tested first
// and keeps the index inside the table when n has 20 digits.
int DigitCount(std::uint64_t n) {
    int count = 1;
    while (count < 20 && n >= kPow10[count])
        ++count;
    return count;
}

int DigitCount(U128 n) {
    int count = 0;
    while (n > 0) {
        n /= 10;
        ++count;
    }
    return count;
}

// Up to n = 38 the power fits 128 bits. The caller passes at most 21, as a 128-bit integer has no
// more than 39 digits.
U128 Pow10Wide(int n) {
    U128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Rounds a 19-digit integer, followed by a fraction that may or may not be zero, to 18 digits.
DecimalDigits RoundNineteen(std::uint64_t q19, bool fractionNonZero, int exponent) {
    std::uint64_t q = q19 / 10;
    const unsigned last = static_cast<unsigned>(q19 % 10);
    // Ties go to the even neighbour, but a 5 is a tie only when nothing follows it; any non-zero
    // fraction makes it more than half.
    if (last > 5 || (last == 5 && (fractionNonZero || (q & 1))))
        ++q;
    // For example 9999999999999999995 rounds to 10^18, which becomes 10^17 with the exponent one
    // higher: the same value, again with 18 digits.
    if (q == kDigits18Limit) {
        q = kPow10[17];
        ++exponent;
    }
    return {q, exponent};
}

std::string NonFiniteText(Extended value) {
    // NaN is tested first because it compares false with everything and would otherwise come out
    // as "INF".
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

[[noreturn]] void ThrowNotFloat(std::string_view text) {
    throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

[[noreturn]] void ThrowNotInteger(std::string_view text) {
    throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Works on bytes, which is fine for UTF-8: the byte of '.' never occurs inside a multi-byte
// character.
std::string StripDots(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '.')
            out += c;
    return out;
}

double ParseNumber(std::string_view text, std::string_view decimalSep) {
    // An empty separator would match everywhere and turn "-" into a number.
    const std::string_view sep = decimalSep.empty() ? std::string_view(".") : decimalSep;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t intBegin = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    const std::size_t intEnd = i;
    std::size_t fracBegin = i, fracEnd = i;
    bool hasSep = false;
    if (text.substr(i).starts_with(sep)) {
        hasSep = true;
        i += sep.size();
        fracBegin = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        fracEnd = i;
    }
    // Digits may be absent on either side of the separator, so "5," and ",5" both pass; without a
    // separator at least one digit is required.
    if (intEnd == intBegin && !hasSep)
        ThrowNotFloat(text);
    int exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        // Exponent digits are taken only while the exponent is below 500; one more is an error.
        while (i < n && IsDigit(text[i]) && exponent < 500) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        // "1E500" passes here and is reported as overflow further down, while "1E5000" stops at
        // 500 with a digit left and is reported as not a number.
        if (i < n && IsDigit(text[i]))
            ThrowNotFloat(text);
        if (expNegative)
            exponent = -exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        ThrowNotFloat(text);

    // Significant digits only, so the magnitude check below sees the true size.
    std::string digits;
    digits.reserve(intEnd - intBegin + fracEnd - fracBegin + 8);
    digits.append(text.substr(intBegin, intEnd - intBegin));
    digits.append(text.substr(fracBegin, fracEnd - fracBegin));
    // The digits are kept as one integer times 10^scale. "12,50E1" gives "1250" and scale 1 - 2 =
    // -1; dropping the trailing zero makes it "125" with scale 0, so 125.
    std::int64_t scale = static_cast<std::int64_t>(exponent) - static_cast<std::int64_t>(fracEnd - fracBegin);
    const std::size_t last = digits.find_last_not_of('0');
    // No digit other than zero: the result is a zero with the sign kept, whatever the exponent, so
    // "0E400" is no overflow.
    if (last == std::string::npos)
        return negative ? -0.0 : 0.0;
    scale += static_cast<std::int64_t>(digits.size() - 1 - last);
    digits.erase(last + 1);
    digits.erase(0, digits.find_first_not_of('0'));

    // The value lies in [10^(magnitude-1), 10^magnitude).
    const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + scale;
    // Values this large or, below, this small are far outside what a double can hold, so they are
    // settled before the conversion. The narrower zone near the limits is left to from_chars.
    if (magnitude > 310)
        ThrowOverflow();
    if (magnitude < -330)
        return negative ? -0.0 : 0.0;
    digits += 'e';
    char expBuf[24];
    const auto expEnd = std::to_chars(expBuf, expBuf + sizeof expBuf, scale).ptr;
    digits.append(expBuf, expEnd);

    double value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The same error code stands for too large and too small; the sign of the magnitude tells them
    // apart, since the two cases lie hundreds of powers of ten apart.
    if (res.ec == std::errc::result_out_of_range) {
        // Reported both beyond the largest double and below half the smallest subnormal.
        if (magnitude > 0)
            ThrowOverflow();
        value = 0;
    }
    return negative ? -value : value;
}

std::int32_t ParseInteger(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    bool hex = false;
    // A sign and a hexadecimal prefix exclude each other: in "-0x10" the scan stops at the 'x' and
    // the text is rejected. Trailing spaces are rejected too, unlike in ParseNumber.
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    } else if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Bounded accumulation: a long run of digits must not wrap around into range.
    const std::int64_t limit = hex ? 0xFFFFFFFFLL : (negative ? 2147483648LL : 2147483647LL);
    std::int64_t value = 0;
    const std::size_t begin = i;
    for (; i < n; ++i) {
        const int d = hex ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (d < 0)
            break;
        value = value * (hex ? 16 : 10) + d;
        if (value > limit)
            ThrowNotInteger(text);
    }
    if (i == begin || i != n)
        ThrowNotInteger(text);
    // The 32 bits are reinterpreted, so "$FFFFFFFF" gives -1.
    if (hex)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::int32_t>(negative ? -value : value);
}

DecimalDigits LibraryDecimalExpansion(Extended value) {
    if (value == 0 || !std::isfinite(value))
        return {0, 0};
    const Extended magnitude = std::fabs(value);
    // The C++ library prints the correctly rounded digits, independent of the C locale.
    char buf[64];
    // Precision 17 counts the digits after the point; with the one before it that makes 18.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
    // Layout: d.ddddddddddddddddde±x…
    std::uint64_t digits = static_cast<std::uint64_t>(buf[0] - '0');
    for (int i = 2; i < 19; ++i)
        digits = digits * 10 + static_cast<std::uint64_t>(buf[i] - '0');
    int exponent = 0;
    // from_chars accepts a '-' but no '+', so a plus sign is skipped.
    std::from_chars(buf + 20 + (buf[20] == '+'), res.ptr, exponent);
    // The printed form is d.ddd × 10^x, the result 0.dddd × 10^(x+1), hence the one.
    return {digits, exponent + 1};
}

DecimalDigits DecimalExpansion(Extended value) {
    if (value == 0 || !std::isfinite(value))
        return {0, 0};
    const Extended magnitude = std::fabs(value);

    // Exact decomposition magnitude = significand × 2^power from the 80-bit layout.
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &magnitude, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&magnitude) + 8, sizeof signAndExponent);
    const int biased = signAndExponent & 0x7FFF;
    // The significand is taken as a whole number, so its 63 fraction bits come off along with the
    // bias. For 1.0 it is 2^63 with power -63. A biased exponent of 0 marks subnormals, which
    // share the scale of exponent 1.
    const int power = (biased == 0 ? 1 : biased) - 16383 - 63;

    // Fast paths cover the range amounts live in with 128-bit integer arithmetic.
    if (power >= 0) {
        // The left shift loses no bits only while the result fits 128; larger values go to the
        // library.
        if (std::bit_width(significand) + power <= 128) {
            const U128 whole = static_cast<U128>(significand) << power;
            const int count = DigitCount(whole);
            if (count >= 18) {
                const U128 unit = Pow10Wide(count - 18);
                std::uint64_t q = static_cast<std::uint64_t>(whole / unit);
                const U128 rest = whole % unit;
                if (rest * 2 > unit || (rest * 2 == unit && (q & 1)))
                    ++q;
                int exponent = count;
                if (q == kDigits18Limit) {
                    q = kPow10[17];
                    ++exponent;
                }
                return {q, exponent};
            }
        }
    } else {
        const int shift = -power;
        // Shifting a 64-bit value by 64 or more is undefined, so such values, all below 1, get 0
        // directly.
        const std::uint64_t whole = shift < 64 ? significand >> shift : 0;
        if (whole > 0) {
            // Scale so that the integer part has 19 digits.
            const int count = DigitCount(whole);
            // Since shift is at least 1, whole has at most 19 digits and the index is never
            // negative. For 1.5 the factor is 10^18, q19 becomes 1500000000000000000, and the
            // result is 0.15 × 10^1.
            const U128 scaled = static_cast<U128>(significand) * kPow10[19 - count];
            const std::uint64_t q19 = static_cast<std::uint64_t>(scaled >> shift);
            const U128 fraction = scaled & ((static_cast<U128>(1) << shift) - 1);
            return RoundNineteen(q19, fraction != 0, count);
        }
        if (shift < 128) {
            // The value is below 1 here, so q is its first 19 decimal places. From 0.1 on q has 19
            // digits, from 0.01 on it has 18 and needs only the fraction for rounding.
            const U128 scaled = static_cast<U128>(significand) * kPow10[19];
            const std::uint64_t q = static_cast<std::uint64_t>(scaled >> shift);
            const U128 fraction = scaled & ((static_cast<U128>(1) << shift) - 1);
            if (q >= kDigits18Limit)
                return RoundNineteen(q, fraction != 0, 0);
            if (q >= kPow10[17]) {
                const U128 half = static_cast<U128>(1) << (shift - 1);
                std::uint64_t rounded = q;
                if (fraction > half || (fraction == half && (q & 1)))
                    ++rounded;
                if (rounded == kDigits18Limit)
                    return {kPow10[17], 0};
                return {rounded, -1};
            }
            if (q > 0) {
                // Below 0.01, where one cent itself lies: 0,01 in 80 bits is 0.0099999…. Scale by
                // 10^k for an 18-digit integer part; as 10^k = 5^k × 2^k and the 2^k goes into the
                // shift, the product fits 128 bits.
                const int k = 37 - DigitCount(q);
                if (k < static_cast<int>(kPow5.size())) {
                    const int rest = shift - k;
                    const U128 scaled5 = static_cast<U128>(significand) * kPow5[static_cast<std::size_t>(k)];
                    std::uint64_t digits = static_cast<std::uint64_t>(scaled5 >> rest);
                    const U128 fraction5 = scaled5 & ((static_cast<U128>(1) << rest) - 1);
                    const U128 half = static_cast<U128>(1) << (rest - 1);
                    if (fraction5 > half || (fraction5 == half && (digits & 1)))
                        ++digits;
                    if (digits == kDigits18Limit)
                        return {kPow10[17], 19 - k};
                    return {digits, 18 - k};
                }
            }
        }
    }
    return LibraryDecimalExpansion(magnitude);
}

std::string FormatAmount(Extended value, bool grouped, const Separators& seps) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    std::uint64_t whole = 0;
    unsigned cents = 0;
    if (value != 0) {
        const DecimalDigits x = DecimalExpansion(value);
        // Rounding to cents can raise the exponent only below 1E16, so testing it first is the same.
        if (x.exponent > 18)
            return NumberText(value, seps.decimal);
        // How many of the 18 digits make up the amount in cents. Below zero the value is under
        // 0.001 and stays at zero cents.
        const int taken = x.exponent + 2;
        if (taken >= 18) {
            // No digit is dropped here, so nothing is rounded. With taken = 19 the last digit
            // counts tens of cents and is multiplied by 10; with 20 the cents are 0.
            const std::uint64_t unit = kPow10[20 - taken];
            whole = x.digits / unit;
            cents = static_cast<unsigned>((x.digits % unit) * kPow10[taken - 18]);
        } else if (taken >= 0) {
            // The taken digits count cents; the first dropped digit is 5 or more exactly
            // when the dropped rest is at least half a unit.
            const std::uint64_t unit = kPow10[18 - taken];
            // For 1234.565 taken is 6 and unit 10^12: q is 123456, the rest is exactly half a
            // unit, so q becomes 123457 and the amount 1234 and 57 cents.
            std::uint64_t q = x.digits / unit;
            if (x.digits % unit >= unit / 2)
                ++q;
            whole = q / 100;
            cents = static_cast<unsigned>(q % 100);
        }
    }

    std::string out;
    out.reserve(32);
    // The sign depends on the rounded amount, so -0.004 is written without it.
    if (value < 0 && (whole != 0 || cents != 0))
        out += '-';
    if (whole != 0) {
        char buf[24];
        const int count = static_cast<int>(std::to_chars(buf, buf + sizeof buf, whole).ptr - buf);
        for (int i = 0; i < count; ++i) {
            // A separator goes before a digit when the digits still to come, itself included, are
            // a multiple of three: 1234567 gets one at i = 1 and i = 4.
            if (grouped && i > 0 && (count - i) % 3 == 0)
                out += seps.thousands;
            out += buf[i];
        }
    }
    out += seps.decimal;
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
    return out;
}

std::string NumberText(Extended value, std::string_view decimalSep) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    if (value == 0)
        return "0";
    const DecimalDigits x = DecimalExpansion(value);
    // A second rounding, from 18 to 15 digits, halves away from zero. q keeps exactly 15 digits,
    // which the buffer and the count below rely on.
    std::uint64_t q = x.digits / 1000;
    if (x.digits % 1000 >= 500)
        ++q;
    int exponent = x.exponent;
    if (q == kPow10[15]) {
        q = kPow10[14];
        ++exponent;
    }
    char digits[16];
    std::to_chars(digits, digits + sizeof digits, q);
    int count = 15;
    // Stops at the first digit at the latest, as that is never zero.
    while (digits[count - 1] == '0')
        --count;

    std::string out;
    out.reserve(24);
    if (value < 0)
        out += '-';
    // The exponent belongs to 0.ddd, so 0.0001 has -3 and is still written out, while 1E15 has 16
    // and takes the exponent form.
    if (exponent > 15 || exponent < -3) {
        out += digits[0];
        if (count > 1) {
            out += decimalSep;
            out.append(digits + 1, count - 1);
        }
        out += 'E';
        char buf[16];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, exponent - 1).ptr);
    } else if (exponent <= 0) {
        out += '0';
        out += decimalSep;
        // 0.05 is 0.5 × 10^-1, so one zero goes between the separator and the 5.
        out.append(static_cast<std::size_t>(-exponent), '0');
        out.append(digits, count);
    } else if (count <= exponent) {
        out.append(digits, count);
        // Puts back the trailing zeros stripped above: 1200 is "12" with exponent 4 and gets two.
        out.append(static_cast<std::size_t>(exponent - count), '0');
    } else {
        out.append(digits, exponent);
        out += decimalSep;
        out.append(digits + exponent, count - exponent);
    }
    return out;
}

std::string IntegerText(std::int32_t value) {
    char buf[16];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

namespace {

// The width is a minimum and counts digits only: -5 at width 4 gives "-0005", and longer numbers
// are never cut.
std::string ZeroPadded(int value, int width) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, value < 0 ? -static_cast<long>(value) : value).ptr;
    std::string out = value < 0 ? "-" : "";
    const int count = static_cast<int>(end - buf);
    if (count < width)
        out.append(static_cast<std::size_t>(width - count), '0');
    out.append(buf, end);
    return out;
}

} // namespace

std::string MonthText(int month) {
    return ZeroPadded(month, 2);
}

std::string YearText(int year) {
    return ZeroPadded(year, 4);
}

} // namespace valtrin

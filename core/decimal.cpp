/*
 * Rounds, reads and writes scaled integers without any floating point. ParseScaled gathers the
 * digits as text and shifts the point among them before it builds a number, so that excess
 * decimals are reported instead of rounded away. ScaledText goes the other way, and RateText trims
 * its result. DivRound is what ApplyRate falls back on when its 64-bit path does not fit. Bad text
 * comes back as a status, while a quotient that is too large throws.
 */
#include "core/decimal.h"

#include <algorithm>
#include <stdexcept>

namespace valtrin {

namespace {

// Well below INT64_MAX, so a parsed value can be negated without overflow.
constexpr std::int64_t kScaledLimit = 1'000'000'000'000'000'000; // 10^18

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Rounds the magnitude and restores the sign last, so 5 / 2 gives 3 and -5 / 2 gives -3.
std::int64_t DivRound(__int128 num, std::int64_t den) {
    const bool negative = num < 0;
    const unsigned __int128 mag = negative ? -static_cast<unsigned __int128>(num) : num;
    const unsigned __int128 d = static_cast<unsigned __int128>(den);
    unsigned __int128 q = mag / d;
    if ((mag % d) * 2 >= d)
        ++q;
    // Must come before the narrowing cast, which would silently drop the high bits.
    if (q > static_cast<unsigned __int128>(INT64_MAX))
        throw std::overflow_error("DivRound: quotient beyond 64 bits");
    const auto result = static_cast<std::int64_t>(q);
    return negative ? -result : result;
}

ScaledValue ParseScaled(std::string_view text, int decimals, char decimalPoint, bool allowExponent) {
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative)
        ++pos;

    // All significant digits in order, and where the point stands among them.
    std::string digits;
    std::size_t intStart = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        digits += text[pos++];
    // A digit must come before the point: "", "-" and ".5" are Syntax, the default status.
    if (pos == intStart)
        return {};
    std::int64_t pointAt = static_cast<std::int64_t>(digits.size());
    if (pos < text.size() && text[pos] == decimalPoint) {
        ++pos;
        const std::size_t fracStart = pos;
        while (pos < text.size() && IsDigit(text[pos]))
            digits += text[pos++];
        if (pos == fracStart)
            return {};
    }
    if (allowExponent && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool expNegative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            expNegative = text[pos++] == '-';
        const std::size_t expStart = pos;
        std::int64_t exponent = 0;
        while (pos < text.size() && IsDigit(text[pos])) {
            // Saturates far beyond any digit count a text can have.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos == expStart)
            return {};
        // "12.5e1" has the digits 125 with the point after 2, then after 3: 125.
        pointAt += expNegative ? -exponent : exponent;
    }
    if (pos != text.size())
        return {};

    // Trailing zeros carry no decimals; leading zeros no magnitude.
    std::size_t last = digits.find_last_not_of('0');
    // Returns before the exponent matters, so "0e99" and "-0" are both 0.
    if (last == std::string::npos)
        return {DecimalStatus::Ok, 0};
    const std::size_t first = digits.find_first_not_of('0');
    const std::int64_t scale = pointAt + decimals; // digits before the scaled point
    // With two decimals "1.50" has scale 3 and its last nonzero digit at index 1, so it fits;
    // "1.505" has it at index 3 and does not.
    if (static_cast<std::int64_t>(last) + 1 > scale)
        return {DecimalStatus::TooManyDecimals, 0};
    // 10^18 has 19 digits. This also keeps a huge exponent from driving the loop below through
    // billions of zeros.
    if (scale - static_cast<std::int64_t>(first) > 19)
        return {DecimalStatus::TooLarge, 0};

    std::int64_t value = 0;
    for (std::int64_t i = static_cast<std::int64_t>(first); i < scale; ++i) {
        // Positions past the digits count as 0: "15e2" without decimals becomes 1500.
        const int d = i < static_cast<std::int64_t>(digits.size()) ? digits[i] - '0' : 0;
        // Tested before multiplying, so `value` never passes the limit; exactly 10^18 is still
        // accepted.
        if (value > (kScaledLimit - d) / 10)
            return {DecimalStatus::TooLarge, 0};
        value = value * 10 + d;
    }
    return {DecimalStatus::Ok, negative ? -value : value};
}

std::string ScaledText(std::int64_t value, int decimals, char decimalPoint, std::string_view thousands) {
    const bool negative = value < 0;
    // Negated as unsigned, since the lowest 64-bit value has no positive counterpart.
    unsigned long long mag = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    char buffer[20];
    char* const end = buffer + sizeof buffer;
    char* first = end;
    do {
        *--first = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag > 0);
    const std::size_t count = end - first;
    const std::size_t places = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
    // Digits with the zeros before them: at least one before the point.
    const std::size_t total = std::max(count, places + 1), zeros = total - count;
    // 5 with two decimals has total 3 and two zeros, which gives "0,05".
    auto digit = [&](std::size_t i) { return i < zeros ? '0' : first[i - zeros]; };
    const std::size_t intLen = total - places;
    const std::size_t groups = thousands.empty() ? 0 : (intLen - 1) / 3;

    // Made in place at its size, with room for a unit after it (" €", " %").
    std::string out;
    // Has to be exact: the writes through `p` below check no bounds.
    const std::size_t size = negative + intLen + groups * thousands.size() + (places > 0 ? places + 1 : 0);
    out.reserve(size + 4);
    out.resize(size);
    char* p = out.data();
    if (negative)
        *p++ = '-';
    for (std::size_t i = 0; i < intLen; ++i) {
        if (groups > 0 && i > 0 && (intLen - i) % 3 == 0)
            p = std::copy(thousands.begin(), thousands.end(), p);
        *p++ = digit(i);
    }
    if (places > 0) {
        *p++ = decimalPoint;
        for (std::size_t i = intLen; i < total; ++i)
            *p++ = digit(i);
    }
    return out;
}

std::string RateText(Rate rate, char decimalPoint) {
    std::string text = ScaledText(rate.millionths, Rate::kDecimals, decimalPoint);
    // Six decimals guarantee a point, which stops the trimming: "10.000000" becomes "10." and then
    // "10", not "1".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == decimalPoint)
        text.pop_back();
    return text;
}

} // namespace valtrin

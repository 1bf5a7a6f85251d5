// FormatAmount and NumberText on any finite value, double or extended: the 18-digit expansion agrees
// with the C library and its fast paths with its slow one, both texts agree with a digit-string
// rendering of their rules, amounts in whole cents show exactly their cents (also as the schedule
// writes them from the cents), and the texts read back.
// Besides raw bytes, inputs can name a value next to a multiple of a cent or a smaller decimal unit.
#include "fuzzcheck.h"

#include "core/numtext.h"
#include "core/schedule.h"
#include "core/xfloat.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

using namespace valtrin;
using fuzzcheck::Show;
using fuzzcheck::ShowValue;

namespace {

// The 18 correctly rounded digits and the exponent E of 0.d1…d18 × 10^E, from the C library.
struct Digits {
    std::string d;
    int e;
};

Digits Reference(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(v));
    return {std::string(1, buf[0]) + std::string(buf + 2, 17), std::atoi(buf + 20) + 1};
}

// Adds one to a digit string; a carry out of the first digit lengthens it.
void Increment(std::string& s) {
    for (std::size_t i = s.size(); i-- > 0;) {
        if (s[i] != '9') {
            ++s[i];
            return;
        }
        s[i] = '0';
    }
    s.insert(s.begin(), '1');
}

std::string ReferenceNumberText(long double v, const std::string& dec) {
    if (v == 0)
        return "0";
    Digits x = Reference(v);
    std::string d = x.d.substr(0, 15);
    if (x.d[15] >= '5') {
        Increment(d);
        if (d.size() > 15) {
            d.pop_back();
            ++x.e;
        }
    }
    d.erase(d.find_last_not_of('0') + 1);
    std::string out = v < 0 ? "-" : "";
    const int n = static_cast<int>(d.size());
    if (x.e > 15 || x.e < -3) {
        out += d[0];
        if (n > 1)
            out += dec + d.substr(1);
        return out + "E" + std::to_string(x.e - 1);
    }
    if (x.e <= 0)
        return out + "0" + dec + std::string(-x.e, '0') + d;
    if (n <= x.e)
        return out + d + std::string(x.e - n, '0');
    return out + d.substr(0, x.e) + dec + d.substr(x.e);
}

std::string ReferenceAmount(long double v, bool grouped, const Separators& seps) {
    std::string cents; // the value in cents, as digits
    if (v != 0) {
        const Digits x = Reference(v);
        // From 1E18 on (rounding to cents cannot get there) the amount is the general number text.
        if (x.e > 18)
            return ReferenceNumberText(v, seps.decimal);
        const int taken = x.e + 2;
        if (taken >= 18) {
            cents = x.d + std::string(taken - 18, '0');
        } else if (taken >= 0) {
            cents = x.d.substr(0, taken);
            if (x.d[taken] >= '5')
                Increment(cents);
        }
    }
    cents.erase(0, cents.find_first_not_of('0'));
    const bool zero = cents.empty();
    if (cents.size() < 2)
        cents.insert(0, 2 - cents.size(), '0');
    const std::string whole = cents.substr(0, cents.size() - 2);
    std::string out = v < 0 && !zero ? "-" : "";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (grouped && i > 0 && (whole.size() - i) % 3 == 0)
            out += seps.thousands;
        out += whole[i];
    }
    return out + seps.decimal + cents.substr(cents.size() - 2);
}

// An 80-bit value from raw bytes, kept to what arithmetic can produce: the explicit integer bit set
// exactly for normal numbers (no pseudo-denormals or unnormals), nothing infinite or NaN.
bool ExtendedFrom(const std::uint8_t* p, long double& out) {
    std::uint64_t significand;
    std::uint16_t top;
    std::memcpy(&significand, p, 8);
    std::memcpy(&top, p + 8, 2);
    if ((top & 0x7FFF) == 0x7FFF)
        return false;
    if (top & 0x7FFF)
        significand |= 1ULL << 63;
    else
        significand &= ~(1ULL << 63);
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &top, 2);
    std::memcpy(&out, bytes, sizeof out);
    return std::isfinite(out);
}

void CheckValue(long double v, bool grouped, const Separators& seps, bool isDouble) {
    if (v != 0) {
        const DecimalDigits got = DecimalExpansion(v);
        const Digits ref = Reference(v);
        FUZZ_CHECK(std::to_string(got.digits) == ref.d && got.exponent == ref.e,
                   ShowValue(v) + ": 0." + std::to_string(got.digits) + "E" + std::to_string(got.exponent) +
                       ", library 0." + ref.d + "E" + std::to_string(ref.e));
        // The fast paths against the slow one they stand in for.
        const DecimalDigits slow = LibraryDecimalExpansion(v);
        FUZZ_CHECK(got.digits == slow.digits && got.exponent == slow.exponent,
                   ShowValue(v) + ": 0." + std::to_string(got.digits) + "E" + std::to_string(got.exponent) +
                       ", slow path 0." + std::to_string(slow.digits) + "E" + std::to_string(slow.exponent));
    }
    const std::string amount = FormatAmount(v, grouped, seps);
    const std::string refAmount = ReferenceAmount(v, grouped, seps);
    FUZZ_CHECK(amount == refAmount, ShowValue(v) + ": " + Show(amount) + ", expected " + Show(refAmount));
    const std::string text = NumberText(v, seps.decimal);
    const std::string refText = ReferenceNumberText(v, seps.decimal);
    FUZZ_CHECK(text == refText, ShowValue(v) + ": " + Show(text) + ", expected " + Show(refText));

    // The program shows its sums as CentRound(x) through FormatAmount: the text is exactly the cents,
    // as long as they fit the 18 digits.
    const long double hundredfold = v * 100;
    if (std::fabs(hundredfold) < 1e18L) {
        const std::int64_t k = RoundInt64(hundredfold);
        const std::string shown = FormatAmount(CentRound(v), false, seps);
        const std::int64_t mag = k < 0 ? -k : k;
        std::string expected = std::to_string(mag);
        if (expected.size() < 3)
            expected.insert(0, 3 - expected.size(), '0');
        expected.insert(expected.size() - 2, seps.decimal);
        if (expected.compare(0, 1, "0") == 0)
            expected.erase(0, 1);
        if (k < 0)
            expected.insert(0, "-");
        FUZZ_CHECK(shown == expected,
                   ShowValue(v) + ": cents " + std::to_string(k) + " shown " + Show(shown));
    }

    // The schedule writes its cells from the whole cents: the text FormatAmount gives CentRound(v).
    if (std::fabs(hundredfold) < 9.2e18L) {
        std::string cell = "|";
        AppendCentsText(cell, RoundInt64(hundredfold), grouped, seps);
        const std::string expected = "|" + FormatAmount(CentRound(v), grouped, seps);
        FUZZ_CHECK(cell == expected, ShowValue(v) + ": cell " + Show(cell) + ", expected " + Show(expected));
    }

    if (isDouble)
        fuzzcheck::CheckAmountReadsBack(static_cast<double>(v), grouped, seps);
    // Below the normal double range a double keeps fewer than 15 digits.
    if (isDouble || std::fabs(v) >= DBL_MIN || v == 0)
        fuzzcheck::CheckNumberTextReadsBack(v, seps);
}

// A value at or next to a multiple of a decimal unit (a cent down to 1E-12), where the digits
// of an expansion sit right at a rounding boundary: a count of units below 10^(raw[8] % 19),
// divided in extended precision as CentRound divides, then moved by -8 to 7 steps of the last bit.
long double NearDecimalUnit(const std::uint8_t* raw) {
    std::uint64_t count;
    std::memcpy(&count, raw, sizeof count);
    std::uint64_t limit = 1;
    for (int i = raw[8] % 19; i > 0; --i)
        limit *= 10;
    long double unit = 1;
    for (int i = 2 + raw[9] % 11; i > 0; --i)
        unit *= 10;
    long double v = static_cast<long double>(count % limit) / unit;
    const int steps = (raw[9] >> 4) - 8;
    for (int i = 0; i < steps; ++i)
        v = std::nextafter(v, 1.0L);
    for (int i = 0; i > steps; --i)
        v = std::nextafter(v, -1.0L);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    const bool grouped = flags & 1;
    const Separators& seps = fuzzcheck::SeparatorsFor((flags >> 1) & 3);
    std::uint8_t raw[10] = {};
    std::memcpy(raw, data + 1, std::min<std::size_t>(size - 1, sizeof raw));
    if (flags & 16) {
        const long double v = NearDecimalUnit(raw);
        CheckValue(flags & 32 ? -v : v, grouped, seps, false);
    } else if (flags & 8) {
        long double v;
        if (ExtendedFrom(raw, v))
            CheckValue(v, grouped, seps, false);
    } else {
        double d;
        std::memcpy(&d, raw, sizeof d);
        if (std::isfinite(d))
            CheckValue(d, grouped, seps, true);
    }
    return 0;
}

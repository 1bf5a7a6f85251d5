// Exact decimals for the financing plan: amounts in whole cents, rates with six decimals.
// No binary fraction enters a plan figure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace valtrin {

// An amount in whole cents.
using Cents = std::int64_t;

// A rate in percent, held as millionths of a percent: 2.75 % is 2 750 000.
struct Rate {
    static constexpr int kDecimals = 6;
    static constexpr std::int64_t kScale = 1'000'000;
    std::int64_t millionths = 0;

    friend constexpr bool operator==(Rate, Rate) = default;
    friend constexpr auto operator<=>(Rate, Rate) = default;
};

// num / den rounded half away from zero; den > 0. The 128-bit quotient must fit 64 bits.
std::int64_t DivRound(__int128 num, std::int64_t den);

// round(amount × rate / (100 × perUnit)): with perUnit 12 the interest of one month at a yearly rate,
// with perUnit 1 a percent of an amount.
inline Cents ApplyRate(Cents amount, Rate rate, std::int64_t perUnit) {
    const std::int64_t den = 100 * Rate::kScale * perUnit;
    std::int64_t product;
    // The common case fits 64 bits, where the division by a constant is cheap. `den` is even, so
    // adding its half rounds half up within the one division: the plan's month loop waits on it.
    static_assert(Rate::kScale % 2 == 0);
    if (!__builtin_mul_overflow(amount, rate.millionths, &product) && product >= 0 &&
        !__builtin_add_overflow(product, den / 2, &product))
        return product / den;
    return DivRound(static_cast<__int128>(amount) * rate.millionths, den);
}

// One month's interest at a yearly rate: round(amount × rate / 1200).
inline Cents MonthInterest(Cents balance, Rate yearly) {
    return ApplyRate(balance, yearly, 12);
}

// MonthInterest at one rate for many balances, with one multiplication instead of two where
// Fits(balance): the rate over the divisor as a 64-bit fraction rounded up, the balance times it
// plus a half, cut to the whole cent. On such a balance the fraction's excess weighs less than one
// divisor's part, too little to carry any numerator over the divisor to the next whole cent.
class MonthRate {
public:
    explicit MonthRate(Rate yearly) : rate_(yearly) {
        if (yearly.millionths >= 0 && yearly.millionths < kDen)
            fraction_ = static_cast<unsigned long long>(
                ((static_cast<unsigned __int128>(yearly.millionths) << 64) + kDen - 1) / kDen);
    }
    // Below 2^64 / divisor, and a rate of 0 to 1200 %.
    bool Fits(Cents balance) const {
        return balance >= 0 && balance < kFastBelow && rate_.millionths >= 0 && rate_.millionths < kDen;
    }
    Cents operator()(Cents balance) const {
        if (!Fits(balance))
            return MonthInterest(balance, rate_);
        return Fast(balance);
    }
    // Only where Fits(balance).
    Cents Fast(Cents balance) const {
        constexpr unsigned __int128 half = static_cast<unsigned __int128>(1) << 63;
        // Through uint64: a signed balance would be widened with its sign, an extra multiplication.
        const auto b = static_cast<unsigned __int128>(static_cast<std::uint64_t>(balance));
        return static_cast<Cents>((b * fraction_ + half) >> 64);
    }

private:
    static constexpr std::int64_t kDen = 1200 * Rate::kScale;
    static constexpr Cents kFastBelow = Cents{1} << 33;
    Rate rate_;
    unsigned long long fraction_ = 0;
};

// round(amount × percent / 100).
inline Cents PercentOf(Cents amount, Rate percent) {
    return ApplyRate(amount, percent, 1);
}

enum class DecimalStatus { Ok, Syntax, TooManyDecimals, TooLarge };

struct ScaledValue {
    DecimalStatus status = DecimalStatus::Syntax;
    std::int64_t value = 0; // the number × 10^decimals, when Ok
};

// Reads a decimal number exactly: an optional '-', digits, optionally the decimal point and
// digits, optionally an exponent ("e" or "E", a sign, digits) when allowExponent. A value that
// needs more than `decimals` decimals is TooManyDecimals (trailing zeros do not count); one whose
// scaled magnitude passes 10^18 is TooLarge.
ScaledValue ParseScaled(std::string_view text, int decimals, char decimalPoint = '.',
                        bool allowExponent = false);

// value / 10^decimals with exactly `decimals` decimals, groups of three digits before the point
// joined by `thousands` when it is not empty: AmountText(15401895, ',', ".") is "154.018,95".
std::string ScaledText(std::int64_t value, int decimals, char decimalPoint, std::string_view thousands = {});

inline std::string AmountText(Cents cents, char decimalPoint, std::string_view thousands = {}) {
    return ScaledText(cents, 2, decimalPoint, thousands);
}

// The rate with as few decimals as it needs: "2.75", "5", "0.000001".
std::string RateText(Rate rate, char decimalPoint);

} // namespace valtrin

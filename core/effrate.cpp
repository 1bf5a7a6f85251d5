#include "core/effrate.h"

#include <cmath>

namespace valtrin {

namespace {

struct Value {
    double g = 0;  // Σ amount × (1+X)^(−t)
    double dg = 0; // its derivative in X
};

// Newton's method kept inside a bracket, bisecting whenever a step would leave it or stall.
// g rises with X for a loan (payout first, payments later); the bracket logic does not rely on it.
template <class Eval> RateRoot FindRoot(Eval eval) {
    double lo = kEffectiveRateLow / 100, hi = kEffectiveRateHigh / 100;
    Value vlo = eval(lo), vhi = eval(hi);
    if (vlo.g == 0 && vhi.g == 0)
        return {};
    if (vlo.g == 0)
        return {RateRoot::Kind::Found, lo * 100};
    if (vhi.g == 0)
        return {RateRoot::Kind::Found, hi * 100};
    if ((vlo.g > 0) == (vhi.g > 0))
        return {vhi.g < 0 ? RateRoot::Kind::AboveRange : RateRoot::Kind::BelowRange, 0};
    const bool rising = vhi.g > 0;

    // Far finer than the 0.00001 the two shown decimals need. Most loans cost a few percent: start there
    // rather than in the middle of the range.
    double x = 0.05;
    for (int i = 0; i < 200; ++i) {
        const Value v = eval(x);
        if (v.g == 0)
            break;
        if ((v.g > 0) == rising)
            hi = x;
        else
            lo = x;
        double next = x - v.g / v.dg;
        if (!(std::isfinite(next) && next > lo && next < hi))
            next = lo + (hi - lo) / 2;
        const bool settled = std::fabs(next - x) < 1e-12 || hi - lo < 1e-12;
        x = next;
        if (settled)
            break;
    }
    return {RateRoot::Kind::Found, x * 100};
}

} // namespace

RateRoot SolveEffectiveRate(std::span<const CashFlow> flows) {
    if (flows.empty())
        return {};
    return FindRoot([flows](double x) {
        Value v;
        const double base = 1 + x;
        for (const CashFlow& f : flows) {
            const double term = f.amount * std::pow(base, -f.years);
            v.g += term;
            v.dg -= f.years * term / base;
        }
        return v;
    });
}

RateRoot SolveMonthlyEffectiveRate(std::span<const double> flowByMonth) {
    if (flowByMonth.empty())
        return {};
    return FindRoot([flowByMonth](double x) {
        // A polynomial in q = (1+X)^(−1/12), evaluated with its derivative by Horner's scheme.
        const double q = std::pow(1 + x, -1.0 / 12);
        double p = 0, dp = 0;
        for (std::size_t m = flowByMonth.size(); m-- > 0;) {
            dp = dp * q + p;
            p = p * q + flowByMonth[m];
        }
        const double dqdx = -q / (12 * (1 + x));
        return Value{p, dp * dqdx};
    });
}

std::int64_t RoundRateHundredths(double percent) {
    return static_cast<std::int64_t>(std::floor(percent * 100 + 0.5));
}

} // namespace valtrin

#include "core/effrate.h"

#include <cmath>
#include <limits>

namespace valtrin {

namespace {

// The two sides of the equation at one X, each with its derivative in X: what is paid out (the
// positive flows) and what is paid back, both discounted.
struct Sides {
    double out = 0, dOut = 0;
    double back = 0, dBack = 0;
};

// Solves ln(back) = ln(out) for u = ln(1+X). In u the logarithm of a sum of discounted flows is
// nearly a straight line (exactly one for a single payment), so Newton's method needs a few
// steps, where on the sums themselves a long plan would crawl back from every overshoot. The
// bracket catches any step that would leave it.
template <class Eval> RateRoot FindRoot(Eval eval) {
    // h(u) = ln back − ln out falls as u rises: later money is worth less at a higher rate.
    auto h = [&eval](double u, double* slope) {
        const double x = std::expm1(u);
        const Sides s = eval(x);
        if (!(s.out > 0 && s.back > 0))
            return std::numeric_limits<double>::quiet_NaN();
        if (slope)
            *slope = (s.dBack / s.back - s.dOut / s.out) * (1 + x);
        return std::log(s.back) - std::log(s.out);
    };
    double lo = std::log1p(kEffectiveRateLow / 100), hi = std::log1p(kEffectiveRateHigh / 100);
    const double hlo = h(lo, nullptr), hhi = h(hi, nullptr);
    if (std::isnan(hlo) || std::isnan(hhi))
        return {};
    if (hlo == 0)
        return {RateRoot::Kind::Found, kEffectiveRateLow};
    if (hhi == 0)
        return {RateRoot::Kind::Found, kEffectiveRateHigh};
    if (hlo < 0)
        return {RateRoot::Kind::BelowRange, 0};
    if (hhi > 0)
        return {RateRoot::Kind::AboveRange, 0};

    // Most loans cost a few percent: start there. Far finer than the 0.00001 two decimals need.
    double u = std::log1p(0.05);
    for (int i = 0; i < 200; ++i) {
        double slope = 0;
        const double value = h(u, &slope);
        if (value == 0)
            break;
        (value > 0 ? lo : hi) = u;
        double next = u - value / slope;
        if (!(std::isfinite(next) && next > lo && next < hi))
            next = lo + (hi - lo) / 2;
        const bool settled = std::fabs(next - u) < 1e-13 || hi - lo < 1e-13;
        u = next;
        if (settled)
            break;
    }
    return {RateRoot::Kind::Found, std::expm1(u) * 100};
}

void Add(Sides& s, double amount, double discounted, double derivative) {
    if (amount > 0) {
        s.out += discounted;
        s.dOut += derivative;
    } else {
        s.back -= discounted;
        s.dBack -= derivative;
    }
}

} // namespace

RateRoot SolveEffectiveRate(std::span<const CashFlow> flows) {
    return FindRoot([flows](double x) {
        Sides s;
        const double base = 1 + x;
        for (const CashFlow& f : flows) {
            const double term = f.amount * std::pow(base, -f.years);
            Add(s, f.amount, term, -f.years * term / base);
        }
        return s;
    });
}

RateRoot SolveMonthlyEffectiveRate(std::span<const double> flowByMonth) {
    return FindRoot([flowByMonth](double x) {
        // Two polynomials in q = (1+X)^(−1/12), one per side, with their derivatives, by Horner's scheme.
        const double q = std::pow(1 + x, -1.0 / 12);
        double out = 0, dOut = 0, back = 0, dBack = 0;
        for (std::size_t m = flowByMonth.size(); m-- > 0;) {
            const double f = flowByMonth[m];
            dOut = dOut * q + out;
            dBack = dBack * q + back;
            out = out * q + (f > 0 ? f : 0);
            back = back * q + (f < 0 ? -f : 0);
        }
        const double dqdx = -q / (12 * (1 + x));
        return Sides{out, dOut * dqdx, back, dBack * dqdx};
    });
}

std::int64_t RoundRateHundredths(double percent) {
    return static_cast<std::int64_t>(std::floor(percent * 100 + 0.5));
}

} // namespace valtrin

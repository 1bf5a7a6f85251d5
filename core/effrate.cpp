#include "core/effrate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace valtrin {

namespace {

// The two sides of the equation at one u = ln(1+X), each with its derivative in u: what is paid
// out (the positive flows) and what is paid back, both discounted.
struct Sides {
    double out = 0, dOut = 0;
    double back = 0, dBack = 0;
};

// Solves ln(back) = ln(out) for u. In u the logarithm of a sum of discounted flows is nearly a
// straight line (exactly one for a single payment), so Newton's method needs a few steps, where
// on the sums themselves a long plan would crawl back from every overshoot. The bracket catches
// any step that would leave it.
// `monotone`: every payout falls due before every payment, so h falls strictly and has at most
// one root; the range's ends are then evaluated only once a step leaves the bracket, as the root
// may lie beyond one of them. Otherwise they are evaluated first.
template <class Eval> RateRoot FindRoot(Eval eval, bool monotone) {
    // h(u) = ln back − ln out falls as u rises: later money is worth less at a higher rate.
    auto h = [&eval](double u, double* slope) {
        const Sides s = eval(u);
        if (!(s.out > 0 && s.back > 0))
            return std::numeric_limits<double>::quiet_NaN();
        if (slope)
            *slope = s.dBack / s.back - s.dOut / s.out;
        return std::log(s.back / s.out);
    };
    const double low = std::log1p(kEffectiveRateLow / 100), high = std::log1p(kEffectiveRateHigh / 100);
    bool endsChecked = false;
    auto checkEnds = [&]() -> std::optional<RateRoot> {
        endsChecked = true;
        const double hlo = h(low, nullptr), hhi = h(high, nullptr);
        if (std::isnan(hlo) || std::isnan(hhi))
            return RateRoot{};
        if (hlo == 0)
            return RateRoot{RateRoot::Kind::Found, kEffectiveRateLow};
        if (hhi == 0)
            return RateRoot{RateRoot::Kind::Found, kEffectiveRateHigh};
        if (hlo < 0)
            return RateRoot{RateRoot::Kind::BelowRange, 0};
        if (hhi > 0)
            return RateRoot{RateRoot::Kind::AboveRange, 0};
        return std::nullopt;
    };
    if (!monotone) {
        if (const auto outside = checkEnds())
            return *outside;
    }

    // Most loans cost a few percent: start there. Far finer than the 0.00001 two decimals need.
    double lo = low, hi = high;
    double u = std::log1p(0.05);
    for (int i = 0; i < 200; ++i) {
        double slope = 0;
        const double value = h(u, &slope);
        if (value == 0)
            break;
        (value > 0 ? lo : hi) = u;
        double next = u - value / slope;
        if (!(std::isfinite(next) && next > lo && next < hi)) {
            if (!endsChecked) {
                if (const auto outside = checkEnds())
                    return *outside;
            }
            next = lo + (hi - lo) / 2;
        }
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

bool ValidRun(const FlowRun& r) {
    return r.count >= 1 && r.first >= 0 && r.amount != 0;
}

// Both sides at u, each run in closed form. A month m counts q^m, q = (1+X)^(−1/12) = e^t; a run
// of n months from month f on sums to q^f Σ q^k (k < n), its months weighted by q^m average
// f + d/dt ln Σ q^k. Both come from e1 = q − 1 and en = q^n − 1, by expm1: exact near q = 1.
Sides RunSides(std::span<const FlowRun> runs, double u) {
    const double t = -u / 12;
    const double e1 = std::expm1(t);
    const double perE1 = 1 / e1, meanTail = (1 + e1) / e1;
    Sides s;
    double power = 1; // q^at
    int at = 0;
    // Runs between yearly special repayments are all of one length: one expm1 serves them all.
    int lastCount = 1;
    double lastEn = e1;
    for (const FlowRun& r : runs) {
        if (!ValidRun(r))
            continue;
        if (r.first != at)
            power = std::exp(r.first * t);
        if (r.count != 1 && r.count != lastCount) {
            lastCount = r.count;
            lastEn = std::expm1(r.count * t);
        }
        const double en = r.count == 1 ? e1 : lastEn;
        double sum = 1, mean = 0;
        if (r.count > 1 && t == 0) {
            sum = r.count;
            mean = (r.count - 1) / 2.0;
        } else if (r.count > 1) {
            sum = en * perE1;
            // The two terms cancel near t = 0, where the series serves.
            mean = std::fabs(t) < 1e-6
                       ? (r.count - 1) / 2.0 + (static_cast<double>(r.count) * r.count - 1) * t / 12
                       : r.count * (1 + en) / en - meanTail;
        }
        const double value = r.amount * power * sum;
        // d/du q^m = −m/12 q^m.
        Add(s, r.amount, value, -value * (r.first + mean) / 12);
        power *= 1 + en;
        at = r.first + r.count;
    }
    return s;
}

// Both sides at u by Horner's scheme over the months, in q = e^(−u/12).
Sides MonthSides(std::span<const double> flowByMonth, double u) {
    const double q = std::exp(-u / 12);
    double out = 0, dOut = 0, back = 0, dBack = 0;
    for (std::size_t m = flowByMonth.size(); m-- > 0;) {
        const double f = flowByMonth[m];
        dOut = dOut * q + out;
        dBack = dBack * q + back;
        out = out * q + (f > 0 ? f : 0);
        back = back * q + (f < 0 ? -f : 0);
    }
    const double dqdu = -q / 12;
    return Sides{out, dOut * dqdu, back, dBack * dqdu};
}

// Whether every payout (positive flow) falls due before every payment.
bool PayoutsFirst(std::span<const FlowRun> runs) {
    int lastOut = -1;
    int firstBack = std::numeric_limits<int>::max();
    for (const FlowRun& r : runs) {
        if (!ValidRun(r))
            continue;
        if (r.amount > 0)
            lastOut = std::max(lastOut, r.first + r.count - 1);
        else
            firstBack = std::min(firstBack, r.first);
    }
    return lastOut >= 0 && firstBack != std::numeric_limits<int>::max() && lastOut < firstBack;
}

// The same, month by month.
bool PayoutsFirst(std::span<const double> flowByMonth) {
    std::size_t outs = 0, lastOut = 0, firstBack = flowByMonth.size();
    for (std::size_t m = 0; m < flowByMonth.size(); ++m) {
        if (flowByMonth[m] > 0) {
            ++outs;
            lastOut = m;
        } else if (flowByMonth[m] < 0 && firstBack == flowByMonth.size()) {
            firstBack = m;
        }
    }
    return outs > 0 && firstBack < flowByMonth.size() && lastOut < firstBack;
}

} // namespace

RateRoot SolveEffectiveRate(std::span<const CashFlow> flows) {
    return FindRoot(
        [flows](double u) {
            Sides s;
            const double base = 1 + std::expm1(u);
            for (const CashFlow& f : flows) {
                const double term = f.amount * std::pow(base, -f.years);
                Add(s, f.amount, term, -f.years * term);
            }
            return s;
        },
        false);
}

RateRoot SolveRunsEffectiveRate(std::span<const FlowRun> runs) {
    return FindRoot([runs](double u) { return RunSides(runs, u); }, PayoutsFirst(runs));
}

RateRoot SolveMonthlyEffectiveRate(std::span<const double> flowByMonth) {
    // Runs of equal flows, as long as they are few enough to be the cheaper way: a long run costs
    // about what 12 months of Horner's scheme do, a single month two.
    std::array<FlowRun, 64> buffer;
    std::size_t runs = 0;
    int cost = 0;
    const double* f = flowByMonth.data();
    const std::size_t n = flowByMonth.size();
    // Months are counted in int; a longer grid than any plan has is summed month by month.
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2))
        cost = std::numeric_limits<int>::max();
    for (std::size_t m = 0; m < n && runs < buffer.size() && cost < std::numeric_limits<int>::max();) {
        std::size_t end = m + 1;
        // Eight months at a time while their bytes repeat the one before; then one by one.
        while (end + 8 <= n && std::memcmp(f + end, f + end - 1, 8 * sizeof(double)) == 0)
            end += 8;
        while (end < n && f[end] == f[m])
            ++end;
        if (f[m] != 0) {
            buffer[runs++] = {f[m], static_cast<int>(m), static_cast<int>(end - m)};
            cost += end - m > 1 ? 12 : 2;
        }
        m = end;
        if (m < n && runs == buffer.size())
            cost = std::numeric_limits<int>::max();
    }
    if (cost == std::numeric_limits<int>::max() || cost > static_cast<int>(n))
        return FindRoot([flowByMonth](double u) { return MonthSides(flowByMonth, u); },
                        PayoutsFirst(flowByMonth));
    const std::span<const FlowRun> found(buffer.data(), runs);
    return FindRoot([found](double u) { return RunSides(found, u); }, PayoutsFirst(found));
}

std::int64_t RoundRateHundredths(double percent) {
    return static_cast<std::int64_t>(std::floor(percent * 100 + 0.5));
}

} // namespace valtrin

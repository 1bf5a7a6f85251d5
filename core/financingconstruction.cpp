/*
 * Adds up the construction months of all loans into one record for the financing and solves a
 * single effective rate over every loan's cash flows. A first pass sums the months and finds the
 * earliest payout day, a second lists the payouts, a third gathers the flows. The parts' plans are
 * held without a date, so each pass puts the financing's first payment into a copy. The result is
 * stored last, after its totals were taken from f.combined.
 */
#include "core/financingconstruction.h"

#include "core/construction.h"

#include <algorithm>
#include <map>

namespace valtrin {

void AddFinancingConstruction(const FinancingInput& in, Financing& f) {
    bool dated = false;
    for (const PlanResult& p : f.parts)
        dated = dated || p.construction.has_value();
    if (!dated || !in.firstPayment)
        return;
    Construction c;
    std::map<int, ConstructionRow> months; // by year × 12 + month
    CalendarDay origin = MonthEnd(*in.firstPayment);
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        PlanInput plan = in.parts[k].plan;
        plan.firstPayment = in.firstPayment;
        // Undated loans count too. The minimum must be complete before the last loop, which
        // appends every loan's flows with this one origin.
        origin = std::min(origin, FirstPayoutDay(plan));
        const PlanResult& p = f.parts[k];
        if (!p.construction)
            continue;
        c.interest += p.construction->interest;
        c.commitment += p.construction->commitment;
        c.paid += p.construction->paid;
        c.withCommitment = c.withCommitment || p.construction->withCommitment;
        for (const ConstructionRow& r : p.construction->rows) {
            // Neighbouring months get neighbouring keys (12/2026 is 24324, 01/2027 is 24325), so
            // the map yields rows in calendar order, also across a year's end.
            ConstructionRow& sum = months[r.year * 12 + r.month];
            sum.year = r.year;
            sum.month = r.month;
            sum.interest += r.interest;
            sum.commitment += r.commitment;
            sum.paid += r.paid;
        }
    }
    // What is paid out before and by each month, over all parts: an undated part by the month
    // before the first payment, when it is paid out at once.
    std::vector<Tranche> all;
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        if (f.parts[k].construction) {
            const auto& t = f.parts[k].construction->tranches;
            all.insert(all.end(), t.begin(), t.end());
        } else {
            PlanInput plan = in.parts[k].plan;
            plan.firstPayment = in.firstPayment;
            all.push_back({FirstPayoutDay(plan), plan.principal});
        }
    }
    for (auto& [index, row] : months) {
        for (const Tranche& t : all) {
            const int at = t.date.year * 12 + t.date.month;
            // A tranche paid out in the row's own month counts in paidOut but not in
            // paidOutBefore.
            if (at < index)
                row.paidOutBefore += t.amount;
            if (at <= index)
                row.paidOut += t.amount;
        }
        f.maxPayment = std::max(f.maxPayment, row.paid);
        c.rows.push_back(row);
    }
    c.interestTotal = f.combined.interestTotal + c.interest;
    c.paidTotal = f.combined.paidTotal + c.paid;

    std::vector<CashFlow> flows;
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        PlanInput plan = in.parts[k].plan;
        plan.firstPayment = in.firstPayment;
        const PlanResult& p = f.parts[k];
        AppendRealFlows(plan, p, p.construction ? &*p.construction : nullptr, origin, flows);
    }
    const RateRoot root = SolveEffectiveRate(flows);
    // When no rate is found, both rate fields keep their defaults.
    if (root.kind == RateRoot::Kind::Found) {
        c.effectiveRateRoot = root.percent;
        c.effectiveRate = RoundRateHundredths(root.percent);
    }
    f.combined.construction = std::move(c);
}

} // namespace valtrin

#include "core/compare.h"

#include "core/shown.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace valtrin {

namespace {

constexpr const char* kNotApplicable = "–";

std::string Euro(Cents c) {
    return AmountText(c, ',', ".") + " €";
}

std::string Percent(Rate r) {
    return RateText(r, ',') + " %";
}

// A name goes into a TAB-separated line and to a terminal.
std::string CellName(const PlanInput& in, std::size_t index) {
    if (in.name.empty())
        return "Angebot " + std::to_string(index + 1);
    // Where a tab or line break would split the cell, a blank; what else could act on a
    // terminal, escaped.
    std::string name = in.name;
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return Shown(name);
}

// The plural is the dative, so the text fits after "nach" ("nach 10 Jahren") but not as a bare
// duration.
std::string YearsText(int years) {
    return std::to_string(years) + (years == 1 ? " Jahr" : " Jahren");
}

// "in den ersten 10 Jahren", "im ersten Jahr".
std::string FirstYearsText(int years) {
    return years == 1 ? "im ersten Jahr" : "in den ersten " + std::to_string(years) + " Jahren";
}

// The initial repayment rate an offer given by its payment implies, to hundredths of a percent, in
// millionths: 12 × payment / principal − interest.
Rate ImpliedRepayment(const PlanInput& in, Cents payment) {
    // 1200 is 12 months times 100 percent. For 479.17 a month on 100,000.00 this is 47,917 × 1200
    // / 10,000,000 = 5.75004 percent; at 3.75 percent interest 2.00004 remains, which the next
    // step rounds to 2.00. The product is formed in 128 bits because the factors could carry it
    // past 64.
    const std::int64_t total = DivRound(static_cast<__int128>(payment) * 1200 * Rate::kScale, in.principal);
    const std::int64_t hundredth = Rate::kScale / 100;
    const std::int64_t rounded = DivRound(total - in.interest.millionths, hundredth) * hundredth;
    // A payment that does not even cover the interest would give a negative rate; it is shown as
    // 0.
    return Rate{std::max<std::int64_t>(rounded, 0)};
}

// One offer's figure for a row: the text and the value shown, and the value the marks compare
// (an effective rate above the range compares as the highest of all).
struct Figure {
    std::string text;
    std::optional<std::int64_t> value;
    // Empty keeps the figure out of the marks even when it has a value, as for a follow-up rate.
    std::optional<std::int64_t> rank;
};

Figure Amount(Cents c) {
    return {Euro(c), c, c};
}

Figure None() {
    return {kNotApplicable, std::nullopt, std::nullopt};
}

// Expects row.cells to be filled already, one per figure and in the same order.
void MarkBest(CompareRow& row, const std::vector<Figure>& figures) {
    std::vector<std::int64_t> ranks;
    for (const Figure& f : figures) {
        if (f.rank)
            ranks.push_back(*f.rank);
    }
    // A lone rank has nothing to beat, so a single offer with a fixed-rate period is not marked as
    // the longest.
    if (row.better == Better::None || ranks.size() < 2)
        return;
    const auto [lo, hi] = std::minmax_element(ranks.begin(), ranks.end());
    if (*lo == *hi)
        return; // all equal: none is better
    const std::int64_t best = row.better == Better::Lower ? *lo : *hi;
    // Ties are all marked: 3, 2, 2 with the lower better marks the last two. An empty rank never
    // equals a number, so such cells stay unmarked.
    for (std::size_t k = 0; k < figures.size(); ++k)
        row.cells[k].best = figures[k].rank == best;
}

} // namespace

bool CompareRow::AnyBest() const {
    return std::any_of(cells.begin(), cells.end(), [](const CompareCell& c) { return c.best; });
}

// Offers without a fixed-rate period (0) are passed over, so 10, 0 and 15 years give 10. Terms
// decide only when no offer has such a period.
int CommonHorizonYears(const std::vector<PlanInput>& offers, const std::vector<PlanResult>& plans,
                       HorizonSource* source) {
    int fixed = 0;
    for (const PlanInput& in : offers) {
        if (in.fixedYears > 0 && (fixed == 0 || in.fixedYears < fixed))
            fixed = in.fixedYears;
    }
    if (fixed > 0) {
        if (source)
            *source = HorizonSource::FixedPeriod;
        return fixed;
    }
    // Starting from the longest plan allowed keeps the result within that limit. Months are cut to
    // whole years: a shortest term of 119 months gives 9 years, 7 months still give 1.
    int months = kPlanMaxMonths;
    for (const PlanResult& p : plans)
        months = std::min(months, p.months);
    if (source)
        *source = HorizonSource::Term;
    // Whole years, all offers still running; a plan shorter than a year still gets one.
    return std::max(months / 12, 1);
}

Comparison CompareOffers(const std::vector<PlanInput>& offers, std::optional<int> horizonYears) {
    std::vector<PlanResult> plans;
    // One plan more than allowed is enough for an oversized list, since the other overload tests
    // the number of offers before it compares it with the number of plans. Six offers thus cost
    // five plans and still end in the message about two to four offers.
    const std::size_t count = std::min(offers.size(), std::size_t(kCompareMaxOffers) + 1);
    for (std::size_t k = 0; k < count; ++k) {
        try {
            plans.push_back(ComputePlan(offers[k]));
        } catch (const PlanError& e) {
            // Rethrown with the offer's name in front and its index attached, so that the caller
            // can tell which offer failed.
            throw CompareError(CellName(offers[k], k) + ": " + e.what(), static_cast<int>(k));
        }
    }
    return CompareOffers(offers, std::move(plans), horizonYears);
}

Comparison CompareOffers(const std::vector<PlanInput>& offers, std::vector<PlanResult> plans,
                         std::optional<int> horizonYears) {
    const int count = static_cast<int>(offers.size());
    if (count < kCompareMinOffers || count > kCompareMaxOffers)
        throw CompareError("Verglichen werden zwei bis vier Angebote.");
    if (plans.size() != offers.size())
        throw std::invalid_argument("CompareOffers: one plan per offer");
    if (horizonYears && (*horizonYears < 1 || *horizonYears > kCompareMaxHorizonYears))
        throw CompareError("Der Vergleichszeitraum muss zwischen 1 und " +
                           std::to_string(kCompareMaxHorizonYears) + " Jahren liegen.");

    Comparison cmp;
    cmp.plans = std::move(plans);
    const bool sameAmounts = std::all_of(offers.begin(), offers.end(), [&](const PlanInput& in) {
        return in.principal == offers.front().principal;
    });
    if (!sameAmounts)
        cmp.note = kCompareAmountsDiffer;
    if (horizonYears) {
        cmp.horizonYears = *horizonYears;
        cmp.horizonSource = HorizonSource::User;
    } else {
        cmp.horizonYears = CommonHorizonYears(offers, cmp.plans, &cmp.horizonSource);
    }
    const int n = cmp.horizonYears;

    auto addRow = [&](CompareRowKind kind, std::string label, CompareUnit unit, Better better,
                      std::string reason, auto figureOf) {
        CompareRow row;
        row.kind = kind;
        row.label = std::move(label);
        row.unit = unit;
        row.better = better;
        row.reason = std::move(reason);
        std::vector<Figure> figures;
        for (int k = 0; k < count; ++k) {
            figures.push_back(figureOf(offers[k], cmp.plans[k], k));
            row.cells.push_back({figures.back().text, figures.back().value, false});
        }
        // Amounts of loans of different size say nothing about the offers; rates and terms still do.
        if (sameAmounts || unit != CompareUnit::Cents)
            MarkBest(row, figures);
        cmp.rows.push_back(std::move(row));
    };

    addRow(CompareRowKind::Name, "Angebot", CompareUnit::Text, Better::None, "",
           [](const PlanInput& in, const PlanResult&, int k) {
               return Figure{CellName(in, k), {}, {}};
           });
    // The amount borrowed is what the buyer needs, not a quality of the offer.
    addRow(CompareRowKind::Principal, "Darlehensbetrag", CompareUnit::Cents, Better::None, "",
           [](const PlanInput& in, const PlanResult&, int) { return Amount(in.principal); });
    addRow(CompareRowKind::Interest, "Sollzins", CompareUnit::Rate, Better::Lower, "niedrigster Sollzins",
           [](const PlanInput& in, const PlanResult&, int) {
               return Figure{Percent(in.interest), in.interest.millionths, in.interest.millionths};
           });
    // An offer given by its payment shows the repayment rate it implies, to hundredths.
    addRow(CompareRowKind::Repayment, "Anfängliche Tilgung", CompareUnit::Rate, Better::Higher,
           "höchste anfängliche Tilgung", [](const PlanInput& in, const PlanResult& p, int) {
               if (in.repayment)
                   return Figure{Percent(*in.repayment), in.repayment->millionths, in.repayment->millionths};
               const Rate r = ImpliedRepayment(in, p.payment);
               return Figure{ScaledText(r.millionths / (Rate::kScale / 100), 2, ',') + " %", r.millionths,
                             r.millionths};
           });
    addRow(CompareRowKind::Payment, "Monatliche Rate", CompareUnit::Cents, Better::Lower,
           "niedrigste monatliche Rate",
           [](const PlanInput&, const PlanResult& p, int) { return Amount(p.payment); });
    addRow(CompareRowKind::FixedYears, "Zinsbindung", CompareUnit::Years, Better::Higher,
           "längste Zinsbindung", [](const PlanInput& in, const PlanResult&, int) {
               if (in.fixedYears == 0)
                   return Figure{"keine", {}, {}};
               return Figure{DurationText(12 * in.fixedYears), in.fixedYears, in.fixedYears};
           });
    // Without a follow-up rate the plan goes on at its own rate after the fixed period: say so.
    addRow(CompareRowKind::FollowInterest, "Anschlusszins", CompareUnit::Rate, Better::None, "",
           [](const PlanInput& in, const PlanResult& p, int) {
               if (in.followInterest)
                   return Figure{Percent(*in.followInterest), in.followInterest->millionths, {}};
               if (in.fixedYears == 0 || p.months <= 12 * in.fixedYears)
                   return None(); // one rate to the end
               return Figure{kCompareFollowAssumed, {}, {}};
           });
    // A plan that ends within its fixed-rate period has no debt left at its end.
    addRow(CompareRowKind::FixedBalance, "Restschuld am Ende der Zinsbindung", CompareUnit::Cents,
           Better::Lower, "niedrigste Restschuld am Ende der Zinsbindung",
           [](const PlanInput& in, const PlanResult& p, int) {
               return in.fixedYears > 0 ? Amount(SumMonths(p, 12 * in.fixedYears).balance) : None();
           });
    addRow(CompareRowKind::FixedInterest, "Zinsen in der Zinsbindung", CompareUnit::Cents, Better::Lower,
           "niedrigste Zinsen in der Zinsbindung", [](const PlanInput& in, const PlanResult& p, int) {
               return in.fixedYears > 0 ? Amount(SumMonths(p, 12 * in.fixedYears).interest) : None();
           });
    addRow(CompareRowKind::EffectiveRate, "Effektiver Jahreszins", CompareUnit::Hundredths, Better::Lower,
           "niedrigster effektiver Jahreszins", [](const PlanInput&, const PlanResult& p, int) {
               return Figure{EffectiveRateText(p, ','), p.effectiveRate,
                             p.effectiveRate.value_or(std::numeric_limits<std::int64_t>::max())};
           });
    // A construction phase costs before the first payment: what months of free commitment are worth.
    if (std::any_of(cmp.plans.begin(), cmp.plans.end(), [](const PlanResult& p) { return p.construction; })) {
        addRow(CompareRowKind::ConstructionCost, "Bauzeitzinsen und Bereitstellungszinsen",
               CompareUnit::Cents, Better::Lower, "niedrigste Kosten der Bauphase",
               [](const PlanInput&, const PlanResult& p, int) {
                   return p.construction ? Amount(p.construction->paid) : None();
               });
        addRow(CompareRowKind::EffectiveRateWithConstruction, "Effektivzins mit Bauphase",
               CompareUnit::Hundredths, Better::Lower, "niedrigster Effektivzins mit Bauphase",
               [](const PlanInput&, const PlanResult& p, int) {
                   if (!p.construction)
                       return None();
                   const auto& r = p.construction->effectiveRate;
                   return Figure{r ? ScaledText(*r, 2, ',') + " %" : std::string("nicht bestimmbar"), r,
                                 r.value_or(std::numeric_limits<std::int64_t>::max())};
               });
    }
    addRow(CompareRowKind::Term, "Gesamtlaufzeit (Prognose)", CompareUnit::Months, Better::Lower,
           "kürzeste Gesamtlaufzeit", [](const PlanInput&, const PlanResult& p, int) {
               return Figure{DurationText(p.months), p.months, p.months};
           });
    addRow(CompareRowKind::InterestTotal, "Gesamtzinsen", CompareUnit::Cents, Better::Lower,
           "niedrigste Gesamtzinsen",
           [](const PlanInput&, const PlanResult& p, int) { return Amount(p.interestTotal); });
    addRow(CompareRowKind::HorizonBalance, "Restschuld nach " + YearsText(n), CompareUnit::Cents,
           Better::Lower, "niedrigste Restschuld nach " + YearsText(n),
           [n](const PlanInput&, const PlanResult& p, int) { return Amount(SumMonths(p, 12 * n).balance); });
    addRow(CompareRowKind::HorizonInterest, "Zinsen bis dahin", CompareUnit::Cents, Better::Lower,
           "niedrigste Zinsen " + FirstYearsText(n),
           [n](const PlanInput&, const PlanResult& p, int) { return Amount(SumMonths(p, 12 * n).interest); });
    addRow(CompareRowKind::HorizonPaid, "Zahlungen bis dahin (mit Sondertilgungen)", CompareUnit::Cents,
           Better::Lower, "niedrigste Zahlungen " + FirstYearsText(n),
           [n](const PlanInput&, const PlanResult& p, int) {
               const PlanSums s = SumMonths(p, 12 * n);
               return Amount(s.paid + s.special);
           });
    return cmp;
}

std::string CompareCopyText(const Comparison& cmp) {
    std::string out = cmp.note.empty() ? std::string() : cmp.note + "\r\n";
    for (const CompareRow& row : cmp.rows) {
        out += row.label;
        for (const CompareCell& cell : row.cells) {
            // The TAB goes before each cell, so no line ends in one and each offer keeps its
            // column in every row.
            out += '\t';
            out += cell.text;
        }
        out += "\r\n";
    }
    return out;
}

} // namespace valtrin

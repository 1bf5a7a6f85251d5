// Two to four loan offers side by side. Offers with different fixed-rate periods cannot be judged by
// their own figures, so the table adds the same horizon for all of them: the debt left after N years
// and what was paid up to then.
//
// The table is the one the compare window shows and copies: its cell texts, which cells hold the best
// value of their row and the tooltip saying why all come from here.
#pragma once

#include "core/plan.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace valtrin {

inline constexpr int kCompareMinOffers = 2;
inline constexpr int kCompareMaxOffers = 4;
inline constexpr int kCompareMaxHorizonYears = kPlanMaxMonths / 12;

// The rows, top to bottom.
enum class CompareRowKind {
    Name,
    Principal,
    Interest,
    Repayment,
    Payment,
    FixedYears,
    FollowInterest, // "Anschlusszins": the offer's, or its own rate as the table's assumption
    FixedBalance,
    FixedInterest,
    EffectiveRate,
    Term,
    InterestTotal,
    HorizonBalance,  // "Restschuld nach N Jahren"
    HorizonInterest, // "Zinsen bis dahin"
    HorizonPaid,     // "Zahlungen bis dahin (mit Sondertilgungen)"
    // Only when an offer has payout dates, after the effective rate:
    ConstructionCost,              // "Bauzeitzinsen und Bereitstellungszinsen"
    EffectiveRateWithConstruction, // "Effektivzins mit Bauphase"
};

// Which way the better value of a row lies; fixed per row.
enum class Better { None, Lower, Higher };

// What a cell's value counts.
enum class CompareUnit {
    Text,       // no value (the name)
    Cents,      // an amount
    Rate,       // a percent in millionths (Rate::millionths)
    Hundredths, // a percent in hundredths (the effective rate)
    Months,
    Years,
};

// Where the horizon came from.
enum class HorizonSource {
    User,        // set by the user
    FixedPeriod, // the shortest fixed-rate period among the offers
    Term,        // no offer has a fixed-rate period: the shortest term in whole years
};

struct CompareCell {
    std::string text; // as shown and copied: "154.018,95 €", "2,75 %", "10 Jahre", "–"
    // The figure behind the text, in the row's unit; empty for the name, for a row that does not
    // apply to the offer ("–") and for an effective rate above 10 000 %.
    std::optional<std::int64_t> value;
    bool best = false; // holds the row's best value
};

struct CompareRow {
    CompareRowKind kind = CompareRowKind::Name;
    std::string label; // "Restschuld nach 10 Jahren"
    CompareUnit unit = CompareUnit::Text;
    Better better = Better::None;
    // The tooltip of the marked cells ("niedrigste Restschuld nach 10 Jahren"); empty for rows
    // without a direction.
    std::string reason;
    std::vector<CompareCell> cells; // one per offer, in the offers' order

    bool AnyBest() const;
};

struct Comparison {
    int horizonYears = 0;
    HorizonSource horizonSource = HorizonSource::FixedPeriod;
    // Shown above the table when the offers' amounts differ (kCompareAmountsDiffer), else empty. The
    // amount rows then mark no best cell: a smaller loan is not a better offer.
    std::string note;
    std::vector<PlanResult> plans; // one per offer
    std::vector<CompareRow> rows;
};

// Too few or too many offers, a horizon out of range, or an offer whose plan cannot be computed.
// The message is German and meant for the user.
class CompareError : public std::runtime_error {
public:
    CompareError(const std::string& message, int offer = -1) : std::runtime_error(message), offer_(offer) {}
    // The offer (0-based) the error is about, else −1.
    int Offer() const { return offer_; }

private:
    int offer_;
};

// Each offer's name is its PlanInput::name, or "Angebot k" (k from 1) when that is empty.
// horizonYears: 1 to kCompareMaxHorizonYears, or empty for the horizon the offers give.
Comparison CompareOffers(const std::vector<PlanInput>& offers,
                         std::optional<int> horizonYears = std::nullopt);

// The same with each offer's plan already computed (plans[k] from offers[k]), so none is computed twice.
Comparison CompareOffers(const std::vector<PlanInput>& offers, std::vector<PlanResult> plans,
                         std::optional<int> horizonYears = std::nullopt);

// The horizon the offers give when the user sets none.
int CommonHorizonYears(const std::vector<PlanInput>& offers, const std::vector<PlanResult>& plans,
                       HorizonSource* source = nullptr);

inline constexpr const char* kCompareAmountsDiffer =
    "Die Darlehensbeträge sind verschieden: Rate, Zinsen und Restschuld sind nicht direkt vergleichbar.";
inline constexpr const char* kCompareFollowAssumed = "wie Sollzins (Annahme)";

// The table as text for the clipboard: the note (if any) on a line of its own, then one line per
// row, the label and then each offer's cell, separated by TAB, every line ended by CR LF.
std::string CompareCopyText(const Comparison& comparison);

} // namespace valtrin

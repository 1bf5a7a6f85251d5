/*
 * Turns a finished comparison or bank check into JSON text. Each of the two public functions fills
 * an ordered tree, so keys come out in the order they are assigned, and passes it to one shared
 * writer. On the way, enumerators become fixed keys through small switch functions, and amounts
 * become strings with a decimal point whatever the language of the labels. No state is kept
 * between calls, and nothing is computed here beyond the formatting.
 */
#include "cli/compareoutput.h"

#include <nlohmann/json.hpp>

namespace valtrin {

namespace {

using Json = nlohmann::ordered_json;

// A string keeps the cents exact even for a reader that parses JSON numbers as floating point:
// 12345 becomes "123.45".
std::string Money(Cents c) {
    return AmountText(c, '.');
}

// Labels and names come from files: never let a stray byte stop the output.
std::string Dump(const Json& j) {
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// These keys are what scripts read, so renaming one breaks them. The switch has no default, which
// lets a compiler warn when a new kind has no key yet.
const char* RowKey(CompareRowKind kind) {
    switch (kind) {
    case CompareRowKind::Name:
        return "name";
    case CompareRowKind::Principal:
        return "principal";
    case CompareRowKind::Interest:
        return "interest";
    case CompareRowKind::Repayment:
        return "repayment";
    case CompareRowKind::Payment:
        return "payment";
    case CompareRowKind::FixedYears:
        return "fixed_years";
    case CompareRowKind::FollowInterest:
        return "follow_interest";
    case CompareRowKind::FixedBalance:
        return "fixed_balance";
    case CompareRowKind::FixedInterest:
        return "fixed_interest";
    case CompareRowKind::EffectiveRate:
        return "effective_rate";
    case CompareRowKind::Term:
        return "term_months";
    case CompareRowKind::InterestTotal:
        return "interest_total";
    case CompareRowKind::HorizonBalance:
        return "horizon_balance";
    case CompareRowKind::HorizonInterest:
        return "horizon_interest";
    case CompareRowKind::HorizonPaid:
        return "horizon_paid";
    case CompareRowKind::ConstructionCost:
        return "construction_cost";
    case CompareRowKind::EffectiveRateWithConstruction:
        return "effective_rate_with_construction";
    }
    return "";
}

// A cell without a value becomes null, so the array keeps one entry per offer. Cents, rates and
// hundredths are strings (365 hundredths give "3.65"), while months and years stay integers.
Json Value(CompareUnit unit, const std::optional<std::int64_t>& v) {
    if (!v)
        return nullptr;
    switch (unit) {
    case CompareUnit::Cents:
        return Money(*v);
    case CompareUnit::Rate:
        return RateText(Rate{*v}, '.');
    case CompareUnit::Hundredths:
        return ScaledText(*v, 2, '.');
    case CompareUnit::Months:
    case CompareUnit::Years:
        return *v;
    // Text has no number to give and falls to the null below; CompareJson leaves the whole array
    // out for such a row.
    case CompareUnit::Text:
        break;
    }
    return nullptr;
}

const char* HorizonKey(HorizonSource s) {
    switch (s) {
    case HorizonSource::User:
        return "user";
    case HorizonSource::FixedPeriod:
        return "fixed_period";
    case HorizonSource::Term:
        return "term";
    }
    return "";
}

// Only the balance before the payment is named here; the other columns take the key the core gives
// them.
const char* ColumnKey(BankColumn c) {
    return c == BankColumn::BalanceBefore ? "balance_before" : BankColumnKey(c);
}

} // namespace

std::string CompareJson(const Comparison& cmp) {
    Json j;
    j["horizon_years"] = cmp.horizonYears;
    j["horizon_source"] = HorizonKey(cmp.horizonSource);
    // Both branches are wrapped in Json because the conditional operator needs one common type.
    j["note"] = cmp.note.empty() ? Json(nullptr) : Json(cmp.note);
    Json offers = Json::array();
    Json rows = Json::array();
    for (const CompareRow& row : cmp.rows) {
        Json r;
        r["key"] = RowKey(row.kind);
        r["label"] = row.label;
        // The three arrays run in parallel: index i in each belongs to the same offer.
        Json cells = Json::array(), values = Json::array(), best = Json::array();
        for (const CompareCell& cell : row.cells) {
            cells.push_back(cell.text);
            values.push_back(Value(row.unit, cell.value));
            best.push_back(cell.best);
            // The offers' names are gathered from the name row in passing, so "offers" can only be
            // added to the tree after the loop.
            if (row.kind == CompareRowKind::Name)
                offers.push_back(cell.text);
        }
        r["cells"] = std::move(cells);
        if (row.unit != CompareUnit::Text)
            r["values"] = std::move(values);
        // A row in which neither direction is better gets none of these three keys. Where there is
        // a direction but no cell is marked best, the reason is null.
        if (row.better != Better::None) {
            r["better"] = row.better == Better::Lower ? "lower" : "higher";
            r["best"] = std::move(best);
            r["reason"] = row.AnyBest() ? Json(row.reason) : Json(nullptr);
        }
        rows.push_back(std::move(r));
    }
    j["offers"] = std::move(offers);
    j["rows"] = std::move(rows);
    return Dump(j);
}

std::string BankCheckJson(const BankCheckReport& r) {
    Json j;
    j["rows"] = r.rows;
    j["skipped"] = r.skipped;
    j["consistent"] = r.consistent;
    // This is null when no convention was found to fit, whereas "day_count" and
    // "convention_measured" come from the measured convention and are present either way.
    j["convention"] = r.convention ? Json(RoundingKey(r.convention->rounding)) : Json(nullptr);
    j["day_count"] = DayCountKey(r.measured.dayCount);
    Json others = Json::array();
    // As the target is an array, the braced list of key and value pairs is appended as one object.
    for (const Convention& c : r.otherConventions)
        others.push_back({{"convention", RoundingKey(c.rounding)}, {"day_count", DayCountKey(c.dayCount)}});
    j["other_conventions"] = std::move(others);
    // The key is written in both cases, as an object or as null, so a reader need not test whether
    // it exists.
    if (r.firstDifference) {
        const BankDifference& d = *r.firstDifference;
        j["first_difference"] = {{"month", d.month},
                                 {"label", d.label},
                                 {"column", BankColumnKey(d.column)},
                                 {"bank", Money(d.bank)},
                                 {"computed", Money(d.computed)}};
    } else {
        j["first_difference"] = nullptr;
    }
    j["interest_difference"] = Money(r.interestDifference);
    j["interest_bank"] = Money(r.interestBank);
    j["interest_computed"] = Money(r.interestComputed);
    j["matching_rows"] = r.matchingRows;
    j["convention_measured"] = {{"convention", RoundingKey(r.measured.rounding)},
                                {"day_count", DayCountKey(r.measured.dayCount)}};
    Json inconsistent = Json::array();
    for (const BankInconsistency& i : r.inconsistent)
        inconsistent.push_back(
            {{"month", i.month}, {"label", i.label}, {"line", i.line}, {"problem", i.problem}});
    j["inconsistent_rows"] = std::move(inconsistent);
    Json columns = Json::array();
    for (BankColumn c : r.columns)
        columns.push_back(ColumnKey(c));
    j["columns"] = std::move(columns);
    j["interest"] = RateText(r.interest, '.');
    j["interest_source"] = r.interestFitted ? "fitted" : "plan";
    j["day_counts_tried"] = r.dayCountsTried;
    Json skipped = Json::array();
    // Here are the line numbers themselves; "skipped" above is a separate field of the report.
    for (const SkippedLine& s : r.skippedLines)
        skipped.push_back(s.line);
    j["skipped_lines"] = std::move(skipped);
    return Dump(j);
}

} // namespace valtrin

// A bank's repayment plan (read as bankpaste.h says) checked against our own computation of it.
// Which amount is which is found from the arithmetic of the rows, not from header words.
//
// The check recomputes the plan from the plan's principal and rate with the bank's own payment in
// every row, under each usual convention (interest rounded half up, half to even or cut off at the
// cent; a month's interest as 1/12 of the year or by actual days over 365 or 360), and reports which
// convention gives the bank's rows, or the first row where the bank's figure differs.
#pragma once

#include "core/bankpaste.h"
#include "core/plan.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace valtrin {

// How a month's interest is rounded to the cent.
enum class InterestRounding {
    HalfUp,   // half a cent and more up (kaufmännisch)
    HalfEven, // exactly half a cent to the even cent
    Truncate, // fractions of a cent cut off
};

// How much of the yearly rate a month's interest takes.
enum class DayCount {
    Twelfth, // 1/12 of the year, every month alike
    Act365,  // actual days since the previous due date, over 365
    Act360,  // actual days over 360
};

struct Convention {
    InterestRounding rounding = InterestRounding::HalfUp;
    DayCount dayCount = DayCount::Twelfth;

    friend constexpr bool operator==(Convention, Convention) = default;
};

// Every convention the check tries, in the order it prefers them when several fit: the German
// bank's usual 1/12 with half up first.
inline constexpr std::array<Convention, 9> kConventions{{
    {InterestRounding::HalfUp, DayCount::Twelfth},
    {InterestRounding::HalfEven, DayCount::Twelfth},
    {InterestRounding::Truncate, DayCount::Twelfth},
    {InterestRounding::HalfUp, DayCount::Act365},
    {InterestRounding::HalfEven, DayCount::Act365},
    {InterestRounding::Truncate, DayCount::Act365},
    {InterestRounding::HalfUp, DayCount::Act360},
    {InterestRounding::HalfEven, DayCount::Act360},
    {InterestRounding::Truncate, DayCount::Act360},
}};

// "half-up", "half-even", "truncate"; "1/12", "act/365", "act/360".
const char* RoundingKey(InterestRounding rounding);
const char* DayCountKey(DayCount dayCount);
// "kaufmännisch gerundet, 1/12 des Jahres je Monat"
std::string ConventionText(Convention convention);

// What an amount column of the bank's plan holds.
enum class BankColumn {
    BalanceBefore, // the debt before the month
    Interest,
    Repayment,
    Payment,
    Special, // special repayment
    Balance, // the debt after the month
    // Repayment and special repayment in one column, beside the regular payment: where interest +
    // this − payment is the balance's drop beyond the regular repayment, that excess is the
    // month's special repayment.
    RepaymentWithSpecial,
};

// "interest", "repayment", "payment", "special", "balance" (the debt before counts as "balance"),
// "repayment_with_special".
const char* BankColumnKey(BankColumn column);
// "Zinsen", "Tilgung", "Rate", "Sondertilgung", "Restschuld", "Restschuld vorher",
// "Tilgung mit Sondertilgung".
const char* BankColumnName(BankColumn column);

struct BankDifference {
    int month = 0;     // the row's position, 1 for the first month row
    std::string label; // the row's own month or date text
    int line = 0;
    BankColumn column = BankColumn::Interest;
    Cents bank = 0;
    Cents computed = 0;
};

// A row whose own figures do not add up.
struct BankInconsistency {
    int month = 0;
    std::string label;
    int line = 0;
    std::string problem; // "Zinsen + Tilgung ≠ Rate"
};

struct BankCheckOptions {
    // Take the rate that fits the bank's first rows instead of the plan's.
    bool fitRate = false;
};

struct BankCheckReport {
    int rows = 0;
    int skipped = 0;
    std::vector<SkippedLine> skippedLines;
    // What each amount column was read as, in the paste's order.
    std::vector<BankColumn> columns;
    bool hasNumbers = false; // the rows carry month numbers
    bool hasDates = false;   // the rows carry dates

    bool consistent = true;
    std::vector<BankInconsistency> inconsistent;

    Cents principal = 0;
    Rate interest; // the rate recomputed with
    bool interestFitted = false;
    int fittedFromRows = 0; // with a fitted rate: how many first rows it reproduces
    // Days are counted between the rows' dates, else between the last days of the plan's months from
    // its first payment; without either only 1/12 is tried.
    bool dueDatesFromRows = false;
    bool dayCountsTried = false;

    // The convention that reproduces every row, and the others that do too.
    std::optional<Convention> convention;
    std::vector<Convention> otherConventions;
    // The named convention, or when none fits, the one that fits the longest run of rows from the
    // start; first difference and interest difference are measured against it.
    Convention measured;
    int matchingRows = 0; // rows from the start that agree under `measured`
    std::optional<BankDifference> firstDifference;
    Cents interestBank = 0;
    Cents interestComputed = 0;
    Cents interestDifference = 0; // bank minus computed
};

// Checks a paste against the plan's principal, rate (the follow-up rate after the fixed-rate period)
// and first payment month. Throws BankPasteError for a paste that cannot be checked and PlanError for
// a plan out of range. Changes nothing.
BankCheckReport CheckBankPlan(std::string_view text, const PlanInput& plan,
                              const BankCheckOptions& options = {});

// The report in German, as the check dialog shows it: several lines, each ended by "\n".
std::string BankCheckReportText(const BankCheckReport& report);

} // namespace valtrin

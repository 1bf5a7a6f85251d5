// The plan window's inputs as typed, read into a plan: every field and every special-repayment
// cell checked, each problem with its place and a German message, as a window shows it.
#pragma once

#include "core/numtext.h"
#include "core/plan.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valtrin {

// The plan's inputs in reading order: the text fields first, then the effect choice, the
// special repayments' table and the payouts' table.
enum class PlanInputField {
    Name,
    Principal,
    Interest,
    Repayment,
    Payment,
    FirstPayment,
    InterestOnlyMonths,
    FixedYears,
    FollowInterest,
    FollowRepayment,
    Fees,
    Disagio,
    GrantPercent,
    GrantMonth, // empty: the first month that repays
    // A dated plan (its payouts are a table): the contract date "15.01.2027", the commitment rate
    // a month and its free months.
    ContractDate,
    Commitment,
    CommitmentFreeMonths,
    Effect,
    Specials,
    Payouts,
};
inline constexpr int kPlanTextFields = static_cast<int>(PlanInputField::Effect);

// How a text field is read.
enum class PlanTextKind { Text, Amount, Rate, Whole, Month, Day };

struct PlanTextRule {
    PlanTextKind kind;
    const char* label; // names the field in a message: "Darlehensbetrag fehlt."
    bool required;     // the repayment and the payment only while chosen
};
const PlanTextRule& PlanTextRuleOf(PlanInputField field);

// The cells of one special repayment, in the table's column order.
enum class SpecialCell { Kind, Value, Month, Every, Count };

struct SpecialTexts {
    SpecialKind kind = SpecialKind::Amount;
    std::string value; // euros or percent
    std::string month; // payment number, or "MM/JJJJ"
    int every = 0;     // 0 once, 12 yearly
    std::string count = "1";

    friend bool operator==(const SpecialTexts&, const SpecialTexts&) = default;
};

// The cells of one payout, in the table's column order.
enum class PayoutCell { Date, Value };

// One payout: a day and an amount or a percent, as the list's kind says; a value ending in "%" or
// "€" is that whatever the list's kind (so a file mixing them shows as it is). One row without a
// value is the whole loan paid out that day.
struct PayoutTexts {
    std::string date; // "01.03.2027"
    std::string value;

    friend bool operator==(const PayoutTexts&, const PayoutTexts&) = default;
};

struct PlanTexts {
    std::array<std::string, kPlanTextFields> fields; // at PlanInputField
    bool byPayment = false;
    SpecialEffect effect = SpecialEffect::Term;
    std::vector<SpecialTexts> specials;
    PayoutKind payoutKind = PayoutKind::Amount;
    std::vector<PayoutTexts> payouts;

    const std::string& operator[](PlanInputField f) const { return fields[static_cast<int>(f)]; }
    std::string& operator[](PlanInputField f) { return fields[static_cast<int>(f)]; }
    friend bool operator==(const PlanTexts&, const PlanTexts&) = default;
};

struct PlanProblem {
    PlanInputField field = PlanInputField::Principal;
    int special = -1; // field Specials or Payouts: the entry, and its cell
    SpecialCell cell = SpecialCell::Value;
    std::string message;
    PayoutCell payoutCell = PayoutCell::Value;
};

struct PlanReading {
    std::optional<PlanInput> input; // when there is no problem
    std::vector<PlanProblem> problems;
};

// Every field and cell read; the range checks and the plan itself are ComputePlan's.
PlanReading ReadPlan(const PlanTexts& texts, const Separators& seps);

// The inverse: the texts a window shows for a plan input, which ReadPlan reads back into it. There
// is no term field: a plan given by its term shows the payment that term sets (TermPayment).
PlanTexts TextsOf(const PlanInput& input, const Separators& seps);

// Where a plan that cannot be computed is wrong, with the entry named for a special repayment.
PlanProblem ProblemOf(const PlanError& error, const PlanInput& input);

// One number field.
enum class PlanTextStatus { Ok, Empty, Syntax, TooManyDecimals, TooLarge };
struct PlanNumber {
    PlanTextStatus status = PlanTextStatus::Empty;
    std::int64_t value = 0; // scaled by the field's decimals
};
// Euros with up to two decimals: blanks around it, a "€" before or after it, thousands
// separators (the regional one, a space, a no-break or narrow no-break space) between groups of
// three digits.
PlanNumber ReadPlanAmount(std::string_view text, const Separators& seps);
// Percent with up to six decimals, no thousands separators.
PlanNumber ReadPlanRate(std::string_view text, const Separators& seps);
// A whole number with its sign; the range is the plan's to judge.
PlanNumber ReadPlanWhole(std::string_view text);
// A message about a text that is no number, with the decimal comma named where the text is one
// written with a point ("3.65" with a comma as the decimal separator): "… (Dezimalkomma: 3,65).".
std::string WithDecimalHint(std::string message, std::string_view text, const Separators& seps);

// "11/2027"; also "11.2027", "11-2027" and "11 - 2027". Month 1–12.
std::optional<YearMonth> ReadPlanMonth(std::string_view text);

// "15.03.2027" (also "15.3.2027"), a day that exists.
std::optional<CalendarDay> ReadPlanDay(std::string_view text);

// The payment number of `date` when the first payment falls in `first` (1 for that month).
int PaymentNumberAt(YearMonth first, YearMonth date);

} // namespace valtrin

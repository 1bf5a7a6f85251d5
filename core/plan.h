// The financing plan as a bank computes it: whole cents, interest rounded every month, the last
// payment cut short; with a fixed-rate period and its follow-up, interest-only months at the
// start, special repayments and the effective annual rate.
#pragma once

#include "core/dated.h"
#include "core/decimal.h"

#include <array>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace valtrin {

// Input ranges.
inline constexpr int kPlanMaxMonths = 1200;
inline constexpr Cents kPlanMaxAmount = 1'000'000'000'000; // 10 000 000 000 euros
inline constexpr Rate kPlanMaxRate{100 * Rate::kScale};
inline constexpr int kPlanMaxFixedYears = 50;
inline constexpr int kPlanFirstYear = 1900; // as the start-of-repayment dialog accepts
inline constexpr int kPlanLastYear = 2499;
inline constexpr int kPlanMaxTermYears = 100;

struct YearMonth {
    int year = 0;
    int month = 1; // 1..12

    friend constexpr bool operator==(YearMonth, YearMonth) = default;
};

// The calendar month of payment number `payment` (1 is `first`).
YearMonth PaymentMonth(YearMonth first, int payment);

enum class SpecialKind { Amount, Percent };

// A special repayment, once or repeated: due in payment month `month`, then every `every` months,
// `count` times in all (count 1: once).
struct SpecialRepayment {
    SpecialKind kind = SpecialKind::Amount;
    Cents amount = 0; // kind Amount
    Rate percent;     // kind Percent: of the principal, rounded to a cent
    int month = 1;
    int every = 0; // 0 with count 1: once
    int count = 1;

    friend bool operator==(const SpecialRepayment&, const SpecialRepayment&) = default;
};

// What a special repayment does to the rest of the plan.
enum class SpecialEffect {
    Term,    // the payment stays, the plan ends sooner
    Payment, // the payment is lowered so that the plan ends in its planned month
};

struct PlanInput {
    Cents principal = 0;
    Rate interest;
    // Exactly one of the three: the initial repayment rate, the payment itself, or the term in
    // years that sets the payment.
    std::optional<Rate> repayment;
    std::optional<Cents> payment;
    std::optional<int> termYears;
    std::optional<YearMonth> firstPayment;
    int fixedYears = 0; // 0: no fixed-rate period
    std::optional<Rate> followInterest;
    std::optional<Rate> followRepayment;
    int interestOnlyMonths = 0;
    std::vector<SpecialRepayment> specials;
    SpecialEffect effect = SpecialEffect::Term;
    Cents fees = 0;
    Rate disagio; // percent of the principal
    // A repayment grant of the lender: this percent of the principal credited after the payment
    // (and special repayment) of payment month grantMonth, by default the first that repays.
    std::optional<Rate> grantPercent;
    std::optional<int> grantMonth;
    std::string name;
    PayoutInput dated; // empty: paid out at once, a month before the first payment

    friend bool operator==(const PlanInput&, const PlanInput&) = default;
};

// The input a PlanError is about, so a front end can point at it.
enum class PlanField {
    Principal,
    Interest,
    Repayment,
    Payment,
    FirstPayment,
    FixedYears,
    FollowInterest,
    FollowRepayment,
    InterestOnlyMonths,
    // One entry of PlanInput::specials (PlanError::SpecialIndex says which).
    SpecialAmount,
    SpecialPercent,
    SpecialMonth,
    SpecialEvery,
    SpecialCount,
    Effect,
    Fees,
    Disagio,
    TermYears,
    GrantPercent,
    GrantMonth,
    // A dated plan (PlanError::SpecialIndex gives the payout for the entries' fields).
    Payouts,
    PayoutDate,
    PayoutAmount,
    PayoutPercent,
    ContractDate,
    CommitmentPercent,
    CommitmentFreeMonths,
};

// Why a plan cannot be computed.
enum class PlanReason {
    OutOfRange,      // a value outside its field's range: the message is PlanRangeMessage's
    NotOneWay,       // not exactly one of repayment, payment and term
    FollowAlone,     // a follow-up rate or repayment without a fixed-rate period
    TermTooShort,    // a term not longer than the interest-only months
    CostsTooHigh,    // fees and disagio above half the principal
    PaymentTooLow,   // a month's payment does not cover its interest
    RepaysNothing,   // the first month that repays gets exactly its interest
    TooLong,         // the plan would run past kPlanMaxMonths
    LoweredTooLow,   // a lowered payment below the follow-up rate's interest
    LoweredTooLong,  // a lowered payment that does not end in time at the follow-up rate
    OwnFirstPayment, // a loan of a financing with a first payment of its own
    GrantAlone,      // a grant month without a grant
    GrantAfterEnd,   // a grant month after the plan's end
    // A dated plan's payouts:
    PayoutsBoth,         // a list and one payout date
    PayoutsMixed,        // amounts and percents in one list
    PayoutsSum,          // amounts that do not add up to the principal
    PayoutsPercentSum,   // percents that do not add up to 100
    PayoutOrder,         // a date before the one before it
    PayoutTooLate,       // in or after the first payment's month
    DatedNoFirstPayment, // payout dates without the first payment's month
    ContractAfterPayout, // the contract date after the first payout
    NeedsContract,       // commitment interest or free months without a contract date
    NeedsPayouts,        // a contract date or commitment without payout dates
};

// A plan that cannot be computed; the message is German and meant for the user.
class PlanError : public std::runtime_error {
public:
    PlanError(PlanField field, PlanReason reason, const std::string& message, int specialIndex = -1)
        : std::runtime_error(message), field_(field), reason_(reason), specialIndex_(specialIndex) {}
    PlanField Field() const { return field_; }
    PlanReason Reason() const { return reason_; }
    // The entry of PlanInput::specials, for errors of one special repayment; else −1.
    int SpecialIndex() const { return specialIndex_; }

private:
    PlanField field_;
    PlanReason reason_;
    int specialIndex_;
};

struct PlanRow {
    int month = 0; // payment number, from 1
    Cents balanceBefore = 0;
    Cents interest = 0;
    Cents repayment = 0; // regular repayment
    Cents paid = 0;      // regular payment: interest + repayment
    Cents special = 0;
    Cents grant = 0;   // the lender's, not a payment
    Cents balance = 0; // after the month
};

// A calendar year when the first payment month is known, else a loan year (months 1–12 are 1).
struct PlanYear {
    int year = 0;
    int firstMonth = 0; // payment numbers of the year's first and last row
    int lastMonth = 0;
    Cents interest = 0;
    Cents repayment = 0;
    Cents special = 0;
    Cents paid = 0;    // regular payments only
    Cents balance = 0; // at the year's end
    Cents grant = 0;
};

// Sums over the first months of a plan.
struct PlanSums {
    int months = 0; // rows summed: fewer than asked when the plan ends sooner
    Cents interest = 0;
    Cents repayment = 0;
    Cents special = 0;
    Cents paid = 0; // regular payments only
    Cents balance = 0;
};

struct FixedEnd {
    int month = 0;
    Cents balance = 0;
    Cents interest = 0; // paid up to and including that month
};

// Against the same plan without special repayments; negative with a lowered payment that a higher
// follow-up rate stretches.
struct Saving {
    Cents interest = 0;
    int months = 0;
};

// Effect "payment": a special repayment after which ending in the planned month would need more
// than the payment, so the payment stayed.
struct PaymentKept {
    int month = 0;      // of the (first such) special repayment
    int plannedEnd = 0; // the month the plan was to end in
    Rate rate;          // held constant from the next month on
    Cents payment = 0;  // the payment that stayed
    Cents needed = 0;   // the smallest payment that would have ended there
    int count = 1;      // special repayments after which that happened
};

struct PlanGrant {
    int month = 0;
    Cents amount = 0; // at most the balance then
};

struct PlanResult {
    Cents payment = 0; // the initial payment
    int months = 0;
    Cents lastPayment = 0; // regular payment of the last month
    Cents interestTotal = 0;
    Cents repaymentTotal = 0; // regular repayments
    Cents specialTotal = 0;
    Cents paidTotal = 0; // everything the borrower paid: principal + interest − grant
    // In hundredths of a percent; empty when it lies above 10 000 %. With a grant, the lender's
    // rate (the grant counted as paid).
    std::optional<std::int64_t> effectiveRate;
    double effectiveRateRoot = 0; // the unrounded root in percent, when found
    std::optional<PlanGrant> grant;
    // With a grant: the borrower's rate, the grant not counted as paid (may be below 0).
    std::optional<std::int64_t> effectiveRateAfterGrant;
    // When the plan runs at least to the end of its fixed-rate period.
    std::optional<FixedEnd> fixedEnd;
    // When there are special repayments: against the same plan without them.
    std::optional<Saving> saving;
    std::optional<PaymentKept> paymentKept;
    std::optional<YearMonth> firstPayment;
    std::vector<PlanRow> rows;
    std::vector<PlanYear> years;
    // A dated plan's months before the first payment, and what they change.
    std::optional<Construction> construction;
};

// Throws PlanError for an input out of its range (in the order of the fields above).
void ValidatePlan(const PlanInput& input);

// A first payment month a plan (and a financing) accepts: kPlanFirstYear to kPlanLastYear.
bool FirstPaymentInRange(YearMonth month);

// The payment a plan given by its term starts with: the smallest that ends within the term.
// For an input ValidatePlan accepts.
Cents TermPayment(const PlanInput& input);

// The largest amount, in whole euros as messages name it: "10.000.000.000".
std::string MaxAmountText();

// ValidatePlan, then the plan; throws PlanError also for a plan that never ends.
PlanResult ComputePlan(const PlanInput& input);
// The same without the month rows and the year table (both stay empty), for the printed summary:
// every figure of the plan as ComputePlan gives it. (The key figures that read the rows, the
// interest-only payment, are left out of KeyFigureRows then; the summary prints none of them.)
PlanResult ComputePlanFigures(const PlanInput& input);
// The same with the month rows but no year table, for a financing whose year tables are not shown.
PlanResult ComputePlanRows(const PlanInput& input);

// The message for a value of the field outside its range, as ValidatePlan gives it.
std::string PlanRangeMessage(PlanField field);

// The smallest whole-cent payment that pays off `balance` within `months` months at `rate` held
// constant, by the month rules of the plan.
Cents MinimalPayment(Cents balance, Rate rate, int months);
// The same at three rates (the follow-up risk's), in one pass over the months.
std::array<Cents, 3> MinimalPayments(Cents balance, const std::array<Rate, 3>& rates, int months);

// The plan's rows grouped into years, as PlanResult::years.
std::vector<PlanYear> YearsOf(std::span<const PlanRow> rows, std::optional<YearMonth> firstPayment);

// The first `months` rows added up (balance: after the last of them).
PlanSums SumMonths(const PlanResult& plan, int months);

// A row's month: "03/2027" when the first payment month is known, else the payment number.
std::string MonthLabel(std::optional<YearMonth> firstPayment, int month);
inline std::string MonthLabel(const PlanResult& plan, int month) {
    return MonthLabel(plan.firstPayment, month);
}

// The effective rate as shown: "2,78 %", or "über 10 000 %" when it lies above the range.
std::string EffectiveRateText(const PlanResult& plan, char decimalPoint);

// A term in years and months: "35 Jahre, 11 Monate", "1 Jahr", "7 Monate".
std::string DurationText(int months);
// The same appended to `out`, for a text made of several parts.
void AppendDurationText(std::string& out, int months);

// How the plan is computed, for a user who compares it with the main window's sums.
inline constexpr const char* kPlanMethodNote =
    "Bankübliche Rechnung: Zinsen monatlich auf den Cent gerundet, letzte Rate verkürzt.";

// What the special repayments did, in words every rendering shows: label and value of the key
// figure, the two parts for a window's separate fields, never a negative number.
struct SavingWords {
    std::string label;         // "Ersparnis durch Sondertilgungen" / "Mehrkosten trotz Sondertilgungen"
    std::string interestLabel; // "Zinsersparnis durch …" / "Mehrzinsen trotz Sondertilgungen"
    std::string monthsLabel;   // "Laufzeit kürzer um" / "Laufzeit länger um"
    Cents interest = 0;        // the amount saved or paid more
    int months = 0;            // the months shorter or longer
    // What follows the amount in the key figure's value: " € Zinsen, 18 Monate kürzer",
    // " € Mehrzinsen, 70 Monate länger".
    std::string suffix;
};

// Empty labels when the plan has no special repayments.
SavingWords SavingWordsOf(const PlanResult& plan);

// The lines under the key figures: the method note (with "Rate nicht gesenkt: …" when a lowering
// had to be left out), and why the special repayments cost interest when they do. Ended by "\n".
std::string PlanNotesText(const PlanInput& input, const PlanResult& plan);

} // namespace valtrin

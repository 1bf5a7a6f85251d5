// A plan paid out in tranches: the construction months before the first regular payment (days
// by the German 30/360 method), commitment interest, the statutory exit ten years after the full
// payout, and the effective rate of the real cash flows, timed by calendar days.
#pragma once

#include "core/bankpaste.h"
#include "core/dated.h"
#include "core/effrate.h"
#include "core/plan.h"

#include <string>

namespace valtrin {

inline constexpr int kMaxPayouts = 60;
inline constexpr int kMaxCommitmentFreeMonths = 60;
inline constexpr Rate kMaxCommitment{1 * Rate::kScale}; // percent a month

// Whether the plan has payout dates.
bool IsDated(const PlanInput& input);

// DaysInMonth is bankpaste's.
bool IsValidDate(CalendarDay date);
// `months` later (or earlier), the day number kept where the month has it, else its last day.
CalendarDay AddMonths(CalendarDay date, int months);
// Days since a fixed day; differences are calendar days.
std::int64_t DayNumber(CalendarDay date);
CalendarDay MonthEnd(YearMonth month);
// "15.03.2027".
std::string DateText(CalendarDay date);

// The time from `from` to `to` in years as the consumer-credit directive counts it: whole months
// counted back from the later date (same day number, clipped), the days left over divided by the
// days of the year counted back from the day reached. Negative when `to` lies before `from`.
double DirectiveYears(CalendarDay from, CalendarDay to);

// The checks of a dated plan's own inputs (ValidatePlan calls it); PlanError.
void ValidateDated(const PlanInput& input);
// The message for a value of a dated field outside its range.
std::string DatedRangeMessage(PlanField field);

// The tranches in euros: percent shares half up to the cent, the last one the rest.
std::vector<Tranche> TranchesOf(const PlanInput& input);

// The day a plan is paid out first: its first payout, or for a plan paid out at once the last
// day of the month before its first payment. Needs the first payment.
CalendarDay FirstPayoutDay(const PlanInput& input);

// The plan's real cash flows in years from `origin` (CashFlow's signs): each payout on its day (the
// first less fees and disagio), each construction payment and regular payment at its month's end,
// the balance at the fixed period's end. `construction` may be none for a plan paid out at once.
// A repayment grant counts as paid at its month's end with `grantPaid` (the lender's figure, as
// the plan's effective rate counts it), else not at all (the borrower's, as a financing's).
void AppendRealFlows(const PlanInput& input, const PlanResult& plan, const Construction* construction,
                     CalendarDay origin, std::vector<CashFlow>& flows, bool grantPaid = false);

// The construction phase of a valid dated plan, from its regular plan as ComputePlan gives it
// (the month rows are computed again when `regular` has none).
Construction ComputeConstruction(const PlanInput& input, const PlanResult& regular);

} // namespace valtrin

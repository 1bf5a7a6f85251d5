// The data of a loan paid out in tranches: the payout dates, the commitment interest, and what
// the months before the first regular payment cost. The arithmetic is in construction.h.
#pragma once

#include "core/decimal.h"

#include <compare>
#include <optional>
#include <vector>

namespace valtrin {

struct CalendarDay {
    int year = 0;
    int month = 1; // 1..12
    int day = 1;   // 1..31

    friend constexpr bool operator==(CalendarDay, CalendarDay) = default;
    friend constexpr auto operator<=>(CalendarDay, CalendarDay) = default;
};

enum class PayoutKind { Amount, Percent };

// One tranche of the loan: an amount, or a share of the principal (the last share of a list takes
// what the others leave, so that the tranches add up to the cent).
struct Payout {
    CalendarDay date;
    PayoutKind kind = PayoutKind::Amount;
    Cents amount = 0; // kind Amount
    Rate percent;     // kind Percent

    friend bool operator==(const Payout&, const Payout&) = default;
};

// The inputs of a dated plan, beside the plan's own.
struct PayoutInput {
    std::vector<Payout> payouts;           // ascending dates, one kind
    std::optional<CalendarDay> payoutDate; // or the whole principal on one day
    std::optional<CalendarDay> contractDate;
    std::optional<Rate> commitment; // percent a month on what is not yet paid out
    int commitmentFreeMonths = 0;

    friend bool operator==(const PayoutInput&, const PayoutInput&) = default;
};

// A calendar month before the first regular payment: interest on what is paid out, commitment
// interest on the rest.
struct ConstructionRow {
    int year = 0;
    int month = 1;
    Cents paidOutBefore = 0; // at the month's start
    Cents interest = 0;
    Cents commitment = 0;
    Cents paid = 0;    // interest + commitment, due at the month's end
    Cents paidOut = 0; // by the month's end: the debt then
};

// The borrower's statutory right to give notice ten years after the full payout.
struct ExitRight {
    CalendarDay noticeFrom;
    CalendarDay ends;
    int month = 0;     // the last regular payment on or before `ends` (0: none)
    Cents balance = 0; // after it
};

struct Tranche {
    CalendarDay date;
    Cents amount = 0;
};

struct Construction {
    bool withCommitment = false; // a commitment rate is given (its interest may still be 0)
    std::vector<Tranche> tranches;
    std::vector<ConstructionRow> rows;
    Cents interest = 0;
    Cents commitment = 0;
    Cents paid = 0;
    Cents interestTotal = 0; // the regular plan's interest and the construction interest
    Cents paidTotal = 0;     // the regular plan's payments and every construction payment
    // In hundredths of a percent; empty when no root lies in range.
    std::optional<std::int64_t> effectiveRate;
    double effectiveRateRoot = 0;
    std::optional<ExitRight> exitRight;
};

} // namespace valtrin

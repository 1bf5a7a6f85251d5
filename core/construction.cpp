/*
 * Checks the dated inputs of a loan plan and works out what happens before its first regular
 * payment: monthly interest and commitment interest, the exit right and an effective rate.
 * ComputeConstruction relies on the checks of ValidateDated, as it reads the first payment month
 * and the first tranche unchecked. It turns payouts into tranches, walks the months up to the
 * first payment to fill rows and sums, then hands tranches, rows and regular payments to the rate
 * solver as cash flows. Amounts are kept in whole cents; floating point enters only with the times
 * and flows for the rate.
 */
#include "core/construction.h"

#include "core/effrate.h"

#include <algorithm>
#include <cstdio>

namespace valtrin {

namespace {

std::string Euro(Cents c) {
    return AmountText(c, ',', ".") + " €";
}

std::string MonthText(YearMonth ym) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%04d", ym.month, ym.year);
    return text;
}

YearMonth MonthOf(CalendarDay d) {
    return {d.year, d.month};
}

// Counts months on one running scale, so that differences and steps cross year ends without
// special cases: 03/2027 is 2027 * 12 + 2 = 24326, and MonthAt(24326) gives 03/2027 back. MonthAt
// holds only for indexes from 0 up.
int MonthIndex(YearMonth ym) {
    return ym.year * 12 + (ym.month - 1);
}

YearMonth MonthAt(int index) {
    return {index / 12, index % 12 + 1};
}

// 30/360: day 31 counts as day 30.
int Day360(CalendarDay d) {
    return std::min(d.day, 30);
}

// Payouts are counted from 0 in the code and from 1 in messages: index 0 reads "Auszahlung 1".
std::string Entry(int index) {
    return "Auszahlung " + std::to_string(index + 1);
}

// An index of -1 means that the error is about the plan as a whole and not about one payout.
[[noreturn]] void Fail(PlanField field, PlanReason reason, const std::string& message, int index = -1) {
    throw PlanError(field, reason, message, index);
}

[[noreturn]] void OutOfRange(PlanField field, int index = -1) {
    throw PlanError(field, PlanReason::OutOfRange,
                    (index >= 0 ? Entry(index) + ": " : std::string()) + DatedRangeMessage(field), index);
}

bool InYears(CalendarDay d) {
    return d.year >= kPlanFirstYear && d.year <= kPlanLastYear;
}

} // namespace

bool IsDated(const PlanInput& in) {
    return !in.dated.payouts.empty() || in.dated.payoutDate.has_value();
}

// The month is tested first, so DaysInMonth is asked only about months 1 to 12.
bool IsValidDate(CalendarDay d) {
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= DaysInMonth(d.year, d.month);
}

// Clipping loses the day number, so steps cannot be undone: 31.01.2027 plus one month is
// 28.02.2027, and one month back from there is 28.01.2027.
CalendarDay AddMonths(CalendarDay d, int months) {
    const YearMonth ym = MonthAt(MonthIndex(MonthOf(d)) + months);
    return {ym.year, ym.month, std::min(d.day, DaysInMonth(ym.year, ym.month))};
}

std::int64_t DayNumber(CalendarDay d) {
    // The CivilDate argument selects the other overload; passing the CalendarDay on would call
    // this function again without end.
    return DayNumber(CivilDate{d.year, d.month, d.day});
}

CalendarDay MonthEnd(YearMonth ym) {
    return {ym.year, ym.month, DaysInMonth(ym.year, ym.month)};
}

std::string DateText(CalendarDay d) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.day, d.month, d.year);
    return text;
}

// Example: from 01.01.2027 to 15.03.2028 the months differ by 14, and 14 months back from the
// later date is 15.01.2027. The 14 days left are divided by the 365 days from 15.01.2026 to
// 15.01.2027, giving 14/12 + 14/365, about 1.205 years.
double DirectiveYears(CalendarDay from, CalendarDay to) {
    if (to < from)
        return -DirectiveYears(to, from);
    int n = MonthIndex(MonthOf(to)) - MonthIndex(MonthOf(from));
    // The month difference can be one too many when the later date has the smaller day number. One
    // step less then lands in the month after that of `from`, so the loop runs at most once.
    while (n > 0 && AddMonths(to, -n) < from)
        --n;
    const CalendarDay reached = AddMonths(to, -n);
    const double days = static_cast<double>(DayNumber(reached) - DayNumber(from));
    // The year is measured back from the day reached, so it has 366 days when a 29 February lies
    // in it.
    const double year = static_cast<double>(DayNumber(reached) - DayNumber(AddMonths(reached, -12)));
    return n / 12.0 + days / year;
}

// Some limits are built from their constants, but those for amount, share and commitment interest
// are written out. A change to kPlanMaxAmount, kPlanMaxRate or kMaxCommitment needs the text
// changed as well.
std::string DatedRangeMessage(PlanField field) {
    switch (field) {
    case PlanField::Payouts:
        return "Höchstens " + std::to_string(kMaxPayouts) +
               " Auszahlungen; Auszahlungen desselben Tages zusammenfassen.";
    case PlanField::PayoutDate:
        return "Das Datum einer Auszahlung muss ein gültiges Datum der Jahre " +
               std::to_string(kPlanFirstYear) + " bis " + std::to_string(kPlanLastYear) + " sein.";
    case PlanField::PayoutAmount:
        return "Der Betrag einer Auszahlung muss zwischen 0,01 und 10.000.000.000 liegen.";
    case PlanField::PayoutPercent:
        return "Der Anteil einer Auszahlung muss größer als 0 und höchstens 100 sein.";
    case PlanField::ContractDate:
        return "Der Vertragsabschluss muss ein gültiges Datum der Jahre " + std::to_string(kPlanFirstYear) +
               " bis " + std::to_string(kPlanLastYear) + " sein.";
    case PlanField::CommitmentPercent:
        return "Der Bereitstellungszins muss größer als 0 und höchstens 1 % im Monat sein.";
    case PlanField::CommitmentFreeMonths:
        return "Die bereitstellungsfreien Monate müssen zwischen 0 und " +
               std::to_string(kMaxCommitmentFreeMonths) + " liegen.";
    default:
        break;
    }
    return "Ungültige Eingabe.";
}

// Throws at the first rule broken, so the order decides which message the user sees. Later steps
// build on earlier ones: the first payment month must be known before payout months are compared
// with it, and all payouts must be valid before their sum is judged.
void ValidateDated(const PlanInput& in) {
    using R = PlanReason;
    const PayoutInput& d = in.dated;
    // Without payout dates, contract date and commitment inputs must be unset too, so that they
    // are not silently ignored.
    if (!IsDated(in)) {
        if (d.contractDate || d.commitment || d.commitmentFreeMonths != 0)
            Fail(d.commitment ? PlanField::CommitmentPercent : PlanField::ContractDate, R::NeedsPayouts,
                 "Vertragsabschluss und Bereitstellungszinsen gelten nur mit Auszahlungsterminen; die "
                 "Auszahlungen angeben.");
        return;
    }
    if (!d.payouts.empty() && d.payoutDate)
        Fail(PlanField::Payouts, R::PayoutsBoth,
             "Entweder einzelne Auszahlungen oder ein Auszahlungsdatum für das ganze Darlehen angeben, nicht "
             "beides.");
    if (d.payouts.size() > static_cast<std::size_t>(kMaxPayouts))
        OutOfRange(PlanField::Payouts);
    if (!in.firstPayment)
        Fail(PlanField::FirstPayment, R::DatedNoFirstPayment,
             "Ein Plan mit Auszahlungsterminen braucht den Monat der ersten Rate.");
    const YearMonth first = *in.firstPayment;
    const std::string beforeFirst =
        "; alle Auszahlungen müssen vor dem Monat der ersten Rate (" + MonthText(first) + ") liegen.";
    if (d.payoutDate) {
        if (!IsValidDate(*d.payoutDate) || !InYears(*d.payoutDate))
            OutOfRange(PlanField::PayoutDate);
        // Whole months are compared, so even the first day of the payment month is too late. This
        // leaves at least one construction month between payout and first payment.
        if (MonthIndex(MonthOf(*d.payoutDate)) >= MonthIndex(first))
            Fail(PlanField::PayoutDate, R::PayoutTooLate,
                 "Die Auszahlung liegt im Monat der ersten Rate oder danach" + beforeFirst);
    }
    Cents amounts = 0;
    std::int64_t percents = 0;
    for (std::size_t k = 0; k < d.payouts.size(); ++k) {
        const Payout& p = d.payouts[k];
        const int index = static_cast<int>(k);
        if (p.kind != d.payouts.front().kind)
            Fail(PlanField::Payouts, R::PayoutsMixed,
                 "Die Auszahlungen entweder alle als Betrag oder alle in Prozent angeben.");
        if (!IsValidDate(p.date) || !InYears(p.date))
            OutOfRange(PlanField::PayoutDate, index);
        // Equal dates pass; only a step back fails. ConstructionMonths consumes the tranches in a
        // single forward pass, and FirstPayoutDay takes the front one as the earliest, so both
        // need this order.
        if (k > 0 && p.date < d.payouts[k - 1].date)
            Fail(PlanField::PayoutDate, R::PayoutOrder,
                 Entry(index) + ": Das Datum liegt vor dem der vorigen Auszahlung; die Auszahlungen nach "
                                "Datum ordnen.",
                 index);
        if (MonthIndex(MonthOf(p.date)) >= MonthIndex(first))
            Fail(PlanField::PayoutDate, R::PayoutTooLate,
                 Entry(index) + ": liegt im Monat der ersten Rate oder danach" + beforeFirst, index);
        if (p.kind == PayoutKind::Amount) {
            if (p.amount < 1 || p.amount > kPlanMaxAmount)
                OutOfRange(PlanField::PayoutAmount, index);
            amounts += p.amount;
        } else {
            if (p.percent.millionths <= 0 || p.percent > kPlanMaxRate)
                OutOfRange(PlanField::PayoutPercent, index);
            percents += p.percent.millionths;
        }
    }
    if (!d.payouts.empty()) {
        if (d.payouts.front().kind == PayoutKind::Amount && amounts != in.principal)
            Fail(PlanField::Payouts, R::PayoutsSum,
                 "Die Auszahlungen ergeben " + Euro(amounts) + ", das Darlehen " + Euro(in.principal) +
                     "; die Beträge müssen zusammen den Darlehensbetrag ergeben.");
        // The shares must match exactly to the millionth: three times 33,333333 % gives 99,999999
        // % and is refused, so one of them has to be 33,333334 %.
        if (d.payouts.front().kind == PayoutKind::Percent && percents != kPlanMaxRate.millionths)
            Fail(PlanField::Payouts, R::PayoutsPercentSum,
                 "Die Anteile der Auszahlungen ergeben " + RateText(Rate{percents}, ',') +
                     " %; sie müssen zusammen 100 % ergeben.");
    }
    // IsDated was true above, so without a payout date the list has at least one entry.
    const CalendarDay firstPayout = d.payoutDate ? *d.payoutDate : d.payouts.front().date;
    if (d.contractDate) {
        if (!IsValidDate(*d.contractDate) || !InYears(*d.contractDate))
            OutOfRange(PlanField::ContractDate);
        // A contract signed on the day of the first payout is accepted.
        if (*d.contractDate > firstPayout)
            Fail(PlanField::ContractDate, R::ContractAfterPayout,
                 "Der Vertragsabschluss liegt nach der ersten Auszahlung (" + DateText(firstPayout) +
                     "); ein Datum an oder vor ihr angeben.");
    }
    if (d.commitment) {
        if (!d.contractDate)
            Fail(PlanField::CommitmentPercent, R::NeedsContract,
                 "Bereitstellungszinsen laufen ab dem Vertragsabschluss; sein Datum angeben.");
        if (d.commitment->millionths <= 0 || *d.commitment > kMaxCommitment)
            OutOfRange(PlanField::CommitmentPercent);
    }
    if (d.commitmentFreeMonths < 0 || d.commitmentFreeMonths > kMaxCommitmentFreeMonths)
        OutOfRange(PlanField::CommitmentFreeMonths);
    if (d.commitmentFreeMonths > 0 && !d.contractDate)
        Fail(PlanField::CommitmentFreeMonths, R::NeedsContract,
             "Bereitstellungsfreie Monate zählen ab dem Vertragsabschluss; sein Datum angeben.");
}

// With percent shares the last tranche takes what is left, so rounding cannot make the sum miss
// the principal. For 100,00 € in shares of 33,333333 %, 33,333333 % and 33,333334 % the tranches
// are 33,33 €, 33,33 € and 33,34 €. Amounts are taken as given, since ValidateDated has checked
// their sum.
std::vector<Tranche> TranchesOf(const PlanInput& in) {
    const PayoutInput& d = in.dated;
    std::vector<Tranche> out;
    if (d.payoutDate) {
        out.push_back({*d.payoutDate, in.principal});
        return out;
    }
    Cents left = in.principal;
    for (std::size_t k = 0; k < d.payouts.size(); ++k) {
        const Payout& p = d.payouts[k];
        Cents a = p.amount;
        if (p.kind == PayoutKind::Percent)
            a = k + 1 == d.payouts.size() ? left : PercentOf(in.principal, p.percent);
        left -= a;
        out.push_back({p.date, a});
    }
    return out;
}

namespace {

// What the construction months' rows and their sums are.
void ConstructionMonths(const PlanInput& in, Construction& c) {
    const PayoutInput& d = in.dated;
    const std::vector<Tranche>& tranches = c.tranches;
    const CalendarDay lastPayout = tranches.back().date;
    // Stays empty without commitment interest, so the commitment rate below is read only when it
    // is set.
    std::optional<CalendarDay> start;
    if (d.commitment && d.contractDate)
        start = AddMonths(*d.contractDate, d.commitmentFreeMonths);
    int from = MonthIndex(MonthOf(tranches.front().date));
    // A start on or after the last payout finds nothing left to pay out, so it must not add months
    // in front.
    if (start && *start < lastPayout)
        from = std::min(from, MonthIndex(MonthOf(*start)));
    const int to = MonthIndex(*in.firstPayment) - 1;
    const Rate r = in.interest;
    std::size_t next = 0; // the first tranche not yet paid out
    Cents paidOut = 0;
    for (int m = from; m <= to; ++m) {
        const YearMonth ym = MonthAt(m);
        ConstructionRow row;
        row.year = ym.year;
        row.month = ym.month;
        row.paidOutBefore = paidOut;
        // The tranches from `begin` up to `next` are those of this month. Both interest sums need
        // them apart from `paidOut`, which still holds the state before the month.
        const std::size_t begin = next;
        while (next < tranches.size() && MonthIndex(MonthOf(tranches[next].date)) == m)
            ++next;
        // Interest from each payout's day to the month's end, 30 days a month.
        __int128 dayCents = static_cast<__int128>(paidOut) * 30;
        // The payout day itself bears interest: paid out on the 15th gives 31 - 15 = 16 days, on
        // the 30th or 31st one day.
        for (std::size_t k = begin; k < next; ++k)
            dayCents += static_cast<__int128>(tranches[k].amount) * (31 - Day360(tranches[k].date));
        // 36'000 is 360 days times 100 for the percent. 100.000 € paid out on the 15th at 3 % cost
        // 100.000 * 16 * 3 / 36.000 = 133,33 €. The product needs 128 bits, since large loans at
        // high rates exceed 64.
        row.interest = DivRound(dayCents * r.millionths, 36'000 * Rate::kScale);
        if (start && m >= MonthIndex(MonthOf(*start)) && paidOut < in.principal) {
            // In the month where the charge starts only the days from that day on count; later
            // months count in full.
            const int fromDay = m == MonthIndex(MonthOf(*start)) ? Day360(*start) : 1;
            // Day k bears what is not paid out on or before it.
            __int128 owed = static_cast<__int128>(in.principal - paidOut) * (31 - fromDay);
            // Starts from the whole open amount over all charged days and takes off each tranche
            // for the days from its payout on. With 200.000 € open from the 10th and 80.000 € paid
            // out on the 20th, that is 200.000 * 21 - 80.000 * 11 = 3.320.000 euro days. A tranche
            // paid before the start day is taken off for the charged days only, hence the max.
            for (std::size_t k = begin; k < next; ++k)
                owed -= static_cast<__int128>(tranches[k].amount) *
                        (31 - std::max(Day360(tranches[k].date), fromDay));
            // The commitment rate is per month, so the divisor is 30 days times 100. The 3.320.000
            // euro days at 0,25 % a month cost 276,67 €.
            row.commitment = DivRound(owed * d.commitment->millionths, 3'000 * Rate::kScale);
        }
        // Added only now, after both interest sums have used the balance before the month.
        for (std::size_t k = begin; k < next; ++k)
            paidOut += tranches[k].amount;
        row.paidOut = paidOut;
        row.paid = row.interest + row.commitment;
        // The totals add the rounded figures of the rows, so they agree with the rows to the cent.
        c.interest += row.interest;
        c.commitment += row.commitment;
        c.paid += row.paid;
        c.rows.push_back(row);
    }
}

std::optional<ExitRight> ExitRightOf(const PlanInput& in, const PlanResult& plan, CalendarDay lastPayout) {
    ExitRight e;
    e.noticeFrom = AddMonths(lastPayout, 120);
    e.ends = AddMonths(e.noticeFrom, 6);
    const int fixedUntil = in.fixedYears > 0 ? std::min(12 * in.fixedYears, plan.months) : plan.months;
    const YearMonth first = *in.firstPayment;
    if (!(MonthEnd(PaymentMonth(first, fixedUntil)) > e.ends))
        return std::nullopt;
    // Payments fall due at their months' ends.
    int month = MonthIndex(MonthOf(e.ends)) - MonthIndex(first);
    if (MonthEnd(MonthOf(e.ends)) == e.ends)
        ++month;
    // A first payment more than ten years after the payouts can make the count negative. Zero then
    // means that nothing has been repaid and the whole principal is open.
    e.month = std::clamp(month, 0, plan.months);
    e.balance = e.month == 0 ? in.principal : plan.rows[e.month - 1].balance;
    return e;
}

void EffectiveRateOf(const PlanInput& in, const PlanResult& plan, Construction& c) {
    std::vector<CashFlow> flows;
    // Beside the plan's effective rate, the lender's too: a grant as if the borrower paid it.
    AppendRealFlows(in, plan, &c, c.tranches.front().date, flows, true);
    const RateRoot root = SolveEffectiveRate(flows);
    // When the solver finds no rate, both rate fields are left as they were initialized.
    if (root.kind == RateRoot::Kind::Found) {
        c.effectiveRateRoot = root.percent;
        c.effectiveRate = RoundRateHundredths(root.percent);
    }
}

} // namespace

CalendarDay FirstPayoutDay(const PlanInput& in) {
    if (in.dated.payoutDate)
        return *in.dated.payoutDate;
    if (!in.dated.payouts.empty())
        return in.dated.payouts.front().date;
    // Going through the month index also covers January: a first payment in 01/2028 gives
    // 31.12.2027.
    return MonthEnd(MonthAt(MonthIndex(*in.firstPayment) - 1));
}

// Adds to `flows` without clearing it, so several plans can share one list if they use the same
// origin. Money the borrower receives is positive, money paid is negative. The plan must have its
// month rows, as each regular payment is read from them.
void AppendRealFlows(const PlanInput& in, const PlanResult& plan, const Construction* construction,
                     CalendarDay origin, std::vector<CashFlow>& flows, bool grantPaid) {
    const YearMonth first = *in.firstPayment;
    const Cents charges = in.fees + PercentOf(in.principal, in.disagio);
    if (construction) {
        const Construction& c = *construction;
        for (std::size_t k = 0; k < c.tranches.size(); ++k) {
            // Fees and disagio come off the first tranche alone: with 200.000 €, 500 € fees and 1
            // % disagio, a first tranche of 80.000 € counts as 77.500 €.
            const Cents a = c.tranches[k].amount - (k == 0 ? charges : 0);
            flows.push_back({static_cast<double>(a), DirectiveYears(origin, c.tranches[k].date)});
        }
        for (const ConstructionRow& row : c.rows) {
            if (row.paid != 0)
                flows.push_back({-static_cast<double>(row.paid),
                                 DirectiveYears(origin, MonthEnd({row.year, row.month}))});
        }
    } else {
        flows.push_back(
            {static_cast<double>(in.principal - charges), DirectiveYears(origin, FirstPayoutDay(in))});
    }
    // The remaining balance is added to the last flow only if the plan runs on beyond the fixed
    // period; otherwise the rows already cover the whole term.
    const bool cut = plan.fixedEnd && plan.months > plan.fixedEnd->month;
    const int last = cut ? plan.fixedEnd->month : plan.months;
    for (int m = 1; m <= last; ++m) {
        const PlanRow& row = plan.rows[m - 1];
        Cents out = row.paid + row.special + (grantPaid ? row.grant : 0);
        if (cut && m == last)
            out += plan.fixedEnd->balance;
        flows.push_back(
            {-static_cast<double>(out), DirectiveYears(origin, MonthEnd(PaymentMonth(first, m)))});
    }
}

Construction ComputeConstruction(const PlanInput& in, const PlanResult& regular) {
    // The summary computes no rows; the exit's balance and the flows need them.
    std::optional<PlanResult> withRows;
    if (regular.rows.empty() && regular.months > 0) {
        // The copy drops the dated inputs, so what is computed is the regular plan, with the same
        // loan terms and its rows.
        PlanInput undated = in;
        undated.dated = {};
        withRows = ComputePlan(undated);
    }
    // Refers to one of the two results without copying, so `withRows` has to live until the end of
    // the function.
    const PlanResult& plan = withRows ? *withRows : regular;
    Construction c;
    c.withCommitment = in.dated.commitment.has_value();
    c.tranches = TranchesOf(in);
    // Needs the tranches and fills the rows, which the effective rate below reads as cash flows;
    // the totals need its sums.
    ConstructionMonths(in, c);
    c.interestTotal = plan.interestTotal + c.interest;
    c.paidTotal = plan.paidTotal + c.paid;
    c.exitRight = ExitRightOf(in, plan, c.tranches.back().date);
    EffectiveRateOf(in, plan, c);
    return c;
}

} // namespace valtrin

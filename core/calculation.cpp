/*
 * Takes a loan calculation from raw field texts to result texts: required fields are checked for
 * being empty, the inputs are parsed and bounded one after the other, the mode picks how the loan
 * is run, and the results go back into the same fields. Accepted amounts are rewritten as soon as
 * they pass, so a later rejection leaves them reformatted and empties just the field at fault.
 * Fields 5 to 10 keep their old texts until a run has succeeded.
 */
#include "core/calculation.h"

namespace valtrin {

std::optional<Mode> ModeAt(int index) {
    if (index < 0 || index > 3)
        return std::nullopt;
    // The cast relies on the enumerators counting up from 0 in selector order, with TermQuery last
    // at 3.
    return static_cast<Mode>(index);
}

int ThirdInputField(Mode mode) {
    return mode == Mode::GivenTerm || mode == Mode::GivenPayment ? 4 : 3;
}

CalcOutcome Calculate(Mode mode, FieldTexts& f, TermUnit unit, bool grouped, const Separators& seps,
                      const std::function<void(Extended shownRate)>& onPass) {
    using End = CalcOutcome::End;
    const std::string& dec = seps.decimal;
    auto amount = [&](Extended value) { return FormatAmount(value, grouped, seps); };
    auto reject = [&](int field) {
        f.Clear(field);
        return CalcOutcome{End::Rejected, field, {}};
    };

    // Required fields: the topmost empty one gets the focus.
    for (int field : {1, 2, ThirdInputField(mode)})
        if (f.IsEmpty(field))
            return {End::Missing, field, {}};
    if (mode == Mode::TermQuery && f.IsEmpty(4))
        return {End::Missing, 4, {}};

    const double principal = ParseNumber(StripDots(f.text[1]), dec);
    // Negated so that a NaN, which fails the comparison, is rejected too.
    if (!(principal >= 100))
        return reject(1);
    f.Write(1, amount(principal));

    const double interest = ParseNumber(f.text[2], dec);
    if (interest < 0)
        return reject(2);

    std::optional<LoanRun> run;
    MonthBudget budget;
    switch (mode) {
    case Mode::TotalTerm:
    case Mode::TermQuery: {
        const double repayment = ParseNumber(f.text[3], dec);
        // The double nearest 0.1 lies just above 0.1, so an entry of exactly 0.1 passes.
        if (Extended(repayment) < 0.1L)
            return reject(3);
        if (mode == Mode::TotalTerm) {
            run = RunToPayoff(principal, interest, CalcPayment(interest, repayment, principal), unit, budget);
        } else {
            const double term = ParseNumber(f.text[4], dec);
            run = RunToTerm(principal, interest, repayment, term, unit, budget);
        }
        // A loan that would never be paid off is treated like a repayment below the bound.
        if (!run)
            return reject(3);
        break;
    }
    case Mode::GivenTerm: {
        const double term = ParseNumber(f.text[4], dec);
        // No loan runs less than one month, so a term below one month cannot be met.
        if (Extended(term) < 0.1L || (unit == TermUnit::Months && term < 1))
            return reject(4);
        f.Write(4, NumberText(term, dec));
        // Each pass overwrites field 3, so a failed search empties field 4 but leaves the last
        // rate tried standing.
        run = SearchRepayment(
            principal, interest, term, unit,
            [&](Extended shownRate) {
                f.rateEnabled = true;
                f.Write(3, NumberText(shownRate, dec));
                if (onPass)
                    onPass(shownRate);
            },
            budget);
        if (!run)
            return reject(4);
        break;
    }
    case Mode::GivenPayment: {
        const double payment = ParseNumber(StripDots(f.text[4]), dec);
        if (payment > principal || payment < 1)
            return reject(4);
        f.Write(4, amount(payment));
        const double repayment = RepaymentForPayment(principal, interest, payment);
        // The rate follows from the payment, so the payment is the field to reject; field 3 is
        // still untouched here.
        if (Extended(repayment) < 0.1L)
            return reject(4);
        f.Write(3, NumberText(repayment, dec));
        run = RunToPayoff(principal, interest, payment, unit, budget);
        if (!run)
            return reject(4);
        f.rateEnabled = true;
        break;
    }
    }

    f.Write(6, TermText(run->monthCount, run->yearCount, dec));
    // The term is no input here, so a text left from another mode must go.
    if (mode == Mode::TotalTerm)
        f.Clear(4);
    f.Write(5, amount(run->payment));
    // A term query can end with debt left, so field 8 shows the part repaid and field 10 the
    // balance; the other modes show the whole principal and clear field 10.
    if (mode == Mode::TermQuery) {
        f.Write(7, amount(TermInterestSum(*run)));
        f.Write(8, amount(CentRound(run->repaidSum)));
        f.Write(9, amount(TermTotalSum(*run)));
        f.Write(10, amount(CentRound(run->balance)));
    } else {
        f.Write(7, amount(InterestSum(*run, principal)));
        f.Write(8, amount(CentRound(principal)));
        f.Write(9, amount(TotalSum(*run)));
        f.Clear(10);
    }
    return {End::Done, 0, *run};
}

} // namespace valtrin

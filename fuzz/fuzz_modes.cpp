// The calculation command on any field texts, in all four modes, both term units, both display
// patterns and three separator pairs. The driver follows the main window's command step by step
// (required fields, the bound checks, the mode's computation, the result fields) with plain strings in
// place of the edit fields. Every input must end, in bounded time, with results, a rejected field or
// one of the program's own errors, and the results must be those of a loan that really ran.
//
// Input: a first line of options, then one line per field Edit1..Edit4 (an edit field holds no line
// break). Options: the first byte's value modulo 4 is the mode; 'M' selects months as the term unit,
// 'G' the grouped pattern, 'P' the English separators, 'U' separators of several bytes.
#include "fuzzcheck.h"

#include "core/loan.h"
#include "core/numtext.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

using namespace valtrin;
using fuzzcheck::Show;

namespace {

struct Options {
    int mode = 0;
    TermUnit unit = TermUnit::Years;
    bool grouped = false;
    const Separators* seps = nullptr;
};

// Edit1..Edit10 at indexes 1..10.
struct Window {
    std::string edit[11];
};

enum class End { Missing, Rejected, Error, Done };

struct Outcome {
    End end = End::Missing;
    int field = 0; // the field rejected, or the last missing one focused
    std::string error;
    std::optional<LoanRun> run;
    double principal = 0, interest = 0, term = 0;
    int passes = 0;
};

// The main window's calculation command on the model's texts.
void Calculate(Window& w, const Options& o, Outcome& out) {
    const std::string& dec = o.seps->decimal;
    auto amount = [&](Extended v) { return FormatAmount(v, o.grouped, *o.seps); };
    auto reject = [&](int field) {
        w.edit[field].clear();
        out.end = End::Rejected;
        out.field = field;
    };

    const int third = (o.mode == 1 || o.mode == 2) ? 4 : 3;
    if (w.edit[1].empty() || w.edit[2].empty() || w.edit[third].empty()) {
        for (int f : {third, 2, 1})
            if (w.edit[f].empty())
                out.field = f;
        return;
    }
    if (o.mode == 3 && w.edit[4].empty()) {
        out.field = 4;
        return;
    }

    const double principal = ParseNumber(StripDots(w.edit[1]), dec);
    out.principal = principal;
    if (!(principal >= 100))
        return reject(1);
    w.edit[1] = amount(principal);

    const double interest = ParseNumber(w.edit[2], dec);
    out.interest = interest;
    if (interest < 0)
        return reject(2);

    std::optional<LoanRun>& run = out.run;
    MonthBudget budget;
    switch (o.mode) {
    case 0:
    case 3: {
        const double repayment = ParseNumber(w.edit[3], dec);
        if (Extended(repayment) < 0.1L)
            return reject(3);
        if (o.mode == 0) {
            run =
                RunToPayoff(principal, interest, CalcPayment(interest, repayment, principal), o.unit, budget);
        } else {
            out.term = ParseNumber(w.edit[4], dec);
            run = RunToTerm(principal, interest, repayment, out.term, o.unit, budget);
        }
        if (!run)
            return reject(3);
        break;
    }
    case 1: {
        const double term = ParseNumber(w.edit[4], dec);
        out.term = term;
        if (Extended(term) < 0.1L || (o.unit == TermUnit::Months && term < 1))
            return reject(4);
        w.edit[4] = NumberText(term, dec);
        run = SearchRepayment(
            principal, interest, term, o.unit,
            [&](Extended shownRate) {
                ++out.passes;
                w.edit[3] = NumberText(shownRate, dec);
            },
            budget);
        if (!run)
            return reject(4);
        break;
    }
    case 2: {
        const double payment = ParseNumber(StripDots(w.edit[4]), dec);
        if (payment > principal || payment < 1)
            return reject(4);
        w.edit[4] = amount(payment);
        const double repayment = RepaymentForPayment(principal, interest, payment);
        if (Extended(repayment) < 0.1L)
            return reject(4);
        w.edit[3] = NumberText(repayment, dec);
        run = RunToPayoff(principal, interest, payment, o.unit, budget);
        if (!run)
            return reject(4);
        break;
    }
    }

    w.edit[6] = TermText(run->monthCount, run->yearCount, dec);
    if (o.mode == 0)
        w.edit[4].clear();
    w.edit[5] = amount(run->payment);
    if (o.mode == 3) {
        w.edit[7] = amount(TermInterestSum(*run));
        w.edit[8] = amount(CentRound(run->repaidSum));
        w.edit[9] = amount(TermTotalSum(*run));
        w.edit[10] = amount(CentRound(run->balance));
    } else {
        w.edit[7] = amount(InterestSum(*run, principal));
        w.edit[8] = amount(CentRound(principal));
        w.edit[9] = amount(TotalSum(*run));
        w.edit[10].clear();
    }
    out.end = End::Done;
}

// The command as a handler runs it: an error of ours ends it and is shown; nothing else may escape.
Outcome Click(Window& w, const Options& o) {
    Outcome out;
    try {
        Calculate(w, o, out);
    } catch (const ConversionError& e) {
        out.end = End::Error;
        out.error = e.what();
        FUZZ_CHECK(out.error.starts_with("'"), Show(out.error));
    } catch (const FloatError& e) {
        out.end = End::Error;
        out.error = e.what();
        FUZZ_CHECK(out.error == kInvalidOpMessage || out.error == kOverflowMessage ||
                       out.error == kDivZeroMessage,
                   Show(out.error));
    }
    return out;
}

std::string Describe(const Window& w, const Options& o) {
    std::string s = "mode " + std::to_string(o.mode) + (o.unit == TermUnit::Months ? " months" : " years") +
                    (o.grouped ? " grouped" : "") + " dec " + Show(o.seps->decimal);
    for (int f = 1; f <= 10; ++f)
        s += "\n  Edit" + std::to_string(f) + " " + Show(w.edit[f]);
    return s;
}

// What a finished run must look like, whatever the inputs were.
void CheckRun(const Outcome& out, const Window& before, const Window& after, const Options& o) {
    const LoanRun& run = *out.run;
    const std::string where = "\n  before: " + Describe(before, o) + "\n  after: " + Describe(after, o);
    FUZZ_CHECK(run.monthCount >= 1, where);
    FUZZ_CHECK(run.yearCount == (o.unit == TermUnit::Years ? run.monthCount / 12 : 0), where);
    FUZZ_CHECK(std::isfinite(run.payment) && std::isfinite(run.balance) && std::isfinite(run.repaidSum),
               where);
    if (o.mode == 3) {
        const bool reached = o.unit == TermUnit::Years ? run.monthCount >= Extended(12) * out.term
                                                       : run.monthCount >= out.term;
        FUZZ_CHECK(reached || Repaid(run.balance), "stopped before the term" + where);
    } else {
        FUZZ_CHECK(Repaid(run.balance), "not paid off" + where);
    }
    if (o.mode == 1) {
        FUZZ_CHECK(out.passes == 5, std::to_string(out.passes) + " passes" + where);
        const bool fits = o.unit == TermUnit::Years ? Extended(run.monthCount) / 12 <= out.term
                                                    : run.monthCount <= out.term;
        FUZZ_CHECK(fits, "found rate does not meet the term" + where);
    }
    for (int f : {5, 6, 7, 8, 9})
        FUZZ_CHECK(!after.edit[f].empty(), "Edit" + std::to_string(f) + " empty" + where);
    FUZZ_CHECK(after.edit[10].empty() == (o.mode != 3), where);
}

// The texts the command rewrote are read the same way the next time: a second click leaves the
// input fields as the first one left them. A full stop is a thousands separator only where it is not
// the decimal separator, and grouped amounts read back only with the full stop as thousands separator.
bool ReadsBack(const Options& o) {
    return o.seps->decimal != "." && (!o.grouped || o.seps->thousands == ".");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t pos = input.find('\n');
    const std::string_view head = input.substr(0, pos);
    Options o;
    o.mode = head.empty() ? 0 : static_cast<unsigned char>(head[0]) % 4;
    o.unit = head.find('M') != std::string_view::npos ? TermUnit::Months : TermUnit::Years;
    o.grouped = head.find('G') != std::string_view::npos;
    o.seps = &fuzzcheck::SeparatorsFor(head.find('U') != std::string_view::npos   ? 2
                                       : head.find('P') != std::string_view::npos ? 1
                                                                                  : 0);
    Window w;
    for (int f = 1; f <= 4 && pos != std::string_view::npos; ++f) {
        const std::size_t next = input.find('\n', pos + 1);
        w.edit[f] =
            std::string(input.substr(pos + 1, next == std::string_view::npos ? next : next - pos - 1));
        pos = next;
    }
    // Results of an earlier run stay until this one overwrites them.
    for (int f = 5; f <= 10; ++f)
        w.edit[f] = "old" + std::to_string(f);

    const Window before = w;
    const Outcome first = Click(w, o);
    if (first.end == End::Missing) {
        for (int f = 1; f <= 10; ++f)
            FUZZ_CHECK(w.edit[f] == before.edit[f], "a missing field changed a text");
        return 0;
    }
    if (first.end == End::Rejected)
        FUZZ_CHECK(w.edit[first.field].empty(), "rejected field not emptied");
    if (first.end != End::Done) {
        // A failed check leaves the earlier results; an error in the result step leaves those it had
        // not yet reached.
        bool reached = true;
        for (int f : {6, 5, 7, 8, 9, 10}) {
            const bool changed = w.edit[f] != before.edit[f];
            FUZZ_CHECK(!changed || (reached && first.end == End::Error),
                       "Edit" + std::to_string(f) + " changed by a failed run" + Describe(w, o));
            reached = reached && changed;
        }
        return 0;
    }
    CheckRun(first, before, w, o);

    const bool rewritten =
        w.edit[1] != before.edit[1] || ((o.mode == 1 || o.mode == 2) && w.edit[4] != before.edit[4]);
    if (!ReadsBack(o) || !rewritten)
        return 0;
    // The second click sees other values (amounts in whole cents, terms to 15 digits), so it may end
    // otherwise; it must read every text the first one wrote.
    Window second = w;
    const Outcome again = Click(second, o);
    const std::string both = "\n  first: " + Describe(w, o) + "\n  second: " + Describe(second, o);
    FUZZ_CHECK(!again.error.starts_with("'"), again.error + both);
    FUZZ_CHECK(second.edit[1] == w.edit[1], "Edit1 read back differently" + both);
    if ((o.mode == 1 || o.mode == 2) && !(again.end == End::Rejected && again.field == 4))
        FUZZ_CHECK(second.edit[4] == w.edit[4], "Edit4 read back differently" + both);
    return 0;
}

// The calculation command (core/calculation.h) on any field texts, in all four modes, both term
// units, both display patterns and three separator pairs. Every input must end, in bounded time, with
// results, a missing or rejected field or one of the program's own errors; the command must report
// every text it changed, as the window copies only those back; and the results must be those of a
// loan that really ran.
//
// Input: a first line of options, then one line per field Edit1..Edit4 (an edit field holds no line
// break). Options: the first byte's value modulo 4 is the mode; 'M' selects months as the term unit,
// 'G' the grouped pattern, 'P' the English separators, 'U' separators of several bytes.
#include "fuzzcheck.h"

#include "core/calculation.h"
#include "core/loan.h"
#include "core/numtext.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace valtrin;
using fuzzcheck::Show;

namespace {

struct Options {
    Mode mode = Mode::TotalTerm;
    TermUnit unit = TermUnit::Years;
    bool grouped = false;
    const Separators* seps = nullptr;
};

enum class End { Missing, Rejected, Error, Done };

struct Click {
    End end = End::Missing;
    int field = 0;
    std::string error;
    LoanRun run;
    int passes = 0;
};

// The command as a handler runs it: an error of ours ends it and is shown; nothing else may escape.
Click Press(FieldTexts& w, const Options& o) {
    Click c;
    try {
        const CalcOutcome out =
            Calculate(o.mode, w, o.unit, o.grouped, *o.seps, [&](Extended) { ++c.passes; });
        c.end = out.end == CalcOutcome::End::Done      ? End::Done
                : out.end == CalcOutcome::End::Missing ? End::Missing
                                                       : End::Rejected;
        c.field = out.field;
        c.run = out.run;
    } catch (const ConversionError& e) {
        c.end = End::Error;
        c.error = e.what();
        FUZZ_CHECK(c.error.starts_with("'"), Show(c.error));
    } catch (const FloatError& e) {
        c.end = End::Error;
        c.error = e.what();
        FUZZ_CHECK(c.error == kInvalidOpMessage || c.error == kOverflowMessage || c.error == kDivZeroMessage,
                   Show(c.error));
    }
    return c;
}

std::string Describe(const FieldTexts& w, const Options& o) {
    std::string s = "mode " + std::to_string(static_cast<int>(o.mode)) +
                    (o.unit == TermUnit::Months ? " months" : " years") + (o.grouped ? " grouped" : "") +
                    " dec " + Show(o.seps->decimal);
    for (int f = 1; f <= 10; ++f)
        s += "\n  Edit" + std::to_string(f) + " " + Show(w.text[f]);
    return s;
}

bool RateIsResult(Mode mode) {
    return mode == Mode::GivenTerm || mode == Mode::GivenPayment;
}

// The change record is the whole truth: a text differs only where a change is reported, a written
// text is never empty (the window clears a field only where the command cleared it) and a cleared one
// always is.
void CheckChanges(const FieldTexts& before, const FieldTexts& after, const Options& o) {
    for (int f = 1; f <= 10; ++f) {
        const std::string where = "Edit" + std::to_string(f) + "\n" + Describe(after, o);
        switch (after.change[f]) {
        case FieldTexts::Change::None:
            FUZZ_CHECK(after.text[f] == before.text[f], "changed unreported: " + where);
            break;
        case FieldTexts::Change::Written:
            FUZZ_CHECK(!after.text[f].empty(), "written empty: " + where);
            break;
        case FieldTexts::Change::Cleared:
            FUZZ_CHECK(after.text[f].empty(), "cleared but not empty: " + where);
            break;
        }
    }
}

// What a finished run must look like, whatever the inputs were.
void CheckRun(const Click& c, const FieldTexts& before, const FieldTexts& after, const Options& o) {
    const LoanRun& run = c.run;
    const std::string where = "\n  before: " + Describe(before, o) + "\n  after: " + Describe(after, o);
    FUZZ_CHECK(run.monthCount >= 1, where);
    FUZZ_CHECK(run.yearCount == (o.unit == TermUnit::Years ? run.monthCount / 12 : 0), where);
    FUZZ_CHECK(std::isfinite(run.payment) && std::isfinite(run.balance) && std::isfinite(run.repaidSum),
               where);
    // The term as the command read it: Edit4 is rewritten only after that.
    const auto term = [&] { return ParseNumber(before.text[4], o.seps->decimal); };
    if (o.mode == Mode::TermQuery) {
        const bool reached =
            o.unit == TermUnit::Years ? run.monthCount >= Extended(12) * term() : run.monthCount >= term();
        FUZZ_CHECK(reached || Repaid(run.balance), "stopped before the term" + where);
    } else {
        FUZZ_CHECK(Repaid(run.balance), "not paid off" + where);
    }
    if (o.mode == Mode::GivenTerm) {
        FUZZ_CHECK(c.passes == 5, std::to_string(c.passes) + " passes" + where);
        const bool fits =
            o.unit == TermUnit::Years ? Extended(run.monthCount) / 12 <= term() : run.monthCount <= term();
        FUZZ_CHECK(fits, "found rate does not meet the term" + where);
    }
    FUZZ_CHECK(after.rateEnabled == RateIsResult(o.mode), where);
    for (int f : {5, 6, 7, 8, 9})
        FUZZ_CHECK(!after.text[f].empty(), "Edit" + std::to_string(f) + " empty" + where);
    FUZZ_CHECK(after.text[10].empty() == (o.mode != Mode::TermQuery), where);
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
    o.mode = *ModeAt(head.empty() ? 0 : static_cast<unsigned char>(head[0]) % 4);
    o.unit = head.find('M') != std::string_view::npos ? TermUnit::Months : TermUnit::Years;
    o.grouped = head.find('G') != std::string_view::npos;
    o.seps = &fuzzcheck::SeparatorsFor(head.find('U') != std::string_view::npos   ? 2
                                       : head.find('P') != std::string_view::npos ? 1
                                                                                  : 0);
    FieldTexts w;
    for (int f = 1; f <= 4 && pos != std::string_view::npos; ++f) {
        const std::size_t next = input.find('\n', pos + 1);
        w.text[f] =
            std::string(input.substr(pos + 1, next == std::string_view::npos ? next : next - pos - 1));
        pos = next;
    }
    // Results of an earlier run stay until this one overwrites them.
    for (int f = 5; f <= 10; ++f)
        w.text[f] = "old" + std::to_string(f);

    const FieldTexts before = w;
    const Click first = Press(w, o);
    CheckChanges(before, w, o);
    if (first.end == End::Missing) {
        // The topmost empty required field, and nothing changed.
        const int third = ThirdInputField(o.mode);
        FUZZ_CHECK(first.field == 1 || first.field == 2 || first.field == third ||
                       (first.field == 4 && o.mode == Mode::TermQuery),
                   Describe(w, o));
        FUZZ_CHECK(before.text[first.field].empty(), "focus on a filled field" + Describe(w, o));
        for (int f : {1, 2, third, 4}) {
            if (f == first.field)
                break;
            FUZZ_CHECK(!before.text[f].empty(), "a higher empty field was passed over" + Describe(w, o));
        }
        for (int f = 1; f <= 10; ++f)
            FUZZ_CHECK(w.change[f] == FieldTexts::Change::None, "a missing field changed a text");
        FUZZ_CHECK(!w.rateEnabled, "a missing field enabled the rate");
        return 0;
    }
    if (first.end == End::Rejected) {
        FUZZ_CHECK(w.change[first.field] == FieldTexts::Change::Cleared, "rejected field not emptied");
        // A rejected field is one the mode reads: Edit3 where the rate is an input, Edit4 where it is not.
        const bool read = first.field <= 2 || (first.field == 3) != RateIsResult(o.mode);
        FUZZ_CHECK(read, "rejected a field the mode does not read" + Describe(w, o));
    }
    if (first.end != End::Done) {
        // A failed check leaves the earlier results; an error in the result step leaves those it had
        // not yet reached.
        bool reached = true;
        for (int f : {6, 5, 7, 8, 9, 10}) {
            const bool changed = w.text[f] != before.text[f];
            FUZZ_CHECK(!changed || (reached && first.end == End::Error),
                       "Edit" + std::to_string(f) + " changed by a failed run" + Describe(w, o));
            reached = reached && changed;
        }
        return 0;
    }
    CheckRun(first, before, w, o);

    const bool rewritten =
        w.text[1] != before.text[1] || (RateIsResult(o.mode) && w.text[4] != before.text[4]);
    if (!ReadsBack(o) || !rewritten)
        return 0;
    // The second click sees other values (amounts in whole cents, terms to 15 digits), so it may end
    // otherwise; it must read every text the first one wrote.
    FieldTexts second = w;
    second.change = {};
    second.rateEnabled = false;
    const Click again = Press(second, o);
    const std::string both = "\n  first: " + Describe(w, o) + "\n  second: " + Describe(second, o);
    FUZZ_CHECK(!again.error.starts_with("'"), again.error + both);
    FUZZ_CHECK(second.text[1] == w.text[1], "Edit1 read back differently" + both);
    if (RateIsResult(o.mode) && !(again.end == End::Rejected && again.field == 4))
        FUZZ_CHECK(second.text[4] == w.text[4], "Edit4 read back differently" + both);
    return 0;
}

// The calculation command on the main window's field texts: the required fields, the bound checks,
// the mode's computation and the result fields. The window only copies the texts in and out and
// moves the focus.
#pragma once

#include "core/loan.h"
#include "core/numtext.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace valtrin {

// The calculation modes, in the order of the mode selector's items.
enum class Mode { TotalTerm, GivenTerm, GivenPayment, TermQuery };

// The mode at a selector index; none for -1 (nothing selected yet) or any other index.
std::optional<Mode> ModeAt(int index);

// The field that holds the mode's third input: the repayment rate (3) where the mode reads it, the
// term or the payment (4) where the rate is a result.
int ThirdInputField(Mode mode);

// The texts of Edit1 to Edit10 at 1 to 10, and what the command did to each field.
struct FieldTexts {
    enum class Change : unsigned char { None, Written, Cleared };
    std::array<std::string, 11> text;
    std::array<Change, 11> change{};
    // The rate became a result: Label3 and Edit3 are to be enabled.
    bool rateEnabled = false;

    bool IsEmpty(int field) const { return text[field].empty(); }
    void Write(int field, std::string value) {
        text[field] = std::move(value);
        change[field] = Change::Written;
    }
    void Clear(int field) {
        text[field].clear();
        change[field] = Change::Cleared;
    }
};

struct CalcOutcome {
    enum class End { Done, Missing, Rejected };
    End end = End::Done;
    // The field that gets the focus: the topmost empty required one, or the one rejected (emptied).
    int field = 0;
    // When done: the loan as it ran.
    LoanRun run;
};

// Runs the command on `fields`. A text that is no number or a range error of the arithmetic throws
// ConversionError or FloatError and ends the command there; `fields` then holds what it had written
// up to that point, which stays. `onPass` sees the rate of each pass of the rate search.
CalcOutcome Calculate(Mode mode, FieldTexts& fields, TermUnit unit, bool grouped, const Separators& seps,
                      const std::function<void(Extended shownRate)>& onPass = {});

} // namespace valtrin

// The repayment schedule's arithmetic: one row per month from the input texts, its cells as texts
// and the whole table as TAB-separated text.
#pragma once

#include "core/numtext.h"
#include "core/xfloat.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace valtrin {

// Longest schedule we build. Real loans need at most about 18 000 months; inputs edited
// after the calculation may describe a loan that never ends, and the fill refuses those.
inline constexpr std::int32_t kMaxScheduleMonths = 100'000;

// What one fill reads: the main window's inputs and the start of repayment.
struct ScheduleInputs {
    std::string amount;      // Edit1, read through StripDots
    std::string interest;    // Edit2
    std::string repayment;   // Edit3
    bool startGiven = false; // Menu1mTbeginn: the counters come from the two texts
    std::string startMonth;
    std::string startYear;
    bool runningMonths = false; // no start and term unit months: labels 1, 2, 3 …
    bool grouped = false;       // Menu1mTzeichen
    Separators seps;
    bool operator==(const ScheduleInputs&) const = default;
};

// The text of a whole number of cents, appended to `out`: the same as FormatAmount of the
// cents divided by 100 in extended precision, which is what CentRound gives.
void AppendCentsText(std::string& out, std::int64_t cents, bool grouped, const Separators& seps);

// One filled table. Month rows keep their numbers; texts are formatted when asked for,
// with the pattern and separators of the fill, so 18 000 rows stay small.
class ScheduleTable {
public:
    // The grid before any fill: an empty header row.
    ScheduleTable() = default;

    // Grid rows: header, one row per month, the empty last row.
    int GridRowCount() const { return rows_.empty() ? 1 : static_cast<int>(rows_.size()) + 2; }
    int MonthCount() const { return static_cast<int>(rows_.size()); }
    static constexpr int kColumns = 8;

    // Text of a grid cell; row 0 is the header.
    std::string Cell(int row, int column) const;
    // Every cell followed by a TAB, every row by CR LF, header to the empty last row.
    std::string ClipboardText() const;

    // The same cells in every row, with the same pattern and separators.
    bool operator==(const ScheduleTable& other) const;

private:
    friend ScheduleTable BuildSchedule(const ScheduleInputs& in);

    struct Row {
        std::int32_t month = 0;
        std::int32_t year = 0;
        // Columns 3 to 7 in whole cents: what CentRound rounds to, before its division.
        std::int64_t cents[5] = {};
        bool operator==(const Row&) const = default;
    };
    // Rows are compared as bytes, so no padding may hide between the fields.
    static_assert(std::has_unique_object_representations_v<Row>);

    // The longest text a row can have.
    std::size_t RowTextBound() const;
    // Write a cell's text at `p` and return its end; there must be room for it.
    char* WriteLabel(char* p, const Row& row) const;
    char* WriteCell(char* p, const Row& row, int column) const;

    std::array<std::string, kColumns> header_;
    std::string principalText_;
    std::string paymentText_;
    bool runningMonths_ = false;
    bool grouped_ = false;
    Separators seps_;
    std::vector<Row> rows_;
};

// The fill's arithmetic: throws ConversionError, FloatError, or Error for a loan that
// cannot be listed (see kMaxScheduleMonths).
ScheduleTable BuildSchedule(const ScheduleInputs& in);

} // namespace valtrin

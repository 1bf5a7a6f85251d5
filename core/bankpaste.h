// A bank's repayment plan as pasted from a PDF or a spreadsheet or read from a CSV file, read into
// month rows: one line per month, a month number or a date ("01.2027", "31.01.2027", "Jan 2027",
// "11 - 2027", "2027-01-31") and three to six amounts in German or English notation, with or without
// thousands separators and "€". Cells are separated by TAB, ";", "," or blanks; any other line (a
// header, a sum, a page footer) is skipped and reported.
#pragma once

#include "core/plan.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace valtrin {

// A paste that cannot be checked. The message is German, meant for the user, and ends with a full stop.
class BankPasteError : public std::runtime_error {
public:
    BankPasteError(const std::string& message, int line = 0) : std::runtime_error(message), line_(line) {}
    // The line of the paste (from 1) the message is about, else 0.
    int Line() const { return line_; }

private:
    int line_;
};

// The amounts of a month row.
inline constexpr int kBankPasteMinAmounts = 3;
inline constexpr int kBankPasteMaxAmounts = 6;

inline constexpr std::size_t kBankPasteMaxBytes = 4 * 1024 * 1024;

struct CivilDate {
    int year = 0;
    int month = 1;
    int day = 1;

    friend constexpr bool operator==(CivilDate, CivilDate) = default;
};

int DaysInMonth(int year, int month);
// Days since 1970-01-01 (proleptic Gregorian).
std::int64_t DayNumber(CivilDate date);
// One calendar month earlier; the last day of a month goes to the last day of the month before.
CivilDate MonthBefore(CivilDate date);

// One month row of the paste, as read.
struct BankRow {
    int line = 0;                   // line of the paste, from 1
    std::string label;              // the row's own month or date text
    std::optional<int> number;      // its month number, when it has one
    std::optional<YearMonth> month; // its calendar month, when it has a date
    int day = 0;                    // the date's day, 0 when the date names only a month
    std::vector<Cents> amounts;     // in the order of the columns
};

struct SkippedLine {
    int line = 0;
    std::string text;
};

struct BankPaste {
    std::vector<BankRow> rows;
    std::vector<SkippedLine> skipped; // non-blank lines that are no month rows
    char decimalPoint = ',';          // the notation of the amounts
    char separator = '\t';            // '\t', ';', ',' or ' ' (blanks)
};

// Reads a paste (UTF-8, or Windows-1252 as spreadsheets save CSV) into month rows. Throws
// BankPasteError for a paste without numbers, without month rows or with only one, rows with a
// different number of amounts, months out of sequence, mixed notations, more than kPlanMaxMonths rows
// or more than kBankPasteMaxBytes.
BankPaste ParseBankPaste(std::string_view text);

// A cell or line of the paste as a message quotes it: „…“, control characters as blanks, cut after
// 40 bytes.
std::string PasteQuote(std::string_view text);

} // namespace valtrin

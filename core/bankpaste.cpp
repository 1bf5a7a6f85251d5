/*
 * Turns the pasted text of a bank's repayment plan into month rows, each with its month key and
 * its amounts in cents, or throws BankPasteError with a German message. ParseBankPaste brings the
 * text to UTF-8, cuts it into lines and lets ReadAs read all of them once per candidate separator.
 * Within one reading a line is split into cells, SplitKey takes the month off the front, and
 * ParseAmountCell reads the rest in the notation found across all lines with a month. Every
 * reading fills its own ModeResult, so a failed attempt leaves nothing behind; only the winner
 * goes through CheckRows, which does the throwing.
 */
#include "core/bankpaste.h"

#include "core/textcode.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace valtrin {

namespace {

// Blanks of every kind become ' ', the minus sign '-', so the cell parsers see plain ASCII there.
std::string NormalizeLine(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::string_view rest = line.substr(i);
        if (rest.starts_with("\xC2\xA0")) { // no-break space
            out += ' ';
            // The loop's own ++i steps over the last byte of the sequence, so a two-byte character
            // adds 1 here and a three-byte one adds 2 below.
            i += 1;
        } else if (rest.starts_with("\xE2\x80\xAF") || rest.starts_with("\xE2\x80\x89")) { // narrow, thin
            out += ' ';
            i += 2;
        } else if (rest.starts_with("\xE2\x88\x92")) { // minus sign
            out += '-';
            i += 2;
        } else {
            out += line[i];
        }
    }
    return out;
}

// The result is a view into the argument's storage and must not outlive it. Blank and tab are
// enough here because NormalizeLine has already turned the wider blanks into ' '.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Compares with the ASCII digits directly, so the bytes of a UTF-8 sequence, which are negative
// where char is signed, may be passed in and do not count as digits.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// False for an empty text, so a text that passes has at least one digit for ToInt to read.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

// Has no overflow check and expects digits only. The callers test both first: what they pass is at
// most four digits long.
int ToInt(std::string_view digits) {
    int v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Dates.

namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

// The month must be 1 to 12, as it indexes the table unchecked; MakeDate therefore tests the month
// before it asks for the days.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 (proleptic Gregorian).
std::int64_t DayNumber(CivilDate d) {
    // Years are counted from March, so January and February belong to the year before. The leap
    // day then comes last in its year and shifts no other month.
    const int y = d.year - (d.month <= 2);
    // An era is 400 years, or 146097 days, after which the calendar repeats. The y - 399 makes the
    // division round down for negative years, which keeps yoe within 0 to 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // March is month 0 and February month 11; (153 * mp + 2) / 5 gives the days before the month.
    // For 1970-01-01: y = 1969, era = 4, yoe = 369, mp = 10, doy = 306, doe = 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    const int mp = (d.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + d.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// One calendar month earlier; the last day of a month goes to the last day of the month before.
CivilDate MonthBefore(CivilDate d) {
    // Month ends stay month ends even where the month before is longer: 28.02.2027 goes to
    // 31.01.2027 and 30.04. to 31.03. Other days keep their number, cut to the length of the month
    // before: 30.03.2027 goes to 28.02.2027.
    const bool monthEnd = d.day == DaysInMonth(d.year, d.month);
    CivilDate p{d.month == 1 ? d.year - 1 : d.year, d.month == 1 ? 12 : d.month - 1, d.day};
    const int last = DaysInMonth(p.year, p.month);
    p.day = monthEnd ? last : std::min(d.day, last);
    return p;
}

namespace {

struct ParsedDate {
    YearMonth month;
    int day = 0; // 0: only the month is named
};

// The month names a German or English plan writes, lower case (UTF-8).
int MonthFromName(std::string_view word) {
    // The longest name in the table, "september", has nine bytes, so longer words are turned away
    // before any copying. 0 means "no month name".
    if (word.empty() || word.size() > 9 || IsDigit(word.front()))
        return 0;
    std::string w;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c >= 'A' && c <= 'Z') {
            w += static_cast<char>(c - 'A' + 'a');
        } else if (c == '\xC3' && i + 1 < word.size() && word[i + 1] == '\x84') { // Ä
            w += "\xC3\xA4";
            ++i;
        } else {
            w += c;
        }
    }
    static constexpr struct {
        std::string_view name;
        int month;
    } kNames[] = {
        {"jan", 1},      {"januar", 1},    {"january", 1},  {"j\xC3\xA4n", 1}, {"j\xC3\xA4nner", 1},
        {"feb", 2},      {"februar", 2},   {"february", 2}, {"m\xC3\xA4r", 3}, {"m\xC3\xA4rz", 3},
        {"mrz", 3},      {"maerz", 3},     {"mar", 3},      {"march", 3},      {"apr", 4},
        {"april", 4},    {"mai", 5},       {"may", 5},      {"jun", 6},        {"juni", 6},
        {"june", 6},     {"jul", 7},       {"juli", 7},     {"july", 7},       {"aug", 8},
        {"august", 8},   {"sep", 9},       {"sept", 9},     {"september", 9},  {"okt", 10},
        {"oktober", 10}, {"oct", 10},      {"october", 10}, {"nov", 11},       {"november", 11},
        {"dez", 12},     {"dezember", 12}, {"dec", 12},     {"december", 12},
    };
    // The whole word has to match, which is why short and long forms are both listed. A full stop
    // after the name must be cut off by the caller.
    for (const auto& n : kNames) {
        if (w == n.name)
            return n.month;
    }
    return 0;
}

// Besides the four digits, the range of plan years is part of the test. It helps tell a date from
// an amount: in "1.234" the second group is no year, so the cell is not taken for a month.
bool IsYear(std::string_view s) {
    if (s.size() != 4 || !AllDigits(s))
        return false;
    const int y = ToInt(s);
    return y >= kPlanFirstYear && y <= kPlanLastYear;
}

std::optional<ParsedDate> MakeDate(int year, int month, int day) {
    if (year < kPlanFirstYear || year > kPlanLastYear || month < 1 || month > 12)
        return std::nullopt;
    if (day != 0 && (day < 1 || day > DaysInMonth(year, month)))
        return std::nullopt;
    return ParsedDate{{year, month}, day};
}

// "01.2027", "31.01.2027", "01/2027", "31/01/2027", "2027-01", "2027-01-31", "11 - 2027", "Jan 2027",
// "Jan. 2027", "Januar 2027", "Jan-2027".
std::optional<ParsedDate> ParseDate(std::string_view text) {
    const std::string_view s = Trim(text);
    if (s.empty())
        return std::nullopt;

    // A month name, then the year.
    if (!IsDigit(s.front())) {
        // The name ends at the first blank, full stop, dash or slash. For "Jan. 2027" that leaves
        // ". 2027"; the stop and the blank are removed, and what remains must be exactly a year,
        // so a cell with further text is no date.
        std::size_t end = 0;
        while (end < s.size() && s[end] != ' ' && s[end] != '.' && s[end] != '-' && s[end] != '/')
            ++end;
        const int month = MonthFromName(s.substr(0, end));
        if (month == 0)
            return std::nullopt;
        std::string_view rest = s.substr(end);
        if (rest.starts_with("."))
            rest.remove_prefix(1);
        rest = Trim(rest);
        if (rest.starts_with("-") || rest.starts_with("/"))
            rest = Trim(rest.substr(1));
        if (!IsYear(rest))
            return std::nullopt;
        return MakeDate(ToInt(rest), month, 0);
    }

    // Digit groups and the separators between them, blanks around a '-' dropped.
    std::vector<std::string_view> groups;
    std::string seps;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        // Each separator must be followed by a digit before the next one, so "12..2027" ends here.
        // A separator at the very end does leave the loop, but it stays in seps and then fits none
        // of the forms below.
        if (i == start)
            return std::nullopt;
        groups.push_back(s.substr(start, i - start));
        if (i == s.size())
            break;
        std::size_t j = i;
        while (j < s.size() && s[j] == ' ')
            ++j;
        if (j < s.size() && (s[j] == '.' || s[j] == '/' || s[j] == '-')) {
            const char sep = s[j];
            // Blanks only around the '-' of "11 - 2027".
            if (sep != '-' && j != i)
                return std::nullopt;
            ++j;
            if (sep == '-') {
                while (j < s.size() && s[j] == ' ')
                    ++j;
            } else if (j < s.size() && s[j] == ' ') {
                return std::nullopt;
            }
            seps += sep;
            i = j;
        } else {
            return std::nullopt;
        }
    }
    // The number of groups, their lengths and the complete separator string must all match one
    // form. "01.2027." has two groups but the separators "..", and "31.01/2027" has "./", so
    // neither is a date.
    auto small = [](std::string_view g) { return g.size() >= 1 && g.size() <= 2; };
    if (groups.size() == 2 && small(groups[0]) && IsYear(groups[1]) &&
        (seps == "." || seps == "/" || seps == "-"))
        return MakeDate(ToInt(groups[1]), ToInt(groups[0]), 0);
    if (groups.size() == 3 && small(groups[0]) && small(groups[1]) && IsYear(groups[2]) &&
        (seps == ".." || seps == "//"))
        return MakeDate(ToInt(groups[2]), ToInt(groups[1]), ToInt(groups[0]));
    if (groups.size() == 2 && IsYear(groups[0]) && small(groups[1]) && seps == "-")
        return MakeDate(ToInt(groups[0]), ToInt(groups[1]), 0);
    if (groups.size() == 3 && IsYear(groups[0]) && small(groups[1]) && small(groups[2]) && seps == "--")
        return MakeDate(ToInt(groups[0]), ToInt(groups[1]), ToInt(groups[2]));
    return std::nullopt;
}

// A month number: 1 to the longest plan, with or without a full stop ("12.").
std::optional<int> ParseMonthNumber(std::string_view text) {
    std::string_view s = Trim(text);
    // The full stop of "12." is dropped only here. ParseDate sees a single digit group in that
    // text and refuses it, so SplitKey, which tries the date first, still gets to the number.
    if (s.ends_with("."))
        s.remove_suffix(1);
    // Four digits at most, tested before ToInt, so a long digit string cannot overflow the int.
    if (s.empty() || s.size() > 4 || !AllDigits(s))
        return std::nullopt;
    const int n = ToInt(s);
    if (n < 1 || n > kPlanMaxMonths)
        return std::nullopt;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Amounts.

// Beyond any plan (10 000 billion euros): sums over 1 200 rows stay far inside 64 bits.
constexpr Cents kAmountLimit = 1'000'000'000'000'000;

// Removes currency marks from both ends until none is left, so "€ 1.234,56 EUR" becomes
// "1.234,56". The view is changed in place and comes back trimmed, possibly empty; the result
// tells whether a mark was there, which lets the caller tell a lone "€" from an empty cell.
bool StripCurrency(std::string_view& s) {
    bool any = false;
    for (;;) {
        s = Trim(s);
        if (s.starts_with("\xE2\x82\xAC")) {
            s.remove_prefix(3);
        } else if (s.ends_with("\xE2\x82\xAC")) {
            s.remove_suffix(3);
        } else if (s.size() >= 3 && (s.substr(0, 3) == "EUR" || s.substr(0, 3) == "eur")) {
            s.remove_prefix(3);
        } else if (s.size() >= 3 && (s.substr(s.size() - 3) == "EUR" || s.substr(s.size() - 3) == "eur")) {
            s.remove_suffix(3);
        } else {
            return any;
        }
        any = true;
    }
}

bool IsZeroMark(std::string_view s) {
    return s == "-" || s == "\xE2\x80\x93" || s == "\xE2\x80\x94"; // - – —
}

enum class Notation { German, English };

// What kind of cell a text is, besides an amount.
enum class CellKind { Amount, Empty, Currency, Other };

// The defaults make `return {}` mean "not an amount".
struct Cell {
    CellKind kind = CellKind::Other;
    Cents value = 0;
};

// The integer part with optional thousands groups (the group character or a blank), at most 13 digits.
bool CleanInteger(std::string_view s, char group, std::string& digits) {
    // The digits are appended to `digits`, which must come in empty; after a false result it may
    // hold part of the number.
    std::size_t firstGroup = std::string::npos;
    std::size_t count = 0;
    std::size_t sinceSep = 0;
    bool sawSep = false;
    char sepUsed = 0;
    for (char c : s) {
        if (IsDigit(c)) {
            digits += c;
            ++count;
            ++sinceSep;
        } else if (c == group || c == ' ') {
            // One number uses one kind of separator: "1.234 567" is refused.
            if (sawSep && c != sepUsed)
                return false;
            // The first group has one to three digits and each later one exactly three, so
            // "12.345.678" passes while "1234.567" and "1.23.456" do not.
            if (!sawSep) {
                firstGroup = sinceSep;
                if (firstGroup < 1 || firstGroup > 3)
                    return false;
            } else if (sinceSep != 3) {
                return false;
            }
            sawSep = true;
            sepUsed = c;
            sinceSep = 0;
        } else {
            return false;
        }
    }
    // The last group has no separator after it, so the loop has not checked it; "1.23" is caught
    // here.
    if (count == 0 || (sawSep && sinceSep != 3))
        return false;
    return count <= 13;
}

// An empty cell counts as a zero amount only in delimited text, where it keeps its column in
// place. A lone currency mark is reported as Currency so that ReadAs can pass over it without
// counting a column.
Cell ParseAmountCell(std::string_view text, Notation notation, bool delimited) {
    std::string_view s = Trim(text);
    if (s.empty())
        return {delimited ? CellKind::Empty : CellKind::Other, 0};
    const bool hadCurrency = StripCurrency(s);
    if (s.empty())
        return {hadCurrency ? CellKind::Currency : CellKind::Other, 0};
    // Has to come before the sign: a lone "-" would otherwise lose its only character as a minus
    // and be refused as an empty number.
    if (IsZeroMark(s))
        return {CellKind::Amount, 0};
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
        // A currency mark may also stand between sign and number, as in "-€ 5,00".
        StripCurrency(s);
    }
    const char point = notation == Notation::German ? ',' : '.';
    const char group = notation == Notation::German ? '.' : ',';
    const std::size_t at = s.find(point);
    std::string digits;
    // Without a decimal point `at` is npos and substr takes the whole text, so whole amounts go
    // the same way.
    if (!CleanInteger(s.substr(0, at), group, digits))
        return {};
    std::string clean = digits;
    if (at != std::string_view::npos) {
        const std::string_view frac = s.substr(at + 1);
        // One or two decimals only. This is where the notation decides: "1.234" is a grouped whole
        // number in German but has three decimals in English and is refused.
        if (frac.empty() || frac.size() > 2 || !AllDigits(frac))
            return {};
        clean += '.';
        clean += frac;
    }
    // ParseScaled gets a text without groups and with '.' as its point, whatever the notation was:
    // both "1.234,56" and "1,234.56" arrive as "1234.56". The sign is put back afterwards.
    const ScaledValue v = ParseScaled(clean, 2, '.');
    if (v.status != DecimalStatus::Ok || v.value > kAmountLimit)
        return {};
    return {CellKind::Amount, negative ? -v.value : v.value};
}

// Which notation a cell shows by its decimals: "1.234,56" German, "1,234.56" English, "1.234" neither.
std::optional<Notation> NotationOf(std::string_view text) {
    std::string_view s = Trim(text);
    StripCurrency(s);
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
        s.remove_prefix(1);
    std::size_t digitsAtEnd = 0;
    while (digitsAtEnd < s.size() && IsDigit(s[s.size() - 1 - digitsAtEnd]))
        ++digitsAtEnd;
    // Three digits at the end could be a thousands group, so they show nothing. A text of digits
    // alone must leave here too, since there is no character before them to read as the point.
    if (digitsAtEnd < 1 || digitsAtEnd > 2 || digitsAtEnd == s.size())
        return std::nullopt;
    const char point = s[s.size() - 1 - digitsAtEnd];
    if (point != ',' && point != '.')
        return std::nullopt;
    // The part before the point must itself be a proper number with the other character as its
    // group. This keeps texts that merely end like decimals, such as "a.12", from voting on the
    // notation.
    const std::string_view head = s.substr(0, s.size() - 1 - digitsAtEnd);
    const char group = point == ',' ? '.' : ',';
    std::string digits;
    if (!CleanInteger(head, group, digits))
        return std::nullopt;
    return point == ',' ? Notation::German : Notation::English;
}

// ---------------------------------------------------------------------------------------------
// Lines into cells.

std::vector<std::string> SplitDelimited(std::string_view line, char sep) {
    // A separator inside quotes belongs to the cell, and a doubled quote there stands for one
    // quote character. A quote left open runs to the end of the line and no further, since lines
    // are cut before cells.
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    bool atStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == sep) {
            cells.push_back(std::move(cell));
            // A moved-from string has an unspecified value, so it is cleared before the next cell
            // is collected.
            cell.clear();
            atStart = true;
            continue;
        } else if (c == '"' && atStart && Trim(cell).empty()) {
            quoted = true;
            cell.clear();
        } else {
            cell += c;
        }
        atStart = false;
    }
    // The last cell has no separator after it. It is added even when empty, so "a;" gives two
    // cells.
    cells.push_back(std::move(cell));
    return cells;
}

bool IsCurrencyWord(std::string_view t) {
    return t == "\xE2\x82\xAC" || t == "EUR" || t == "eur";
}

// Blank-separated text, as a PDF gives it: a date of several words is joined again, lone "€" go.
std::vector<std::string> SplitBlanks(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start && !IsCurrencyWord(line.substr(start, i - start)))
            words.emplace_back(line.substr(start, i - start));
    }
    // The key sits at the start: a date at word 0, or after a month number at word 1.
    auto joinDate = [&words](std::size_t at) {
        // Requiring a month name followed by a plan year keeps ordinary words apart. "Jan. 2027
        // 500,00" becomes the cells "Jan. 2027" and "500,00".
        if (at + 1 < words.size() && MonthFromName(words[at].substr(0, words[at].find('.'))) != 0 &&
            words[at].find_first_of("0123456789") == std::string::npos && IsYear(words[at + 1])) {
            words[at] += ' ' + words[at + 1];
            words.erase(words.begin() + at + 1);
        } else if (at + 2 < words.size() && words[at].size() <= 2 && AllDigits(words[at]) &&
                   words[at + 1] == "-" && IsYear(words[at + 2])) {
            words[at] += " - " + words[at + 2];
            words.erase(words.begin() + at + 1, words.begin() + at + 3);
        }
    };
    joinDate(0);
    // Handles "1 Jan 2027 …", where the number of the month comes before its date. Words further
    // on are amounts and are not joined.
    if (!words.empty() && ParseMonthNumber(words[0]) && !ParseDate(words[0]))
        joinDate(1);
    return words;
}

std::vector<std::string> SplitCells(std::string_view line, char sep) {
    return sep == ' ' ? SplitBlanks(line) : SplitDelimited(line, sep);
}

// `raw` points into the text given to SplitLines, which must stay alive as long as the lines are
// used.
struct Line {
    int number = 0;       // from 1
    std::string_view raw; // as given, for the report of skipped lines
    std::string text;     // normalized
};

// "\r\n", a lone "\r" and a lone "\n" each end one line. Blank lines are kept, so the numbers
// agree with what the user sees in the pasted text.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        ++number;
        const std::string_view raw = text.substr(start, end - start);
        lines.push_back({number, raw, NormalizeLine(raw)});
        if (end == text.size())
            break;
        // Stepping over "\r\n" as a pair keeps it from counting as two lines. A break at the very
        // end of the text adds no further empty line.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        if (start == text.size())
            break;
    }
    return lines;
}

// The key of a line (month number and/or date) and the cells after it; nullopt when the line does not
// start with one.
struct KeyedCells {
    std::optional<int> number;
    std::optional<ParsedDate> date;
    std::string label;
    std::vector<std::string> rest;
};

// Empty cells before the key and at the end of the line are dropped, while those in between stay
// and later count as zero. ";1;01.2027;500,00;;100,00;" gives number 1, the date 01.2027 and three
// cells, the middle one empty. The cells are taken by value because they are moved into the
// result.
std::optional<KeyedCells> SplitKey(std::vector<std::string> cells) {
    std::size_t i = 0;
    while (i < cells.size() && Trim(cells[i]).empty())
        ++i;
    std::size_t end = cells.size();
    while (end > i && Trim(cells[end - 1]).empty())
        --end;
    if (i == end)
        return std::nullopt;
    KeyedCells k;
    if (auto date = ParseDate(cells[i])) {
        k.date = date;
        k.label = Trim(cells[i]);
        ++i;
    } else if (auto n = ParseMonthNumber(cells[i])) {
        k.number = n;
        k.label = Trim(cells[i]);
        ++i;
        if (i < end) {
            // With both a number and a date, both are kept and the date becomes the label.
            if (auto d = ParseDate(cells[i])) {
                k.date = d;
                k.label = Trim(cells[i]);
                ++i;
            }
        }
    } else {
        return std::nullopt;
    }
    for (; i < end; ++i)
        k.rest.push_back(std::move(cells[i]));
    return k;
}

// One attempt at reading the whole paste with one separator. Problems are stored and not thrown,
// because another separator may still read the text well.
struct ModeResult {
    char separator = ' ';
    BankPaste paste;
    std::optional<BankPasteError> error; // mixed notations
    std::string nearMiss;                // why a line with a month key was no month row
    int nearMissLine = 0;
    int keyedLines = 0; // lines that start with a month
};

// The counts of amounts in words, for the message that says how many a month row has.
constexpr const char* kCountWords[] = {"null", "ein", "zwei", "drei", "vier", "fünf", "sechs"};
// CheckRows uses the largest allowed count as an index into the words, so raising that limit
// without adding words must not compile.
static_assert(kBankPasteMaxAmounts < static_cast<int>(std::size(kCountWords)));

} // namespace

std::string PasteQuote(std::string_view text) {
    std::string t(Trim(text));
    for (char& c : t) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    if (t.size() > 40) {
        // The limit is 40 bytes, not characters. If byte 40 is a continuation byte (10xxxxxx), the
        // cut moves back to the start of that character, so no half character ends up in the
        // message.
        std::size_t cut = 40;
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
            --cut;
        t = t.substr(0, cut) + "…";
    }
    return "„" + t + "“";
}

namespace {

// Works in two passes: the first splits every line and collects evidence for the notation, the
// second reads the amounts. They cannot be merged, since "1.234" in an early row can only be read
// once a later row has shown which character is the decimal point.
ModeResult ReadAs(const std::vector<Line>& lines, char sep) {
    ModeResult result;
    result.separator = sep;
    result.paste.separator = sep;
    const bool delimited = sep != ' ';

    struct Pending {
        const Line* line;
        std::optional<KeyedCells> keyed;
    };
    // The entries point at elements of `lines`, which the caller keeps unchanged during the call.
    std::vector<Pending> pending;
    pending.reserve(lines.size());

    // The notation from the decimals of the lines that start with a month.
    int german = 0, english = 0, germanLine = 0, englishLine = 0;
    std::string germanCell, englishCell;
    for (const Line& line : lines) {
        if (Trim(line.text).empty()) {
            pending.push_back({&line, std::nullopt});
            continue;
        }
        auto keyed = SplitKey(SplitCells(line.text, sep));
        if (keyed) {
            ++result.keyedLines;
            for (const std::string& c : keyed->rest) {
                const auto n = NotationOf(c);
                // Every cell counts, but only the first of each notation is remembered, for the
                // error message.
                if (n == Notation::German && german++ == 0) {
                    germanLine = line.number;
                    germanCell = Trim(c);
                } else if (n == Notation::English && english++ == 0) {
                    englishLine = line.number;
                    englishCell = Trim(c);
                }
            }
        }
        pending.push_back({&line, std::move(keyed)});
    }
    // German is the default: it applies when no cell shows decimals and also when both notations
    // occur.
    const Notation notation = english > 0 && german == 0 ? Notation::English : Notation::German;
    result.paste.decimalPoint = notation == Notation::German ? ',' : '.';
    // The reading goes on despite the mixture, so this attempt still has a row count to compare
    // with the others. CheckRows throws the error if this attempt wins and has rows.
    if (german > 0 && english > 0) {
        result.error =
            BankPasteError("Die Beträge sind gemischt in deutscher (Zeile " + std::to_string(germanLine) +
                               ": " + germanCell + ") und englischer Schreibweise (Zeile " +
                               std::to_string(englishLine) + ": " + englishCell + ").",
                           std::max(germanLine, englishLine));
    }

    for (const Pending& p : pending) {
        if (Trim(p.line->text).empty())
            continue;
        // Every line that is not blank ends up either as a row or in this list, with its text
        // copied as it was pasted. Only the first reason is kept; an empty one means the line did
        // not start with a month.
        auto skip = [&](std::string why) {
            result.paste.skipped.push_back({p.line->number, std::string(Trim(p.line->raw))});
            if (!why.empty() && result.nearMiss.empty()) {
                result.nearMiss = std::move(why);
                result.nearMissLine = p.line->number;
            }
        };
        if (!p.keyed) {
            skip("");
            continue;
        }
        BankRow row;
        row.line = p.line->number;
        row.label = p.keyed->label;
        row.number = p.keyed->number;
        if (p.keyed->date) {
            row.month = p.keyed->date->month;
            row.day = p.keyed->date->day;
        }
        std::string bad;
        for (const std::string& c : p.keyed->rest) {
            const Cell cell = ParseAmountCell(c, notation, delimited);
            // An empty cell brings its default value 0, so the amounts after it keep their column.
            // A Currency cell falls through both branches and adds no column.
            if (cell.kind == CellKind::Amount || cell.kind == CellKind::Empty) {
                row.amounts.push_back(cell.value);
            } else if (cell.kind == CellKind::Other) {
                bad = c;
                break;
            }
        }
        const int n = static_cast<int>(row.amounts.size());
        if (!bad.empty()) {
            skip("Zeile " + std::to_string(row.line) + " beginnt mit einem Monat, aber " + PasteQuote(bad) +
                 " ist kein Betrag");
        } else if (n < kBankPasteMinAmounts || n > kBankPasteMaxAmounts) {
            skip("Zeile " + std::to_string(row.line) + " hat " + std::to_string(n) +
                 (n == 1 ? " Betrag" : " Beträge"));
        } else {
            result.paste.rows.push_back(std::move(row));
        }
    }
    return result;
}

std::string MonthText(YearMonth m) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%d", m.month, m.year);
    return text;
}

// Numbers the months without a gap over the turn of the year: 12/2027 gives 24335 and 01/2028
// gives 24336, so neighbours always differ by 1.
int MonthIndex(YearMonth m) {
    return m.year * 12 + m.month - 1;
}

// Accepts the winning attempt or throws. After it returns there are at least two rows, all with
// the same number of amounts, and neighbouring rows follow each other by number and by month
// wherever both carry one.
void CheckRows(const ModeResult& mode, std::string_view text) {
    const BankPaste& p = mode.paste;
    // Comes before the notation error: without any row, the missing months are the more useful
    // thing to report. `text` serves only to tell a paste without digits from one whose rows were
    // not recognised.
    if (p.rows.empty()) {
        if (text.find_first_of("0123456789") == std::string_view::npos)
            throw BankPasteError(
                "Der Text enthält keine Zahlen; erwartet wird ein Tilgungsplan mit einer Zeile "
                "je Monat.");
        std::string m = "Keine Monatszeile gefunden: Eine Zeile des Plans beginnt mit dem Monat (Nummer oder "
                        "Datum wie 01.2027) und hat " +
                        std::string(kCountWords[kBankPasteMinAmounts]) + " bis " +
                        kCountWords[kBankPasteMaxAmounts] + " Beträge";
        if (!mode.nearMiss.empty())
            m += " (" + mode.nearMiss + ")";
        throw BankPasteError(m + ".", mode.nearMissLine);
    }
    if (mode.error)
        throw *mode.error;
    if (p.rows.size() == 1)
        throw BankPasteError("Nur eine Monatszeile gefunden (Zeile " + std::to_string(p.rows[0].line) +
                                 "); zum Prüfen braucht es mindestens zwei.",
                             p.rows[0].line);
    const std::string tooLong = "Der Plan hat mehr als " + std::to_string(kPlanMaxMonths) + " Monatszeilen.";
    // Catches plans keyed by date, whose rows can run past the limit; the line named is that of
    // the first row too many.
    if (p.rows.size() > static_cast<std::size_t>(kPlanMaxMonths))
        throw BankPasteError(tooLong, p.rows[kPlanMaxMonths].line);
    // Numbers past the longest plan are no month numbers, so a numbered plan that goes on after
    // month 1200 shows in its next line.
    if (p.rows.size() == static_cast<std::size_t>(kPlanMaxMonths) && p.rows.back().number == kPlanMaxMonths) {
        const std::string next = std::to_string(kPlanMaxMonths + 1);
        // The character after the number must not be a digit, so with a limit of 1200 a line
        // starting with "1201" counts, but one starting with "12010" does not.
        for (const SkippedLine& s : p.skipped) {
            if (s.line > p.rows.back().line && s.text.starts_with(next) &&
                (s.text.size() == next.size() ||
                 !std::isdigit(static_cast<unsigned char>(s.text[next.size()]))))
                throw BankPasteError(tooLong, s.line);
        }
    }
    const std::size_t columns = p.rows[0].amounts.size();
    for (std::size_t k = 1; k < p.rows.size(); ++k) {
        const BankRow& prev = p.rows[k - 1];
        const BankRow& row = p.rows[k];
        if (row.amounts.size() != columns)
            throw BankPasteError("Zeile " + std::to_string(row.line) + " hat " +
                                     std::to_string(row.amounts.size()) +
                                     " Beträge, die Monatszeilen davor haben " + std::to_string(columns) +
                                     "; jede Monatszeile braucht dieselben Spalten.",
                                 row.line);
        std::string was, is;
        // A gap in the numbers is reported first. The months are compared when the numbers are in
        // order or missing on either row, so a plan with both keys has to be right in both.
        if (prev.number && row.number && *row.number != *prev.number + 1) {
            was = "Monat " + std::to_string(*prev.number);
            is = "Monat " + std::to_string(*row.number);
        } else if (prev.month && row.month && MonthIndex(*row.month) != MonthIndex(*prev.month) + 1) {
            was = MonthText(*prev.month);
            is = MonthText(*row.month);
        }
        if (!was.empty()) {
            std::string m = "Zeile " + std::to_string(row.line) + ": Auf " + was + " (Zeile " +
                            std::to_string(prev.line) + ") folgt " + is +
                            "; jede Monatszeile muss der nächste Monat sein";
            // Names the skipped lines inside the gap, since a month line that could not be read is
            // a likely reason for it.
            std::string between;
            for (const SkippedLine& s : p.skipped) {
                if (s.line > prev.line && s.line < row.line)
                    between += (between.empty() ? "" : ", ") + std::to_string(s.line);
            }
            if (!between.empty())
                m += " (übersprungen: Zeile " + between + ")";
            throw BankPasteError(m + ".", row.line);
        }
    }
}

} // namespace

// The size is checked before anything else, so no work is done on an oversized text.
BankPaste ParseBankPaste(std::string_view input) {
    if (input.size() > kBankPasteMaxBytes)
        throw BankPasteError("Der Text ist zu lang (mehr als " +
                             std::to_string(kBankPasteMaxBytes / (1024 * 1024)) + " MB).");
    // A byte order mark left in place would stand before the first key, and the first line would
    // not be recognised as a month row.
    if (input.starts_with("\xEF\xBB\xBF"))
        input.remove_prefix(3);
    // Declared out here because `input`, and with it the raw text of every line, may point into it
    // until the function returns.
    std::string converted;
    if (!IsValidUtf8(input)) {
        converted = Windows1252ToUtf8(input);
        input = converted;
    }
    const std::vector<Line> lines = SplitLines(input);

    // Each way of splitting the cells is tried; the one that reads the most month rows wins, the
    // first of them on a tie.
    std::optional<ModeResult> best;
    // A separator that does not occur is passed over, but the blank is always tried, so `best` is
    // set after the loop. The strict comparisons below let the earlier separator keep a tie, which
    // makes this order a ranking.
    for (char sep : {'\t', ';', ',', ' '}) {
        if (sep != ' ' && input.find(sep) == std::string_view::npos)
            continue;
        ModeResult mode = ReadAs(lines, sep);
        // Without any month row, the split that sees months at the start of lines explains best why.
        if (!best || mode.paste.rows.size() > best->paste.rows.size() ||
            (best->paste.rows.empty() && mode.paste.rows.empty() && mode.keyedLines > best->keyedLines))
            best = std::move(mode);
    }
    CheckRows(*best, input);
    // The skipped lines point into `input`, which may be the converted copy: keep them as strings.
    return std::move(best->paste);
}

} // namespace valtrin

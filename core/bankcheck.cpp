/*
 * Reads a bank's repayment schedule pasted as text, works out what its columns mean and recomputes
 * it to the cent to find the interest convention behind it. Text goes from lines to cells to keyed
 * rows of amounts; the split that yields the most month rows is kept and checked for gaps. Column
 * roles are found by testing which assignment makes the rows add up, then a rate is fitted if
 * asked for, and our plan is run under the conventions that apply. The outcome is a report struct,
 * which a separate function turns into German text. Text that cannot be read as a plan ends in a
 * thrown error.
 */
#include "core/bankcheck.h"
#include "core/textcode.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace valtrin {

namespace {

// Blanks of every kind become ' ', the minus sign '-', so the cell parsers see plain ASCII there.
std::string NormalizeLine(std::string_view line) {
    // Works on bytes: a matching branch skips the rest of its UTF-8 sequence, and the loop's own
    // ++i takes the last step. Replacements are shorter than what they replace, so reserving the
    // input's size is enough.
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::string_view rest = line.substr(i);
        if (rest.starts_with("\xC2\xA0")) { // no-break space
            out += ' ';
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

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view s) {
    // Empty text is no number; all_of alone would say true for it.
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

// There is no overflow check: callers pass digits they have tested, at most four of them, so the
// result stays below 10 000.
int ToInt(std::string_view digits) {
    int v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

// ---------------------------------------------------------------------------------------------
// Dates.

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, since it indexes the table unchecked; MakeDate tests the month before it
// asks.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 (proleptic Gregorian).
std::int64_t DayNumber(CivilDate d) {
    // Years are counted from March, so that a leap day is the last day of its year and shifts no
    // later month. January and February belong to the year before.
    const int y = d.year - (d.month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (d.month + 9) % 12;
    // The days before the month in the March-based year, where mp is 0 for March and 11 for
    // February. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 gives 0.
    const int doy = (153 * mp + 2) / 5 + d.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// One calendar month earlier; the last day of a month goes to the last day of the month before.
CivilDate MonthBefore(CivilDate d) {
    // In 2027, 30 April is a month end and gives 31 March, and 31 March gives 28 February. 30
    // March is no month end, but is cut to 28 February by the min below.
    const bool monthEnd = d.day == DaysInMonth(d.year, d.month);
    CivilDate p{d.month == 1 ? d.year - 1 : d.year, d.month == 1 ? 12 : d.month - 1, d.day};
    const int last = DaysInMonth(p.year, p.month);
    p.day = monthEnd ? last : std::min(d.day, last);
    return p;
}

// The day is optional because a plan may name the month alone; CheckBankPlan then takes the
// month's last day as the due date.
struct ParsedDate {
    YearMonth month;
    int day = 0; // 0: only the month is named
};

// The month names a German or English plan writes, lower case (UTF-8).
int MonthFromName(std::string_view word) {
    // The longest listed name, "september", has 9 bytes, so longer words are refused before
    // anything is copied.
    if (word.empty() || word.size() > 9 || IsDigit(word.front()))
        return 0;
    std::string w;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        // Lower-cased by hand for ASCII and for Ä, the one capital outside ASCII that the listed
        // names can have, so the result does not depend on the locale.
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
    for (const auto& n : kNames) {
        // The whole word must match: "janu" finds nothing. 0 stands for "no month" here and in the
        // callers.
        if (w == n.name)
            return n.month;
    }
    return 0;
}

// The range test also keeps a four-digit amount from passing as a year, unless it happens to lie
// between the plan's first and last year.
bool IsYear(std::string_view s) {
    if (s.size() != 4 || !AllDigits(s))
        return false;
    const int y = ToInt(s);
    return y >= kPlanFirstYear && y <= kPlanLastYear;
}

std::optional<ParsedDate> MakeDate(int year, int month, int day) {
    if (year < kPlanFirstYear || year > kPlanLastYear || month < 1 || month > 12)
        return std::nullopt;
    // Day 0 passes as "month only". A day that is given must exist in its month, so 30.02.2027 is
    // refused.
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
        // The word ends at a blank, point, dash or slash. After it may come one point, then one
        // dash or slash with blanks around it, and then must come the year: "Jan. 2027" leaves ".
        // 2027" and "Jan-2027" leaves "-2027" to be taken apart.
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
    // Takes one character per separator, so that the shape of the whole date can be compared as a
    // string below: "31.01.2027" gives three groups and "..", "2027-01" gives two groups and "-".
    std::string seps;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        if (i == start)
            return std::nullopt;
        groups.push_back(s.substr(start, i - start));
        // The text may also end right after a separator: "12." leaves one group and ".", fits no
        // shape below, and is then tried as a month number by SplitKey.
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
    // The shape decides what a group means: the year is known by its four digits and its range,
    // and the separators must fit the order. An amount such as "1.234" has no year in second place
    // and so is no date. Mixed separators, as in "31.01/2027", fit none of the cases.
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
    if (s.ends_with("."))
        s.remove_suffix(1);
    // Four digits are enough for the longest plan and keep ToInt far from overflowing.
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

// Removes the euro sign, "EUR" or "eur" from either end until neither end has one, and leaves s
// trimmed. The result lets the caller tell a cell that held a currency alone from one with nothing
// in it.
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

// A lone dash in a table means "nothing" and is read as 0 by ParseAmountCell. The true minus sign
// has already become '-' in NormalizeLine, so it needs no entry here.
bool IsZeroMark(std::string_view s) {
    return s == "-" || s == "\xE2\x80\x93" || s == "\xE2\x80\x94"; // - – —
}

enum class Notation { German, English };

// What kind of cell a text is, besides an amount.
enum class CellKind { Amount, Empty, Currency, Other };

// The default is Other with 0, so a plain "return {}" in the parser means "not an amount".
struct Cell {
    CellKind kind = CellKind::Other;
    Cents value = 0;
};

// The integer part with optional thousands groups (the group character or a blank), at most 13 digits.
bool CleanInteger(std::string_view s, char group, std::string& digits) {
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
            // One number keeps to one group character: after "1.234" a blank as the next group
            // mark is refused.
            if (sawSep && c != sepUsed)
                return false;
            if (!sawSep) {
                // One to three digits must stand before the first mark, and exactly three between
                // marks and after the last. "1.234.567" passes and gives "1234567", while "12.34"
                // and "1234.567" fail. "1234567" without marks passes too.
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
    if (count == 0 || (sawSep && sinceSep != 3))
        return false;
    // digits is filled even when the answer is false, so a caller must not use it then. 13 digits
    // of euros with two of cents stay below kAmountLimit.
    return count <= 13;
}

// Reads one cell in the given notation. For "-1.234,56 €" in German notation the euro sign goes
// first, then the minus; "1.234" and "56" become "1234.56", and the value is -123456 cents.
// ParseScaled thus sees a number without groups and with a point, whatever the notation was.
Cell ParseAmountCell(std::string_view text, Notation notation, bool delimited) {
    std::string_view s = Trim(text);
    // In delimited text an empty cell keeps its place and counts as 0, so that a month without a
    // special repayment does not shift the columns after it.
    if (s.empty())
        return {delimited ? CellKind::Empty : CellKind::Other, 0};
    const bool hadCurrency = StripCurrency(s);
    if (s.empty())
        return {hadCurrency ? CellKind::Currency : CellKind::Other, 0};
    if (IsZeroMark(s))
        return {CellKind::Amount, 0};
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
        // The currency may also stand between the sign and the digits, as in "-€ 5,00".
        StripCurrency(s);
    }
    const char point = notation == Notation::German ? ',' : '.';
    const char group = notation == Notation::German ? '.' : ',';
    const std::size_t at = s.find(point);
    std::string digits;
    if (!CleanInteger(s.substr(0, at), group, digits))
        return {};
    std::string clean = digits;
    if (at != std::string_view::npos) {
        const std::string_view frac = s.substr(at + 1);
        // One or two decimals are allowed. Three look like a thousands group of the other
        // notation, so "1,234" is refused in German notation rather than rounded to 1.23.
        if (frac.empty() || frac.size() > 2 || !AllDigits(frac))
            return {};
        clean += '.';
        clean += frac;
    }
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
    // One or two digits after the last mark are taken as decimals. None, three or more, or a cell
    // of digits alone decide nothing.
    std::size_t digitsAtEnd = 0;
    while (digitsAtEnd < s.size() && IsDigit(s[s.size() - 1 - digitsAtEnd]))
        ++digitsAtEnd;
    if (digitsAtEnd < 1 || digitsAtEnd > 2 || digitsAtEnd == s.size())
        return std::nullopt;
    const char point = s[s.size() - 1 - digitsAtEnd];
    if (point != ',' && point != '.')
        return std::nullopt;
    const std::string_view head = s.substr(0, s.size() - 1 - digitsAtEnd);
    const char group = point == ',' ? '.' : ',';
    std::string digits;
    // What stands before the mark must be a proper integer with the other character as its group
    // mark. So "31.12.27" does not count as English: its head "31.12" has a point where only
    // commas or blanks may group.
    if (!CleanInteger(head, group, digits))
        return std::nullopt;
    return point == ',' ? Notation::German : Notation::English;
}

// ---------------------------------------------------------------------------------------------
// Lines into cells.

std::vector<std::string> SplitDelimited(std::string_view line, char sep) {
    // n separators outside quotes give n + 1 cells, empty ones included, so a cell's position says
    // which column it is. Lines are split before this, so a quoted cell ends with its line at the
    // latest.
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    bool atStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one. A separator inside quotes belongs
                // to the cell, which lets "1.234,56" survive a split at commas.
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
            cell.clear();
            atStart = true;
            continue;
        } else if (c == '"' && atStart && Trim(cell).empty()) {
            // Reached only when the quote is the cell's first character; later in a cell it is
            // ordinary text.
            quoted = true;
            cell.clear();
        } else {
            cell += c;
        }
        atStart = false;
    }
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
        // A lone currency word is dropped because amounts are told apart by position: "1.000,00 €
        // 200,00 €" must give two words, not four.
        if (i > start && !IsCurrencyWord(line.substr(start, i - start)))
            words.emplace_back(line.substr(start, i - start));
    }
    // The key sits at the start: a date at word 0, or after a month number at word 1.
    auto joinDate = [&words](std::size_t at) {
        // A word with a digit in it, such as "Jan.2027", is a whole date already and is left
        // alone, even if a year-like number follows.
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
    // "1 Jan 2027 1.000,00" becomes "1", "Jan 2027", "1.000,00": word 0 is a month number and no
    // date, so a date may start at word 1. Without the joining, "Jan" would stand where an amount
    // is expected and the line would be skipped.
    if (!words.empty() && ParseMonthNumber(words[0]) && !ParseDate(words[0]))
        joinDate(1);
    return words;
}

std::vector<std::string> SplitCells(std::string_view line, char sep) {
    // With a blank, runs of blanks and tabs separate and no cell is empty; with the other
    // separators empty cells are kept.
    return sep == ' ' ? SplitBlanks(line) : SplitDelimited(line, sep);
}

// raw is a view into the text given to SplitLines, so that text must outlive the lines.
struct Line {
    int number = 0;       // from 1
    std::string_view raw; // as given, for the report of skipped lines
    std::string text;     // normalized
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        // CR, LF and CR LF are each one line end, and a CR LF pair is stepped over together below.
        // Blank lines are kept, so that the numbers agree with what an editor shows.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        ++number;
        const std::string_view raw = text.substr(start, end - start);
        lines.push_back({number, raw, NormalizeLine(raw)});
        if (end == text.size())
            break;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        // A line end at the very end of the text starts no further line. An empty text still gives
        // one empty line.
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

std::optional<KeyedCells> SplitKey(std::vector<std::string> cells) {
    // Blank cells at either end are dropped, as they come from an indented table or a trailing
    // separator. Those in between stay, since they hold a column's place.
    std::size_t i = 0;
    while (i < cells.size() && Trim(cells[i]).empty())
        ++i;
    std::size_t end = cells.size();
    while (end > i && Trim(cells[end - 1]).empty())
        --end;
    if (i == end)
        return std::nullopt;
    KeyedCells k;
    // No text is both kinds of key: a date needs a month and a year with something between them, a
    // month number is digits with at most a full stop. A number may be followed by a date, which
    // then becomes the label.
    if (auto date = ParseDate(cells[i])) {
        k.date = date;
        k.label = Trim(cells[i]);
        ++i;
    } else if (auto n = ParseMonthNumber(cells[i])) {
        k.number = n;
        k.label = Trim(cells[i]);
        ++i;
        if (i < end) {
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

// One way of splitting the text and what it gave. An error is kept here instead of thrown, since
// another split may still read the text better; CheckRows throws it if this split is chosen.
struct ModeResult {
    char separator = ' ';
    BankPaste paste;
    std::optional<BankPasteError> error; // mixed notations
    std::string nearMiss;                // why a line with a month key was no month row
    int nearMissLine = 0;
    int keyedLines = 0; // lines that start with a month
};

// Three is the least that describes a plan: the balance and two of interest, repayment and
// payment. Six is one column for each role.
constexpr int kMinAmounts = 3;
constexpr int kMaxAmounts = 6;

std::string Quote(std::string_view text) {
    std::string t(Trim(text));
    for (char& c : t) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    if (t.size() > 40) {
        std::size_t cut = 40;
        // Steps back to the first byte of a character, so that no UTF-8 sequence is cut in half.
        // The limit counts bytes, so a long text with umlauts is cut after fewer than 40
        // characters.
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
            --cut;
        t = t.substr(0, cut) + "…";
    }
    return "„" + t + "“";
}

ModeResult ReadAs(const std::vector<Line>& lines, char sep) {
    // Goes over the lines twice. The first pass finds the keys and gathers evidence for the
    // notation, the second parses the amounts. They cannot be one pass: a cell such as "1.234" has
    // a meaning only after the whole text has settled what the point stands for.
    ModeResult result;
    result.separator = sep;
    result.paste.separator = sep;
    const bool delimited = sep != ' ';

    struct Pending {
        const Line* line;
        std::optional<KeyedCells> keyed;
    };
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
                // The count goes up inside the condition, so the first cell of either notation and
                // its line are remembered for the error text.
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
    // English needs a cell that shows it and no German cell against it. Without any decimals the
    // notation is German, and "1.234" is 1234 euros.
    const Notation notation = english > 0 && german == 0 ? Notation::English : Notation::German;
    result.paste.decimalPoint = notation == Notation::German ? ',' : '.';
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
        auto skip = [&](std::string why) {
            result.paste.skipped.push_back({p.line->number, std::string(Trim(p.line->raw))});
            // The first reason is kept; CheckRows adds it to its error when no month row was found
            // at all.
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
            // An empty cell adds a 0, so that the amounts stay in line with the columns. A cell
            // with a currency alone adds nothing, and the first cell that is neither ends the row.
            if (cell.kind == CellKind::Amount || cell.kind == CellKind::Empty) {
                row.amounts.push_back(cell.value);
            } else if (cell.kind == CellKind::Other) {
                bad = c;
                break;
            }
        }
        const int n = static_cast<int>(row.amounts.size());
        // Tested before the count, because a bad cell stops the loop early and the number of
        // amounts would then be misleading.
        if (!bad.empty()) {
            skip("Zeile " + std::to_string(row.line) + " beginnt mit einem Monat, aber " + Quote(bad) +
                 " ist kein Betrag");
        } else if (n < kMinAmounts || n > kMaxAmounts) {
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

int MonthIndex(YearMonth m) {
    // Consecutive months differ by 1 across the turn of the year too: 12/2027 gives 24335 and
    // 01/2028 gives 24336.
    return m.year * 12 + m.month - 1;
}

void CheckRows(const ModeResult& mode, std::string_view text) {
    // The order of the tests matters. Later ones index rows that earlier ones have shown to exist,
    // and mixed notation is reported before the row count and the gaps, because cells in the wrong
    // notation cause skipped rows and thus gaps of their own.
    const BankPaste& p = mode.paste;
    if (p.rows.empty()) {
        if (text.find_first_of("0123456789") == std::string_view::npos)
            throw BankPasteError(
                "Der Text enthält keine Zahlen; erwartet wird ein Tilgungsplan mit einer Zeile "
                "je Monat.");
        std::string m = "Keine Monatszeile gefunden: Eine Zeile des Plans beginnt mit dem Monat (Nummer oder "
                        "Datum wie 01.2027) und hat drei bis sechs Beträge";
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
    // With more rows than kPlanMaxMonths the index below is in range and names the first row too
    // many.
    if (p.rows.size() > static_cast<std::size_t>(kPlanMaxMonths))
        throw BankPasteError(tooLong, p.rows[kPlanMaxMonths].line);
    // Numbers past the longest plan are no month numbers, so a numbered plan that goes on after
    // month 1200 shows in its next line.
    if (p.rows.size() == static_cast<std::size_t>(kPlanMaxMonths) && p.rows.back().number == kPlanMaxMonths) {
        const std::string next = std::to_string(kPlanMaxMonths + 1);
        for (const SkippedLine& s : p.skipped) {
            // The skipped line must start with the next number as a whole: with a limit of 1200,
            // "1201" counts and "12015" does not.
            if (s.line > p.rows.back().line && s.text.starts_with(next) &&
                (s.text.size() == next.size() ||
                 !std::isdigit(static_cast<unsigned char>(s.text[next.size()]))))
                throw BankPasteError(tooLong, s.line);
        }
    }
    // The first row sets the number of columns. An assignment holds one column index per role for
    // the whole plan, so a row of another width could not be read with it.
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
        // Numbers are compared where both rows have them; if those are in order, months are
        // compared where both rows have them. A gap, a repeated month and a step back all fail the
        // same test.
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
            std::string between;
            // A gap may come from a month row that could not be read, so the skipped lines between
            // the two rows are named in the message.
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

// ---------------------------------------------------------------------------------------------
// Columns by their arithmetic.

enum Role { kBefore, kBalance, kInterest, kRepayment, kPayment, kSpecial, kRoles };

// Indexed by Role, so the entries must stay in the order of that enumeration.
constexpr BankColumn kRoleColumn[kRoles] = {BankColumn::BalanceBefore, BankColumn::Balance,
                                            BankColumn::Interest,      BankColumn::Repayment,
                                            BankColumn::Payment,       BankColumn::Special};

// Says which amount belongs to which role, the same for all rows of a plan. A role may have no
// column, and no column has two roles.
struct Assignment {
    int column[kRoles]; // amount column of each role, −1 when not given
    // The repayment column holds the special repayment too (no column of its own).
    bool withSpecial = false;
    bool Given(Role r) const { return column[r] >= 0; }
};

// In a repayment column with the special repayment, an excess below this is a figure off by a
// few cents (an interest slip, a typing error), not a special repayment.
constexpr Cents kLeastSpecial = 1000;

// A row's figures under an assignment, the missing ones derived.
struct Figures {
    Cents before = 0; // only when given
    Cents interest = 0, repayment = 0, payment = 0, special = 0, balance = 0;
};

// Assignments lets at most one of interest, repayment and payment be missing, so a single sum or
// difference supplies it: payment 1000.00 and interest 300.00 give repayment 700.00.
Figures FiguresOf(const BankRow& row, const Assignment& a) {
    auto get = [&](Role r) { return a.Given(r) ? row.amounts[a.column[r]] : 0; };
    Figures f;
    f.before = get(kBefore);
    f.balance = get(kBalance);
    f.special = get(kSpecial);
    f.interest = get(kInterest);
    f.repayment = get(kRepayment);
    f.payment = get(kPayment);
    if (!a.Given(kInterest))
        f.interest = f.payment - f.repayment;
    else if (!a.Given(kRepayment))
        f.repayment = f.payment - f.interest;
    else if (!a.Given(kPayment))
        f.payment = f.interest + f.repayment;
    // Interest 300.00, repayment 5700.00 and payment 1000.00 leave an excess of 5000.00, which
    // moves to special and leaves a repayment of 700.00. An excess of 0.03 stays in the repayment,
    // and the row is then reported as not adding up.
    if (a.withSpecial && f.interest + f.repayment - f.payment >= kLeastSpecial) {
        f.special = f.interest + f.repayment - f.payment;
        f.repayment -= f.special;
    }
    return f;
}

// What does not add up in a row; empty when it does.
std::string RowProblem(const std::vector<Figures>& f, std::size_t k, const Assignment& a) {
    // Names all that is wrong in the row, for the report. RowAddsUp tests the same conditions as a
    // plain yes or no; a change to one belongs in the other too, or the choice of columns and the
    // list of problems would follow different rules.
    const Figures& r = f[k];
    std::string problem;
    auto add = [&problem](const char* what) {
        problem += problem.empty() ? "" : "; ";
        problem += what;
    };
    if (r.interest < 0 || r.repayment < 0 || r.payment < 0 || r.special < 0 || r.balance < 0 || r.before < 0)
        add("negativer Betrag");
    if (a.Given(kInterest) && a.Given(kRepayment) && a.Given(kPayment) &&
        r.interest + r.repayment != r.payment)
        add("Zinsen + Tilgung ≠ Rate");
    // With a column for the debt before, the row is checked in itself and against the row above.
    // Without one, the balance of the row above takes its place, and the first row has nothing to
    // be held against.
    if (a.Given(kBefore)) {
        if (r.before - r.repayment - r.special != r.balance)
            add("Restschuld vorher − Tilgung − Sondertilgung ≠ Restschuld");
        if (k > 0 && r.before != f[k - 1].balance)
            add("Restschuld vorher ≠ Restschuld der Vorzeile");
    } else if (k > 0 && f[k - 1].balance - r.repayment - r.special != r.balance) {
        add("Restschuld der Vorzeile − Tilgung − Sondertilgung ≠ Restschuld");
    }
    return problem;
}

bool RowAddsUp(const std::vector<BankRow>& rows, const Assignment& a, std::size_t k, Figures& cur,
               const Figures* prev) {
    // Filled before any test, since the next row is checked against this row's balance even when
    // this row fails.
    cur = FiguresOf(rows[k], a);
    const Figures& r = cur;
    if (r.interest < 0 || r.repayment < 0 || r.payment < 0 || r.special < 0 || r.balance < 0 || r.before < 0)
        return false;
    if (a.Given(kInterest) && a.Given(kRepayment) && a.Given(kPayment) &&
        r.interest + r.repayment != r.payment)
        return false;
    if (a.Given(kBefore))
        return r.before - r.repayment - r.special == r.balance && (!prev || r.before == prev->balance);
    return !prev || prev->balance - r.repayment - r.special == r.balance;
}

// Every assignment of roles to the k amount columns that can describe a plan: the debt after the
// month, and at least two of interest, repayment and payment (the third follows).
std::vector<Assignment> Assignments(int k) {
    std::vector<Assignment> out;
    // roleOf holds the role picked for each column so far, used the roles already given away; k
    // must not exceed kMaxAmounts. Three columns give 18 assignments: the balance with two of the
    // other three makes three sets of roles, each in six orders.
    int roleOf[kMaxAmounts];
    bool used[kRoles] = {};
    auto recurse = [&](auto&& self, int col) -> void {
        if (col == k) {
            if (!used[kBalance] || used[kInterest] + used[kRepayment] + used[kPayment] < 2)
                return;
            Assignment a;
            // roleOf leads from column to role, an Assignment from role to column. Roles that got
            // no column keep -1, which Given tests for.
            std::fill(std::begin(a.column), std::end(a.column), -1);
            for (int c = 0; c < k; ++c)
                a.column[roleOf[c]] = c;
            out.push_back(a);
            // The same columns read with the special repayment inside the repayment; after the
            // plain reading, which wins a tie.
            if (used[kInterest] && used[kRepayment] && used[kPayment] && !used[kSpecial]) {
                a.withSpecial = true;
                out.push_back(a);
            }
            return;
        }
        for (int r = 0; r < kRoles; ++r) {
            if (used[r])
                continue;
            used[r] = true;
            roleOf[col] = r;
            self(self, col + 1);
            // Given back after the recursion, so that the role is free again when this column
            // takes the next one.
            used[r] = false;
        }
    };
    recurse(recurse, 0);
    return out;
}

// The assignments under which the most rows add up; of those, the ones that check the most (all of
// interest, repayment and payment given; the debt before given). At most `limit`.
std::vector<Assignment> BestAssignments(const std::vector<BankRow>& rows, std::size_t limit) {
    // CheckRows has made sure that there are rows and that all have as many amounts as the first.
    const int k = static_cast<int>(rows[0].amounts.size());
    const std::size_t n = rows.size();
    std::vector<Assignment> best;
    std::size_t bestRows = 0;
    int bestStrength = -1;
    // Shared by all assignments: in each pass row r is written before row r + 1 reads it, so
    // nothing left by an earlier assignment is used.
    std::vector<Figures> figures(n);
    for (const Assignment& a : Assignments(k)) {
        const int strength =
            (a.Given(kInterest) && a.Given(kRepayment) && a.Given(kPayment)) + a.Given(kBefore);
        std::size_t ok = 0, failed = 0;
        // An assignment that cannot reach the best count any more is given up.
        const std::size_t allowed = bestRows > 0 ? n - bestRows : n;
        // With 24 rows and a best count of 22, two failures still allow a tie and the third ends
        // the test. A count cut short this way lies below the best, so it cannot win.
        for (std::size_t r = 0; r < n; ++r) {
            if (RowAddsUp(rows, a, r, figures[r], r > 0 ? &figures[r - 1] : nullptr))
                ++ok;
            else if (++failed > allowed)
                break;
        }
        // A higher count, or the same count with more checks, discards what was collected. Equals
        // are then added in the order in which Assignments made them, up to the limit.
        if (ok > bestRows || (ok == bestRows && strength > bestStrength)) {
            best.clear();
            bestRows = ok;
            bestStrength = strength;
        }
        if (ok == bestRows && strength == bestStrength && best.size() < limit)
            best.push_back(a);
    }
    // Most rows must add up, or the columns are no plan at all.
    if (bestRows * 2 <= n)
        return {};
    return best;
}

// ---------------------------------------------------------------------------------------------
// Recomputation.

// Our own balance stays below this, however odd the bank's payments: no product can overflow.
constexpr Cents kBalanceLimit = 10'000'000'000'000'000;

// Interest for one period in whole cents. The rate is in millionths of a percent, so the product
// is divided by 100 * Rate::kScale and then by 12, or multiplied by the days and divided by 365 or
// 360. 100000.00 at 3.6 % for a twelfth is 10 000 000 * 3 600 000 / 1 200 000 000 = 30 000 cents.
// All is exact up to the one rounding at the end.
Cents Interest(Cents balance, Rate rate, Convention c, int days) {
    // 64 bits would not hold the product: 10^16 cents at 100 % give 10^24, even before the days.
    __int128 num = static_cast<__int128>(balance) * rate.millionths;
    std::int64_t den = 100 * Rate::kScale;
    if (c.dayCount == DayCount::Twelfth) {
        den *= 12;
    } else {
        num *= days;
        den *= c.dayCount == DayCount::Act365 ? 365 : 360;
    }
    const bool negative = num < 0;
    // The magnitude is rounded and the sign put back at the end, so a negative amount rounds like
    // its positive counterpart.
    const unsigned __int128 mag = negative ? -static_cast<unsigned __int128>(num) : num;
    unsigned __int128 q = mag / den;
    const unsigned __int128 r = mag % den;
    switch (c.rounding) {
    case InterestRounding::HalfUp:
        // Twice the remainder against the divisor tests for half a cent without any fraction.
        q += r * 2 >= static_cast<unsigned __int128>(den);
        break;
    case InterestRounding::HalfEven:
        // At exactly half a cent an odd q goes up and an even one stays: 2.5 becomes 2, 3.5
        // becomes 4.
        q += r * 2 > static_cast<unsigned __int128>(den) ||
             (r * 2 == static_cast<unsigned __int128>(den) && (q & 1));
        break;
    case InterestRounding::Truncate:
        break;
    }
    const auto v = static_cast<Cents>(q);
    return negative ? -v : v;
}

// What a run needs besides the bank's rows and the convention. rates has one entry per row; days
// has one per row or is empty, and then only conventions that count a twelfth are tried.
struct Setup {
    Cents principal = 0;
    std::vector<Rate> rates; // per row
    std::vector<int> days;   // per row, when dates are known
};

// What our plan takes from the bank's row: its payment and its special repayment. In a row that does
// not add up, the figure the rest of the row contradicts is not taken, so that the difference shows
// in the column that is wrong, not in the ones it would throw off:
// - interest + repayment ≠ payment while the balances confirm the repayment: the payment is
//   interest + repayment;
// - the balances do not follow from the repayment and special repayment, while interest +
//   repayment = payment and the next row follows from this row's balance: the special repayment is
//   what the balances say.
struct Taken {
    Cents payment = 0;
    Cents special = 0;
};

std::vector<Taken> TakenFromBank(const std::vector<Figures>& f, const Assignment& a, Cents principal) {
    std::vector<Taken> taken(f.size());
    const bool allThree = a.Given(kInterest) && a.Given(kRepayment) && a.Given(kPayment);
    for (std::size_t k = 0; k < f.size(); ++k) {
        const Figures& r = f[k];
        // The debt the row starts from: the balance of the row above, or in the first row its own
        // column for it, else the plan's principal.
        const Cents before = k > 0 ? f[k - 1].balance : a.Given(kBefore) ? r.before : principal;
        const bool sums = !allThree || r.interest + r.repayment == r.payment;
        const bool balances = before - r.repayment - r.special == r.balance;
        taken[k] = {r.payment, r.special};
        // Interest 300.00, repayment 700.00 and payment 1100.00, while the balance falls by
        // 700.00: the payment is taken as 1000.00.
        if (!sums && balances) {
            taken[k].payment = r.interest + r.repayment;
        } else if (sums && !balances && a.Given(kSpecial) && k + 1 < f.size()) {
            const Figures& next = f[k + 1];
            const bool nextFollows = r.balance - next.repayment - next.special == next.balance &&
                                     (!a.Given(kBefore) || next.before == r.balance);
            // From 100000.00 with a repayment of 700.00 and a balance of 94300.00 the special
            // repayment is 5000.00, whatever its column says. The last row has no next one to
            // confirm its balance, so it keeps its own figure.
            const Cents special = before - r.repayment - r.balance;
            if (nextFollows && special >= 0)
                taken[k].special = special;
        }
    }
    return taken;
}

// matching counts the rows before the first difference, not all rows that agree. interestComputed
// covers the rows that were run, so it falls short of the plan's total when the run stopped early.
struct RunResult {
    int matching = 0;
    std::optional<BankDifference> first;
    Cents interestComputed = 0;
};

// Our plan with the bank's payment and special repayment in each row, compared row by row. Stops at
// the first difference unless `full`.
RunResult Recompute(const std::vector<BankRow>& rows, const std::vector<Figures>& f,
                    const std::vector<Taken>& taken, const Assignment& a, const Setup& s, Convention c,
                    bool full) {
    RunResult out;
    out.matching = static_cast<int>(rows.size());
    // Starts from the plan's principal, not from the bank's first row, and is carried on with our
    // own results. A difference in one row therefore affects the rows after it.
    Cents balance = s.principal;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Figures& bank = f[k];
        Figures ours;
        ours.before = balance;
        // days is empty only when no convention by actual days is tried, so the 0 has no effect.
        ours.interest = Interest(balance, s.rates[k], c, s.days.empty() ? 0 : s.days[k]);
        // A row whose payment was not taken because it is not interest + repayment: where our
        // interest and the bank's repayment make the bank's payment, the bank's interest is the
        // figure off and its payment is right.
        Cents payment = taken[k].payment;
        // Say the bank shows interest 300.00, repayment 700.00 and payment 1100.00, so that
        // 1000.00 was taken. If our interest is 400.00, it makes 1100.00 with the repayment, and
        // the bank's payment is used after all.
        if (a.Given(kPayment) && payment != bank.payment && ours.interest + bank.repayment == bank.payment)
            payment = bank.payment;
        // The repayment is what the payment leaves after our interest. It is negative when the
        // payment does not cover the interest, and the debt then grows.
        ours.repayment = payment - ours.interest;
        if (ours.repayment > balance)
            ours.repayment = balance; // the plan ends here
        // Added up again, because the cap above can make the last payment smaller than the one
        // taken from the bank.
        ours.payment = ours.interest + ours.repayment;
        // Limited to the debt still left after the repayment, so a special repayment cannot push
        // the balance below zero.
        ours.special = std::min(taken[k].special, balance - ours.repayment);
        ours.balance = std::clamp(balance - ours.repayment - ours.special, -kBalanceLimit, kBalanceLimit);
        out.interestComputed += ours.interest;

        // Once a difference is found, a full run goes on for the sake of the interest total, but
        // later differences are not recorded.
        if (!out.first) {
            // Tested in this order, and the first entry that differs names the column. Interest
            // comes before repayment and balance, since an error in it throws those off as well.
            // When the bank's repayment includes the special one, the two are compared as one sum.
            struct {
                BankColumn column;
                bool compare;
                Cents bank, ours;
            } const order[] = {
                {BankColumn::BalanceBefore, a.Given(kBefore), bank.before, ours.before},
                {BankColumn::Interest, true, bank.interest, ours.interest},
                {BankColumn::Repayment, !a.withSpecial, bank.repayment, ours.repayment},
                {BankColumn::RepaymentWithSpecial, a.withSpecial, bank.repayment + bank.special,
                 ours.repayment + ours.special},
                {BankColumn::Payment, true, bank.payment, ours.payment},
                {BankColumn::Special, !a.withSpecial, bank.special, ours.special},
                {BankColumn::Balance, true, bank.balance, ours.balance},
            };
            for (const auto& o : order) {
                if (o.compare && o.bank != o.ours) {
                    out.first = BankDifference{
                        static_cast<int>(k) + 1, rows[k].label, rows[k].line, o.column, o.bank, o.ours};
                    out.matching = static_cast<int>(k);
                    break;
                }
            }
            // Comparing conventions needs only the length of the match, so that kind of run can
            // end here.
            if (out.first && !full)
                return out;
        }
        balance = ours.balance;
    }
    return out;
}

// rows is how many of the bank's first rows the rate reproduces; 0 means that no rate was found.
struct Fit {
    int rows = 0;
    Rate rate;
    int decimals = Rate::kDecimals;
};

// The rate with the fewest decimals within [lo, hi] (millionths of a percent).
Fit PlainestRate(int rows, std::int64_t lo, std::int64_t hi) {
    // Goes from steps of 100 percent to finer ones and takes the first multiple not below lo that
    // does not exceed hi. For 3 749 200 to 3 750 900, whole percents give 4 000 000 and tenths 3
    // 800 000, both too high; hundredths give 3 750 000, which is 3.75 % with 2 decimals.
    std::int64_t step = Rate::kScale * 100;
    for (int decimals = -2; decimals < Rate::kDecimals; ++decimals, step /= 10) {
        const std::int64_t c = (lo + step - 1) / step * step;
        // Steps of 100 and 10 percent have negative decimals here and count as none.
        if (c <= hi)
            return {rows, Rate{c}, std::max(decimals, 0)};
    }
    // No rounder rate lies in the range, so its lower end is taken with full precision.
    return {rows, Rate{lo}, Rate::kDecimals};
}

// The rate that reproduces the most of the bank's first interest amounts from the bank's own
// balances, under the convention that reproduces the most of them. Where several do, the one that
// allows the plainest rate: a bank lends at 3,75 %, not at the 3,80206 % that 1/12 would need for
// the same interest by actual days.
Fit FitRate(const std::vector<Figures>& f, const Assignment& a, const Setup& s,
            const std::vector<Convention>& conventions) {
    // With a fixed-rate period of a year or more, the first twelve rows lie before the follow-up
    // rate, so one rate can explain them all.
    constexpr std::size_t kFitRows = 12;
    Fit best;
    for (Convention c : conventions) {
        // The rates still possible; a row can narrow the range but not widen it. Interest of
        // 300.00 on 100000.00 by twelfths, rounded half up, allows 3 599 940 to 3 600 059, in
        // which PlainestRate finds 3.6 %.
        std::int64_t lo = 0, hi = kPlanMaxRate.millionths;
        int rows = 0;
        for (std::size_t k = 0; k < std::min(kFitRows, f.size()); ++k) {
            // The bank's own debt before the row, not one that we carried forward, so a rounding
            // difference does not add up over the rows.
            const Cents before = a.Given(kBefore) ? f[k].before : k == 0 ? s.principal : f[k - 1].balance;
            const int days = s.days.empty() ? 0 : s.days[k];
            const Cents want = f[k].interest;
            auto at = [&](std::int64_t r) { return Interest(before, Rate{r}, c, days); };
            // The interest grows with the rate: the rates that give `want` are one interval. Its
            // lowest rate first, then its highest.
            std::int64_t x = lo, y = hi + 1;
            // Binary search for the lowest rate whose interest reaches want. y starts one past hi,
            // so ending with x > hi means that even the highest rate left gives too little.
            while (x < y) {
                const std::int64_t mid = x + (y - x) / 2;
                if (at(mid) >= want)
                    y = mid;
                else
                    x = mid + 1;
            }
            // x > hi is tested first, since that rate lies outside the range. The first row that
            // no remaining rate explains ends the count; lo and hi still hold the range from the
            // rows before it.
            if (x > hi || at(x) != want)
                break;
            std::int64_t u = x, v = hi;
            while (u < v) {
                // Rounded up on purpose: with v = u + 1 a midpoint rounded down would be u again,
                // and the loop would not end.
                const std::int64_t mid = u + (v - u + 1) / 2;
                if (at(mid) <= want)
                    u = mid;
                else
                    v = mid - 1;
            }
            lo = x;
            hi = u;
            ++rows;
        }
        if (rows == 0)
            continue;
        const Fit fit = PlainestRate(rows, lo, hi);
        // More rows reproduced comes first, then fewer decimals. On a full tie the convention
        // tried earlier stays.
        if (fit.rows > best.rows || (fit.rows == best.rows && fit.decimals < best.decimals))
            best = fit;
    }
    return best;
}

// One reading of the columns with all that was worked out for it, so the winner can be moved out
// and used for the report without computing it again. bestMatching is its longest match under any
// of the conventions tried.
struct Evaluated {
    Assignment assignment;
    std::vector<Figures> figures;
    std::vector<Taken> taken;
    Setup setup;
    int fittedRows = 0;
    int bestMatching = -1;
};

} // namespace

// The switch has no default, so a compiler can warn about an enumerator without a case. The return
// after it serves a value outside the enumeration. The other switches over enumerators below are
// built the same way.
const char* RoundingKey(InterestRounding rounding) {
    switch (rounding) {
    case InterestRounding::HalfUp:
        return "half-up";
    case InterestRounding::HalfEven:
        return "half-even";
    case InterestRounding::Truncate:
        return "truncate";
    }
    return "";
}

const char* DayCountKey(DayCount dayCount) {
    switch (dayCount) {
    case DayCount::Twelfth:
        return "1/12";
    case DayCount::Act365:
        return "act/365";
    case DayCount::Act360:
        return "act/360";
    }
    return "";
}

// Joins the phrase for the rounding and the one for the days. The result is set into the middle of
// the report's sentences, so it ends without a full stop.
std::string ConventionText(Convention c) {
    std::string text;
    switch (c.rounding) {
    case InterestRounding::HalfUp:
        text = "Zinsen kaufmännisch gerundet";
        break;
    case InterestRounding::HalfEven:
        text = "Zinsen bei halben Cent zur geraden Zahl gerundet";
        break;
    case InterestRounding::Truncate:
        text = "Zinsen auf den Cent abgeschnitten";
        break;
    }
    switch (c.dayCount) {
    case DayCount::Twelfth:
        return text + ", je Monat 1/12 des Jahreszinses";
    case DayCount::Act365:
        return text + ", taggenau (act/365)";
    case DayCount::Act360:
        return text + ", taggenau (act/360)";
    }
    return text;
}

const char* BankColumnKey(BankColumn column) {
    switch (column) {
    case BankColumn::Interest:
        return "interest";
    case BankColumn::Repayment:
        return "repayment";
    case BankColumn::Payment:
        return "payment";
    case BankColumn::Special:
        return "special";
    // The balance before and after the month share one key; BankColumnName keeps them apart.
    case BankColumn::BalanceBefore:
    case BankColumn::Balance:
        return "balance";
    case BankColumn::RepaymentWithSpecial:
        return "repayment_with_special";
    }
    return "";
}

const char* BankColumnName(BankColumn column) {
    switch (column) {
    case BankColumn::BalanceBefore:
        return "Restschuld vorher";
    case BankColumn::Interest:
        return "Zinsen";
    case BankColumn::Repayment:
        return "Tilgung";
    case BankColumn::Payment:
        return "Rate";
    case BankColumn::Special:
        return "Sondertilgung";
    case BankColumn::Balance:
        return "Restschuld";
    case BankColumn::RepaymentWithSpecial:
        return "Tilgung mit Sondertilgung";
    }
    return "";
}

BankPaste ParseBankPaste(std::string_view input) {
    // Tested before anything is copied or split, so the limit also bounds the work and the memory
    // of the steps below.
    if (input.size() > kBankPasteMaxBytes)
        throw BankPasteError("Der Text ist zu lang (mehr als " +
                             std::to_string(kBankPasteMaxBytes / (1024 * 1024)) + " MB).");
    if (input.starts_with("\xEF\xBB\xBF"))
        input.remove_prefix(3);
    // Declared outside the branch, because input becomes a view of it and is read until the end of
    // the function.
    std::string converted;
    // Input that is not valid UTF-8 is taken as Windows-1252 and converted, since the euro sign,
    // umlauts and special blanks are matched by their UTF-8 bytes later on.
    if (!IsValidUtf8(input)) {
        converted = Windows1252ToUtf8(input);
        input = converted;
    }
    const std::vector<Line> lines = SplitLines(input);

    // Each way of splitting the cells is tried; the one that reads the most month rows wins, the
    // first of them on a tie.
    std::optional<ModeResult> best;
    // The order settles ties. A plan with semicolons may hold decimal commas too, but cut at the
    // commas a line "01.2027;1.000,00;..." starts with "01.2027;1.000", which is no month, so that
    // split reads no row from it.
    for (char sep : {'\t', ';', ',', ' '}) {
        // A separator that does not occur is not tried. The blank is tried in any case, so best is
        // set after the loop.
        if (sep != ' ' && input.find(sep) == std::string_view::npos)
            continue;
        ModeResult mode = ReadAs(lines, sep);
        // Without any month row, the split that sees months at the start of lines explains best why.
        if (!best || mode.paste.rows.size() > best->paste.rows.size() ||
            (best->paste.rows.empty() && mode.paste.rows.empty() && mode.keyedLines > best->keyedLines))
            best = std::move(mode);
    }
    // Only the winning split is checked; what went wrong in the others does not surface.
    CheckRows(*best, input);
    // The skipped lines point into `input`, which may be the converted copy: keep them as strings.
    return std::move(best->paste);
}

// Works in steps that build on each other: read the text, find the readings of the columns that
// add up best, set the due dates and days, choose the reading that our plan follows longest, then
// compare the conventions on it and fill the report. The days decide which conventions are tried,
// and these are needed to fit a rate.
BankCheckReport CheckBankPlan(std::string_view text, const PlanInput& plan, const BankCheckOptions& options) {
    ValidatePlan(plan);
    const BankPaste paste = ParseBankPaste(text);
    const std::vector<BankRow>& rows = paste.rows;
    const std::size_t n = rows.size();

    BankCheckReport report;
    report.rows = static_cast<int>(n);
    report.skipped = static_cast<int>(paste.skipped.size());
    report.skippedLines = paste.skipped;
    report.hasNumbers =
        std::all_of(rows.begin(), rows.end(), [](const BankRow& r) { return r.number.has_value(); });
    // True only when all rows name a month, as the due dates below are read from each of them
    // without a further test.
    report.hasDates =
        std::all_of(rows.begin(), rows.end(), [](const BankRow& r) { return r.month.has_value(); });
    report.principal = plan.principal;

    // Limits how many equally good readings go on. Each of them is run under all the conventions,
    // so this bounds the work.
    constexpr std::size_t kTies = 16;
    const std::vector<Assignment> candidates = BestAssignments(rows, kTies);
    if (candidates.empty())
        throw BankPasteError(
            "Die Spalten passen zu keiner Tilgungsrechnung: In keiner Zuordnung der Beträge gilt in "
            "den meisten Zeilen Restschuld vorher − Tilgung − Sondertilgung = Restschuld und "
            "Zinsen + Tilgung = Rate.");

    // Due dates: the rows' own, else the last days of the plan's months; without either no days.
    Setup base;
    base.principal = plan.principal;
    std::vector<CivilDate> due;
    if (report.hasDates) {
        report.dueDatesFromRows = true;
        for (const BankRow& r : rows) {
            // A row that names the month alone is due on the last day of that month.
            const int last = DaysInMonth(r.month->year, r.month->month);
            due.push_back({r.month->year, r.month->month, r.day > 0 ? r.day : last});
        }
    } else if (plan.firstPayment) {
        for (std::size_t k = 0; k < n; ++k) {
            const YearMonth m = PaymentMonth(*plan.firstPayment, static_cast<int>(k) + 1);
            due.push_back({m.year, m.month, DaysInMonth(m.year, m.month)});
        }
    }
    if (!due.empty()) {
        report.dayCountsTried = true;
        // The first period has no row before it and is taken to begin one calendar month before
        // the first due date. Due dates 31.01.2027 and 28.02.2027 give 31 and 28 days.
        std::int64_t previous = DayNumber(MonthBefore(due[0]));
        for (const CivilDate& d : due) {
            const std::int64_t day = DayNumber(d);
            base.days.push_back(static_cast<int>(day - previous));
            previous = day;
        }
    }
    std::vector<Convention> conventions;
    // Without due dates the conventions by actual days are left out, since there would be no days
    // to feed them.
    for (Convention c : kConventions) {
        if (c.dayCount == DayCount::Twelfth || report.dayCountsTried)
            conventions.push_back(c);
    }

    // The rate of each row: the follow-up rate after the fixed-rate period.
    auto ratesWith = [&](Rate interest) {
        std::vector<Rate> rates(n, interest);
        if (plan.fixedYears > 0 && plan.followInterest) {
            // With 10 fixed years, indexes 0 to 119 keep the first rate and the follow-up rate
            // starts at index 120, the 121st row. A plan with fewer rows does not enter the loop.
            for (std::size_t k = static_cast<std::size_t>(12 * plan.fixedYears); k < n; ++k)
                rates[k] = *plan.followInterest;
        }
        return rates;
    };

    // Where the arithmetic leaves several readings of the columns, the one our plan reproduces
    // furthest wins.
    std::optional<Evaluated> chosen;
    for (const Assignment& a : candidates) {
        Evaluated e;
        e.assignment = a;
        for (const BankRow& r : rows)
            e.figures.push_back(FiguresOf(r, a));
        e.taken = TakenFromBank(e.figures, a, plan.principal);
        e.setup = base;
        Rate interest = plan.interest;
        // Fitted anew for each reading, because another reading takes its interest from other
        // columns. A reading for which no rate reproduces even the first row is left out.
        if (options.fitRate) {
            const Fit fit = FitRate(e.figures, a, base, conventions);
            if (fit.rows == 0)
                continue;
            interest = fit.rate;
            e.fittedRows = fit.rows;
        }
        e.setup.rates = ratesWith(interest);
        // A reading is judged by its best convention. Which one that was is not kept, and the loop
        // further down finds it again for the winner.
        for (Convention c : conventions)
            e.bestMatching =
                std::max(e.bestMatching, Recompute(rows, e.figures, e.taken, a, e.setup, c, false).matching);
        // Only a longer match replaces the choice, so on a tie the earlier reading stays, and with
        // it the plain one before the one with the special repayment inside the repayment.
        if (!chosen || e.bestMatching > chosen->bestMatching)
            chosen = std::move(e);
    }
    // Reached only with options.fitRate set: otherwise the first candidate is chosen at the latest
    // when no other is better.
    if (!chosen)
        throw BankPasteError(
            "Aus den ersten Zeilen lässt sich kein Sollzins zwischen 0 und 100 % ermitteln.");

    // Refers into chosen, which must not be assigned or moved from here on.
    const Assignment& a = chosen->assignment;
    // Goes by column first, so that the report names the roles in the order of the pasted table.
    for (int c = 0; c < static_cast<int>(rows[0].amounts.size()); ++c) {
        for (int r = 0; r < kRoles; ++r) {
            if (a.column[r] == c)
                report.columns.push_back(r == kRepayment && a.withSpecial ? BankColumn::RepaymentWithSpecial
                                                                          : kRoleColumn[r]);
        }
    }
    // The month in the report is the row's position counted from 1, which may differ from the
    // number the bank printed.
    for (std::size_t k = 0; k < n; ++k) {
        std::string problem = RowProblem(chosen->figures, k, a);
        if (!problem.empty())
            report.inconsistent.push_back(
                {static_cast<int>(k) + 1, rows[k].label, rows[k].line, std::move(problem)});
    }
    report.consistent = report.inconsistent.empty();
    // The rate of the first row; a follow-up rate that applies to later rows does not appear in
    // this field.
    report.interest = chosen->setup.rates[0];
    report.interestFitted = options.fitRate;
    report.fittedFromRows = chosen->fittedRows;

    int bestRun = -1;
    for (Convention c : conventions) {
        const int matching =
            Recompute(rows, chosen->figures, chosen->taken, a, chosen->setup, c, false).matching;
        // The first convention that reproduces all rows is the result, and further ones are listed
        // beside it. Several can fit: half-up and half-even agree as long as no interest falls on
        // exactly half a cent.
        if (matching == static_cast<int>(n)) {
            if (!report.convention)
                report.convention = c;
            else
                report.otherConventions.push_back(c);
        }
        // The longest match is remembered even if no convention fits all rows, so that the report
        // can show how far it goes and where it breaks off.
        if (matching > bestRun) {
            bestRun = matching;
            report.measured = c;
        }
    }
    if (report.convention)
        report.measured = *report.convention;
    // Run to the end this time, as the interest total needs the rows after a difference too.
    const RunResult run =
        Recompute(rows, chosen->figures, chosen->taken, a, chosen->setup, report.measured, true);
    report.matchingRows = run.matching;
    report.firstDifference = run.first;
    for (const Figures& f : chosen->figures)
        report.interestBank += f.interest;
    report.interestComputed = run.interestComputed;
    // Above zero when the bank charges more interest than we compute.
    report.interestDifference = report.interestBank - report.interestComputed;
    return report;
}

namespace {

// The unnamed namespace keeps this from clashing at link time with the function of the same name
// in cli/planreport.cpp. Including that header here would make the calls below ambiguous.
std::string Euro(Cents c) {
    return AmountText(c, ',', ".") + " €";
}

// Adds a plus above zero, so that the direction of a difference can be seen; zero gets no plus.
std::string SignedEuro(Cents c) {
    return (c > 0 ? "+" : "") + Euro(c);
}

// "14. Monat (02.2028, Zeile 15)"
std::string RowRef(int month, const std::string& label, int line) {
    // month is the row's position. The label is left out when it is that same number, so a plan
    // without dates gives "14. Monat (Zeile 15)".
    std::string text = std::to_string(month) + ". Monat (";
    if (label != std::to_string(month))
        text += label + ", ";
    return text + "Zeile " + std::to_string(line) + ")";
}

std::string Rows(int n) {
    return std::to_string(n) + (n == 1 ? " Zeile" : " Zeilen");
}

} // namespace

// Builds the text from the report struct alone, in a fixed order: what was read, the columns, the
// basis of the calculation, whether the bank's rows add up in themselves, the result, and the
// interest totals. Long lists stop after kListed entries and give the number of the rest.
std::string BankCheckReportText(const BankCheckReport& r) {
    constexpr std::size_t kListed = 10;
    std::string out;

    out += "Gelesen: " + std::to_string(r.rows) + " Monatszeilen";
    if (r.skipped == 0) {
        out += ", keine Zeile übersprungen.\n";
    } else {
        out += ", " + Rows(r.skipped) + " übersprungen (Kopf-, Summen- und andere Zeilen ohne Monat): ";
        // One operand has to be a std::string for + to join the texts, since two plain character
        // pointers cannot be added.
        for (std::size_t k = 0; k < std::min(kListed, r.skippedLines.size()); ++k)
            out += (k ? ", " : "") + std::string("Zeile ") + std::to_string(r.skippedLines[k].line) + " " +
                   Quote(r.skippedLines[k].text);
        if (r.skippedLines.size() > kListed)
            out += " und " + std::to_string(r.skippedLines.size() - kListed) + " weitere";
        out += ".\n";
    }

    out += "Spalten: ";
    if (r.hasNumbers)
        out += "Monat, ";
    if (r.hasDates)
        out += "Datum, ";
    for (std::size_t k = 0; k < r.columns.size(); ++k)
        out += (k ? ", " : "") + std::string(BankColumnName(r.columns[k]));
    out += ".\n";

    out += "Gerechnet mit " + Euro(r.principal) + " zu " + RateText(r.interest, ',') + " % Sollzins";
    if (r.interestFitted)
        out += " (aus den ersten " + Rows(r.fittedFromRows) + " ermittelt, nicht aus dem Plan)";
    else
        out += " (aus dem Plan)";
    out += " und der Rate der Bank in jeder Zeile.\n";
    if (!r.dayCountsTried)
        out +=
            "Ohne Daten in den Zeilen und ohne ersten Zahlungsmonat im Plan ist nur 1/12 je Monat geprüft, "
            "nicht taggenau.\n";
    else if (r.measured.dayCount != DayCount::Twelfth) // with 1/12, where days came from does not matter
        out += r.dueDatesFromRows
                   ? "Zinstage taggenau zwischen den Daten der Zeilen.\n"
                   : "Zinstage taggenau zwischen den Monatsletzten ab der ersten Rate des Plans.\n";

    if (r.consistent) {
        out += "Jede Zeile geht in sich auf.\n";
    } else {
        out += "Nicht in sich stimmig: " + Rows(static_cast<int>(r.inconsistent.size())) + " – ";
        for (std::size_t k = 0; k < std::min(kListed, r.inconsistent.size()); ++k) {
            const BankInconsistency& i = r.inconsistent[k];
            out += (k ? "; " : "") + RowRef(i.month, i.label, i.line) + ": " + i.problem;
        }
        if (r.inconsistent.size() > kListed)
            out += " und " + std::to_string(r.inconsistent.size() - kListed) + " weitere";
        out += ".\n";
    }

    // A convention is set only when all rows matched. Otherwise measured is the one that came
    // furthest, and the first difference shown belongs to it.
    if (r.convention) {
        out += "Ergebnis: Die Bank rechnet " + ConventionText(*r.convention) + "; alle " +
               std::to_string(r.rows) + " Zeilen stimmen auf den Cent.\n";
        if (!r.otherConventions.empty()) {
            out += "Ebenso passend: ";
            for (std::size_t k = 0; k < r.otherConventions.size(); ++k)
                out += (k ? "; " : "") + ConventionText(r.otherConventions[k]);
            out += ".\n";
        }
    } else {
        out += "Ergebnis: Keine der üblichen Rechenweisen ergibt alle Zeilen der Bank. Am längsten passt " +
               ConventionText(r.measured) + ": ";
        out += r.matchingRows == 0 ? "schon die erste Zeile weicht ab.\n"
                                   : "die ersten " + Rows(r.matchingRows) + ".\n";
        if (r.firstDifference) {
            const BankDifference& d = *r.firstDifference;
            out += "Erste Abweichung: " + RowRef(d.month, d.label, d.line) + ", " + BankColumnName(d.column) +
                   ": Bank " + Euro(d.bank) + ", berechnet " + Euro(d.computed) + " (Unterschied " +
                   SignedEuro(d.bank - d.computed) + ").\n";
        }
    }
    out += "Zinsen insgesamt: Bank " + Euro(r.interestBank) + ", berechnet " + Euro(r.interestComputed) +
           ", Unterschied " + SignedEuro(r.interestDifference) + ".\n";
    return out;
}

} // namespace valtrin

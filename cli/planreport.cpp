/*
 * Turns a computed plan into German text for a terminal and into JSON with amounts as decimal
 * strings. The text side gathers labels and values first, because the value column is fixed only
 * once the widest label is known, and pads by characters on screen, not by bytes. The JSON side
 * sets the key figures one by one and builds the yearly and monthly arrays from the column and row
 * tables. Nothing is kept between calls, and the functions that append leave what the caller's
 * string already holds.
 */
#include "cli/planreport.h"

#include "core/construction.h"
#include "core/constructiontables.h"
#include "core/plantables.h"
#include "core/shown.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace valtrin {

namespace {

using Json = nlohmann::ordered_json;

} // namespace

// Counts UTF-8 code points: each character has exactly one byte that is not a continuation byte.
// "€" has three bytes, two of them continuations, so its width is 1.
std::size_t Width(std::string_view s) {
    // The bytes less the continuation bytes (10xxxxxx), eight at a time: the summaries' labels and
    // cells are measured in every line.
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    std::size_t continuations = 0, i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        // The copy reads eight bytes from an address that need not be aligned. Byte order does not
        // matter, since the marks are only counted.
        std::memcpy(&w, s.data() + i, 8);
        // One bit at most in each byte's top: the multiply adds them up in the top byte, where a
        // population count would be a library call without the instruction enabled.
        const std::uint64_t marks = (w & ~(w << 1) & kHigh) >> 7;
        // Shifting by one brings each byte's bit 6 under its bit 7, so a mark is left only where
        // the top bits are 10. "€€ab" fills one word with four marks: the top byte of the product
        // is 4, and the width is 8 - 4 = 4. The sum is at most 8, so no byte carries into the
        // next.
        continuations += static_cast<std::size_t>((marks * 0x0101010101010101u) >> 56);
    }
    // The last bytes, seven at most, are tested singly; a text shorter than eight bytes is counted
    // here alone.
    for (; i < s.size(); ++i)
        continuations += (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    return s.size() - continuations;
}

std::string Euro(Cents c) {
    return AmountText(c, ',', ".") + " €";
}

std::string Percent(Rate r) {
    return RateText(r, ',') + " %";
}

// Without a separator for the thousands the amount stays a plain decimal number that a JSON reader
// can parse.
std::string Money(Cents c) {
    return AmountText(c, '.');
}

std::string Printable(const std::string& s) {
    return Shown(s);
}

std::string AlignedLines(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string out;
    AppendAlignedLines(out, lines);
    return out;
}

// Goes over the lines twice: once for the widest label and the room needed, once to write. With no
// lines nothing is appended.
void AppendAlignedLines(std::string& out, const std::vector<std::pair<std::string, std::string>>& lines) {
    std::size_t width = 0, size = 0;
    for (const auto& [label, value] : lines) {
        width = std::max(width, Width(label));
        size += label.size() + value.size() + 4;
    }
    // An upper bound, not the exact size: each line is given the full width for blanks, and the 4
    // covers the colon, two blanks and the line break.
    out.reserve(out.size() + size + lines.size() * width);
    for (const auto& [label, value] : lines) {
        out += label;
        out += ':';
        // With labels 4 and 10 wide the blanks are 8 and 2, so both values begin after 13
        // characters. The difference cannot go below zero, as width is the maximum over the same
        // labels.
        out.append(width - Width(label) + 2, ' ');
        out += value;
        out += '\n';
    }
}

std::string PlanSummaryText(const PlanInput& in, const PlanResult& plan) {
    std::string out;
    AppendPlanSummary(out, in, plan);
    return out;
}

// Writes the name if there is one, the aligned key figures, a blank line, the construction block
// and the notes, in that order.
void AppendPlanSummary(std::string& out, const PlanInput& in, const PlanResult& plan) {
    // The summary's figures, label and value one after the other in one text, so that the values
    // can be lined up once the widest label is known: no string per line.
    struct Lines final : FigureSink {
        std::string text;
        struct Line {
            // Label, value and end are byte offsets into text, which stay right when the text
            // grows and moves; width is in characters.
            std::size_t label, value, end, width;
        };
        // Each figure at most once.
        std::array<Line, static_cast<std::size_t>(Figure::EffectiveRateAfterGrant) + 1> lines;
        std::size_t count = 0, width = 0;
        const Separators seps{};
        void Add(Figure, std::string_view label, std::span<const Cell> cells, bool summary, bool) override {
            // Figures not meant for the summary are skipped, and a full array drops further ones
            // instead of writing past its end.
            if (!summary || count == lines.size())
                return;
            Line& line = lines[count++];
            line.label = text.size();
            text += label;
            // The label's end is the value's start, so the value has to follow directly with
            // nothing in between.
            line.value = text.size();
            for (const Cell& cell : cells)
                AppendCell(text, cell, seps);
            line.end = text.size();
            line.width = Width(label);
            width = std::max(width, line.width);
        }
    } lines;
    lines.text.reserve(1024);
    VisitKeyFigures(in, plan, lines);

    if (!in.name.empty()) {
        out += "Finanzierungsplan: ";
        out += Printable(in.name);
        out += "\n\n";
    }
    // "label:", the blanks to the value's column, the value: made in place, the size known.
    const std::span<const Lines::Line> all(lines.lines.data(), lines.count);
    // This sum has to match what the loop below writes, byte for byte, since the copies check no
    // bounds: a change to the padding belongs in both places. A label "Rate" beside a widest label
    // of 10 and the value "5 €" takes 4 + 5 bytes of text, 8 blanks, the colon and the line break,
    // 19 in all.
    std::size_t size = 0;
    for (const auto& line : all)
        size += (line.end - line.label) + (lines.width - line.width + 2) + 2;
    const std::size_t at = out.size();
    out.resize(at + size);
    // Taken after the resize, which may move the string's storage.
    char* p = out.data() + at;
    const char* const text = lines.text.data();
    for (const auto& line : all) {
        p = std::copy(text + line.label, text + line.value, p);
        *p++ = ':';
        p = std::fill_n(p, lines.width - line.width + 2, ' ');
        p = std::copy(text + line.value, text + line.end, p);
        *p++ = '\n';
    }
    out += '\n';
    AppendConstructionSummary(out, plan);
    out += PlanNotesText(in, plan);
}

void AppendConstructionSummary(std::string& out, const PlanResult& plan) {
    const std::vector<ConstructionFigure> figures = ConstructionFigures(plan);
    // Left before the blank line is written, so that a plan without these figures shows no gap.
    if (figures.empty())
        return;
    std::vector<std::pair<std::string, std::string>> lines;
    for (const ConstructionFigure& f : figures)
        lines.emplace_back(f.label, FormatCells(f.cells, Separators{}));
    out += AlignedLines(lines);
    out += '\n';
}

std::string PlanJson(const PlanResult& plan) {
    // The dump throws if a string in the object is not valid UTF-8.
    return PlanJsonObject(plan).dump(2) + "\n";
}

void AddConstructionJson(nlohmann::ordered_json& j, const Construction& c) {
    Json rows = Json::array();
    for (const ConstructionRow& r : c.rows) {
        char month[16];
        std::snprintf(month, sizeof month, "%04d-%02d", r.year, r.month);
        // A list made only of pairs that begin with a string becomes an object, so each row is an
        // object in the array.
        rows.push_back({{"month", month},
                        {"interest", Money(r.interest)},
                        {"commitment", Money(r.commitment)},
                        {"paid", Money(r.paid)},
                        {"paid_out", Money(r.paidOut)}});
    }
    j["construction"] = {{"months", c.rows.size()},
                         {"interest", Money(c.interest)},
                         {"commitment", Money(c.commitment)},
                         {"paid", Money(c.paid)},
                         {"rows", std::move(rows)}};
    j["interest_total_with_construction"] = Money(c.interestTotal);
    j["paid_total_with_construction"] = Money(c.paidTotal);
    // A rate that could not be given is written as null, so the key is there in either case.
    j["effective_rate_with_construction"] =
        c.effectiveRate ? Json(ScaledText(*c.effectiveRate, 2, '.')) : Json(nullptr);
    if (c.exitRight) {
        auto iso = [](CalendarDay d) {
            char text[24];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
            return std::string(text);
        };
        j["exit_489"] = {{"notice_from", iso(c.exitRight->noticeFrom)},
                         {"ends", iso(c.exitRight->ends)},
                         {"balance", Money(c.exitRight->balance)}};
    }
}

namespace {

// Amounts as decimal strings with a point; the year as a number, the month as its number and label.
Json CellsObject(const std::vector<Column>& columns, const std::vector<Cell>& cells, Json o) {
    // A point for the decimals and no grouping. The object comes in by value, and keys already set
    // in it keep their place ahead of the columns' keys.
    const Separators point{".", {}};
    // Cells are matched to columns by position, so there must be at least as many cells as
    // columns.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const Cell& cell = cells[c];
        if (cell.unit == CellUnit::Whole)
            o[std::string(columns[c].key)] = cell.value;
        else
            o[std::string(columns[c].key)] = FormatCell(cell, point);
    }
    return o;
}

} // namespace

nlohmann::ordered_json YearsJson(const TableSource& table) {
    // Made an array at once, so that a table without years gives [] and not null.
    Json years = Json::array();
    for (std::size_t i = 0; i < table.years.size(); ++i)
        years.push_back(CellsObject(YearColumns(table), YearRow(table, i), Json::object()));
    return years;
}

nlohmann::ordered_json RowsJson(const TableSource& table) {
    // The keys in the order the file has always had them.
    static const char* const kRowKeys[] = {"month",     "label", "balance_before", "interest",
                                           "repayment", "paid",  "special",        "balance"};
    Json rows = Json::array();
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        // All columns are gathered first and then picked in the fixed order. Reading a key that a
        // const object lacks is undefined, so each name in kRowKeys must be a month column's key
        // or the "month" set here.
        const Json cells =
            CellsObject(MonthColumns(table), MonthRow(table, i), {{"month", table.rows[i].month}});
        Json o;
        for (const char* key : kRowKeys) {
            // The grant goes between "special" and "balance", and only in a table that has one.
            if (table.grant && std::string_view(key) == "balance")
                o["grant"] = cells["grant"];
            o[key] = cells[key];
        }
        rows.push_back(std::move(o));
    }
    return rows;
}

nlohmann::ordered_json PlanJsonObject(const PlanResult& plan) {
    Json j;
    j["payment"] = Money(plan.payment);
    j["months"] = plan.months;
    j["last_payment"] = Money(plan.lastPayment);
    j["interest_total"] = Money(plan.interestTotal);
    j["repayment_total"] = Money(plan.repaymentTotal);
    j["special_total"] = Money(plan.specialTotal);
    j["paid_total"] = Money(plan.paidTotal);
    j["effective_rate"] = plan.effectiveRate ? Json(ScaledText(*plan.effectiveRate, 2, '.')) : Json(nullptr);
    // Without a grant both keys are left out; with one, the rate's key is present and may be null.
    if (plan.grant) {
        j["effective_rate_after_grant"] = plan.effectiveRateAfterGrant
                                              ? Json(ScaledText(*plan.effectiveRateAfterGrant, 2, '.'))
                                              : Json(nullptr);
        j["grant"] = {{"month", plan.grant->month}, {"amount", Money(plan.grant->amount)}};
    }
    if (plan.fixedEnd) {
        j["fixed_end"] = {{"month", plan.fixedEnd->month},
                          {"balance", Money(plan.fixedEnd->balance)},
                          {"interest", Money(plan.fixedEnd->interest)}};
    }
    if (plan.saving)
        j["saving"] = {{"interest", Money(plan.saving->interest)}, {"months", plan.saving->months}};
    // Added before the years and rows, because the object keeps the order of insertion and the
    // long arrays come last.
    if (plan.construction)
        AddConstructionJson(j, *plan.construction);
    j["years"] = YearsJson(plan);
    j["rows"] = RowsJson(plan);
    return j;
}

} // namespace valtrin

/*
 * Builds CSV text out of a plan's table source. The year and month functions choose the dated or
 * the plain columns, depending on whether the source has a construction, and give TableCsv the
 * heads, a row count and a callback for one row's cells. TableCsv writes the heads, then asks for
 * the rows one by one, so no second copy of the table is held.
 */
#include "core/plancsv.h"

#include "core/constructiontables.h"
#include "core/plantables.h"

namespace valtrin {

namespace {

// The views borrow from the columns. Callers pass a temporary list, which lives until their whole
// TableCsv expression ends.
std::vector<std::string_view> Heads(const std::vector<Column>& columns) {
    std::vector<std::string_view> heads;
    for (const Column& c : columns)
        heads.push_back(c.head);
    return heads;
}

// `a;b` comes out as `"a;b"`, and `5"` as `"5"""`.
void AppendField(std::string& out, std::string_view text) {
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::string CsvField(std::string_view text) {
    std::string out;
    AppendField(out, text);
    return out;
}

std::string TableCsv(const std::vector<std::string_view>& heads, std::size_t rows,
                     const std::function<std::vector<Cell>(std::size_t)>& row, char decimalPoint) {
    const Separators seps{std::string(1, decimalPoint), {}};
    std::string out;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        if (i > 0)
            out += ';';
        AppendField(out, heads[i]);
    }
    out += "\r\n";
    // 64 bytes a row is an estimate; longer rows just make the string grow.
    out.reserve(out.size() + rows * 64);
    for (std::size_t i = 0; i < rows; ++i) {
        bool first = true;
        for (const Cell& cell : row(i)) {
            if (!first)
                out += ';';
            first = false;
            // Only text goes through the quoting; numbers are written straight from their unit.
            if (cell.unit == CellUnit::Text)
                AppendField(out, cell.text);
            else
                AppendCell(out, cell, seps);
        }
        out += "\r\n";
    }
    return out;
}

std::string YearTableCsv(const TableSource& plan, char decimalPoint) {
    if (plan.construction)
        return TableCsv(
            Heads(DatedYearColumns(plan)), DatedYearCount(plan),
            [&plan](std::size_t i) { return DatedYearRow(plan, i); }, decimalPoint);
    return TableCsv(
        Heads(YearColumns(plan)), plan.years.size(), [&plan](std::size_t i) { return YearRow(plan, i); },
        decimalPoint);
}

std::string MonthTableCsv(const TableSource& plan, char decimalPoint) {
    if (plan.construction)
        return TableCsv(
            Heads(DatedMonthColumns(plan)), DatedMonthRowCount(plan),
            [&plan](std::size_t i) { return DatedMonthRow(plan, i); }, decimalPoint);
    return TableCsv(
        Heads(MonthColumns(plan)), plan.rows.size(), [&plan](std::size_t i) { return MonthRow(plan, i); },
        decimalPoint);
}

} // namespace valtrin

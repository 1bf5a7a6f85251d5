#include "core/plancsv.h"

#include "core/constructiontables.h"
#include "core/plantables.h"

namespace valtrin {

namespace {

std::string Csv(const std::vector<Column>& columns, std::size_t rows,
                std::vector<Cell> (*row)(const PlanResult&, std::size_t), const PlanResult& plan,
                char decimalPoint) {
    const Separators seps{std::string(1, decimalPoint), {}};
    std::string out;
    for (const Column& c : columns) {
        out += out.empty() ? "" : ";";
        out += c.head;
    }
    out += "\r\n";
    out.reserve(out.size() + rows * 64);
    for (std::size_t i = 0; i < rows; ++i) {
        bool first = true;
        for (const Cell& cell : row(plan, i)) {
            if (!first)
                out += ';';
            first = false;
            out += FormatCell(cell, seps);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace

std::string YearTableCsv(const PlanResult& plan, char decimalPoint) {
    return Csv(YearColumns(), plan.years.size(), YearRow, plan, decimalPoint);
}

std::string MonthTableCsv(const PlanResult& plan, char decimalPoint) {
    if (plan.construction)
        return Csv(DatedMonthColumns(plan), DatedMonthRowCount(plan), DatedMonthRow, plan, decimalPoint);
    return Csv(MonthColumns(), plan.rows.size(), MonthRow, plan, decimalPoint);
}

} // namespace valtrin

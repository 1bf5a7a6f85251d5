/*
 * Turns a plan into the yearly figures its chart draws. A plan without construction has its years
 * copied one by one. Otherwise the figures come from the dated year table, its columns found by
 * key, while the payment months and construction marks are taken from the plan itself.
 */
#include "paper/chartyears.h"

#include "core/constructiontables.h"

#include <algorithm>
#include <string_view>

namespace valtrin::plan {

namespace {

std::vector<ChartYear> PlainYears(const PlanResult& plan) {
    std::vector<ChartYear> out;
    out.reserve(plan.years.size());
    // Commitment interest is 0 here, and both construction flags keep their default, false.
    for (const PlanYear& y : plan.years)
        out.push_back({y.year, y.firstMonth, y.lastMonth, y.interest, 0, y.repayment, y.special, y.balance});
    return out;
}

} // namespace

std::vector<ChartYear> ChartYears(const PlanResult& plan) {
    if (!plan.construction)
        return PlainYears(plan);
    // The year table's rows, read by their columns' keys: the chart sums what the table shows.
    const std::vector<Column> columns = DatedYearColumns(plan);
    // Gives -1 for a column the table lacks, which `value` below reads as zero cents.
    auto at = [&columns](std::string_view key) {
        const auto it =
            std::find_if(columns.begin(), columns.end(), [key](const Column& c) { return c.key == key; });
        return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
    };
    const int year = at("year"), interest = at("interest"), commitment = at("commitment"),
              repayment = at("repayment"), special = at("special"), balance = at("balance");
    const std::size_t count = DatedYearCount(plan);
    // The table's extra rows come first: with 12 rows and 10 plan years, rows 0 and 1 are
    // construction only and row 2 belongs to years[0]. The table must not be shorter than the
    // plan's years, or this unsigned difference wraps.
    const std::size_t early = count - plan.years.size();
    std::vector<ChartYear> out;
    out.reserve(count);
    for (std::size_t r = 0; r < count; ++r) {
        const std::vector<Cell> cells = DatedYearRow(plan, r);
        auto value = [&cells](int k) { return k < 0 ? Cents{0} : cells[static_cast<std::size_t>(k)].value; };
        ChartYear y;
        y.year = static_cast<int>(value(year));
        if (r >= early) {
            y.firstMonth = plan.years[r - early].firstMonth;
            y.lastMonth = plan.years[r - early].lastMonth;
        }
        y.commitment = value(commitment);
        // Needs the commitment set just above: 30000 and 2000 cents give 32000.
        y.interest = value(interest) + y.commitment;
        y.repayment = value(repayment);
        y.special = value(special);
        y.balance = value(balance);
        y.onlyConstruction = r < early;
        // Also true for a year that has regular payments beside construction months, where
        // `onlyConstruction` stays false.
        y.construction = std::any_of(plan.construction->rows.begin(), plan.construction->rows.end(),
                                     [&y](const ConstructionRow& c) { return c.year == y.year; });
        out.push_back(y);
    }
    return out;
}

} // namespace valtrin::plan

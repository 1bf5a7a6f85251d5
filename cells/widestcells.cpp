// Which of a plan table's rows hold each column's widest cell, found from the core's rows, so
// that a keystroke measures a few cells rather than every one.
#include "cells/planmodels.h"

#include "core/constructiontables.h"
#include "core/plantables.h"

#include <algorithm>
#include <array>
#include <span>

namespace valtrin::plan {

namespace {

// How wide a cell reads, in characters: its digits and sign, or its text.
std::size_t CellLength(const valtrin::Cell& c) {
    if (c.unit == CellUnit::Text)
        return c.text.size();
    std::size_t n = c.value < 0 ? 2 : 1;
    for (std::int64_t v = c.value; v / 10 != 0; v /= 10)
        ++n;
    return n;
}

// Each amount's largest row and, where there is one below 0, its most negative: the most
// digits, found over the core's rows without a cell made.
template <class Row, std::size_t N>
void AddExtremes(std::span<const Row> rows, const std::array<Cents Row::*, N>& amounts, int first,
                 std::vector<int>& out) {
    if (rows.empty())
        return;
    for (Cents Row::*amount : amounts) {
        std::size_t high = 0, low = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (rows[i].*amount > rows[high].*amount)
                high = i;
            else if (rows[i].*amount < rows[low].*amount)
                low = i;
        }
        out.push_back(first + static_cast<int>(high));
        if (rows[low].*amount < 0)
            out.push_back(first + static_cast<int>(low));
    }
}

// Each row once, in order.
std::vector<int> Once(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

std::vector<WidestCell> PlanTableModel::WidestRows(const std::vector<int>& rows) const {
    std::vector<WidestCell> widest(static_cast<std::size_t>(columnCount()));
    if (!owner_)
        return widest;
    for (int r : rows) {
        if (r < 0 || r >= rowCount())
            continue;
        const std::vector<valtrin::Cell> cells = RowCells(table_, r);
        for (std::size_t c = 0; c < std::min(cells.size(), widest.size()); ++c)
            // The later row on a tie: a year table's sum, in bold, is its last.
            if (const std::size_t n = CellLength(cells[c]);
                widest[c].row < 0 || n > widest[c].length || (n == widest[c].length && r > widest[c].row))
                widest[c] = {r, n};
    }
    return widest;
}

std::vector<int> YearTableModel::WidestCandidates() const {
    // Each sum in the last row is at least any year's amount. The debt grows over the
    // construction years, and after them is largest in the regular year found here.
    const TableSource* t = Table();
    if (!t)
        return {};
    const int early = static_cast<int>(DatedYearCount(*t) - t->years.size());
    std::vector<int> rows = {0, 1, rowCount() - 1};
    if (early > 0)
        rows.push_back(early - 1);
    AddExtremes<PlanYear, 1>(t->years, {&PlanYear::balance}, early, rows);
    return Once(std::move(rows));
}

std::vector<int> MonthTableModel::WidestCandidates() const {
    // Wherever in the plan the widest amount is: a special repayment, a grant, a raised rate.
    const TableSource* t = Table();
    std::vector<int> rows;
    if (!t)
        return rows;
    int early = 0;
    if (t->construction) {
        const std::vector<ConstructionRow>& c = t->construction->rows;
        AddExtremes<ConstructionRow, 5>(c,
                                        {&ConstructionRow::paidOutBefore, &ConstructionRow::interest,
                                         &ConstructionRow::commitment, &ConstructionRow::paid,
                                         &ConstructionRow::paidOut},
                                        0, rows);
        early = static_cast<int>(c.size());
    }
    AddExtremes<PlanRow, 7>(t->rows,
                            {&PlanRow::balanceBefore, &PlanRow::interest, &PlanRow::repayment, &PlanRow::paid,
                             &PlanRow::special, &PlanRow::grant, &PlanRow::balance},
                            early, rows);
    return Once(std::move(rows));
}

} // namespace valtrin::plan

// A dated plan's construction phase as labelled cells, for every rendering: the figures of the
// "Bauphase" block and the month rows that come before the regular ones.
#pragma once

#include "core/financing.h"
#include "core/plan.h"
#include "core/plantables.h"

#include <string>
#include <vector>

namespace valtrin {

struct ConstructionFigure {
    std::string label;
    std::vector<Cell> cells;
};

// The block's figures in order; empty for a plan that is not dated.
std::vector<ConstructionFigure> ConstructionFigures(const PlanResult& plan);

// A financing's block: its loans' construction months together and each dated loan's exit right;
// empty when no loan is dated.
std::vector<ConstructionFigure> FinancingConstructionFigures(const FinancingInput& input, const Financing& f);

// "Kündigung ab 20.12.2037, Ende frühestens 20.06.2038, Restschuld dann 225.434,57 €" as cells.
inline constexpr const char* kExitRightLabel = "Kündigungsrecht (§ 489 BGB)";
std::vector<Cell> ExitCells(const ExitRight& exit);

// "03/2027 bis 01/2028 (11 Monate)".
std::string ConstructionMonthsText(const Construction& construction);

// A construction month's label: "03/2027 (Bauphase)".
std::string ConstructionMonthLabel(const ConstructionRow& row);

// The month table of a dated plan: the construction months first, then the regular ones; with a
// commitment rate a column "Bereitstellungszinsen" after "Zinsen".
std::vector<Column> DatedMonthColumns(const TableSource& plan);
std::size_t DatedMonthRowCount(const TableSource& plan);
std::vector<Cell> DatedMonthRow(const TableSource& plan, std::size_t row);

// The year table of a dated plan: each construction month in the year it is paid, a year before
// the first payment's with a row of its own; with a commitment rate a column
// "Bereitstellungszinsen" after "Zinsen". Rows without the sum row; `row` == DatedYearCount is it.
// An undated plan's are YearColumns and YearRow.
std::vector<Column> DatedYearColumns(const TableSource& plan);
std::size_t DatedYearCount(const TableSource& plan);
std::vector<Cell> DatedYearRow(const TableSource& plan, std::size_t row);

} // namespace valtrin

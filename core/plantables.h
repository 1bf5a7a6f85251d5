// The plan's tables as labelled cells: the key figures, the year rows and the month rows. Every
// rendering (window, CSV, PDF, valtrin-plan's summary and JSON) iterates over these, so a column or
// a key figure is named and ordered in one place.
#pragma once

#include "core/numtext.h"
#include "core/plan.h"
#include "core/tablesource.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace valtrin {

enum class CellUnit {
    Text,    // the cell's own text
    Amount,  // cents: "1.234,56"
    Euro,    // cents: "1.234,56 €"
    Percent, // a Rate's millionths, as few decimals as it needs: "2,75 %"
    Whole,   // a plain integer: "2027"
    Rate2,   // hundredths of a percent, two decimals: "2,97 %"
    Grouped, // an integer with thousands separators: "250.000"
};

struct Cell {
    CellUnit unit = CellUnit::Text;
    std::int64_t value = 0;
    std::string text; // for CellUnit::Text
};

// Either separator may be any UTF-8 text (a no-break space, a comma, nothing at all).
std::string FormatCell(std::int64_t value, CellUnit unit, const Separators& seps);
std::string FormatCell(const Cell& cell, const Separators& seps);
// The cells one after the other, as a key figure's value reads.
std::string FormatCells(const std::vector<Cell>& cells, const Separators& seps);
// FormatCell's text appended to `out`, for a rendering that builds one long text.
void AppendCell(std::string& out, const Cell& cell, const Separators& seps);

enum class Figure {
    Principal,
    Interest,
    Repayment,
    TermYears,
    Payment,
    FirstPayment,
    InterestOnly,
    InterestOnlyPayment,
    Fees,
    Disagio,
    Term,
    LastPayment,
    FixedPeriod,
    FixedEndBalance,
    FixedEndInterest,
    FollowInterest,
    FollowRepayment,
    InterestTotal,
    RepaymentTotal,
    SpecialTotal,
    Grant,
    PaidTotal,
    Saving,
    EffectiveRate,
    EffectiveRateAfterGrant,
};

struct FigureRow {
    Figure figure;
    std::string label;
    std::vector<Cell> cells;
    bool summary = true; // in the printed summary of valtrin-plan
    bool key = false;    // among the key figures of the window and the PDF
};

// Every figure that applies to the plan, in the summary's order.
std::vector<FigureRow> KeyFigureRows(const PlanInput& input, const PlanResult& plan);

// The same figures handed over one by one, for a rendering that keeps no table of them; label and
// cells live only during the call.
class FigureSink {
public:
    virtual void Add(Figure figure, std::string_view label, std::span<const Cell> cells, bool summary,
                     bool key) = 0;

protected:
    ~FigureSink() = default;
};
void VisitKeyFigures(const PlanInput& input, const PlanResult& plan, FigureSink& sink);

struct Column {
    std::string_view key;       // the JSON key
    std::string_view head;      // the CSV head
    std::string_view shortHead; // the window's and the PDF's head, broken where it is wider than its figures
};

// Jahr, Zinsen, Tilgung, Sondertilgung, Raten, Restschuld; with a grant (table.grant) its column
// "Tilgungszuschuss" after Sondertilgung.
const std::vector<Column>& YearColumns(const TableSource& table);
// Monat, Restschuld vorher, Rate, Zinsen, Tilgung, Sondertilgung, Restschuld; the grant as above.
const std::vector<Column>& MonthColumns(const TableSource& table);

// One row of YearColumns; `row` == table.years.size() is the sum row ("Summe", no balance).
std::vector<Cell> YearRow(const TableSource& table, std::size_t row);
std::vector<Cell> MonthRow(const TableSource& table, std::size_t row);
// Every year row and then the sum row; every month row.
std::vector<std::vector<Cell>> YearRows(const TableSource& table);
std::vector<std::vector<Cell>> MonthRows(const TableSource& table);

} // namespace valtrin

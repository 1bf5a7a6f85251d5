/*
 * Turns a plan's construction phase into labelled cells: the figures of the "Bauphase" block, and
 * month and year tables in which construction rows stand before the regular ones. Table rows are
 * fetched by index; an index past the construction rows is shifted and passed on to MonthRow or
 * YearRow. Column lists and rows are built by separate functions and must agree in order and
 * width, the optional commitment column included. Amounts come ready from Construction and are at
 * most added up by calendar year.
 */
#include "core/constructiontables.h"

#include "core/construction.h"

#include <cstdio>

namespace valtrin {

namespace {

Cell Euro(Cents c) {
    return {CellUnit::Euro, c, {}};
}

Cell Amount(Cents c) {
    return {CellUnit::Amount, c, {}};
}

Cell Text(std::string t) {
    return {CellUnit::Text, 0, std::move(t)};
}

std::string MonthText(int year, int month) {
    // Seven characters and the terminator suffice for "03/2027"; snprintf would cut a longer text
    // rather than write past the end.
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%04d", month, year);
    return text;
}

// The construction months paid in one calendar year.
struct YearShare {
    Cents interest = 0;
    Cents commitment = 0;
    Cents paid = 0;
    Cents paidOut = 0; // by the year's last of them
};

// A year without construction months gives all zeros, so DatedYearRow can add the result to a
// regular year without asking first.
YearShare ShareOf(const Construction& c, int year) {
    YearShare s;
    for (const ConstructionRow& r : c.rows)
        if (r.year == year) {
            s.interest += r.interest;
            s.commitment += r.commitment;
            s.paid += r.paid;
            // Assigned, not added: this is a debt level, not a payment. Levels of 100, 250 and 400
            // leave 400, which holds only while the rows are in date order.
            s.paidOut = r.paidOut;
        }
    return s;
}

// The years of construction months before the first regular year, in order.
std::vector<int> EarlyYears(const TableSource& plan) {
    // Comparing with the last year kept drops repeats, which needs rows in date order. Rows from
    // 03/2027 to 01/2028 before a first regular year 2028 give {2027}; January 2028 is left to the
    // regular row. The caller must have checked plan.construction.
    std::vector<int> years;
    for (const ConstructionRow& r : plan.construction->rows)
        if ((plan.years.empty() || r.year < plan.years.front().year) &&
            (years.empty() || years.back() != r.year))
            years.push_back(r.year);
    return years;
}

} // namespace

std::vector<Cell> ExitCells(const ExitRight& e) {
    return {Text("Kündigung ab " + DateText(e.noticeFrom) + ", Ende frühestens " + DateText(e.ends) +
                 ", Restschuld dann "),
            Euro(e.balance)};
}

std::string ConstructionMonthsText(const Construction& c) {
    // front() and back() below need at least one row.
    if (c.rows.empty())
        return "keine Monate";
    const std::size_t n = c.rows.size();
    return MonthText(c.rows.front().year, c.rows.front().month) + " bis " +
           MonthText(c.rows.back().year, c.rows.back().month) + " (" + std::to_string(n) +
           (n == 1 ? " Monat)" : " Monate)");
}

std::string ConstructionMonthLabel(const ConstructionRow& row) {
    return MonthText(row.year, row.month) + " (Bauphase)";
}

std::vector<ConstructionFigure> ConstructionFigures(const PlanResult& plan) {
    std::vector<ConstructionFigure> out;
    if (!plan.construction)
        return out;
    const Construction& c = *plan.construction;
    out.push_back({"Bauphase", {Text(ConstructionMonthsText(c))}});
    // Reads "1, am ..." for a single tranche and "3, ... bis ..." for three, from the first date
    // to the last. Both forms read front(), so a dated plan must have a tranche.
    std::string payouts = std::to_string(c.tranches.size()) + ", ";
    payouts += c.tranches.size() == 1
                   ? "am " + DateText(c.tranches.front().date)
                   : DateText(c.tranches.front().date) + " bis " + DateText(c.tranches.back().date);
    out.push_back({"Auszahlungen", {Text(payouts)}});
    out.push_back({"Bauzeitzinsen", {Euro(c.interest)}});
    // The flag decides, not the amount: a commitment rate that cost nothing still gets its line.
    if (c.withCommitment)
        out.push_back({"Bereitstellungszinsen", {Euro(c.commitment)}});
    out.push_back({"Zahlungen in der Bauphase", {Euro(c.paid)}});
    out.push_back({"Summe Zinsen mit Bauphase", {Euro(c.interestTotal)}});
    out.push_back({"Summe aller Zahlungen mit Bauphase", {Euro(c.paidTotal)}});
    // The rate is already in hundredths of a percent, so 412 stands for 4.12 %. Without a root the
    // figure stays in the block as words instead of a misleading 0.
    out.push_back(
        {"Effektivzins mit Bauphase",
         {c.effectiveRate ? Cell{CellUnit::Rate2, *c.effectiveRate, {}} : Text("nicht bestimmbar")}});
    if (c.exitRight)
        out.push_back({kExitRightLabel, ExitCells(*c.exitRight)});
    return out;
}

// The sums come from the combined plan, but notice is given loan by loan, so the exit rights are
// read from the parts.
std::vector<ConstructionFigure> FinancingConstructionFigures(const FinancingInput& in, const Financing& f) {
    std::vector<ConstructionFigure> out;
    if (!f.combined.construction)
        return out;
    const Construction& c = *f.combined.construction;
    out.push_back({"Bauphase", {Text(ConstructionMonthsText(c))}});
    out.push_back({"Bauzeitzinsen", {Euro(c.interest)}});
    if (c.withCommitment)
        out.push_back({"Bereitstellungszinsen", {Euro(c.commitment)}});
    out.push_back({"Zahlungen in der Bauphase", {Euro(c.paid)}});
    out.push_back({"Summe Zinsen mit Bauphase", {Euro(c.interestTotal)}});
    out.push_back(
        {"Effektivzins mit Bauphase (gesamt)",
         {c.effectiveRate ? Cell{CellUnit::Rate2, *c.effectiveRate, {}} : Text("nicht bestimmbar")}});
    // k picks both the part and its title, so the parts must be in the order PartTitle counts in.
    // Undated loans and those without an exit right add no line.
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        if (f.parts[k].construction && f.parts[k].construction->exitRight)
            out.push_back({PartTitle(in, static_cast<int>(k)) + ", " + kExitRightLabel,
                           ExitCells(*f.parts[k].construction->exitRight)});
    }
    return out;
}

namespace {

// A table's columns with the commitment interest's put in at `at`, for a plan that has any.
std::vector<Column> WithCommitment(std::vector<Column> columns, const TableSource& plan, std::ptrdiff_t at) {
    // `columns` is a copy, so the insertion leaves the caller's list alone; `at` may not pass its
    // end.
    if (plan.construction && plan.construction->withCommitment)
        columns.insert(columns.begin() + at,
                       {"commitment", "Bereitstellungszinsen", "Bereit-\nstellungszinsen"});
    return columns;
}

} // namespace

// The 4 must match the position at which DatedMonthRow inserts its cell into regular rows.
std::vector<Column> DatedMonthColumns(const TableSource& plan) {
    return WithCommitment(MonthColumns(plan), plan, 4);
}

std::size_t DatedMonthRowCount(const TableSource& plan) {
    return (plan.construction ? plan.construction->rows.size() : 0) + plan.rows.size();
}

// With 11 construction months, rows 0 to 10 are theirs and row 11 is MonthRow's row 0. An undated
// plan has `early` 0, so its rows all go to MonthRow unchanged.
std::vector<Cell> DatedMonthRow(const TableSource& plan, std::size_t row) {
    const std::size_t early = plan.construction ? plan.construction->rows.size() : 0;
    const bool commitment = plan.construction && plan.construction->withCommitment;
    if (row >= early) {
        std::vector<Cell> cells = MonthRow(plan, row - early);
        // Commitment interest ends with the construction phase, but the cell must be there or the
        // later ones would slip one column to the left.
        if (commitment)
            cells.insert(cells.begin() + 4, Amount(0));
        return cells;
    }
    // A construction month by the columns' keys: what it has, 0 for the rest.
    const ConstructionRow& r = plan.construction->rows[row];
    std::vector<Cell> cells;
    // Going through the columns gives the row their width and order, whatever MonthColumns holds
    // for this plan.
    for (const Column& c : DatedMonthColumns(plan)) {
        cells.push_back(c.key == "label"            ? Text(ConstructionMonthLabel(r))
                        : c.key == "balance_before" ? Amount(r.paidOutBefore)
                        : c.key == "paid"           ? Amount(r.paid)
                        : c.key == "interest"       ? Amount(r.interest)
                        : c.key == "commitment"     ? Amount(r.commitment)
                        : c.key == "balance"        ? Amount(r.paidOut)
                                                    : Amount(0));
    }
    return cells;
}

std::vector<Column> DatedYearColumns(const TableSource& plan) {
    return WithCommitment(YearColumns(plan), plan, 2);
}

// EarlyYears reads the construction rows, so it may be called only for a dated plan.
std::size_t DatedYearCount(const TableSource& plan) {
    return (plan.construction ? EarlyYears(plan).size() : 0) + plan.years.size();
}

// With one early year and ten regular ones, row 0 is the early year, rows 1 to 10 are regular and
// row 11 is the sum.
std::vector<Cell> DatedYearRow(const TableSource& plan, std::size_t row) {
    if (!plan.construction)
        return YearRow(plan, row);
    const Construction& c = *plan.construction;
    const std::vector<int> early = EarlyYears(plan);
    const std::vector<Column> columns = DatedYearColumns(plan);
    if (row < early.size()) {
        // A year of construction months only: its debt at the end is what was paid out by then.
        const YearShare s = ShareOf(c, early[row]);
        std::vector<Cell> cells;
        for (const Column& col : columns)
            cells.push_back(col.key == "year"         ? Cell{CellUnit::Whole, early[row], {}}
                            : col.key == "interest"   ? Amount(s.interest)
                            : col.key == "commitment" ? Amount(s.commitment)
                            : col.key == "paid"       ? Amount(s.paid)
                            : col.key == "balance"    ? Amount(s.paidOut)
                                                      : Amount(0));
        return cells;
    }
    // A regular year (or the sum) with the construction months paid in it added.
    const std::size_t regular = row - early.size();
    // The sum row takes the phase's totals, which also cover the early years; testing for it first
    // keeps years[regular] in range. Its paidOut of 0 is not read below.
    const YearShare s = regular == plan.years.size() ? YearShare{c.interest, c.commitment, c.paid, 0}
                                                     : ShareOf(c, plan.years[regular].year);
    const std::vector<Column>& plain = YearColumns(plan);
    const std::vector<Cell> base = YearRow(plan, regular);
    std::vector<Cell> cells;
    // base[k] belongs to plain[k], the columns without commitment interest. Cells other than
    // interest and paid stay as YearRow gave them.
    for (std::size_t k = 0; k < plain.size(); ++k) {
        Cell cell = base[k];
        // Regular interest of 270000 cents and 30000 from January's construction month make
        // 300000. s.paid already contains the commitment interest, so that is not added to "paid"
        // again.
        if (plain[k].key == "interest")
            cell.value += s.interest;
        else if (plain[k].key == "paid")
            cell.value += s.paid;
        cells.push_back(cell);
        // Placed by key here but at index 2 in DatedYearColumns: the two agree as long as interest
        // is the second of the YearColumns.
        if (plain[k].key == "interest" && c.withCommitment)
            cells.push_back(Amount(s.commitment));
    }
    return cells;
}

} // namespace valtrin

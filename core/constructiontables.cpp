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
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%04d", month, year);
    return text;
}

} // namespace

std::vector<Cell> ExitCells(const ExitRight& e) {
    return {Text("Kündigung ab " + DateText(e.noticeFrom) + ", Ende frühestens " + DateText(e.ends) +
                 ", Restschuld dann "),
            Euro(e.balance)};
}

std::string ConstructionMonthsText(const Construction& c) {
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
    std::string payouts = std::to_string(c.tranches.size()) + ", ";
    payouts += c.tranches.size() == 1
                   ? "am " + DateText(c.tranches.front().date)
                   : DateText(c.tranches.front().date) + " bis " + DateText(c.tranches.back().date);
    out.push_back({"Auszahlungen", {Text(payouts)}});
    out.push_back({"Bauzeitzinsen", {Euro(c.interest)}});
    if (c.withCommitment)
        out.push_back({"Bereitstellungszinsen", {Euro(c.commitment)}});
    out.push_back({"Zahlungen in der Bauphase", {Euro(c.paid)}});
    out.push_back({"Summe Zinsen mit Bauphase", {Euro(c.interestTotal)}});
    out.push_back({"Summe aller Zahlungen mit Bauphase", {Euro(c.paidTotal)}});
    out.push_back(
        {"Effektivzins mit Bauphase",
         {c.effectiveRate ? Cell{CellUnit::Rate2, *c.effectiveRate, {}} : Text("nicht bestimmbar")}});
    if (c.exitRight)
        out.push_back({kExitRightLabel, ExitCells(*c.exitRight)});
    return out;
}

std::vector<ConstructionFigure> FinancingConstructionFigures(const FinancingInput& in, const Financing& f) {
    std::vector<ConstructionFigure> out;
    if (!f.construction)
        return out;
    const Construction& c = *f.construction;
    out.push_back({"Bauphase", {Text(ConstructionMonthsText(c))}});
    out.push_back({"Bauzeitzinsen", {Euro(c.interest)}});
    if (c.withCommitment)
        out.push_back({"Bereitstellungszinsen", {Euro(c.commitment)}});
    out.push_back({"Zahlungen in der Bauphase", {Euro(c.paid)}});
    out.push_back({"Summe Zinsen mit Bauphase", {Euro(c.interestTotal)}});
    out.push_back(
        {"Effektivzins mit Bauphase (gesamt)",
         {c.effectiveRate ? Cell{CellUnit::Rate2, *c.effectiveRate, {}} : Text("nicht bestimmbar")}});
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        if (f.parts[k].construction && f.parts[k].construction->exitRight)
            out.push_back({PartTitle(in, static_cast<int>(k)) + ", " + kExitRightLabel,
                           ExitCells(*f.parts[k].construction->exitRight)});
    }
    return out;
}

std::vector<Column> DatedMonthColumns(const PlanResult& plan) {
    std::vector<Column> columns = MonthColumns(plan);
    if (plan.construction && plan.construction->withCommitment)
        columns.insert(columns.begin() + 4,
                       {"commitment", "Bereitstellungszinsen", "Bereit-\nstellungszinsen"});
    return columns;
}

std::size_t DatedMonthRowCount(const PlanResult& plan) {
    return (plan.construction ? plan.construction->rows.size() : 0) + plan.rows.size();
}

std::vector<Cell> DatedMonthRow(const PlanResult& plan, std::size_t row) {
    const std::size_t early = plan.construction ? plan.construction->rows.size() : 0;
    const bool commitment = plan.construction && plan.construction->withCommitment;
    if (row >= early) {
        std::vector<Cell> cells = MonthRow(plan, row - early);
        if (commitment)
            cells.insert(cells.begin() + 4, Amount(0));
        return cells;
    }
    // A construction month by the columns' keys: what it has, 0 for the rest.
    const ConstructionRow& r = plan.construction->rows[row];
    std::vector<Cell> cells;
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

} // namespace valtrin

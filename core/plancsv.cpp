#include "core/plancsv.h"

namespace valtrin {

namespace {

void Cell(std::string& out, Cents value, char decimalPoint) {
    out += ';';
    out += AmountText(value, decimalPoint);
}

} // namespace

std::string YearTableCsv(const PlanResult& plan, char decimalPoint) {
    std::string out = "Jahr;Zinsen;Tilgung;Sondertilgung;Raten;Restschuld\r\n";
    for (const PlanYear& y : plan.years) {
        out += std::to_string(y.year);
        Cell(out, y.interest, decimalPoint);
        Cell(out, y.repayment, decimalPoint);
        Cell(out, y.special, decimalPoint);
        Cell(out, y.paid, decimalPoint);
        Cell(out, y.balance, decimalPoint);
        out += "\r\n";
    }
    return out;
}

std::string MonthTableCsv(const PlanResult& plan, char decimalPoint) {
    // The same column head as the repayment schedule's.
    std::string out = plan.firstPayment ? "Mo - Jahr" : "Monat";
    out += ";Restschuld vorher;Rate;Zinsen;Tilgung;Sondertilgung;Restschuld\r\n";
    out.reserve(out.size() + plan.rows.size() * 64);
    for (const PlanRow& row : plan.rows) {
        out += MonthLabel(plan, row.month);
        Cell(out, row.balanceBefore, decimalPoint);
        Cell(out, row.paid, decimalPoint);
        Cell(out, row.interest, decimalPoint);
        Cell(out, row.repayment, decimalPoint);
        Cell(out, row.special, decimalPoint);
        Cell(out, row.balance, decimalPoint);
        out += "\r\n";
    }
    return out;
}

} // namespace valtrin

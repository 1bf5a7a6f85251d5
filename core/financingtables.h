// The financing's figures as labelled cells, beside the plan's (plantables): the purchase and its
// costs, the key figures, the household and its verdict, one line per loan, the monthly burden, the
// follow-up risk and the month table with a payment column per loan. The window, the PDF,
// valtrin-plan's summary and the CSV all render these rows, so every figure is worded once.
#pragma once

#include "core/financing.h"
#include "core/plantables.h"

#include <string>
#include <vector>

namespace valtrin {

enum class FinancingFigure {
    Price,
    TransferTax,
    Notary,
    Agent,
    PurchaseCosts,
    OtherCosts,
    Equity,
    Need,
    PartsTotal,
    Gap,
    Ltv,
    FirstPayment,
    MaxPayment,
    Term,
    InterestTotal,
    PaidTotal,
    EffectiveRate,
    NetIncome,
    LivingCosts,
    Available,
    Limit,
    Reserve,
    Verdict,
    MaxLoan,
    MaxPrice,
    NotaryItem, // one line of the notary's fees by the table, indented under Notary
    GrantTotal,
};

// The figure's name; a row's label may add what it depends on ("Grunderwerbsteuer (6,5 %, Bayern)").
const char* FinancingLabel(FinancingFigure figure);

struct FinancingRow {
    FinancingFigure figure;
    std::string label;
    // The first cell is the figure itself (what a window's field shows); any further ones say more.
    std::vector<Cell> cells;
};

// Kaufpreis … Beleihungsauslauf: the rows that apply (a purchase's only with a price, other costs and
// equity only when given).
std::vector<FinancingRow> CostRows(const FinancingInput& input, const Financing& f);
// Erste and höchste Monatsrate, Laufzeit (with loans), Summe Zinsen, Summe aller Zahlungen,
// Effektivzins.
std::vector<FinancingRow> ResultRows(const Financing& f);
// The household's rows and the verdict; empty without a budget.
std::vector<FinancingRow> BudgetRows(const FinancingInput& input, const Financing& f);

// The row of `figure` in `rows`, or null.
const FinancingRow* FindRow(const std::vector<FinancingRow>& rows, FinancingFigure figure);

// What the budget's verdict says: "tragbar, 122,59 € unter der Grenze", or "nicht tragbar, " and
// its reasons (VerdictReasonCells) joined by "; ". Needs a budget.
std::vector<Cell> VerdictCells(const FinancingInput& input, const Financing& f);
// Why a budget is not affordable, in this order: the gap ("die Darlehen decken den Bedarf nicht
// (1.234,00 € Finanzierungslücke)"), the limit ("247,41 € über der Grenze"), else a price above
// the largest. Empty when it is affordable or there is no budget.
std::vector<std::vector<Cell>> VerdictReasonCells(const FinancingInput& input, const Financing& f);
// The same as texts.
std::vector<std::string> VerdictReasons(const FinancingInput& input, const Financing& f,
                                        const Separators& seps);

struct LabelledCells {
    std::string label;
    std::vector<Cell> cells;
};

// One line per loan, labelled by PartTitle: its kind, amount and rate, its payments, its end, the
// debt left after the fixed-rate period, its interest and its effective rate.
std::vector<LabelledCells> LoanRows(const FinancingInput& input, const Financing& f);

// The loans table's computed cells of each loan: its payment ("241,67"; after interest-only months
// also the payment that follows: "241,67, ab 37: 445,44") and its end ("02/2057", without dates
// "344 Raten"; with a grant ", Zuschuss 1.000,00 in 37").
struct LoanResultCells {
    std::vector<Cell> payment;
    std::vector<Cell> end;
};
std::vector<LoanResultCells> LoanResultRows(const FinancingInput& input, const Financing& f);

// A loan running longer than this is named in the notes: paid still in old age.
inline constexpr int kLongLoanMonths = 40 * 12;

// What a bank would warn of, one sentence each: loans above the price, equity that does not cover
// the purchase costs, a loan longer than kLongLoanMonths. Empty when none applies.
std::vector<std::vector<Cell>> FinancingNotes(const FinancingInput& input, const Financing& f);

// The titles of the sections the renderings show the rows under.
enum class FinancingSection {
    Costs,           // CostRows
    Loans,           // LoanRows
    Burden,          // BurdenRows
    Result,          // ResultRows
    ResultAndBudget, // ResultRows and BudgetRows side by side
    Construction,    // FinancingConstructionFigures
    Budget,          // BudgetRows
    Stress,          // StressRows
    Notes,           // FinancingNotes
    Years,           // the combined year table
};
const char* FinancingSectionTitle(FinancingSection section);

// The months in which the loans' payments add up to the same amount: "Monate 1–36 (03/2027 bis
// 02/2030)" and that amount.
std::vector<LabelledCells> BurdenRows(const Financing& f);

// The follow-up risk as a table: Darlehen, Ende Zinsbindung, Restschuld, Anschlusszins, Rate danach,
// Gesamtrate and, with a budget, Haushalt. Three rows per loan (the assumed rate, + 2 and + 4
// points); the loan's own cells only in its first. Each column's text is its cells one after the
// other (FormatCells).
struct StressTable {
    std::vector<std::string> heads;                   // StressHeads, without Haushalt when there is no budget
    std::vector<std::vector<std::vector<Cell>>> rows; // row, column, cells
    std::vector<bool> aboveLimit;                     // per row: the total passes the budget's limit
};
StressTable StressRows(const FinancingInput& input, const Financing& f);
// Every head, Haushalt last.
const std::vector<std::string>& StressHeads();

// The month table's heads and rows: the combined months, then each loan's payment ("Rate Hausbank").
// With dated loans the construction months come first (as a dated plan's month table), each loan's
// column holding what it pays in that calendar month.
std::vector<std::string> FinancingMonthHeads(const FinancingInput& input, const Financing& f);
std::size_t FinancingMonthCount(const Financing& f);
std::vector<Cell> FinancingMonthRow(const Financing& f, std::size_t row);
// Those as CSV, as the plan's month table is written.
std::string FinancingMonthTableCsv(const FinancingInput& input, const Financing& f, char decimalPoint = ',');

} // namespace valtrin

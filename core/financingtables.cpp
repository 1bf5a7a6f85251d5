/*
 * Lays out a computed financing as labelled rows of cells: costs, results, budget, loans, monthly
 * burden, stress scenarios and the month table. Cells hold raw numbers with a unit, so separators
 * are chosen only when they are formatted. Functions that take both the input and the result pair
 * in.parts with f.parts by index, so the two must have the same order. The month table's heads and
 * rows are built apart and must agree column by column, and the reasons behind a verdict come from
 * one function for both of their uses.
 */
#include "core/financingtables.h"

#include "core/constructiontables.h"
#include "core/plancsv.h"

#include <algorithm>

namespace valtrin {

namespace {

using F = FinancingFigure;

// A text cell carries its words in the last member and 0 as its number; the number cells below
// leave the words empty.
Cell Text(std::string text) {
    return {CellUnit::Text, 0, std::move(text)};
}

Cell Euro(Cents c) {
    return {CellUnit::Euro, c, {}};
}

Cell Amount(Cents c) {
    return {CellUnit::Amount, c, {}};
}

// Takes the rate in millionths as Rate stores it. The Rate2 cells further down hold hundredths of
// a percent instead, so 10 000 there is 100 %, and the two must not be swapped.
Cell Percent(Rate r) {
    return {CellUnit::Percent, r.millionths, {}};
}

Cell Whole(std::int64_t n) {
    return {CellUnit::Whole, n, {}};
}

// For figures whose label is fixed. Rows with a rate or a remark in the label are built by hand
// but keep their figure, so FindRow still finds them.
FinancingRow Row(FinancingFigure figure, std::vector<Cell> cells) {
    return {figure, FinancingLabel(figure), std::move(cells)};
}

// "Notar und Grundbuch (2 %)": the words of a label that are no figure, filled in by the renderer.
std::string PercentLabel(FinancingFigure figure, Rate rate, const std::string& more = {}) {
    return std::string(FinancingLabel(figure)) + " (" + RateText(rate, ',') + " %" + more + ")";
}

// The month's calendar month when the financing has dates: "10/2055".
std::string MonthText(const Financing& f, int month) {
    return MonthLabel(f.combined, month);
}

// Month 1 is rows[0]. A month after the loan's last one gives null, which lets loans of different
// length share one table.
const PlanRow* RowOf(const PlanResult& plan, int month) {
    return month >= 1 && month <= plan.months ? &plan.rows[month - 1] : nullptr;
}

} // namespace

const char* FinancingLabel(FinancingFigure figure) {
    switch (figure) {
    case F::Price:
        return "Kaufpreis";
    case F::TransferTax:
        return "Grunderwerbsteuer";
    case F::Notary:
        return "Notar und Grundbuch";
    case F::Agent:
        return "Makler";
    case F::PurchaseCosts:
        return "Kaufnebenkosten";
    case F::OtherCosts:
        return "Weitere Kosten";
    case F::Equity:
        return "Eigenkapital";
    case F::Need:
        return "Finanzierungsbedarf";
    case F::PartsTotal:
        return "Darlehen zusammen";
    case F::Gap:
        return "Differenz";
    case F::Ltv:
        return "Beleihungsauslauf";
    case F::FirstPayment:
        return "Erste Monatsrate";
    case F::MaxPayment:
        return "Höchste Monatsrate";
    case F::Term:
        return "Laufzeit";
    case F::InterestTotal:
        return "Summe Zinsen";
    case F::PaidTotal:
        return "Summe aller Zahlungen";
    case F::EffectiveRate:
        return "Effektivzins gesamt";
    case F::NetIncome:
        return "Nettoeinkommen";
    case F::LivingCosts:
        return "Lebenshaltung";
    case F::Available:
        return "Frei verfügbar";
    case F::Limit:
        return "Grenze für Raten";
    case F::Reserve:
        return "Reserve";
    case F::Verdict:
        return "Ergebnis";
    case F::MaxLoan:
        return "Höchstes Darlehen";
    case F::MaxPrice:
        return "Höchster Kaufpreis";
    // These rows have no fixed label; NotaryRows writes one for each item.
    case F::NotaryItem:
        return "";
    case F::GrantTotal:
        return "Tilgungszuschüsse";
    }
    return "";
}

// The fees item by item, indented under their total: KV number, rate and value, then expenses, VAT,
// the notary's and the land register's totals and the land charge.
void NotaryRows(const NotaryDetail& d, const NotaryFees& fees, std::vector<FinancingRow>& rows) {
    const std::string in = "  ";
    // All rows added here share the figure NotaryItem, so only their labels and their order tell
    // them apart.
    auto add = [&rows](std::string label, std::vector<Cell> cells) {
        rows.push_back({F::NotaryItem, std::move(label), std::move(cells)});
    };
    for (const NotaryItemFee& item : d.items) {
        const NotaryItemRule& r = RuleOf(item.item);
        std::string label = in + r.text + " (KV " + r.kv;
        // An item without a rate ends its label after the KV number. With one, the rate, kept in
        // tenths, and the value it is taken from follow.
        if (r.tenths > 0)
            label += ", " + ScaledText(r.tenths, 1, ',') + " aus " + AmountText(item.value, ',', ".") + " €";
        add(label + ")", {Euro(item.amount)});
    }
    add(in + "Auslagen des Notars", {Euro(d.expenses)});
    // Numbers inside a label are written with comma and point whatever separators the window uses;
    // only the cells follow those.
    add(in + "Umsatzsteuer (" + RateText(fees.vatPercent, ',') + " % auf " +
            AmountText(d.notaryNet, ',', ".") + " €)",
        {Euro(d.vat)});
    add(in + "Notar zusammen", {Euro(d.notaryGross)});
    add(in + "Grundbuch zusammen", {Euro(d.court)});
    // With no land charge in the options, the label says that the sum of the loans is used.
    add(in + (fees.landCharge ? "Grundschuld" : "Grundschuld (Summe der Darlehen)"), {Euro(d.landCharge)});
}

// The rows run as the sum does: price and purchase costs, other costs, less equity, giving the
// need, then the loans set against it.
std::vector<FinancingRow> CostRows(const FinancingInput& in, const Financing& f) {
    const Purchase& p = in.purchase;
    std::vector<FinancingRow> rows;
    // Without a price there is nothing to take percentages of, so the whole block is left out;
    // need, loans and gap still follow.
    if (p.price > 0) {
        rows.push_back(Row(F::Price, {Euro(p.price)}));
        // An own rate stands alone in the label, while a state's rate is followed by the state's
        // name. FindState's result is used unchecked, so without an own rate p.state must be a
        // code it knows.
        const std::string state = p.transferTax ? "" : ", " + std::string(FindState(p.state)->name);
        rows.push_back({F::TransferTax,
                        PercentLabel(F::TransferTax, f.costs.transferTaxRate, state),
                        {Euro(f.costs.transferTax)}});
        // The detail is present when the fees came from the fee table, and p.notaryFees must then
        // be set as well, because NotaryRows gets it dereferenced.
        if (const auto& d = f.costs.notaryDetail) {
            rows.push_back({F::Notary,
                            std::string(FinancingLabel(F::Notary)) + " (nach GNotKG)",
                            {Euro(f.costs.notary)}});
            NotaryRows(*d, *p.notaryFees, rows);
        } else {
            rows.push_back({F::Notary, PercentLabel(F::Notary, p.notary), {Euro(f.costs.notary)}});
        }
        rows.push_back({F::Agent, PercentLabel(F::Agent, p.agent), {Euro(f.costs.agent)}});
        rows.push_back(Row(F::PurchaseCosts, {Euro(f.costs.total)}));
    }
    if (p.otherCosts > 0)
        rows.push_back(Row(F::OtherCosts, {Euro(p.otherCosts)}));
    // The sign is a text cell and the amount stays positive, so a reader of the cells must not
    // take the equity for an addition.
    if (p.equity > 0)
        rows.push_back(Row(F::Equity, {Text("− "), Euro(p.equity)}));
    rows.push_back(Row(F::Need, {Euro(f.need)}));
    rows.push_back(Row(F::PartsTotal, {Euro(f.partsTotal)}));
    // The gap is shown without its sign and the words give the direction: −50 000 cents becomes
    // 500 € with "Überdeckung", +50 000 the same amount with "Finanzierungslücke".
    rows.push_back(Row(F::Gap, {Euro(f.gap < 0 ? -f.gap : f.gap), Text(f.gap == 0  ? " (gedeckt)"
                                                                       : f.gap > 0 ? " Finanzierungslücke"
                                                                                   : " Überdeckung")}));
    if (f.ltv)
        rows.push_back(Row(F::Ltv, {{CellUnit::Rate2, *f.ltv, {}}}));
    return rows;
}

// The term and grant rows appear only when there is something to show, so look rows up with
// FindRow and not by position.
std::vector<FinancingRow> ResultRows(const Financing& f) {
    const CombinedMonths& c = f.combined;
    std::vector<FinancingRow> rows;
    rows.push_back(Row(F::FirstPayment, {Euro(f.firstPaymentTotal)}));
    rows.push_back(Row(F::MaxPayment, {Euro(f.maxPayment)}));
    if (c.months > 0)
        rows.push_back(Row(F::Term, {Whole(c.months), Text(" Monate (" + DurationText(c.months) + ")")}));
    rows.push_back(Row(F::InterestTotal, {Euro(c.interestTotal)}));
    rows.push_back(Row(F::PaidTotal, {Euro(c.paidTotal)}));
    if (f.grantTotal > 0)
        rows.push_back(Row(F::GrantTotal, {Euro(f.grantTotal)}));
    // Without a loan there is no rate; "above 10 000 %" would be wrong.
    rows.push_back(Row(F::EffectiveRate, {f.parts.empty()   ? Text("–")
                                          : c.effectiveRate ? Cell{CellUnit::Rate2, *c.effectiveRate, {}}
                                                            : Text("über 10 000 %")}));
    return rows;
}

// Gives one list of cells per reason, and none when there is no budget result or the budget is
// affordable. VerdictCells joins the reasons into a sentence, and VerdictReasons formats them one
// by one.
std::vector<std::vector<Cell>> VerdictReasonCells(const FinancingInput& in, const Financing& f) {
    std::vector<std::vector<Cell>> why;
    if (!f.budget || f.budget->affordable)
        return why;
    // A gap first: loans that do not cover the need are no financing, whatever the budget says.
    if (f.gap > 0)
        why.push_back(
            {Text("die Darlehen decken den Bedarf nicht ("), Euro(f.gap), Text(" Finanzierungslücke)")});
    // A reserve below zero is the amount above the limit, so it is negated for display. The price
    // is blamed only when neither a gap nor the limit explains the verdict; a reserve of exactly 0
    // is still within the limit.
    if (f.budget->reserve < 0)
        why.push_back({Euro(-f.budget->reserve), Text(" über der Grenze")});
    else if (f.gap <= 0 && in.purchase.price > 0)
        why.push_back({Text("der Kaufpreis liegt über dem höchsten tragbaren")});
    return why;
}

std::vector<std::string> VerdictReasons(const FinancingInput& in, const Financing& f,
                                        const Separators& seps) {
    std::vector<std::string> out;
    for (const std::vector<Cell>& cells : VerdictReasonCells(in, f))
        out.push_back(FormatCells(cells, seps));
    return out;
}

// Needs f.budget to be set, which BudgetRows checks before it calls this.
std::vector<Cell> VerdictCells(const FinancingInput& in, const Financing& f) {
    const BudgetResult& b = *f.budget;
    if (b.affordable)
        return {Text("tragbar, "), Euro(b.reserve), Text(" unter der Grenze")};
    std::vector<Cell> cells{Text("nicht tragbar, ")};
    for (const std::vector<Cell>& why : VerdictReasonCells(in, f)) {
        // The opening words are the first cell, so more than one cell means that a reason is
        // already there and needs a separator.
        if (cells.size() > 1)
            cells.push_back(Text("; "));
        cells.insert(cells.end(), why.begin(), why.end());
    }
    return cells;
}

std::vector<FinancingRow> BudgetRows(const FinancingInput& in, const Financing& f) {
    std::vector<FinancingRow> rows;
    // Both are needed: the income comes from the input, the rest from the result. A budget that is
    // only kept while switched off is not in in.budget and shows no rows.
    if (!f.budget || !in.budget)
        return rows;
    const BudgetResult& b = *f.budget;
    rows.push_back(Row(F::NetIncome, {Euro(in.budget->netIncome)}));
    // The amount is always the one the result used; the label tells whether it was typed or is the
    // flat rate.
    FinancingRow living = Row(F::LivingCosts, {Euro(b.livingCosts)});
    if (!in.budget->livingCosts)
        living.label += " (Pauschale)";
    rows.push_back(std::move(living));
    rows.push_back(Row(F::Available, {Euro(b.available)}));
    rows.push_back(Row(F::Limit, {Euro(b.limit)}));
    rows.push_back(Row(F::Reserve, {Euro(b.reserve)}));
    rows.push_back(Row(F::Verdict, VerdictCells(in, f)));
    if (f.maxLoan) {
        std::vector<Cell> loan{Euro(*f.maxLoan)};
        // The highest loan assumes the present mix of loans, so the payment and loan sum behind it
        // are named. Without any payment there is no such basis to show.
        if (f.maxPayment > 0)
            loan.insert(loan.end(), {Text(" (bei gleicher Zusammensetzung der Darlehen; höchste Monatsrate "),
                                     Euro(f.maxPayment), Text(" für "), Euro(f.partsTotal), Text(")")});
        rows.push_back(Row(F::MaxLoan, std::move(loan)));
    }
    if (f.maxPrice)
        rows.push_back(Row(F::MaxPrice, {Euro(*f.maxPrice)}));
    return rows;
}

// Returns the first match, so for NotaryItem just the first of its rows. The pointer goes into the
// caller's vector and ends with it or with a change to it.
const FinancingRow* FindRow(const std::vector<FinancingRow>& rows, FinancingFigure figure) {
    for (const FinancingRow& r : rows)
        if (r.figure == figure)
            return &r;
    return nullptr;
}

// Builds one sentence per loan out of text and number cells, the punctuation being part of the
// texts. It relies on each loan having at least one row.
std::vector<LabelledCells> LoanRows(const FinancingInput& in, const Financing& f) {
    std::vector<LabelledCells> rows;
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        const PlanInput& p = in.parts[k].plan;
        const PlanResult& r = f.parts[k];
        std::vector<Cell> cells = {Text(std::string(PartKindText(in.parts[k].kind)) + ", "),
                                   Euro(p.principal), Text(" zu "), Percent(p.interest), Text(": ")};
        // The interest-only payment is named separately only if regular payments follow it.
        if (p.interestOnlyMonths > 0 && r.months > p.interestOnlyMonths) {
            cells.push_back(Euro(r.rows.front().paid));
            cells.push_back(
                Text(" (nur Zinsen) bis Monat " + std::to_string(p.interestOnlyMonths) + ", dann "));
        }
        // The index of the first regular payment: with 12 interest-only months, rows[12] is month
        // 13. If the loan ends with those months, the limit r.months - 1 picks the last row
        // instead of reading past the end.
        const int regular = std::min(p.interestOnlyMonths, r.months - 1);
        cells.push_back(Euro(r.rows[regular].paid));
        cells.push_back(Text(", " + std::to_string(r.months) + " Raten, letzte "));
        cells.push_back(Euro(r.lastPayment));
        if (r.grant) {
            cells.push_back(Text(", Tilgungszuschuss "));
            cells.push_back(Euro(r.grant->amount));
            cells.push_back(Text(" im Monat " + std::to_string(r.grant->month)));
        }
        // A loan paid off by the end of its fixed rate has no balance left to mention.
        if (r.fixedEnd && r.months > r.fixedEnd->month) {
            cells.push_back(Text(", Restschuld "));
            cells.push_back(Euro(r.fixedEnd->balance));
            cells.push_back(Text(" nach Monat " + std::to_string(r.fixedEnd->month)));
        }
        cells.push_back(Text("; Zinsen "));
        cells.push_back(Euro(r.interestTotal));
        cells.push_back(Text(", effektiv "));
        cells.push_back(r.effectiveRate ? Cell{CellUnit::Rate2, *r.effectiveRate, {}}
                                        : Text("über 10 000 %"));
        rows.push_back({PartTitle(in, static_cast<int>(k)), std::move(cells)});
    }
    return rows;
}

// A shorter form of LoanRows, with one group of cells for the payment and one for the end of the
// loan, in the order of f.parts.
std::vector<LoanResultCells> LoanResultRows(const FinancingInput& in, const Financing& f) {
    std::vector<LoanResultCells> out;
    for (const PlanResult& part : f.parts) {
        LoanResultCells c;
        const Cents first = part.rows.empty() ? 0 : part.rows.front().paid;
        c.payment.push_back(Amount(first));
        // A loan whose payment changes after interest-only months shows both.
        for (const PlanRow& r : part.rows)
            if (r.paid != first && &r != &part.rows.back()) {
                // Only the first change is shown, so payments of 500, 500, 900, 900 and 120 read
                // "500, ab 3: 900". The last row is passed over, because a final payment that
                // differs is no new rate.
                c.payment.push_back(Text(", ab " + std::to_string(r.month) + ": "));
                c.payment.push_back(Amount(r.paid));
                break;
            }
        // Dated financings show the calendar month of the last payment, others the number of
        // payments.
        c.end.push_back(Text(in.firstPayment ? MonthLabel(in.firstPayment, part.months)
                                             : std::to_string(part.months) + " Raten"));
        if (part.grant)
            c.end.insert(c.end.end(), {Text(", Zuschuss "), Amount(part.grant->amount),
                                       Text(" in " + std::to_string(part.grant->month))});
        out.push_back(std::move(c));
    }
    return out;
}

// Remarks that do not affect the figures. Each one is tested on its own, so none, some or all may
// appear.
std::vector<std::vector<Cell>> FinancingNotes(const FinancingInput& in, const Financing& f) {
    std::vector<std::vector<Cell>> notes;
    // The value is in hundredths of a percent: 10 000 is a loan sum equal to the price, which
    // gives no note yet, while 10 250 is shown as 102,50 %.
    if (f.ltv && *f.ltv > 10'000)
        notes.push_back({Text("Die Darlehen sind höher als der Kaufpreis (Beleihungsauslauf "),
                         {CellUnit::Rate2, *f.ltv, {}},
                         Text("): Banken verlangen dafür meist Aufschläge oder lehnen ab.")});
    // Compares the equity with the purchase costs alone; other costs are not part of f.costs.total
    // as tested here.
    if (in.purchase.price > 0 && in.purchase.equity < f.costs.total)
        notes.push_back({Text("Das Eigenkapital deckt die Kaufnebenkosten nicht ("), Euro(in.purchase.equity),
                         Text(" von "), Euro(f.costs.total),
                         Text("): die meisten Banken finanzieren sie nicht mit.")});
    for (std::size_t k = 0; k < f.parts.size(); ++k)
        if (f.parts[k].months > kLongLoanMonths)
            notes.push_back({Text(PartTitle(in, static_cast<int>(k)) + " läuft länger als " +
                                  std::to_string(kLongLoanMonths / 12) + " Jahre (" +
                                  std::to_string(f.parts[k].months) + " Raten): im Alter noch zu zahlen.")});
    return notes;
}

const char* FinancingSectionTitle(FinancingSection section) {
    // In the order of FinancingSection.
    static constexpr const char* kTitles[] = {
        "Kauf und Kosten",
        "Darlehen",
        "Monatliche Belastung",
        "Ergebnis",
        "Ergebnis und Haushalt",
        "Bauphase (vor der ersten Rate)",
        "Haushalt",
        "Anschlussrisiko (Rate nach der Zinsbindung)",
        "Hinweise",
        "Jahresübersicht aller Darlehen",
    };
    // Ties the list to Years as the last section: a section added before it without a title stops
    // the build. Swapped titles are not noticed.
    static_assert(std::size(kTitles) == static_cast<std::size_t>(FinancingSection::Years) + 1);
    return kTitles[static_cast<std::size_t>(section)];
}

// One row per stretch of months with the same payment. A stretch of one month is written in the
// singular, and the calendar months follow in brackets when the financing has dates.
std::vector<LabelledCells> BurdenRows(const Financing& f) {
    std::vector<LabelledCells> rows;
    for (const BurdenSegment& s : f.burden) {
        std::string label = s.from == s.to ? "Monat " + std::to_string(s.from)
                                           : "Monate " + std::to_string(s.from) + "–" + std::to_string(s.to);
        if (f.combined.firstPayment) {
            label += " (" + MonthText(f, s.from);
            if (s.to != s.from)
                label += " bis " + MonthText(f, s.to);
            label += ")";
        }
        rows.push_back({std::move(label), {Euro(s.payment)}});
    }
    return rows;
}

const std::vector<std::string>& StressHeads() {
    static const std::vector<std::string> heads = {"Darlehen",      "Ende Zinsbindung", "Restschuld (€)",
                                                   "Anschlusszins", "Rate danach (€)",  "Gesamtrate (€)",
                                                   "Haushalt"};
    return heads;
}

// One row per scenario, grouped by loan. rows and aboveLimit grow together, so the same index
// belongs to the same scenario in both.
StressTable StressRows(const FinancingInput& in, const Financing& f) {
    StressTable t;
    t.heads = StressHeads();
    // The budget column must stay the last head, because it is the one removed here. t.heads is a
    // copy, so the shared list keeps it.
    if (!f.budget)
        t.heads.pop_back();
    for (const StressPart& part : f.stress) {
        for (std::size_t i = 0; i < part.scenarios.size(); ++i) {
            const StressScenario& s = part.scenarios[i];
            std::vector<std::vector<Cell>> row;
            if (i == 0) {
                row.push_back({Text(PartTitle(in, part.part))});
                row.push_back({Text(in.firstPayment ? MonthText(f, part.fixedEndMonth)
                                                    : "Monat " + std::to_string(part.fixedEndMonth))});
                row.push_back({Amount(part.balance)});
            } else {
                // Further scenarios of a loan leave name, date and balance blank, but the three
                // cells must be there or the rates would slip into the wrong columns.
                row.insert(row.end(), 3, std::vector<Cell>{});
            }
            row.push_back({Percent(s.interest)});
            row.push_back({Amount(s.payment)});
            row.push_back({Amount(s.totalPayment)});
            // A total equal to the limit is still within it. Without a budget the flag is false,
            // so aboveLimit keeps one entry per row.
            const bool above = f.budget && s.totalPayment > f.budget->limit;
            if (f.budget)
                row.push_back(above ? std::vector<Cell>{Text("über der Grenze um "),
                                                        Euro(s.totalPayment - f.budget->limit)}
                                    : std::vector<Cell>{Text("im Rahmen")});
            t.aboveLimit.push_back(above);
            t.rows.push_back(std::move(row));
        }
    }
    return t;
}

// The columns of all loans together come first, then one payment column per loan.
// FinancingMonthRow must append its cells in this same order.
std::vector<std::string> FinancingMonthHeads(const FinancingInput& in, const Financing& f) {
    std::vector<std::string> heads;
    for (const Column& c : DatedMonthColumns(f.combined))
        heads.emplace_back(c.head);
    for (std::size_t k = 0; k < in.parts.size(); ++k)
        heads.push_back("Rate " + PartName(in, static_cast<int>(k)));
    return heads;
}

std::size_t FinancingMonthCount(const Financing& f) {
    return DatedMonthRowCount(f.combined);
}

// Row 0 is the first construction month if there are any, else month 1. The combined cells come
// from DatedMonthRow, and each loan then adds exactly one payment cell, even when it pays nothing.
std::vector<Cell> FinancingMonthRow(const Financing& f, std::size_t row) {
    std::vector<Cell> cells = DatedMonthRow(f.combined, row);
    const std::optional<Construction>& c = f.combined.construction;
    const std::size_t early = c ? c->rows.size() : 0;
    if (row < early) {
        // A construction month: what each loan pays in that calendar month, 0 for one paid out later.
        const ConstructionRow& month = c->rows[row];
        // Loans may start their construction in different months, so rows are matched by year and
        // month and not by index.
        for (const PlanResult& part : f.parts) {
            Cents paid = 0;
            if (part.construction)
                for (const ConstructionRow& r : part.construction->rows)
                    if (r.year == month.year && r.month == month.month)
                        paid = r.paid;
            cells.push_back(Amount(paid));
        }
        return cells;
    }
    // With 3 construction months, row 2 is the last of them and row 3 is month 1 of the plans.
    const int month = static_cast<int>(row - early) + 1;
    for (const PlanResult& part : f.parts) {
        // A loan already paid off has no row for this month and shows 0, which keeps the later
        // loans in their columns.
        const PlanRow* r = RowOf(part, month);
        cells.push_back(Amount(r ? r->paid : 0));
    }
    return cells;
}

std::string FinancingMonthTableCsv(const FinancingInput& in, const Financing& f, char decimalPoint) {
    const std::vector<std::string> heads = FinancingMonthHeads(in, f);
    // The views point into heads, which therefore has to live until TableCsv returns. Rows are
    // made one at a time by the callback, for as many as FinancingMonthCount gives.
    return TableCsv(
        std::vector<std::string_view>(heads.begin(), heads.end()), FinancingMonthCount(f),
        [&f](std::size_t i) { return FinancingMonthRow(f, i); }, decimalPoint);
}

} // namespace valtrin

/*
 * Turns a computed plan into labelled key figures and table rows, and turns their cells into text.
 * A cell carries a unit and a raw scaled integer or a ready string, so amounts and rates stay
 * numbers until AppendCell prints them with the caller's separators. The key figures are walked
 * once in display order and handed to a sink, and KeyFigureRows is a sink that collects them. The
 * year and month tables read a TableSource, which can be made from a single plan or from combined
 * months. Column lists and row builders must agree on the order of cells, and a grant adds one
 * column after the special repayment in both.
 */
#include "core/plantables.h"

#include "core/decimal.h"
#include "core/financing.h"

namespace valtrin {

namespace {

// The digits of |value| with at least decimals + 1 of them, at the end of `buffer`; their start.
char* Digits(std::int64_t value, int decimals, char (&buffer)[24]) {
    // Negated as unsigned, since the smallest 64-bit value has no positive counterpart and
    // negating it as signed would overflow.
    unsigned long long mag = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    char* const end = buffer + sizeof buffer;
    char* p = end;
    // The body runs once even for zero, so 0 still yields a digit.
    do {
        *--p = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag > 0);
    // Pads so that a digit stands before the decimals: 5 with two decimals grows from "5" to
    // "005", which callers split into "0" and "05".
    while (end - p <= decimals)
        *--p = '0';
    // Points into the caller's buffer with no terminating zero, so the length is the buffer's end
    // minus this pointer.
    return p;
}

// A few bytes to `p`, in place: the pieces of a number are too short for a call each.
char* Put(char* p, const char* from, std::size_t n) {
    // Writes without a bounds check: the caller has already made room. The returned position is
    // where the next piece goes.
    for (std::size_t i = 0; i < n; ++i)
        *p++ = from[i];
    return p;
}
char* Put(char* p, std::string_view s) {
    return Put(p, s.data(), s.size());
}

// As ScaledText, with separators of any length; the text made in place at the end of `out`.
void AppendScaled(std::string& out, std::int64_t value, int decimals, const Separators& seps, bool grouped) {
    char buffer[24];
    const char* digits = Digits(value, decimals, buffer);
    const auto intLen = static_cast<std::size_t>(buffer + sizeof buffer - digits) - decimals;
    // The first group takes one to three digits so that the rest divides into threes: 7 digits
    // give a head of 1, 6 digits a head of 3. Ungrouped, the head is the whole integer part and
    // the grouping loop below does not run.
    const std::size_t head = grouped ? (intLen - 1) % 3 + 1 : intLen;
    // The exact length in bytes, as the writes below rely on it. For -123456789 with two decimals
    // and one-byte separators it is 1 + 7 + 2 + 1 + 2 = 13, the length of "-1.234.567,89".
    // Separators count by their size, since a no-break space takes several bytes in UTF-8.
    const std::size_t size = (value < 0) + intLen + (intLen - head) / 3 * seps.thousands.size() +
                             (decimals > 0 ? seps.decimal.size() + decimals : 0);
    const std::size_t at = out.size();
    // Resizing may move the string's storage, so the write pointer is taken only afterwards, from
    // the saved offset.
    out.resize(at + size);
    char* p = out.data() + at;
    if (value < 0)
        *p++ = '-';
    p = Put(p, digits, head);
    for (std::size_t i = head; i < intLen; i += 3)
        p = Put(Put(p, seps.thousands), digits + i, 3);
    if (decimals > 0)
        Put(Put(p, seps.decimal), digits + intLen, decimals);
}

// As RateText (as few decimals as it needs), with a decimal separator of any length.
void AppendRate(std::string& out, std::int64_t millionths, const Separators& seps) {
    char buffer[24];
    const char* digits = Digits(millionths, Rate::kDecimals, buffer);
    const auto intLen = static_cast<std::size_t>(buffer + sizeof buffer - digits) - Rate::kDecimals;
    // Drops trailing zeros of the fraction only: 3650000 keeps two decimals and prints as "3,65",
    // while 3000000 keeps none and prints as "3" without a separator.
    std::size_t decimals = Rate::kDecimals;
    while (decimals > 0 && digits[intLen + decimals - 1] == '0')
        --decimals;
    if (millionths < 0)
        out += '-';
    out.append(digits, intLen);
    if (decimals > 0) {
        out += seps.decimal;
        out.append(digits + intLen, decimals);
    }
}

Cell Text(std::string text) {
    return {CellUnit::Text, 0, std::move(text)};
}

Cell Of(CellUnit unit, std::int64_t value) {
    return {unit, value, {}};
}

Cell Euro(Cents c) {
    return Of(CellUnit::Euro, c);
}

// The same cents as Euro, but printed without the currency sign.
Cell Amount(Cents c) {
    return Of(CellUnit::Amount, c);
}

// The value is in millionths of a percent, so 3.65 % is held as 3650000.
Cell Percent(Rate r) {
    return Of(CellUnit::Percent, r.millionths);
}

// A payment number, with its calendar month when the plan has dates: "Monat 120 (10/2037)".
void AppendMonthRef(std::string& out, const PlanResult& plan, int month) {
    out += "Monat ";
    out += std::to_string(month);
    if (plan.firstPayment) {
        out += " (";
        out += MonthLabel(plan, month);
        out += ')';
    }
}

// A duration and what follows it: "30 Jahre Laufzeit"; room for what callers append then.
std::string DurationAnd(int months, std::string_view rest) {
    std::string text;
    text.reserve(64);
    AppendDurationText(text, months);
    text += rest;
    return text;
}

} // namespace

// The grant and construction pointers refer into the plan's own optionals and are null when those
// are empty, so the plan must outlive the table source and keep them unchanged.
TableSource::TableSource(const PlanResult& plan)
    : firstPayment(plan.firstPayment), months(plan.months), rows(plan.rows), years(plan.years),
      interestTotal(plan.interestTotal), repaymentTotal(plan.repaymentTotal), specialTotal(plan.specialTotal),
      grant(plan.grant ? &*plan.grant : nullptr),
      construction(plan.construction ? &*plan.construction : nullptr) {}

// Takes the same members from combined months, so the table functions need no second version; the
// pointers tie it to the lifetime of `c` in the same way.
TableSource::TableSource(const CombinedMonths& c)
    : firstPayment(c.firstPayment), months(c.months), rows(c.rows), years(c.years),
      interestTotal(c.interestTotal), repaymentTotal(c.repaymentTotal), specialTotal(c.specialTotal),
      grant(c.grant ? &*c.grant : nullptr), construction(c.construction ? &*c.construction : nullptr) {}

// For numeric units only: with the Text unit the cell's string is empty and so is the result.
std::string FormatCell(std::int64_t value, CellUnit unit, const Separators& seps) {
    std::string out;
    AppendCell(out, Of(unit, value), seps);
    return out;
}

std::string FormatCell(const Cell& cell, const Separators& seps) {
    std::string out;
    AppendCell(out, cell, seps);
    return out;
}

// The unit fixes the scale of the value as well as the suffix. Appending to `out` lets several
// cells form one string without temporaries.
void AppendCell(std::string& out, const Cell& cell, const Separators& seps) {
    switch (cell.unit) {
    case CellUnit::Amount:
        AppendScaled(out, cell.value, 2, seps, true);
        break;
    case CellUnit::Euro:
        AppendScaled(out, cell.value, 2, seps, true);
        out += " €";
        break;
    case CellUnit::Percent:
        AppendRate(out, cell.value, seps);
        out += " %";
        break;
    // Hundredths of a percent with both decimals kept: 420 prints as "4,20 %", where the Percent
    // unit would shorten the same rate to "4,2 %".
    case CellUnit::Rate2:
        AppendScaled(out, cell.value, 2, seps, false);
        out += " %";
        break;
    // No thousands separators, so that a year reads 2027 and not "2.027".
    case CellUnit::Whole:
        AppendScaled(out, cell.value, 0, seps, false);
        break;
    case CellUnit::Grouped:
        AppendScaled(out, cell.value, 0, seps, true);
        break;
    case CellUnit::Text:
        out += cell.text;
        break;
    }
}

// Nothing is put between the cells, so text cells bring their own spaces, as " = " and " p.a." do.
std::string FormatCells(const std::vector<Cell>& cells, const Separators& seps) {
    std::string out;
    for (const Cell& c : cells)
        AppendCell(out, c, seps);
    return out;
}

std::vector<FigureRow> KeyFigureRows(const PlanInput& in, const PlanResult& plan) {
    struct Rows final : FigureSink {
        std::vector<FigureRow> rows;
        void Add(Figure f, std::string_view label, std::span<const Cell> cells, bool summary,
                 bool key) override {
            // Label and cells are copied because the span refers to the caller's temporary list,
            // which is gone once the visit moves on.
            rows.push_back(
                {f, std::string(label), std::vector<Cell>(cells.begin(), cells.end()), summary, key});
        }
    } rows;
    VisitKeyFigures(in, plan, rows);
    // The explicit move is needed because a member of a local object is not moved on return by
    // itself.
    return std::move(rows.rows);
}

// The order of the calls is the order of the figures, and a figure that does not apply is left out
// rather than sent empty. A sink must copy what it keeps, since the cells live only during its Add
// call.
void VisitKeyFigures(const PlanInput& in, const PlanResult& plan, FigureSink& sink) {
    auto add = [&sink](Figure f, std::string_view label, std::initializer_list<Cell> cells,
                       bool summary = true, bool key = false) {
        sink.Add(f, label, std::span(cells.begin(), cells.size()), summary, key);
    };
    const Cell perYear = Text(" p.a.");

    add(Figure::Principal, "Darlehensbetrag", {Euro(in.principal)});
    add(Figure::Interest, "Sollzins", {Percent(in.interest), perYear});
    if (in.repayment)
        add(Figure::Repayment, "Anfängliche Tilgung", {Percent(*in.repayment), perYear});
    if (in.termYears)
        add(Figure::TermYears, "Rate berechnet für", {Text(DurationAnd(12 * *in.termYears, " Laufzeit"))});
    add(Figure::Payment, "Monatliche Rate", {Euro(plan.payment)}, true, true);
    if (in.firstPayment)
        add(Figure::FirstPayment, "Erste Rate", {Text(MonthLabel(plan, 1))});
    if (in.interestOnlyMonths > 0) {
        add(Figure::InterestOnly, "Tilgungsfrei",
            {Text(DurationAnd(in.interestOnlyMonths, " (nur Zinsen)"))});
        // The first month's payment is interest only; a plan that ends in it has no such months.
        if (!plan.rows.empty() && plan.rows.front().repayment == 0)
            add(Figure::InterestOnlyPayment, "Rate in der tilgungsfreien Zeit",
                {Euro(plan.rows.front().paid)}, false, true);
    }
    if (in.fees > 0)
        add(Figure::Fees, "Bearbeitungsgebühr", {Euro(in.fees)});
    // Shows the percent and the euros it makes of the principal: 5 % of 100.000 € reads "5 % =
    // 5.000,00 €".
    if (in.disagio.millionths > 0)
        add(Figure::Disagio, "Disagio",
            {Percent(in.disagio), Text(" = "), Euro(PercentOf(in.principal, in.disagio))});
    std::string term;
    term.reserve(64);
    term += std::to_string(plan.months);
    term += plan.months == 1 ? " Rate (" : " Raten (";
    AppendDurationText(term, plan.months);
    term += "), bis ";
    // The last payment's number equals the count of payments. With the first payment in 11/2027
    // and 120 payments, the label is that of month 120, 10/2037.
    term += plan.firstPayment ? MonthLabel(plan, plan.months) : "Monat " + std::to_string(plan.months);
    add(Figure::Term, "Laufzeit", {Text(std::move(term))}, true, true);
    add(Figure::LastPayment, "Letzte Rate", {Euro(plan.lastPayment)}, true, true);
    if (in.fixedYears > 0) {
        std::string fixed = DurationAnd(12 * in.fixedYears, ", bis ");
        AppendMonthRef(fixed, plan, 12 * in.fixedYears);
        add(Figure::FixedPeriod, "Zinsbindung", {Text(std::move(fixed))});
        // A plan paid off within the fixed period owes nothing at its end: a key figure still. Its
        // months all lie within the period, so the period's sums are the plan's.
        const bool reached = plan.fixedEnd.has_value();
        // Three cases: the balance recorded at the end of the fixed period, zero for a plan
        // without rows, where back() would be undefined, and otherwise the balance after the last
        // payment.
        const Cents owed = reached             ? plan.fixedEnd->balance
                           : plan.rows.empty() ? 0
                                               : plan.rows.back().balance;
        add(Figure::FixedEndBalance, "Restschuld am Ende der Zinsbindung", {Euro(owed)}, reached, true);
        add(Figure::FixedEndInterest, "Zinsen in der Zinsbindung",
            {Euro(reached ? plan.fixedEnd->interest : plan.interestTotal)}, reached, true);
        // The follow-up rate and repayment are shown only along with a fixed period, as they stand
        // inside its branch.
        if (in.followInterest)
            add(Figure::FollowInterest, "Anschlusszins (Annahme)", {Percent(*in.followInterest), perYear});
        if (in.followRepayment)
            add(Figure::FollowRepayment, "Anschlusstilgung", {Percent(*in.followRepayment), perYear});
    }
    add(Figure::InterestTotal, "Summe Zinsen", {Euro(plan.interestTotal)}, true, true);
    add(Figure::RepaymentTotal, "Summe Tilgung", {Euro(plan.repaymentTotal)});
    // Depends on the special repayments entered, not on their sum, so the row also appears with a
    // total of zero.
    if (!in.specials.empty())
        add(Figure::SpecialTotal, "Summe Sondertilgungen", {Euro(plan.specialTotal)});
    if (plan.grant) {
        std::string when = " im ";
        AppendMonthRef(when, plan, plan.grant->month);
        // The amount and month come from the computed plan, the percent from the input; if the
        // input has none, 0 % is shown instead of reading an empty optional.
        add(Figure::Grant, "Tilgungszuschuss",
            {Euro(plan.grant->amount), Text(" ("), Percent(in.grantPercent.value_or(Rate{})), Text(")"),
             Text(std::move(when))},
            true, true);
    }
    add(Figure::PaidTotal, "Summe aller Zahlungen", {Euro(plan.paidTotal)}, true, true);
    if (plan.saving) {
        // A saving, or the cost of a lowered payment that makes the plan longer.
        const SavingWords w = SavingWordsOf(plan);
        add(Figure::Saving, w.label, {Amount(w.interest), Text(w.suffix)}, true, true);
    }
    // An effective rate the plan does not hold is shown as a fixed text, so the row is there in
    // every case.
    add(Figure::EffectiveRate, "Effektiver Jahreszins",
        {plan.effectiveRate ? Of(CellUnit::Rate2, *plan.effectiveRate) : Text("über 10 000 %")}, true, true);
    if (plan.grant)
        add(Figure::EffectiveRateAfterGrant, "Effektivzins nach Tilgungszuschuss",
            {plan.effectiveRateAfterGrant ? Of(CellUnit::Rate2, *plan.effectiveRateAfterGrant)
                                          : Text("über 10 000 %")},
            true, true);
}

namespace {

constexpr Column kGrantColumn{"grant", "Tilgungszuschuss", "Tilgungs-\nzuschuss"};

// The columns with the grant's after the special repayment's.
std::vector<Column> WithGrant(std::vector<Column> columns) {
    // The insertion invalidates references into the vector, so the loop works by index and stops
    // right after it. A list without a "special" column comes back unchanged.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].key == "special") {
            columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(c) + 1, kGrantColumn);
            break;
        }
    }
    return columns;
}

// The regular payments of every month.
Cents PaidSum(const TableSource& table) {
    Cents paid = 0;
    for (const PlanRow& r : table.rows)
        paid += r.paid;
    return paid;
}

} // namespace

const std::vector<Column>& YearColumns(const TableSource& plan) {
    // Both lists are built once, on the first call, and live until the program ends, so callers
    // may keep the returned reference. The granted list is made from this one and must follow it.
    static const std::vector<Column> columns{
        {"year", "Jahr", "Jahr"},
        {"interest", "Zinsen", "Zinsen"},
        {"repayment", "Tilgung", "Tilgung"},
        {"special", "Sondertilgung", "Sonder-\ntilgung"},
        {"paid", "Raten", "Raten"},
        {"balance", "Restschuld", "Restschuld\nam Jahresende"},
    };
    static const std::vector<Column> granted = WithGrant(columns);
    return plan.grant ? granted : columns;
}

const std::vector<Column>& MonthColumns(const TableSource& plan) {
    static const std::vector<Column> columns{
        {"label", "Monat", "Monat"},
        {"balance_before", "Restschuld vorher", "Restschuld\nvorher"},
        {"paid", "Rate", "Rate"},
        {"interest", "Zinsen", "Zinsen"},
        {"repayment", "Tilgung", "Tilgung"},
        {"special", "Sondertilgung", "Sonder-\ntilgung"},
        {"balance", "Restschuld", "Restschuld"},
    };
    static const std::vector<Column> granted = WithGrant(columns);
    return plan.grant ? granted : columns;
}

// Valid rows run from 0 to years.size() inclusive, the last being the totals. The cells follow the
// order of YearColumns.
std::vector<Cell> YearRow(const TableSource& plan, std::size_t row) {
    std::vector<Cell> cells;
    if (row == plan.years.size()) {
        // The totals come from the plan's own sums except the payments, which PaidSum adds up over
        // all months. The balance cell stays empty, since balances of several years have no sum.
        cells = {Text("Summe"),
                 Amount(plan.interestTotal),
                 Amount(plan.repaymentTotal),
                 Amount(plan.specialTotal),
                 Amount(PaidSum(plan)),
                 Text({})};
        // Position 4 lies after year, interest, repayment and special repayment, where WithGrant
        // puts the grant's column. A column added before it shifts this index, here and in the
        // yearly rows below.
        if (plan.grant)
            cells.insert(cells.begin() + 4, Amount(plan.grant->amount));
        return cells;
    }
    const PlanYear& y = plan.years[row];
    cells = {Of(CellUnit::Whole, y.year), Amount(y.interest), Amount(y.repayment),
             Amount(y.special),           Amount(y.paid),     Amount(y.balance)};
    if (plan.grant)
        cells.insert(cells.begin() + 4, Amount(y.grant));
    return cells;
}

// There is no totals row here, so `row` must be below rows.size().
std::vector<Cell> MonthRow(const TableSource& plan, std::size_t row) {
    const PlanRow& r = plan.rows[row];
    // Both lists follow MonthColumns and differ only in the grant before the balance; a change to
    // one belongs in the other and in the column list too.
    if (plan.grant)
        return {Text(MonthLabel(plan, r.month)),
                Amount(r.balanceBefore),
                Amount(r.paid),
                Amount(r.interest),
                Amount(r.repayment),
                Amount(r.special),
                Amount(r.grant),
                Amount(r.balance)};
    return {Text(MonthLabel(plan, r.month)),
            Amount(r.balanceBefore),
            Amount(r.paid),
            Amount(r.interest),
            Amount(r.repayment),
            Amount(r.special),
            Amount(r.balance)};
}

std::vector<std::vector<Cell>> YearRows(const TableSource& plan) {
    std::vector<std::vector<Cell>> rows;
    rows.reserve(plan.years.size() + 1);
    // Runs one past the last year on purpose, which makes YearRow return the totals; a plan
    // without years still yields that one row.
    for (std::size_t i = 0; i <= plan.years.size(); ++i)
        rows.push_back(YearRow(plan, i));
    return rows;
}

std::vector<std::vector<Cell>> MonthRows(const TableSource& plan) {
    std::vector<std::vector<Cell>> rows;
    // One row a month and no totals, unlike YearRows, so a plan without months gives an empty
    // table.
    rows.reserve(plan.rows.size());
    for (std::size_t i = 0; i < plan.rows.size(); ++i)
        rows.push_back(MonthRow(plan, i));
    return rows;
}

} // namespace valtrin

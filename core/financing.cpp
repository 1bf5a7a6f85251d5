/*
 * Turns a purchase, its loans and an optional household budget into one financing: costs, amount
 * needed, gap, monthly sums, effective rate, budget check and stress scenarios. Input is validated
 * first, then each loan becomes its own plan under the shared first payment, and the helpers fill
 * one Financing step by step from those plans. The order counts, because the budget check reads
 * the gap and the highest monthly payment that earlier steps leave behind. Amounts are integer
 * cents; floating point enters here only for the effective rate. The searches for a price or a
 * loan amount reuse the same cost and need formulas as the main computation.
 */
#include "core/financing.h"

#include "core/construction.h"
#include "core/effrate.h"
#include "core/financingconstruction.h"

#include <algorithm>

namespace valtrin {

namespace {

// These limits feed both the checks in ValidateFinancing and the texts of FinancingRangeMessage,
// so a changed limit shows up in its message too.
constexpr Rate kZeroRate{0};
constexpr Rate kMaxTransferTax{20 * Rate::kScale};
constexpr Rate kMaxFeePercent{10 * Rate::kScale};
constexpr int kMaxAdults = 10;
constexpr int kMaxChildren = 20;
// The follow-up rates tried beside the assumed one.
constexpr std::int64_t kStressStep = 2 * Rate::kScale;

[[noreturn]] void Fail(FinancingField field, const std::string& message) {
    throw FinancingError(field, message);
}

// Both ends are allowed: 0 and kPlanMaxAmount pass.
void CheckAmount(Cents value, FinancingField field) {
    if (value < 0 || value > kPlanMaxAmount)
        Fail(field, FinancingRangeMessage(field));
}

void CheckPercent(Rate value, Rate max, FinancingField field) {
    if (value < kZeroRate || value > max)
        Fail(field, FinancingRangeMessage(field));
}

std::string StateList() {
    std::string list;
    for (const StateTax& s : kStateTaxes)
        list += (list.empty() ? "" : " ") + std::string(s.code);
    return list;
}

// A rate given in the file wins even when it is 0, since the optional is tested and not its value.
// Without one, an empty or unknown state code gives 0 %.
Rate TransferTaxRate(const Purchase& p) {
    if (p.transferTax)
        return *p.transferTax;
    const StateTax* s = FindState(p.state);
    return s ? s->percent : kZeroRate;
}

// The land charge the fees are taken of: the file's, else the loans'.
Cents LandChargeOf(const Purchase& p, Cents loans) {
    // A land charge given as 0 still counts as given; the loans step in only when it is absent.
    return p.notaryFees && p.notaryFees->landCharge ? *p.notaryFees->landCharge : loans;
}

// With the transfer tax's rate given, so that a search over prices looks the state up once.
FinancingCosts CostsAt(const Purchase& p, Rate transferTaxRate, Cents price, Cents loans) {
    // The total adds the positions as whole cents, so the parts sum to it exactly. At 300 000 €,
    // with 6.5 % transfer tax, 2 % notary and 3 % agent: 19 500 + 6 000 + 9 000 = 34 500 €.
    FinancingCosts c;
    c.transferTaxRate = transferTaxRate;
    c.transferTax = PercentOf(price, c.transferTaxRate);
    if (p.notaryFees) {
        c.notaryDetail = ComputeNotaryFees(price, LandChargeOf(p, loans), *p.notaryFees);
        c.notary = c.notaryDetail->total;
    } else {
        c.notary = PercentOf(price, p.notary);
    }
    c.agent = PercentOf(price, p.agent);
    c.total = c.transferTax + c.notary + c.agent;
    return c;
}

FinancingCosts CostsOf(const Purchase& p, Cents price, Cents loans) {
    return CostsAt(p, TransferTaxRate(p), price, loans);
}

// Negative when the equity exceeds price and costs. With a price of 300 000 €, costs of 34 500 €,
// other costs of 5 000 € and equity of 60 000 €, the need is 279 500 €. The loans matter only
// through the fee table's land charge.
Cents NeedAt(const Purchase& p, Rate transferTaxRate, Cents price, Cents loans) {
    return price + CostsAt(p, transferTaxRate, price, loans).total + p.otherCosts - p.equity;
}

Cents NeedOf(const Purchase& p, Cents price, Cents loans) {
    return NeedAt(p, TransferTaxRate(p), price, loans);
}

// The largest n in [lo, hi] with fits(n), given fits(lo); fits is monotone (true, then false).
template <class Fits> std::int64_t LargestFitting(std::int64_t lo, std::int64_t hi, Fits fits) {
    while (lo < hi) {
        // The middle is rounded up so that the range shrinks each time. With lo = 4 and hi = 5,
        // rounding down would try 4 again, and a fit would leave lo where it was for good.
        const std::int64_t mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Months count from 1 and rows from 0. Null for a month after the loan's end lets callers add
// nothing for it.
const PlanRow* RowOf(const PlanResult& plan, int month) {
    return month >= 1 && month <= plan.months ? &plan.rows[month - 1] : nullptr;
}

// The month number is left alone, as a sum of it would mean nothing; Combine sets it.
void AddRow(PlanRow& row, const PlanRow& r) {
    row.balanceBefore += r.balanceBefore;
    row.interest += r.interest;
    row.repayment += r.repayment;
    row.paid += r.paid;
    row.special += r.special;
    row.grant += r.grant;
    row.balance += r.balance;
}

// Adds onto the totals already in f, so it needs a fresh Financing with its parts complete, and
// must run once. `years` decides whether month rows and year tables are kept; burden and highest
// payment are found either way.
void Combine(const FinancingInput& in, Financing& f, bool years) {
    CombinedMonths& c = f.combined;
    c.firstPayment = in.firstPayment;
    for (const PlanResult& p : f.parts) {
        c.months = std::max(c.months, p.months);
        c.interestTotal += p.interestTotal;
        c.repaymentTotal += p.repaymentTotal;
        c.specialTotal += p.specialTotal;
        c.paidTotal += p.paidTotal;
        if (p.grant)
            f.grantTotal += p.grant->amount;
    }
    // One column for the grants of all parts; the month is the first part's.
    for (const PlanResult& p : f.parts) {
        // Needs its own loop: the grant total is complete only after the loop above has seen every
        // part, while the month comes from the first part with a grant.
        if (p.grant && !c.grant)
            c.grant = PlanGrant{p.grant->month, f.grantTotal};
    }
    // A summary shows the months' payments only through the burden: no rows kept for it.
    if (years)
        c.rows.resize(c.months);
    for (int m = 1; m <= c.months; ++m) {
        Cents paid = 0;
        for (const PlanResult& p : f.parts) {
            if (const PlanRow* r = RowOf(p, m)) {
                paid += r->paid;
                if (years)
                    AddRow(c.rows[m - 1], *r);
            }
        }
        if (years)
            c.rows[m - 1].month = m;
        // Neighbouring months with the same payment share one segment: 1 000, 1 000, 800 gives
        // months 1 to 2 and month 3. Special repayments are not in `paid`, so they neither split a
        // segment nor raise the highest payment.
        if (f.burden.empty() || f.burden.back().payment != paid)
            f.burden.push_back({m, m, paid});
        else
            f.burden.back().to = m;
        f.maxPayment = std::max(f.maxPayment, paid);
        if (m == 1)
            f.firstPaymentTotal = paid;
    }
    // Comes after the loop because the year tables are built from the finished rows.
    if (years)
        c.years = YearsOf(c.rows, c.firstPayment);
}

// The plan's rule on the flows of all parts: each part's debt at its own fixed-period end is
// taken as repaid then, and its later months are left out.
void EffectiveRateOf(const FinancingInput& in, Financing& f) {
    // Index 0 is the payout and index m the m-th payment. The vector starts with one zero and
    // grows to the longest loan, so shorter loans leave the later months to the others.
    std::vector<double> flows(1, 0.0);
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        const PlanInput& pin = in.parts[k].plan;
        const PlanResult& p = f.parts[k];
        // What the borrower really receives: a loan of 100 000 € with 500 € fees and 2 % disagio
        // pays out 97 500 €. The deductions raise the effective rate without changing the debt.
        flows[0] += static_cast<double>(pin.principal - pin.fees - PercentOf(pin.principal, pin.disagio));
        // A loan that ends with or before its fixed period has no debt left to settle and is taken
        // whole.
        const bool cut = p.fixedEnd && p.months > p.fixedEnd->month;
        const int last = cut ? p.fixedEnd->month : p.months;
        if (flows.size() < std::size_t(last) + 1)
            flows.resize(last + 1, 0.0);
        for (int m = 1; m <= last; ++m)
            flows[m] -= static_cast<double>(p.rows[m - 1].paid + p.rows[m - 1].special);
        // The remaining debt falls due in the same month as the last regular payment, so it is
        // added to that flow and not put in its place.
        if (cut)
            flows[last] -= static_cast<double>(p.rows[last - 1].balance);
    }
    const RateRoot root = SolveMonthlyEffectiveRate(flows);
    // With any other result the optional rate stays empty, for example without loans, when the
    // flows hold a single zero.
    if (root.kind == RateRoot::Kind::Found) {
        f.combined.effectiveRateRoot = root.percent;
        f.combined.effectiveRate = RoundRateHundredths(root.percent);
    }
}

// Needs partsTotal, gap and maxPayment already set, and a budget present, as it is dereferenced
// unchecked.
void BudgetOf(const FinancingInput& in, Financing& f) {
    const Budget& b = *in.budget;
    BudgetResult r;
    r.livingCosts = b.livingCosts.value_or(FlatLivingCosts(b.adults, b.children));
    r.available = b.netIncome - r.livingCosts - b.obligations - b.runningCosts;
    // The tighter of two limits. With 4 000 € income, 1 200 € living costs and nothing else, 2 800
    // € are available, but 35 % of the income is 1 400 €, so 1 400 € is the limit.
    r.limit = std::min(r.available, PercentOf(b.netIncome, kBudgetIncomeShare));
    r.reserve = r.limit - f.maxPayment;

    // The loans scaled in their mix until the highest month's payment meets the limit.
    Cents maxLoan = 0;
    // Dividing by 100 inside and multiplying outside cuts the result down to whole euros. Loans of
    // 300 000 € with a highest payment of 1 500 € and a limit of 1 200 € give 240 000 €. The
    // product is taken in 128 bits so that it cannot overflow, and the test for a payment above 0
    // also guards the division.
    if (r.limit > 0 && f.maxPayment > 0)
        maxLoan = 100 * static_cast<Cents>(static_cast<__int128>(f.partsTotal) * r.limit /
                                           (static_cast<__int128>(f.maxPayment) * 100));
    f.maxLoan = maxLoan;
    const Purchase& p = in.purchase;
    if (p.price > 0)
        f.maxPrice = LargestPrice(p, maxLoan);
    // A price the budget cannot carry is not affordable, whatever the reserve says.
    const bool priceFits = p.price <= 0 || (f.maxPrice && p.price <= *f.maxPrice);
    // Three conditions together: a reserve of 0 and a gap of 0 still pass. With a price but no
    // largest price, priceFits is false, so the result is not affordable.
    r.affordable = r.reserve >= 0 && f.gap <= 0 && priceFits;
    f.budget = r;
}

void StressOf(const FinancingInput& in, Financing& f) {
    for (std::size_t k = 0; k < f.parts.size(); ++k) {
        const PlanResult& p = f.parts[k];
        // A loan carries this risk only when it runs on past its fixed period with debt left.
        if (!p.fixedEnd || p.months <= p.fixedEnd->month || p.fixedEnd->balance <= 0)
            continue;
        StressPart s;
        s.part = static_cast<int>(k);
        s.fixedEndMonth = p.fixedEnd->month;
        s.balance = p.fixedEnd->balance;
        // Totals are compared in the first month after the fixed period. The other loans count
        // with their planned payment there, and those already ended with nothing.
        const int next = s.fixedEndMonth + 1;
        Cents others = 0;
        for (std::size_t j = 0; j < f.parts.size(); ++j) {
            if (j != k)
                if (const PlanRow* r = RowOf(f.parts[j], next))
                    others += r->paid;
        }
        // Without a follow-up rate of its own, the loan is assumed to go on at its present one.
        // From 3.5 % the scenarios are 3.5, 5.5 and 7.5 %.
        const Rate assumed = in.parts[k].plan.followInterest.value_or(in.parts[k].plan.interest);
        std::array<Rate, 3> rates;
        for (std::size_t i = 0; i < rates.size(); ++i)
            rates[i] = Rate{assumed.millionths + static_cast<std::int64_t>(i) * kStressStep};
        // The payment is worked out anew over the months the plan has left: 360 months with a
        // fixed period of 120 leave 240.
        const std::array<Cents, 3> payments = MinimalPayments(s.balance, rates, p.months - s.fixedEndMonth);
        for (std::size_t i = 0; i < s.scenarios.size(); ++i) {
            StressScenario& sc = s.scenarios[i];
            sc.interest = rates[i];
            sc.payment = payments[i];
            sc.totalPayment = sc.payment + others;
        }
        f.stress.push_back(s);
    }
}

} // namespace

// The match is exact, including case. The pointer goes into a constant table, so it stays valid
// and nobody has to free it.
const StateTax* FindState(std::string_view code) {
    for (const StateTax& s : kStateTaxes) {
        if (code == s.code)
            return &s;
    }
    return nullptr;
}

namespace {

struct KindWords {
    PartKind kind;
    const char* key;  // in the file
    const char* text; // shown
};

// The keys are what the file holds, so changing one would stop existing files from being
// recognised. Other must stay at index 3, where WordsOf falls back to.
constexpr KindWords kKinds[] = {
    {PartKind::Bank, "bank", "Bankdarlehen"},
    {PartKind::Kfw, "kfw", "KfW-Darlehen"},
    {PartKind::Bauspar, "bauspar", "Bauspardarlehen"},
    {PartKind::Other, "other", "Sonstiges"},
};

const KindWords& WordsOf(PartKind kind) {
    for (const KindWords& w : kKinds) {
        if (w.kind == kind)
            return w;
    }
    return kKinds[3];
}

} // namespace

const char* PartKindKey(PartKind kind) {
    return WordsOf(kind).key;
}

const char* PartKindText(PartKind kind) {
    return WordsOf(kind).text;
}

std::optional<PartKind> PartKindOf(std::string_view key) {
    for (const KindWords& w : kKinds) {
        if (key == w.key)
            return w.kind;
    }
    return std::nullopt;
}

namespace {

std::string PartNumber(int index) {
    return "Darlehen " + std::to_string(index + 1);
}

} // namespace

std::string PartTitle(int index, const std::string& name) {
    std::string title = PartNumber(index);
    if (!name.empty())
        title += " „" + name + "“";
    return title;
}

std::string PartTitle(const FinancingInput& input, int index) {
    return PartTitle(index, input.parts[index].plan.name);
}

std::string PartName(const FinancingInput& input, int index) {
    const std::string& name = input.parts[index].plan.name;
    return name.empty() ? PartNumber(index) : name;
}

Cents FlatLivingCosts(int adults, int children) {
    const FlatLivingRates& r = kFlatLivingRates;
    // The first adult is counted in any case, and the clamps keep a count below the range from
    // lowering the sum. Two adults and a child: 700 + 300 + 200 = 1 200 €.
    return r.firstAdult + r.furtherAdult * std::max(adults - 1, 0) +
           r.child * static_cast<Cents>(std::max(children, 0));
}

std::string FlatLivingCostsText() {
    const FlatLivingRates& r = kFlatLivingRates;
    // Cents are cut off, so the text matches the calculation only while the flat rates are whole
    // euros.
    auto euros = [](Cents c) { return ScaledText(c / 100, 0, ',', ".") + " €"; };
    return euros(r.firstAdult) + " für den ersten Erwachsenen, " + euros(r.furtherAdult) +
           " für jeden weiteren, " + euros(r.child) + " je Kind";
}

std::string FinancingRangeMessage(FinancingField field) {
    const std::string amount = " zwischen 0 und " + MaxAmountText() + " liegen.";
    auto percent = [](Rate max) { return " zwischen 0 und " + RateText(max, ',') + " % liegen."; };
    switch (field) {
    case FinancingField::Price:
        return "Der Kaufpreis muss" + amount;
    case FinancingField::State:
        return "Unbekanntes Bundesland; erlaubt sind " + StateList() + ".";
    case FinancingField::TransferTax:
        return "Die Grunderwerbsteuer muss" + percent(kMaxTransferTax);
    case FinancingField::Notary:
        return "Notar und Grundbuch müssen" + percent(kMaxFeePercent);
    case FinancingField::Agent:
        return "Die Maklerprovision muss" + percent(kMaxFeePercent);
    case FinancingField::OtherCosts:
        return std::string("Die weiteren Kosten müssen") + amount;
    case FinancingField::Equity:
        return std::string("Das Eigenkapital muss") + amount;
    case FinancingField::FirstPayment:
        return PlanRangeMessage(PlanField::FirstPayment);
    case FinancingField::Parts:
        return "Höchstens " + std::to_string(kFinancingMaxParts) + " Darlehen.";
    // A part's fault has a message from its own plan, so this field has no range and gets the
    // general text.
    case FinancingField::Part:
        break;
    case FinancingField::NetIncome:
        return "Das Nettoeinkommen muss größer als 0 und höchstens " + MaxAmountText() + " sein.";
    case FinancingField::Adults:
        return "Die Zahl der Erwachsenen muss zwischen 1 und " + std::to_string(kMaxAdults) + " liegen.";
    case FinancingField::Children:
        return "Die Zahl der Kinder muss zwischen 0 und " + std::to_string(kMaxChildren) + " liegen.";
    case FinancingField::LivingCosts:
        return std::string("Die Lebenshaltungskosten müssen") + amount;
    case FinancingField::Obligations:
        return std::string("Die anderen Kreditraten müssen") + amount;
    case FinancingField::RunningCosts:
        return std::string("Die laufenden Kosten der Immobilie müssen") + amount;
    case FinancingField::LandCharge:
        return std::string("Die Grundschuld muss") + amount;
    case FinancingField::NotaryExpenses:
        return std::string("Die Auslagen des Notars müssen") + amount;
    // The 100 % is written out here and again in ValidateFinancing; change both together.
    case FinancingField::NotaryVat:
        return "Die Umsatzsteuer auf die Notarkosten muss zwischen 0 und 100 % liegen.";
    case FinancingField::NotaryOmit:
        return "Beurkundung des Kaufvertrags und Eigentumsumschreibung lassen sich nicht weglassen.";
    }
    return "Ungültige Eingabe.";
}

// Stops at the first fault by throwing. The loans' own values are left to the plan computation,
// whose errors Compute wraps, and a switched-off budget in keptBudget is not checked.
void ValidateFinancing(const FinancingInput& in) {
    const Purchase& p = in.purchase;
    CheckAmount(p.price, FinancingField::Price);
    // A wrong code is a typo even when a rate of its own is given beside it.
    if (!p.state.empty() && !FindState(p.state))
        Fail(FinancingField::State, FinancingRangeMessage(FinancingField::State));
    // A refinancing with price 0 needs neither a state nor a rate, as there is nothing to tax.
    if (p.price > 0 && p.state.empty() && !p.transferTax)
        Fail(FinancingField::State, "Bundesland oder Satz der Grunderwerbsteuer angeben.");
    if (p.transferTax)
        CheckPercent(*p.transferTax, kMaxTransferTax, FinancingField::TransferTax);
    CheckPercent(p.notary, kMaxFeePercent, FinancingField::Notary);
    if (p.notaryFees) {
        const NotaryFees& nf = *p.notaryFees;
        if (nf.landCharge)
            CheckAmount(*nf.landCharge, FinancingField::LandCharge);
        CheckAmount(nf.expenses, FinancingField::NotaryExpenses);
        CheckPercent(nf.vatPercent, Rate{100 * Rate::kScale}, FinancingField::NotaryVat);
        for (NotaryItem item : nf.omit)
            if (NotaryItemRequired(item))
                Fail(FinancingField::NotaryOmit, FinancingRangeMessage(FinancingField::NotaryOmit));
    }
    CheckPercent(p.agent, kMaxFeePercent, FinancingField::Agent);
    CheckAmount(p.otherCosts, FinancingField::OtherCosts);
    CheckAmount(p.equity, FinancingField::Equity);
    if (in.firstPayment && !FirstPaymentInRange(*in.firstPayment))
        Fail(FinancingField::FirstPayment, FinancingRangeMessage(FinancingField::FirstPayment));
    if (in.parts.size() > std::size_t(kFinancingMaxParts))
        Fail(FinancingField::Parts, FinancingRangeMessage(FinancingField::Parts));
    for (std::size_t k = 0; k < in.parts.size(); ++k) {
        const int index = static_cast<int>(k);
        // Payout dates can only be placed against a calendar, which the shared first payment
        // supplies.
        if (!in.firstPayment && IsDated(in.parts[k].plan))
            Fail(FinancingField::FirstPayment,
                 PartTitle(in, index) + " hat Auszahlungstermine: die erste Rate der Finanzierung angeben.");
        // Refused and not ignored, since Compute would overwrite it with the shared date. It is
        // built as a plan error so that callers can find the part and the field.
        if (in.parts[k].plan.firstPayment) {
            const PlanError e(PlanField::FirstPayment, PlanReason::OwnFirstPayment,
                              "Die erste Rate gilt für die ganze Finanzierung.");
            throw FinancingError(index, e, PartTitle(in, index) + ": " + e.what());
        }
    }
    if (in.budget) {
        const Budget& b = *in.budget;
        if (b.netIncome < 1 || b.netIncome > kPlanMaxAmount)
            Fail(FinancingField::NetIncome, FinancingRangeMessage(FinancingField::NetIncome));
        if (b.adults < 1 || b.adults > kMaxAdults)
            Fail(FinancingField::Adults, FinancingRangeMessage(FinancingField::Adults));
        if (b.children < 0 || b.children > kMaxChildren)
            Fail(FinancingField::Children, FinancingRangeMessage(FinancingField::Children));
        if (b.livingCosts)
            CheckAmount(*b.livingCosts, FinancingField::LivingCosts);
        CheckAmount(b.obligations, FinancingField::Obligations);
        CheckAmount(b.runningCosts, FinancingField::RunningCosts);
    }
}

namespace {

Financing Compute(const FinancingInput& in, bool years) {
    ValidateFinancing(in);
    Financing f;
    const Purchase& p = in.purchase;
    f.parts.reserve(in.parts.size());
    for (std::size_t k = 0; k < in.parts.size(); ++k) {
        // Works on a copy, so the shared first payment does not reach the caller's input.
        PlanInput plan = in.parts[k].plan;
        plan.firstPayment = in.firstPayment;
        try {
            f.parts.push_back(years ? ComputePlan(plan) : ComputePlanRows(plan));
        } catch (const PlanError& e) {
            // The plan does not know its place in the financing; the index and title are added
            // here.
            const int index = static_cast<int>(k);
            throw FinancingError(index, e, PartTitle(in, index) + ": " + e.what());
        }
        f.partsTotal += plan.principal;
    }
    // Has to wait for the loop above, because the loans' sum can serve as the land charge.
    f.costs = CostsOf(p, p.price, f.partsTotal);
    // The same sum as in NeedAt, written out because the costs are already at hand. Both must stay
    // alike, or the gap would disagree with LargestPrice and FillingPrincipal.
    f.need = p.price + f.costs.total + p.otherCosts - p.equity;
    f.gap = f.need - f.partsTotal;
    // Hundredths of a percent: 240 000 € on a price of 300 000 € gives 8 000, that is 80 %.
    // Without a price the value stays empty, which also avoids dividing by 0.
    if (p.price > 0)
        f.ltv = DivRound(static_cast<__int128>(f.partsTotal) * 10'000, p.price);
    Combine(in, f, years);
    EffectiveRateOf(in, f);
    AddFinancingConstruction(in, f);
    if (in.budget)
        BudgetOf(in, f);
    StressOf(in, f);
    return f;
}

} // namespace

Financing ComputeFinancing(const FinancingInput& in) {
    return Compute(in, true);
}

Financing ComputeFinancingSummary(const FinancingInput& in) {
    return Compute(in, false);
}

Cents PurchaseNeed(const Purchase& p, Cents price, Cents loans) {
    return NeedOf(p, price, loans);
}

std::optional<Cents> LargestPrice(const Purchase& p, Cents loans) {
    // Looked up once here, as the search below asks for the need many times.
    const Rate rate = TransferTaxRate(p);
    auto need = [&](std::int64_t euros) { return NeedAt(p, rate, euros * 100, loans); };
    auto covered = [&](std::int64_t euros) { return need(euros) <= loans; };
    // Equity above the fixed costs makes this negative, which leaves more room for the price. If
    // even price 0 is not covered, no price is.
    const Cents base = need(0);
    if (base > loans)
        return std::nullopt;
    // The need grows almost linearly with the price: the line through the need at 0 and at the
    // loans' amount points close to the answer, which is then bracketed by doubling steps from
    // there. The bisection inside the bracket finds what one over the whole range would.
    constexpr std::int64_t maxEuros = kPlanMaxAmount / 100;
    // At least one euro, so that the line has two different points even with loans of 0.
    const std::int64_t probe = std::clamp<std::int64_t>(loans / 100, 1, maxEuros);
    const Cents rise = need(probe) - base;
    std::int64_t guess = maxEuros;
    // With costs of 10 % in all and loans of 220 000 €, the need at 220 000 € is 242 000 €, so the
    // guess is 220 000 × 220 000 / 242 000 = 200 000 €. A line that does not rise keeps the
    // largest price as its guess.
    if (rise > 0)
        guess = static_cast<std::int64_t>(
            std::min<__int128>(static_cast<__int128>(loans - base) * probe / rise, maxEuros));
    std::int64_t lo = 0;
    std::int64_t hi = maxEuros;
    if (covered(guess)) {
        lo = guess;
        // lo stays covered throughout. From 100 the steps try 101, 103, 107 and so on; the first
        // price not covered sets hi just below it. Reaching maxEuros ends the search with lo = hi.
        for (std::int64_t step = 1; lo < maxEuros; step *= 2) {
            const std::int64_t next = std::min(lo + step, maxEuros);
            if (!covered(next)) {
                hi = next - 1;
                break;
            }
            lo = next;
        }
    } else {
        hi = guess - 1;
        // The mirror image downwards: hi stays just below a price known not to be covered. From a
        // guess of 100 it tries 99, 97, 93. Price 0 needs no test, as the check of the base has
        // settled it.
        for (std::int64_t step = 1; hi > 0; step *= 2) {
            const std::int64_t next = std::max<std::int64_t>(hi - step + 1, 0);
            if (next == 0 || covered(next)) {
                lo = next;
                break;
            }
            hi = next - 1;
        }
    }
    return 100 * LargestFitting(lo, hi, covered);
}

// Part −1 matches no index, so all loans count as the others.
Cents FillingPrincipal(const FinancingInput& in, int part) {
    const Purchase& p = in.purchase;
    Cents others = 0;
    for (std::size_t k = 0; k < in.parts.size(); ++k)
        if (static_cast<int>(k) != part)
            others += in.parts[k].plan.principal;
    // The need only grows with the amount, and more slowly: from the need at amount 0 upwards,
    // each step sets the amount to the need at the last one, until the two meet; no amount below
    // is enough, as the need there is no smaller.
    Cents amount = NeedOf(p, p.price, others) - others;
    // An amount of 0 or less is returned as it is. The amount rises with each step, and once above
    // kPlanMaxAmount it is returned without going on, so a caller must still hold the result
    // against that limit.
    for (int step = 0; amount > 0 && amount <= kPlanMaxAmount && step < 10'000; ++step) {
        const Cents next = NeedOf(p, p.price, others + amount) - others;
        // With notary costs as a percentage or a fixed land charge, the need does not depend on
        // the loans, so the first step already ends here.
        if (next <= amount)
            break;
        amount = next;
    }
    return amount;
}

} // namespace valtrin

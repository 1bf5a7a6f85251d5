/*
 * Turns the typed texts of a financing into values and back, and leads errors found later to the
 * field they belong to. Reading collects problems instead of stopping at the first, and hands out
 * the input only when none is left. Each loan goes through the plan reader with the financing's
 * first payment lent to it, and gives the date back afterwards. Writing leaves a zero blank in
 * several optional fields, which reading takes for zero again.
 */
#include "core/financinginput.h"

#include "core/plantables.h"

namespace valtrin {

namespace {

using F = FinancingInputField;

// What Reader::Number needs for one field: how to parse it, what to call it in a message and
// whether empty is a problem.
struct FieldRule {
    PlanTextKind kind;
    const char* label;
    bool required;
    FinancingField range; // whose range message a too large value gets
};

// Indexed by the field's enum value, so the rows must stay in the order of FinancingInputField up
// to State. Name and FirstPayment have rows to keep that order, but Read handles them itself.
constexpr FieldRule kRules[kFinancingTextFields] = {
    {PlanTextKind::Text, "Bezeichnung", false, FinancingField::Price},
    {PlanTextKind::Amount, "Kaufpreis", true, FinancingField::Price},
    {PlanTextKind::Rate, "Grunderwerbsteuer", true, FinancingField::TransferTax},
    {PlanTextKind::Rate, "Notar und Grundbuch", false, FinancingField::Notary},
    {PlanTextKind::Rate, "Makler", false, FinancingField::Agent},
    {PlanTextKind::Amount, "Weitere Kosten", false, FinancingField::OtherCosts},
    {PlanTextKind::Amount, "Eigenkapital", false, FinancingField::Equity},
    {PlanTextKind::Month, "Erste Rate", false, FinancingField::FirstPayment},
    {PlanTextKind::Amount, "Nettoeinkommen", true, FinancingField::NetIncome},
    {PlanTextKind::Whole, "Erwachsene", false, FinancingField::Adults},
    {PlanTextKind::Whole, "Kinder", false, FinancingField::Children},
    {PlanTextKind::Amount, "Lebenshaltung", false, FinancingField::LivingCosts},
    {PlanTextKind::Amount, "Andere Kreditraten", false, FinancingField::Obligations},
    {PlanTextKind::Amount, "Laufende Kosten", false, FinancingField::RunningCosts},
};

// With whole set, TooManyDecimals falls through to "keine ganze Zahl", as no number of decimals
// would be right there. The callers deal with TooLarge first, since its message depends on the
// field's range.
std::string NumberProblem(const std::string& label, PlanTextStatus status, bool whole) {
    switch (status) {
    case PlanTextStatus::Empty:
        return label + " fehlt.";
    case PlanTextStatus::TooManyDecimals:
        if (!whole)
            return label + ": zu viele Nachkommastellen.";
        [[fallthrough]];
    default:
        return label + (whole ? ": keine ganze Zahl." : ": keine Zahl.");
    }
}

// Keeps references to the texts and separators, so both must outlive it. Read moves out_ away at
// its end, so one Reader serves one reading.
class Reader {
public:
    Reader(const FinancingTexts& texts, const Separators& seps) : texts_(texts), seps_(seps) {}
    FinancingReading Read();

private:
    std::optional<std::int64_t> Number(F field);
    void Part(int index, const PartTexts& t, const std::string& firstPayment, FinancingInput& in);
    void Problem(F field, std::string message) {
        FinancingProblem p;
        p.field = field;
        p.message = std::move(message);
        out_.problems.push_back(std::move(p));
    }

    const FinancingTexts& texts_;
    const Separators& seps_;
    FinancingReading out_;
};

// Returns nothing both for an empty optional field and for a bad one, but only the bad one adds a
// problem. Callers can therefore fill in a default without checking: a recorded problem keeps the
// input from being handed out.
std::optional<std::int64_t> Reader::Number(F field) {
    const FieldRule& rule = kRules[static_cast<int>(field)];
    const std::string& text = texts_[field];
    const PlanNumber v = rule.kind == PlanTextKind::Amount ? ReadPlanAmount(text, seps_)
                         : rule.kind == PlanTextKind::Rate ? ReadPlanRate(text, seps_)
                                                           : ReadPlanWhole(text);
    if (v.status == PlanTextStatus::Ok)
        return v.value;
    if (v.status == PlanTextStatus::Empty && !rule.required)
        return std::nullopt;
    Problem(field,
            v.status == PlanTextStatus::TooLarge
                ? FinancingRangeMessage(rule.range)
                : WithDecimalHint(NumberProblem(rule.label, v.status, rule.kind == PlanTextKind::Whole), text,
                                  seps_));
    return std::nullopt;
}

FinancingReading Reader::Read() {
    FinancingInput in;
    in.name = texts_[F::Name];
    Purchase& p = in.purchase;
    p.price = Number(F::Price).value_or(0);
    p.state = texts_.state;
    // With a state chosen, the rate's text is not read at all, so leftovers in that field raise no
    // problem.
    if (p.state.empty())
        if (const auto tax = Number(F::TransferTax))
            p.transferTax = Rate{*tax};
    // Number gives nothing for a blank field and for an unreadable one alike, so the text is
    // looked at again. Only a blank one selects the fee table; an unreadable one already has its
    // problem.
    if (const auto v = Number(F::Notary))
        p.notary = Rate{*v};
    else if (texts_[F::Notary].find_first_not_of(" \t") == std::string::npos)
        p.notaryFees = texts_.notaryOptions;
    if (const auto v = Number(F::Agent))
        p.agent = Rate{*v};
    p.otherCosts = Number(F::OtherCosts).value_or(0);
    p.equity = Number(F::Equity).value_or(0);
    std::string first = texts_[F::FirstPayment];
    if (first.find_first_not_of(" \t") != std::string::npos) {
        in.firstPayment = ReadPlanMonth(first);
        if (!in.firstPayment) {
            Problem(F::FirstPayment, "Erste Rate: Monat und Jahr als MM/JJJJ angeben, z. B. 03/2027.");
            // The bad month is reported once, here. Cleared, it is not handed on to the loans'
            // plans, which would otherwise read it again one by one.
            first.clear();
        }
    }
    // Serves the budget both switched on and switched off. Blank adults count as 1, while blank
    // living costs stay unset, which is not the same as 0: BudgetRows then marks them as a flat
    // rate.
    const auto budget = [this] {
        Budget b;
        b.netIncome = Number(F::NetIncome).value_or(0);
        b.adults = static_cast<int>(Number(F::Adults).value_or(1));
        b.children = static_cast<int>(Number(F::Children).value_or(0));
        b.livingCosts = Number(F::LivingCosts);
        b.obligations = Number(F::Obligations).value_or(0);
        b.runningCosts = Number(F::RunningCosts).value_or(0);
        return b;
    };
    if (texts_.budget) {
        in.budget = budget();
    } else if (!texts_[F::NetIncome].empty() || !texts_[F::LivingCosts].empty() ||
               !texts_[F::Obligations].empty() || !texts_[F::RunningCosts].empty()) {
        // Switched off, the budget is kept as far as it reads; its problems are no problems then.
        const std::size_t problems = out_.problems.size();
        // Net income is required, so living costs typed without it add a problem and nothing is
        // kept.
        const Budget b = budget();
        if (out_.problems.size() == problems)
            in.keptBudget = b;
        // Cuts off just what budget() added; problems of the fields read before it stay.
        out_.problems.resize(problems);
    }
    // One problem for the table as a whole, so its part stays −1. The loans are still read below,
    // so their own problems appear beside it.
    if (texts_.parts.size() > std::size_t(kFinancingMaxParts))
        Problem(F::Parts, FinancingRangeMessage(FinancingField::Parts));
    // Sized before the loop, because Part writes to in.parts[index] and takes the loan's title
    // from in.
    in.parts.resize(texts_.parts.size());
    for (std::size_t k = 0; k < texts_.parts.size(); ++k)
        Part(static_cast<int>(k), texts_.parts[k], first, in);
    // A problem in a single loan is enough to withhold the whole input.
    if (out_.problems.empty())
        out_.input = std::move(in);
    return std::move(out_);
}

// Reads one loan through ReadPlan on a copy of its texts, and passes the plan's problems on with
// the loan's title in front. The term is read separately, as it is typed outside the plan's texts.
// If the plan gives no input, the loan keeps only its kind and name.
void Reader::Part(int index, const PartTexts& t, const std::string& firstPayment, FinancingInput& in) {
    PlanTexts texts = t.plan;
    // The financing's first payment, so that a special repayment may name its month by date.
    texts[PlanInputField::FirstPayment] = firstPayment;
    texts.byPayment = t.way == PartWay::Payment;
    if (t.way == PartWay::Term)
        texts[PlanInputField::Repayment] = "0"; // stands in for the term, read below
    PlanReading plan = ReadPlan(texts, seps_);
    FinancingPart& part = in.parts[index];
    // Kind and name go in before PartTitle looks at the input, and before the early return below.
    part.kind = t.kind;
    part.plan.name = t.plan[PlanInputField::Name];
    const std::string where = PartTitle(in, index) + ": ";
    for (PlanProblem& pp : plan.problems) {
        FinancingProblem p;
        p.field = F::Parts;
        p.part = index;
        p.message = where + pp.message;
        // Moved last, because the line before still needs pp.message.
        p.plan = std::move(pp);
        out_.problems.push_back(std::move(p));
    }
    std::optional<int> term;
    if (t.way == PartWay::Term) {
        const PlanNumber v = ReadPlanWhole(t.termYears);
        if (v.status == PlanTextStatus::Ok) {
            term = static_cast<int>(v.value);
        } else {
            FinancingProblem p;
            p.field = F::Parts;
            p.part = index;
            p.termYears = true;
            p.plan.field = PlanInputField::Repayment; // the way's column
            p.message =
                where + (v.status == PlanTextStatus::TooLarge ? PlanRangeMessage(PlanField::TermYears)
                                                              : NumberProblem("Laufzeit", v.status, true));
            out_.problems.push_back(std::move(p));
        }
    }
    if (!plan.input)
        return;
    part.plan = std::move(*plan.input);
    // The date was only lent for reading. The financing holds it once for all loans, and whoever
    // needs it in a plan sets it on a copy.
    part.plan.firstPayment.reset();
    if (t.way == PartWay::Term) {
        part.plan.repayment.reset();
        part.plan.termYears = term.value_or(0);
    }
}

} // namespace

FinancingReading ReadFinancing(const FinancingTexts& texts, const Separators& seps) {
    return Reader(texts, seps).Read();
}

FinancingTexts FinancingTextsOf(const FinancingInput& in, const Separators& seps) {
    FinancingTexts t;
    auto amount = [&](F f, Cents c) { t[f] = FormatCell(c, CellUnit::Amount, seps); };
    // Leaves a zero blank, which value_or(0) turns back into 0 when read. Price and net income go
    // through amount instead, because their fields may not be empty.
    auto given = [&](F f, Cents c) {
        if (c)
            amount(f, c);
    };
    // RateText takes a single character as separator while seps.decimal goes in as a string, so
    // the text is made with a point and then rewritten.
    auto rate = [&](F f, Rate r) {
        std::string text;
        for (char c : RateText(r, '.'))
            text += c == '.' ? seps.decimal : std::string(1, c);
        t[f] = std::move(text);
    };
    const Purchase& p = in.purchase;
    t[F::Name] = in.name;
    amount(F::Price, p.price);
    t.state = p.state;
    if (p.transferTax) {
        // An own rate wins over the state's: the window shows it so.
        t.state.clear();
        rate(F::TransferTax, *p.transferTax);
    }
    // An empty field is the fee table: a percentage, even the usual 2 %, stays one.
    if (p.notaryFees)
        t.notaryOptions = *p.notaryFees;
    else
        rate(F::Notary, p.notary);
    if (p.agent.millionths)
        rate(F::Agent, p.agent);
    given(F::OtherCosts, p.otherCosts);
    given(F::Equity, p.equity);
    if (in.firstPayment)
        t[F::FirstPayment] = MonthLabel(in.firstPayment, 1);
    // A kept budget fills its fields as well but leaves the switch off, so reading the texts again
    // keeps it once more.
    if (in.budget || in.keptBudget) {
        const Budget& b = in.budget ? *in.budget : *in.keptBudget;
        t.budget = in.budget.has_value();
        amount(F::NetIncome, b.netIncome);
        t[F::Adults] = std::to_string(b.adults);
        if (b.children)
            t[F::Children] = std::to_string(b.children);
        if (b.livingCosts)
            amount(F::LivingCosts, *b.livingCosts);
        given(F::Obligations, b.obligations);
        given(F::RunningCosts, b.runningCosts);
    }
    for (const FinancingPart& part : in.parts) {
        PartTexts row;
        row.kind = part.kind;
        PlanInput plan = part.plan;
        plan.firstPayment.reset();
        // The term gets its own text, and the copied plan gets a zero repayment in its place so
        // that TextsOf has something to show. That text is cleared below, or it would look like a
        // typed rate.
        if (plan.termYears) {
            row.way = PartWay::Term;
            row.termYears = std::to_string(*plan.termYears);
            plan.termYears.reset();
            plan.repayment = Rate{}; // TextsOf shows no payment for it then
        }
        row.plan = TextsOf(plan, seps);
        if (row.way == PartWay::Term)
            row.plan[PlanInputField::Repayment].clear();
        else
            row.way = part.plan.payment ? PartWay::Payment : PartWay::Repayment;
        t.parts.push_back(std::move(row));
    }
    return t;
}

// Loan errors are rebuilt as a plan error and go through the plan's own ProblemOf, which finds the
// place within the loan; error.Part() must be an index into input.parts. Other errors map straight
// to one field of the window.
FinancingProblem ProblemOf(const FinancingError& error, const FinancingInput& input) {
    FinancingProblem p;
    p.message = error.what();
    switch (error.Field()) {
    case FinancingField::Part: {
        p.field = F::Parts;
        p.part = error.Part();
        p.termYears = error.PartField() == PlanField::TermYears;
        const PlanError e(error.PartField(), error.PartReason(), error.PlanMessage(), error.SpecialIndex());
        PlanInput plan = input.parts[error.Part()].plan;
        p.plan = valtrin::ProblemOf(e, plan);
        // The plan's own message, as the financing's names the part.
        p.plan.message = error.PlanMessage();
        if (p.termYears)
            p.plan.field = PlanInputField::Repayment; // the way's column
        return p;
    }
    case FinancingField::Parts:
        p.field = F::Parts;
        return p;
    case FinancingField::State:
        // State and own rate are alternatives, so the error goes to the one in use.
        p.field = input.purchase.state.empty() ? F::TransferTax : F::State;
        return p;
    default:
        break;
    }
    // A field that is not in this list leaves p.field at its default, Price.
    static constexpr std::pair<FinancingField, F> kFields[] = {
        {FinancingField::Price, F::Price},
        {FinancingField::TransferTax, F::TransferTax},
        {FinancingField::Notary, F::Notary},
        {FinancingField::Agent, F::Agent},
        {FinancingField::OtherCosts, F::OtherCosts},
        {FinancingField::Equity, F::Equity},
        {FinancingField::FirstPayment, F::FirstPayment},
        {FinancingField::NetIncome, F::NetIncome},
        {FinancingField::Adults, F::Adults},
        {FinancingField::Children, F::Children},
        {FinancingField::LivingCosts, F::LivingCosts},
        {FinancingField::Obligations, F::Obligations},
        {FinancingField::RunningCosts, F::RunningCosts},
    };
    for (const auto& [field, input_field] : kFields)
        if (field == error.Field())
            p.field = input_field;
    return p;
}

} // namespace valtrin

/*
 * Reads a file once, finds out whether it is a financing, and renders the computed result as
 * summary, JSON or CSV. RunFinancingFile is the way in: it returns the text or a refusal, or it
 * returns none and leaves what it has learnt in OtherFile. ComputeOtherFile then makes the plan
 * from that same object, so it belongs after a call that returned none. The JSON takes its parts,
 * years and rows from the plan report's functions, so both kinds of file share one form.
 */
#include "cli/financingreport.h"

#include "cli/planreport.h"
#include "cli/summarylines.h"
#include "core/constructiontables.h"
#include "core/financingtables.h"
#include "core/plancsv.h"
#include "platform/financingfile.h"
#include "platform/planfile.h"
#include "platform/planobject.h"
#include "platform/planreader.h"

#include <utility>
#include <vector>

namespace valtrin {

namespace {

using Json = nlohmann::ordered_json;

const Separators kGerman{",", "."};

// A blank line and the section's title.
void AppendTitle(std::string& out, FinancingSection section) {
    // The text so far ends in a line break, so this one makes the blank line.
    out += '\n';
    out += FinancingSectionTitle(section);
    out += '\n';
}

// A template because the sections' row types may differ. The caller's SummaryLines is passed in so
// that one object serves the whole summary.
template <class Row>
void AppendSection(std::string& out, SummaryLines& lines, FinancingSection section,
                   const std::vector<Row>& rows) {
    AppendTitle(out, section);
    lines.AppendLines(out, rows);
}

// Null when the financing has no budget; the key is written regardless.
Json BudgetJson(const Financing& f) {
    if (!f.budget)
        return nullptr;
    const BudgetResult& b = *f.budget;
    return {{"living_costs", Money(b.livingCosts)},
            {"available", Money(b.available)},
            {"limit", Money(b.limit)},
            {"reserve", Money(b.reserve)},
            {"affordable", b.affordable}};
}

// Parts are counted from 0 inside and from 1 in the output, so part 0 appears as 1. Without any
// stress parts the result is an empty array, not null.
Json StressJson(const Financing& f) {
    Json stress = Json::array();
    for (const StressPart& s : f.stress) {
        Json scenarios = Json::array();
        for (const StressScenario& sc : s.scenarios)
            scenarios.push_back({{"interest", RateText(sc.interest, '.')},
                                 {"payment", Money(sc.payment)},
                                 {"total_payment", Money(sc.totalPayment)}});
        stress.push_back({{"part", s.part + 1},
                          {"fixed_end_month", s.fixedEndMonth},
                          {"balance", Money(s.balance)},
                          {"scenarios", std::move(scenarios)}});
    }
    return stress;
}

} // namespace

std::string FinancingSummaryText(const FinancingInput& in, const Financing& f) {
    std::string out;
    // About 2 500 bytes for a financing of two loans.
    out.reserve(4096);
    if (!in.name.empty()) {
        out += "Finanzierung: ";
        out += Printable(in.name);
        out += "\n\n";
    }
    using S = FinancingSection;
    // Costs, result and the closing method note are always written. Each other section appears
    // only when it has content, so no title stands over nothing.
    SummaryLines lines;
    lines.AppendLines(out, CostRows(in, f));
    // The rows are made once, in the condition, and then both tested and printed.
    if (const auto loans = LoanRows(in, f); !loans.empty())
        AppendSection(out, lines, S::Loans, loans);
    if (const auto burden = BurdenRows(f); !burden.empty())
        AppendSection(out, lines, S::Burden, burden);
    AppendSection(out, lines, S::Result, ResultRows(f));
    if (f.combined.construction)
        AppendSection(out, lines, S::Construction, FinancingConstructionFigures(in, f));
    if (f.budget)
        AppendSection(out, lines, S::Budget, BudgetRows(in, f));
    if (!f.stress.empty()) {
        // The scenarios go out through AppendTable rather than as lines, so the title is written
        // here instead of by AppendSection.
        AppendTitle(out, S::Stress);
        lines.AppendTable(out, StressRows(in, f));
    }
    if (const auto notes = FinancingNotes(in, f); !notes.empty()) {
        AppendTitle(out, S::Notes);
        for (const std::vector<Cell>& note : notes) {
            out += Printable(FormatCells(note, kGerman));
            out += '\n';
        }
    }
    out += std::string("\n") + kPlanMethodNote + "\n";
    return out;
}

// The items form an object keyed by each rule's key, so a key must occur only once: a second fee
// under it would replace the first. Starting from an empty object gives {} rather than null when
// there are no items.
Json NotaryDetailJson(const NotaryDetail& d) {
    Json items = Json::object();
    for (const NotaryItemFee& item : d.items)
        items[RuleOf(item.item).key] = Money(item.amount);
    return {{"items", std::move(items)},
            {"expenses", Money(d.expenses)},
            {"notary_net", Money(d.notaryNet)},
            {"vat", Money(d.vat)},
            {"notary_gross", Money(d.notaryGross)},
            {"court", Money(d.court)},
            {"land_charge", Money(d.landCharge)}};
}

std::string FinancingJson(const FinancingInput&, const Financing& f) {
    const CombinedMonths& c = f.combined;
    Json j;
    // Assigned whole, so the notary detail below must be added afterwards or it would be
    // overwritten.
    j["costs"] = {{"transfer_tax", Money(f.costs.transferTax)},
                  {"notary", Money(f.costs.notary)},
                  {"agent", Money(f.costs.agent)},
                  {"total", Money(f.costs.total)}};
    if (f.costs.notaryDetail)
        j["costs"]["notary_detail"] = NotaryDetailJson(*f.costs.notaryDetail);
    j["need"] = Money(f.need);
    j["parts_total"] = Money(f.partsTotal);
    j["gap"] = Money(f.gap);
    // The ratio is held in hundredths: 8000 becomes "80.00".
    j["ltv"] = f.ltv ? Json(ScaledText(*f.ltv, 2, '.')) : Json(nullptr);
    Json parts = Json::array();
    for (const PlanResult& p : f.parts)
        parts.push_back(PlanJsonObject(p));
    j["parts"] = std::move(parts);
    // The totals, years and rows as the plan's JSON writes them.
    j["months"] = c.months;
    j["interest_total"] = Money(c.interestTotal);
    j["repayment_total"] = Money(c.repaymentTotal);
    j["special_total"] = Money(c.specialTotal);
    j["paid_total"] = Money(c.paidTotal);
    // Left out entirely when there is no grant, unlike the optional values nearby, which are
    // written as null.
    if (f.grantTotal > 0)
        j["grant_total"] = Money(f.grantTotal);
    j["first_payment_total"] = Money(f.firstPaymentTotal);
    j["max_payment"] = Money(f.maxPayment);
    Json burden = Json::array();
    for (const BurdenSegment& s : f.burden)
        burden.push_back({{"from", s.from}, {"to", s.to}, {"payment", Money(s.payment)}});
    j["burden"] = std::move(burden);
    j["effective_rate"] = c.effectiveRate ? Json(ScaledText(*c.effectiveRate, 2, '.')) : Json(nullptr);
    // The tree is ordered, so the place of this call puts the construction keys between the
    // effective rate and the years.
    if (f.combined.construction)
        AddConstructionJson(j, *f.combined.construction);
    j["years"] = YearsJson(c);
    j["rows"] = RowsJson(c);
    j["budget"] = BudgetJson(f);
    j["max_loan"] = f.maxLoan ? Json(Money(*f.maxLoan)) : Json(nullptr);
    j["max_price"] = f.maxPrice ? Json(Money(*f.maxPrice)) : Json(nullptr);
    j["stress"] = StressJson(f);
    return j.dump(2) + "\n";
}

// There are three outcomes: the output text, an error for a financing file or an unreadable one,
// or none, with `other` filled for ComputeOtherFile.
std::optional<FinancingRun> RunFinancingFile(const std::string& path, FinancingOutput output,
                                             char decimalPoint, OtherFile& other) {
    ComputedFinancingFile file;
    // A summary shows no year table.
    const PlanTables tables = output == FinancingOutput::Summary ? PlanTables::None : PlanTables::All;
    try {
        other.text = planobject::ReadFileText(path);
        // The format as the program writes it, first; only a file without it is parsed to find it.
        const std::string_view leading = planreader::LeadingFormat(other.text);
        // A plan is recognised without parsing. `other` then holds the text alone, and
        // ComputeOtherFile parses it.
        if (leading == kPlanFormat)
            return std::nullopt;
        if (leading == kFinancingFormat) {
            file = ParseAndComputeFinancingText(other.text, tables);
        } else {
            // Text that does not parse cannot be called a financing, so the refusal is stored
            // rather than reported. ComputeOtherFile throws it later, and the caller handles it
            // like any other plan error.
            try {
                other.tree = planobject::ParseTree(other.text);
            } catch (const PlanFileError& e) {
                other.refusal = e;
                return std::nullopt;
            }
            // The tree stays in `other` on this return, so the plan reader uses it instead of
            // parsing the text again.
            if (FileFormatOf(*other.tree) != kFinancingFormat)
                return std::nullopt;
            file = ComputeFinancingFile(*other.tree, tables);
        }
    } catch (const PlanFileError& e) {
        // Reached when the file cannot be read or its financing is refused. The message carries no
        // path of its own from here; callers put it in front.
        return FinancingRun{"", std::string(e.what())};
    }
    const FinancingInput& in = file.input;
    const Financing& f = file.financing;
    switch (output) {
    case FinancingOutput::Summary:
        return FinancingRun{FinancingSummaryText(in, f), std::nullopt};
    case FinancingOutput::Json:
        return FinancingRun{FinancingJson(in, f), std::nullopt};
    case FinancingOutput::Years:
        return FinancingRun{YearTableCsv(f.combined, decimalPoint), std::nullopt};
    // Months leaves the switch for the return at the end, so the function returns a value on every
    // path.
    case FinancingOutput::Months:
        break;
    }
    return FinancingRun{FinancingMonthTableCsv(in, f, decimalPoint), std::nullopt};
}

// The order matters: a stored refusal means there is no tree, and the text would only fail again.
// Next comes a tree already parsed, and last the bare text of a file recognised by its leading
// format.
ComputedPlanFile ComputeOtherFile(const OtherFile& other, PlanTables tables) {
    if (other.refusal)
        throw *other.refusal;
    return other.tree ? ComputePlanFile(*other.tree, tables) : ParseAndComputePlanText(other.text, tables);
}

} // namespace valtrin

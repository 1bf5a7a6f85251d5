#include "cli/financingreport.h"

#include "cli/planreport.h"
#include "core/plancsv.h"
#include "platform/financingfile.h"
#include "platform/planfile.h"
#include "platform/planobject.h"

#include <utility>
#include <vector>

namespace valtrin {

namespace {

using Json = nlohmann::ordered_json;
using Lines = std::vector<std::pair<std::string, std::string>>;

std::string Months(const PlanResult& plan, int from, int to) {
    std::string text = from == to ? "Monat " + std::to_string(from)
                                  : "Monate " + std::to_string(from) + "–" + std::to_string(to);
    if (plan.firstPayment) {
        text += " (" + MonthLabel(plan, from);
        if (to != from)
            text += " bis " + MonthLabel(plan, to);
        text += ")";
    }
    return text;
}

void AppendSection(std::string& out, const char* title, const Lines& lines) {
    out += '\n';
    out += title;
    out += '\n';
    AppendAlignedLines(out, lines);
}

std::string GapText(Cents gap) {
    if (gap == 0)
        return Euro(0) + " (gedeckt)";
    return gap > 0 ? Euro(gap) + " Finanzierungslücke" : Euro(-gap) + " Überdeckung";
}

Lines PurchaseLines(const FinancingInput& in, const Financing& f) {
    const Purchase& p = in.purchase;
    Lines lines;
    if (p.price > 0) {
        lines.emplace_back("Kaufpreis", Euro(p.price));
        std::string tax = "Grunderwerbsteuer (" + Percent(f.costs.transferTaxRate);
        if (!p.transferTax)
            tax += ", " + std::string(FindState(p.state)->name);
        lines.emplace_back(tax + ")", Euro(f.costs.transferTax));
        lines.emplace_back("Notar und Grundbuch (" + Percent(p.notary) + ")", Euro(f.costs.notary));
        lines.emplace_back("Makler (" + Percent(p.agent) + ")", Euro(f.costs.agent));
        lines.emplace_back("Kaufnebenkosten", Euro(f.costs.total));
    }
    if (p.otherCosts > 0)
        lines.emplace_back("Weitere Kosten", Euro(p.otherCosts));
    if (p.equity > 0)
        lines.emplace_back("Eigenkapital", "− " + Euro(p.equity));
    lines.emplace_back("Finanzierungsbedarf", Euro(f.need));
    lines.emplace_back("Darlehen zusammen", Euro(f.partsTotal));
    lines.emplace_back("Differenz", GapText(f.gap));
    if (f.ltv)
        lines.emplace_back("Beleihungsauslauf", ScaledText(*f.ltv, 2, ',') + " %");
    return lines;
}

std::string PartLine(const FinancingInput& in, const Financing& f, std::size_t k) {
    const PlanInput& p = in.parts[k].plan;
    const PlanResult& r = f.parts[k];
    std::string line = std::string(PartKindText(in.parts[k].kind)) + ", " + Euro(p.principal) + " zu " +
                       Percent(p.interest) + ": ";
    if (p.interestOnlyMonths > 0 && r.months > p.interestOnlyMonths)
        line += Euro(r.rows.front().paid) + " (nur Zinsen) bis Monat " +
                std::to_string(p.interestOnlyMonths) + ", dann ";
    const int regular = std::min(p.interestOnlyMonths, r.months - 1);
    line += Euro(r.rows[regular].paid) + ", " + std::to_string(r.months) + " Raten, letzte " +
            Euro(r.lastPayment);
    if (r.fixedEnd && r.months > r.fixedEnd->month)
        line +=
            ", Restschuld " + Euro(r.fixedEnd->balance) + " nach Monat " + std::to_string(r.fixedEnd->month);
    return line;
}

Lines ResultLines(const Financing& f) {
    const PlanResult& c = f.combined;
    Lines lines;
    lines.emplace_back("Erste Monatsrate gesamt", Euro(f.firstPaymentTotal));
    lines.emplace_back("Höchste Monatsrate gesamt", Euro(f.maxPayment));
    if (c.months > 0)
        lines.emplace_back("Laufzeit", std::to_string(c.months) + " Monate (" + DurationText(c.months) + ")");
    lines.emplace_back("Summe Zinsen", Euro(c.interestTotal));
    lines.emplace_back("Summe aller Zahlungen", Euro(c.paidTotal));
    // Without a loan there is no rate; "above 10 000 %" would be wrong.
    lines.emplace_back("Effektiver Jahreszins (gesamt)", f.parts.empty() ? "–" : EffectiveRateText(c, ','));
    return lines;
}

Lines BudgetLines(const FinancingInput& in, const Financing& f) {
    const BudgetResult& b = *f.budget;
    Lines lines;
    lines.emplace_back("Nettoeinkommen", Euro(in.budget->netIncome));
    lines.emplace_back(in.budget->livingCosts ? "Lebenshaltung" : "Lebenshaltung (Pauschale)",
                       Euro(b.livingCosts));
    lines.emplace_back("Verfügbar", Euro(b.available));
    lines.emplace_back("Grenze (höchstens 35 % des Nettoeinkommens)", Euro(b.limit));
    lines.emplace_back("Reserve", Euro(b.reserve));
    lines.emplace_back("Ergebnis", b.affordable ? std::string("tragbar")
                                                : "nicht tragbar: " + Euro(-b.reserve) + " über der Grenze");
    if (f.maxPrice)
        lines.emplace_back("Höchster tragbarer Kaufpreis",
                           Euro(*f.maxPrice) + " (bei " + Percent(f.maxPriceRate) + " Zins und Tilgung)");
    return lines;
}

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
    AppendAlignedLines(out, PurchaseLines(in, f));

    Lines parts;
    for (std::size_t k = 0; k < in.parts.size(); ++k)
        parts.emplace_back(Printable(PartTitle(in, static_cast<int>(k))), PartLine(in, f, k));
    if (!parts.empty())
        AppendSection(out, "Darlehen", parts);

    Lines burden;
    for (const BurdenSegment& s : f.burden)
        burden.emplace_back(Months(f.combined, s.from, s.to), Euro(s.payment));
    if (!burden.empty())
        AppendSection(out, "Monatliche Belastung", burden);
    AppendSection(out, "Ergebnis", ResultLines(f));
    if (f.budget)
        AppendSection(out, "Haushalt", BudgetLines(in, f));

    Lines stress;
    for (const StressPart& s : f.stress) {
        std::string line = "Restschuld " + Euro(s.balance) + " nach Monat " + std::to_string(s.fixedEndMonth);
        for (const StressScenario& sc : s.scenarios)
            line += "; bei " + Percent(sc.interest) + ": " + Euro(sc.payment) + " (gesamt " +
                    Euro(sc.totalPayment) + ")";
        stress.emplace_back(Printable(PartTitle(in, s.part)), line);
    }
    if (!stress.empty())
        AppendSection(out, "Anschlussrisiko (Rate nach der Zinsbindung)", stress);
    out += std::string("\n") + kPlanMethodNote + "\n";
    return out;
}

std::string FinancingJson(const FinancingInput&, const Financing& f) {
    const PlanResult& c = f.combined;
    Json j;
    j["costs"] = {{"transfer_tax", Money(f.costs.transferTax)},
                  {"notary", Money(f.costs.notary)},
                  {"agent", Money(f.costs.agent)},
                  {"total", Money(f.costs.total)}};
    j["need"] = Money(f.need);
    j["parts_total"] = Money(f.partsTotal);
    j["gap"] = Money(f.gap);
    j["ltv"] = f.ltv ? Json(ScaledText(*f.ltv, 2, '.')) : Json(nullptr);
    Json parts = Json::array();
    for (const PlanResult& p : f.parts)
        parts.push_back(PlanJsonObject(p));
    j["parts"] = std::move(parts);
    // The totals, years and rows as the plan's JSON writes them.
    Json combined = PlanJsonObject(c);
    for (const char* key : {"months", "interest_total", "repayment_total", "special_total", "paid_total"})
        j[key] = std::move(combined[key]);
    j["first_payment_total"] = Money(f.firstPaymentTotal);
    j["max_payment"] = Money(f.maxPayment);
    Json burden = Json::array();
    for (const BurdenSegment& s : f.burden)
        burden.push_back({{"from", s.from}, {"to", s.to}, {"payment", Money(s.payment)}});
    j["burden"] = std::move(burden);
    j["effective_rate"] = c.effectiveRate ? Json(ScaledText(*c.effectiveRate, 2, '.')) : Json(nullptr);
    j["years"] = std::move(combined["years"]);
    j["rows"] = std::move(combined["rows"]);
    j["budget"] = BudgetJson(f);
    j["max_price"] = f.maxPrice ? Json(Money(*f.maxPrice)) : Json(nullptr);
    j["stress"] = StressJson(f);
    return j.dump(2) + "\n";
}

std::optional<FinancingRun> RunFinancingFile(const std::string& path, FinancingOutput output,
                                             char decimalPoint, OtherFile& other) {
    ComputedFinancingFile file;
    try {
        const std::string text = planobject::ReadFileText(path);
        try {
            other.tree = planobject::ParseTree(text);
        } catch (const PlanFileError& e) {
            other.refusal = e;
            return std::nullopt;
        }
        if (FileFormatOf(other.tree) != kFinancingFormat)
            return std::nullopt;
        file = ComputeFinancingFile(other.tree);
    } catch (const PlanFileError& e) {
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
    case FinancingOutput::Months:
        break;
    }
    return FinancingRun{FinancingMonthTableCsv(in, f, decimalPoint), std::nullopt};
}

} // namespace valtrin

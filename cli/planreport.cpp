#include "cli/planreport.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace valtrin {

namespace {

using Json = nlohmann::ordered_json;

// Characters, not bytes, so that "ä" lines up.
std::size_t Width(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char ch : s)
        n += (ch & 0xC0) != 0x80;
    return n;
}

// A month as the plan names it, with its calendar month when known: "120 (10 - 2037)".
std::string MonthRef(const PlanResult& plan, int month) {
    std::string text = "Monat " + std::to_string(month);
    if (plan.firstPayment)
        text += " (" + MonthLabel(plan, month) + ")";
    return text;
}

} // namespace

std::string Euro(Cents c) {
    return AmountText(c, ',', ".") + " €";
}

std::string Percent(Rate r) {
    return RateText(r, ',') + " %";
}

std::string Money(Cents c) {
    return AmountText(c, '.');
}

std::string Printable(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return out;
}

std::string AlignedLines(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::size_t width = 0;
    for (const auto& [label, value] : lines)
        width = std::max(width, Width(label));
    std::string out;
    for (const auto& [label, value] : lines) {
        out += label;
        out += ':';
        out.append(width - Width(label) + 2, ' ');
        out += value;
        out += '\n';
    }
    return out;
}

std::string PlanSummaryText(const PlanInput& in, const PlanResult& plan) {
    std::vector<std::pair<std::string, std::string>> lines;
    auto add = [&lines](std::string label, std::string value) {
        lines.emplace_back(std::move(label), std::move(value));
    };

    add("Darlehensbetrag", Euro(in.principal));
    add("Sollzins", Percent(in.interest) + " p.a.");
    if (in.repayment)
        add("Anfängliche Tilgung", Percent(*in.repayment) + " p.a.");
    if (in.termYears)
        add("Rate berechnet für", DurationText(12 * *in.termYears) + " Laufzeit");
    add("Monatliche Rate", Euro(plan.payment));
    if (in.firstPayment)
        add("Erste Rate", MonthLabel(plan, 1));
    if (in.interestOnlyMonths > 0)
        add("Tilgungsfrei", DurationText(in.interestOnlyMonths) + " (nur Zinsen)");
    if (in.fees > 0)
        add("Bearbeitungsgebühr", Euro(in.fees));
    if (in.disagio.millionths > 0)
        add("Disagio", Percent(in.disagio) + " = " + Euro(PercentOf(in.principal, in.disagio)));
    add("Laufzeit",
        std::to_string(plan.months) + " Raten (" + DurationText(plan.months) + "), bis " +
            (plan.firstPayment ? MonthLabel(plan, plan.months) : "Monat " + std::to_string(plan.months)));
    add("Letzte Rate", Euro(plan.lastPayment));
    if (in.fixedYears > 0) {
        add("Zinsbindung", DurationText(12 * in.fixedYears) + ", bis " + MonthRef(plan, 12 * in.fixedYears));
        if (plan.fixedEnd) {
            add("Restschuld am Ende der Zinsbindung", Euro(plan.fixedEnd->balance));
            add("Zinsen in der Zinsbindung", Euro(plan.fixedEnd->interest));
        }
        if (in.followInterest)
            add("Anschlusszins (Annahme)", Percent(*in.followInterest) + " p.a.");
        if (in.followRepayment)
            add("Anschlusstilgung", Percent(*in.followRepayment) + " p.a.");
    }
    add("Summe Zinsen", Euro(plan.interestTotal));
    add("Summe Tilgung", Euro(plan.repaymentTotal));
    if (!in.specials.empty())
        add("Summe Sondertilgungen", Euro(plan.specialTotal));
    add("Summe aller Zahlungen", Euro(plan.paidTotal));
    if (plan.saving) {
        const SavingWords w = SavingWordsOf(plan);
        add(w.label, AmountText(w.interest, ',', ".") + w.suffix);
    }
    add("Effektiver Jahreszins", EffectiveRateText(plan, ','));

    std::string out;
    if (!in.name.empty())
        out += "Finanzierungsplan: " + Printable(in.name) + "\n\n";
    out += AlignedLines(lines);
    out += "\n" + PlanNotesText(in, plan);
    return out;
}

std::string PlanJson(const PlanResult& plan) {
    return PlanJsonObject(plan).dump(2) + "\n";
}

nlohmann::ordered_json PlanJsonObject(const PlanResult& plan) {
    Json j;
    j["payment"] = Money(plan.payment);
    j["months"] = plan.months;
    j["last_payment"] = Money(plan.lastPayment);
    j["interest_total"] = Money(plan.interestTotal);
    j["repayment_total"] = Money(plan.repaymentTotal);
    j["special_total"] = Money(plan.specialTotal);
    j["paid_total"] = Money(plan.paidTotal);
    j["effective_rate"] = plan.effectiveRate ? Json(ScaledText(*plan.effectiveRate, 2, '.')) : Json(nullptr);
    if (plan.fixedEnd) {
        j["fixed_end"] = {{"month", plan.fixedEnd->month},
                          {"balance", Money(plan.fixedEnd->balance)},
                          {"interest", Money(plan.fixedEnd->interest)}};
    }
    if (plan.saving)
        j["saving"] = {{"interest", Money(plan.saving->interest)}, {"months", plan.saving->months}};
    Json years = Json::array();
    for (const PlanYear& y : plan.years) {
        years.push_back({{"year", y.year},
                         {"interest", Money(y.interest)},
                         {"repayment", Money(y.repayment)},
                         {"special", Money(y.special)},
                         {"paid", Money(y.paid)},
                         {"balance", Money(y.balance)}});
    }
    j["years"] = std::move(years);
    Json rows = Json::array();
    for (const PlanRow& r : plan.rows) {
        rows.push_back({{"month", r.month},
                        {"label", MonthLabel(plan, r.month)},
                        {"balance_before", Money(r.balanceBefore)},
                        {"interest", Money(r.interest)},
                        {"repayment", Money(r.repayment)},
                        {"paid", Money(r.paid)},
                        {"special", Money(r.special)},
                        {"balance", Money(r.balance)}});
    }
    j["rows"] = std::move(rows);
    return j;
}

} // namespace valtrin

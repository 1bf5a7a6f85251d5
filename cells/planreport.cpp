/*
 * Puts a plan's inputs and results into German texts, either as a KeyFigures struct with one
 * string per window field or as label and value rows. Both forms of the results start from the
 * core's key figure and construction rows, so their numbers agree; they differ in that the struct
 * drops the " €" of a lone amount and the rows keep it. The functions share no state: each builds
 * its texts afresh from the input, the plan and the separators passed in.
 */
#include "cells/planreport.h"

#include "cells/planfields.h"

#include "core/constructiontables.h"
#include "core/plantables.h"

namespace valtrin::plan {

namespace {

QString Duration(int months) {
    return QString::fromStdString(DurationText(months));
}

// A payment number, with its calendar month when the plan has dates.
QString MonthRef(const PlanResult* plan, int month) {
    // A null or undated plan falls back to the payment number: 14 reads "Monat 14".
    if (plan && plan->firstPayment)
        return QString::fromStdString(MonthLabel(*plan, month));
    return QStringLiteral("Monat %1").arg(month);
}

} // namespace

namespace {

// The window's fields name the unit in their captions: a lone amount stands without " €".
QString FieldText(const std::vector<Cell>& cells, const Separators& seps) {
    // Only a figure made of exactly one euro cell loses its unit, as in "500,00". A percentage, or
    // a figure of several cells, goes through FormatCells and keeps its units, since a caption
    // could not name them for it.
    return cells.size() == 1 && cells[0].unit == CellUnit::Euro
               ? AmountField(cells[0].value, seps)
               : QString::fromStdString(FormatCells(cells, seps));
}

// The key figures each shown in a field of their own.
constexpr std::pair<Figure, QString KeyFigures::*> kFigureFields[] = {
    {Figure::Payment, &KeyFigures::payment},
    {Figure::InterestOnlyPayment, &KeyFigures::interestOnlyPayment},
    {Figure::Term, &KeyFigures::term},
    {Figure::LastPayment, &KeyFigures::lastPayment},
    {Figure::InterestTotal, &KeyFigures::interestTotal},
    {Figure::PaidTotal, &KeyFigures::paidTotal},
    {Figure::FixedEndBalance, &KeyFigures::fixedEndBalance},
    {Figure::FixedEndInterest, &KeyFigures::fixedEndInterest},
    {Figure::EffectiveRate, &KeyFigures::effectiveRate},
};

// The construction phase's figures by their core label.
const std::pair<std::string_view, QString KeyFigures::*> kConstructionFields[] = {
    {"Bauzeitzinsen", &KeyFigures::constructionInterest},
    {"Bereitstellungszinsen", &KeyFigures::commitment},
    {"Effektivzins mit Bauphase", &KeyFigures::effectiveRateWithConstruction},
    {kExitRightLabel, &KeyFigures::exitRight},
};

} // namespace

// Fields are filled only from what the core reports for this plan; one without a matching figure
// keeps its empty string, which is how a figure that does not apply is told apart.
KeyFigures MakeKeyFigures(const PlanInput& in, const PlanResult& plan, const Separators& seps) {
    KeyFigures k;
    // The call with two arguments is the core's function; the one with separators, further down,
    // is this namespace's own.
    for (const FigureRow& row : KeyFigureRows(in, plan)) {
        if (!row.key)
            continue;
        // A figure missing from kFigureFields is passed over without a word, so a new field needs
        // its entry there as well as its member in KeyFigures.
        for (const auto& [figure, field] : kFigureFields)
            if (row.figure == figure)
                k.*field = FieldText(row.cells, seps);
    }
    // Amount, duration and both labels must come from the same SavingWords: the numbers carry no
    // sign, and only the labels say whether interest and term went down or up.
    if (plan.saving) {
        const SavingWords w = SavingWordsOf(plan);
        k.savingInterest = AmountField(w.interest, seps);
        k.savingMonths = Duration(w.months);
        k.savingInterestLabel = QString::fromStdString(w.interestLabel);
        k.savingMonthsLabel = QString::fromStdString(w.monthsLabel);
    }
    // Trimming takes off white space at the two ends only; the line breaks between notes stay.
    k.notes = QString::fromStdString(PlanNotesText(in, plan)).trimmed();
    // Matched by label text, not by an enum: kConstructionFields has to spell each label exactly
    // as the core does, or the field stays empty without an error.
    for (const ConstructionFigure& f : ConstructionFigures(plan))
        for (const auto& [label, field] : kConstructionFields)
            if (f.label == label)
                k.*field = FieldText(f.cells, seps);
    return k;
}

// With German separators, 5000 euros from month 14, every 12, count 10 and no plan give "5.000,00
// € ab Monat 14, jährlich, 10-mal".
QString SpecialDescription(const SpecialRepayment& s, const PlanResult* plan, const Separators& seps) {
    QString text = s.kind == SpecialKind::Amount
                       ? EuroText(s.amount, seps)
                       : RateField(s.percent, seps) + QStringLiteral(" % des Darlehens");
    text += plan && plan->firstPayment ? QStringLiteral(" ab ") + MonthRef(plan, s.month)
                                       : QStringLiteral(" ab Monat %1").arg(s.month);
    // A single repayment without an interval ends after its month. Intervals other than 12 and 1
    // are spelled out: every 3 with count 4 adds ", alle 3 Monate, 4-mal".
    if (s.count > 1 || s.every > 0) {
        text += s.every == 12  ? QStringLiteral(", jährlich")
                : s.every == 1 ? QStringLiteral(", monatlich")
                               : QStringLiteral(", alle %1 Monate").arg(s.every);
        text += QStringLiteral(", %1-mal").arg(s.count);
    }
    return text;
}

// The rows appear in the order they are added here. An input that is unset or zero gets no row, so
// a reader can rely on every optional row shown being part of the plan.
TextRows InputRows(const PlanInput& in, const Separators& seps) {
    TextRows rows;
    rows.emplace_back(QStringLiteral("Darlehensbetrag"), EuroText(in.principal, seps));
    rows.emplace_back(QStringLiteral("Sollzins"), PercentOfRate(in.interest, seps) + QStringLiteral(" p.a."));
    if (in.repayment)
        rows.emplace_back(QStringLiteral("Anfängliche Tilgung"),
                          PercentOfRate(*in.repayment, seps) + QStringLiteral(" p.a."));
    if (in.payment)
        rows.emplace_back(QStringLiteral("Rate"), EuroText(*in.payment, seps));
    if (in.firstPayment)
        rows.emplace_back(QStringLiteral("Erste Rate"), MonthYearText(*in.firstPayment));
    // Duration counts in months: 10 years go in as 120.
    if (in.fixedYears > 0)
        rows.emplace_back(QStringLiteral("Zinsbindung"), Duration(12 * in.fixedYears));
    if (in.followInterest)
        rows.emplace_back(QStringLiteral("Anschlusszins (Annahme)"),
                          PercentOfRate(*in.followInterest, seps) + QStringLiteral(" p.a."));
    if (in.followRepayment)
        rows.emplace_back(QStringLiteral("Anschlusstilgung"),
                          PercentOfRate(*in.followRepayment, seps) + QStringLiteral(" p.a."));
    if (in.interestOnlyMonths > 0)
        rows.emplace_back(QStringLiteral("Tilgungsfreie Monate"), QString::number(in.interestOnlyMonths));
    // A lone special repayment has no number in its label; several are numbered from 1. The null
    // plan makes the description name the payment number even where the loan has a first payment
    // date.
    for (std::size_t i = 0; i < in.specials.size(); ++i)
        rows.emplace_back(in.specials.size() == 1 ? QStringLiteral("Sondertilgung")
                                                  : QStringLiteral("Sondertilgung %1").arg(i + 1),
                          SpecialDescription(in.specials[i], nullptr, seps));
    // The effect is a setting of the whole plan, so it gets one row after all the repayments, and
    // none when there are none to act on.
    if (!in.specials.empty())
        rows.emplace_back(QStringLiteral("Wirkung der Sondertilgungen"),
                          in.effect == SpecialEffect::Term ? QStringLiteral("Laufzeit verkürzen")
                                                           : QStringLiteral("Rate senken"));
    if (in.fees > 0)
        rows.emplace_back(QStringLiteral("Bearbeitungsgebühr"), EuroText(in.fees, seps));
    // Shown as rate and amount together: 2 % on a principal of 100.000 € is followed by " = " and
    // 2.000 € in euro format.
    if (in.disagio.millionths > 0)
        rows.emplace_back(QStringLiteral("Disagio"), PercentOfRate(in.disagio, seps) + QStringLiteral(" = ") +
                                                         EuroText(PercentOf(in.principal, in.disagio), seps));
    return rows;
}

TextRows KeyFigureRows(const PlanInput& in, const PlanResult& plan, const Separators& seps) {
    // In the order of the window's result fields.
    static constexpr Figure kOrder[] = {
        Figure::Payment,         Figure::InterestOnlyPayment, Figure::Term,
        Figure::LastPayment,     Figure::InterestTotal,       Figure::PaidTotal,
        Figure::FixedEndBalance, Figure::FixedEndInterest,    Figure::Saving,
        Figure::EffectiveRate};
    const std::vector<FigureRow> figures = valtrin::KeyFigureRows(in, plan);
    TextRows rows;
    // The outer loop over kOrder sets the order, whatever order the core returns. A figure the
    // core leaves out adds no row, and one absent from kOrder is not listed even if it is a key
    // figure.
    for (Figure f : kOrder) {
        for (const FigureRow& row : figures) {
            if (row.key && row.figure == f)
                rows.emplace_back(QString::fromStdString(row.label),
                                  QString::fromStdString(FormatCells(row.cells, seps)));
        }
    }
    // A dated plan's construction phase after them, as valtrin-plan prints it.
    for (const ConstructionFigure& f : ConstructionFigures(plan))
        rows.emplace_back(QString::fromStdString(f.label),
                          QString::fromStdString(FormatCells(f.cells, seps)));
    return rows;
}

} // namespace valtrin::plan

/*
 * Puts the inputs and results of a plan into words for display, as single texts in KeyFigures and
 * as rows of label and value. MakeKeyFigures formats the results, and KeyFigureRows builds its
 * rows on them, adding the euro signs they come without. InputRows works from the input alone and
 * leaves out what is not set. Nothing is stored between calls.
 */
#include "plan/planreport.h"

#include "plan/planfields.h"

namespace valtrin::plan {

namespace {

QString Euro(Cents c, const Separators& seps) {
    return AmountField(c, seps) + QStringLiteral(" €");
}

QString Percent(Rate r, const Separators& seps) {
    return RateField(r, seps) + QStringLiteral(" %");
}

QString Duration(int months) {
    return QString::fromStdString(DurationText(months));
}

// A payment number, with its calendar month when the plan has dates.
QString MonthRef(const PlanResult* plan, int month) {
    // The plan may be null, as it is when InputRows describes a special repayment; the payment
    // number is then shown as it is.
    if (plan && plan->firstPayment)
        return MonthYearText(PaymentMonth(*plan->firstPayment, month));
    return QStringLiteral("Monat %1").arg(month);
}

} // namespace

KeyFigures MakeKeyFigures(const PlanInput& in, const PlanResult& plan, const Separators& seps) {
    KeyFigures k;
    k.payment = AmountField(plan.payment, seps);
    k.term = Duration(plan.months) + (plan.months == 1 ? QStringLiteral(" (1 Rate)")
                                                       : QStringLiteral(" (%1 Raten)").arg(plan.months));
    // The last payment has the number plan.months, so its calendar month is the end of the term.
    if (plan.firstPayment)
        k.term += QStringLiteral(", bis ") + MonthRef(&plan, plan.months);
    k.interestTotal = AmountField(plan.interestTotal, seps);
    k.paidTotal = AmountField(plan.paidTotal, seps);
    // Without a fixed period both texts stay empty, which KeyFigureRows takes as the sign to leave
    // out their rows.
    if (in.fixedYears > 0) {
        // A plan paid off within the fixed period owes nothing at its end.
        const PlanSums sums = SumMonths(plan, 12 * in.fixedYears);
        // When the plan has no fixedEnd, the sums over the first 12 * fixedYears payments step in,
        // 120 payments for 10 years.
        k.fixedEndBalance = AmountField(plan.fixedEnd ? plan.fixedEnd->balance : sums.balance, seps);
        k.fixedEndInterest = AmountField(plan.fixedEnd ? plan.fixedEnd->interest : sums.interest, seps);
    }
    // The four saving texts also stay empty when the plan has no saving to tell of.
    if (plan.saving) {
        const SavingWords w = SavingWordsOf(plan);
        k.savingInterest = AmountField(w.interest, seps);
        k.savingMonths = Duration(w.months);
        k.savingInterestLabel = QString::fromStdString(w.interestLabel);
        k.savingMonthsLabel = QString::fromStdString(w.monthsLabel);
    }
    k.notes = QString::fromStdString(PlanNotesText(in, plan)).trimmed();
    k.effectiveRate = EffectiveRateField(plan, seps);
    return k;
}

// An amount of 5000 euros from payment 12 on, every 12 months, 10 times, reads "5.000,00 € ab
// Monat 12, jährlich, 10-mal" with German separators. A percentage names the loan as its base
// instead of the euro sign.
QString SpecialDescription(const SpecialRepayment& s, const PlanResult* plan, const Separators& seps) {
    QString text = s.kind == SpecialKind::Amount
                       ? Euro(s.amount, seps)
                       : RateField(s.percent, seps) + QStringLiteral(" % des Darlehens");
    text += plan && plan->firstPayment ? QStringLiteral(" ab ") + MonthRef(plan, s.month)
                                       : QStringLiteral(" ab Monat %1").arg(s.month);
    // A single repayment, with count 1 and every 0, is complete with its start month.
    if (s.count > 1 || s.every > 0) {
        text += s.every == 12  ? QStringLiteral(", jährlich")
                : s.every == 1 ? QStringLiteral(", monatlich")
                               : QStringLiteral(", alle %1 Monate").arg(s.every);
        text += QStringLiteral(", %1-mal").arg(s.count);
    }
    return text;
}

// The rows are shown in the order they are added. An optional input has its row as soon as it is
// set, even at 0, while plain numbers such as fees need to be above 0.
TextRows InputRows(const PlanInput& in, const Separators& seps) {
    TextRows rows;
    rows.emplace_back(QStringLiteral("Darlehensbetrag"), Euro(in.principal, seps));
    rows.emplace_back(QStringLiteral("Sollzins"), Percent(in.interest, seps) + QStringLiteral(" p.a."));
    if (in.repayment)
        rows.emplace_back(QStringLiteral("Anfängliche Tilgung"),
                          Percent(*in.repayment, seps) + QStringLiteral(" p.a."));
    if (in.payment)
        rows.emplace_back(QStringLiteral("Rate"), Euro(*in.payment, seps));
    if (in.firstPayment)
        rows.emplace_back(QStringLiteral("Erste Rate"), MonthYearText(*in.firstPayment));
    // Kept in years but passed on in months, as Duration expects: 10 years go in as 120.
    if (in.fixedYears > 0)
        rows.emplace_back(QStringLiteral("Zinsbindung"), Duration(12 * in.fixedYears));
    if (in.followInterest)
        rows.emplace_back(QStringLiteral("Anschlusszins (Annahme)"),
                          Percent(*in.followInterest, seps) + QStringLiteral(" p.a."));
    if (in.followRepayment)
        rows.emplace_back(QStringLiteral("Anschlusstilgung"),
                          Percent(*in.followRepayment, seps) + QStringLiteral(" p.a."));
    if (in.interestOnlyMonths > 0)
        rows.emplace_back(QStringLiteral("Tilgungsfreie Monate"), QString::number(in.interestOnlyMonths));
    // There is no plan here, so the start is given as a payment number even when the first
    // payment's date is known. A lone special repayment has no number; several count from 1.
    for (std::size_t i = 0; i < in.specials.size(); ++i)
        rows.emplace_back(in.specials.size() == 1 ? QStringLiteral("Sondertilgung")
                                                  : QStringLiteral("Sondertilgung %1").arg(i + 1),
                          SpecialDescription(in.specials[i], nullptr, seps));
    // The effect says what special repayments change, so without any it would have nothing to
    // describe.
    if (!in.specials.empty())
        rows.emplace_back(QStringLiteral("Wirkung der Sondertilgungen"),
                          in.effect == SpecialEffect::Term ? QStringLiteral("Laufzeit verkürzen")
                                                           : QStringLiteral("Rate senken"));
    if (in.fees > 0)
        rows.emplace_back(QStringLiteral("Bearbeitungsgebühr"), Euro(in.fees, seps));
    // Shown both ways: 3 % of a loan of 200000 euros reads "3 % = 6.000,00 €".
    if (in.disagio.millionths > 0)
        rows.emplace_back(QStringLiteral("Disagio"), Percent(in.disagio, seps) + QStringLiteral(" = ") +
                                                         Euro(PercentOf(in.principal, in.disagio), seps));
    return rows;
}

TextRows KeyFigureRows(const PlanInput& in, const PlanResult& plan, const Separators& seps) {
    // The amounts in k are bare numbers and get their euro sign below; the term and the effective
    // rate are complete texts and are used as they are.
    const KeyFigures k = MakeKeyFigures(in, plan, seps);
    const QString euro = QStringLiteral(" €");
    TextRows rows;
    rows.emplace_back(QStringLiteral("Monatliche Rate"), k.payment + euro);
    rows.emplace_back(QStringLiteral("Laufzeit"), k.term);
    rows.emplace_back(QStringLiteral("Letzte Rate"), Euro(plan.lastPayment, seps));
    rows.emplace_back(QStringLiteral("Summe Zinsen"), k.interestTotal + euro);
    rows.emplace_back(QStringLiteral("Summe aller Zahlungen"), k.paidTotal + euro);
    // Tests the text rather than in.fixedYears, so the rows appear exactly when MakeKeyFigures has
    // filled them.
    if (!k.fixedEndBalance.isEmpty()) {
        rows.emplace_back(QStringLiteral("Restschuld am Ende der Zinsbindung"), k.fixedEndBalance + euro);
        rows.emplace_back(QStringLiteral("Zinsen in der Zinsbindung"), k.fixedEndInterest + euro);
    }
    // One row here, with label and suffix taken from SavingWordsOf, where KeyFigures keeps
    // interest and months as separate texts.
    if (plan.saving) {
        const SavingWords w = SavingWordsOf(plan);
        rows.emplace_back(QString::fromStdString(w.label),
                          AmountField(w.interest, seps) + QString::fromStdString(w.suffix));
    }
    rows.emplace_back(QStringLiteral("Effektiver Jahreszins"), k.effectiveRate);
    return rows;
}

} // namespace valtrin::plan

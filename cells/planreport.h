// The plan's inputs and key figures as texts: the window's result fields and the printed plan
// say the same.
#pragma once

#include "core/numtext.h"
#include "core/plan.h"

#include <QString>

#include <utility>
#include <vector>

namespace valtrin::plan {

struct KeyFigures {
    QString payment;             // "500,00"
    QString interestOnlyPayment; // empty without interest-only months
    QString term;                // "431 Raten (35 Jahre, 11 Monate), bis 10/2062"
    QString lastPayment;
    QString interestTotal;
    QString paidTotal;
    QString fixedEndBalance; // empty without a fixed-rate period
    QString fixedEndInterest;
    QString savingInterest; // empty without special repayments
    QString savingMonths;   // "1 Jahr, 6 Monate"
    // "Zinsersparnis durch Sondertilgungen" or "Mehrzinsen trotz Sondertilgungen", "Laufzeit kürzer um"
    // or "… länger um": the figures above are never negative.
    QString savingInterestLabel;
    QString savingMonthsLabel;
    QString notes;         // the method note and what else the plan needs said, one line each
    QString effectiveRate; // "2,97 %"
    // A dated plan's; all empty for a plan paid out at once.
    QString constructionInterest;
    QString commitment; // empty also without a commitment rate
    QString effectiveRateWithConstruction;
    QString
        exitRight; // "Kündigung ab …, Ende frühestens …, Restschuld dann … €"; empty where it does not apply
};

KeyFigures MakeKeyFigures(const PlanInput& input, const PlanResult& plan, const Separators& seps);

// Label and value, in the order the window shows them; amounts with " €". The key figures are
// the core's, with the words valtrin-plan prints.
using TextRows = std::vector<std::pair<QString, QString>>;
TextRows InputRows(const PlanInput& input, const Separators& seps);
TextRows KeyFigureRows(const PlanInput& input, const PlanResult& plan, const Separators& seps);

// "5.000,00 € im Monat 14, jährlich, 10-mal"
QString SpecialDescription(const SpecialRepayment& special, const PlanResult* plan, const Separators& seps);

} // namespace valtrin::plan

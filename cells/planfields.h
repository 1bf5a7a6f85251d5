// The plan window's input fields, built from one table (name, caption, hint and group of each),
// and the field texts written the way the window shows them (core reads them).
#pragma once

#include "cells/planmodels.h"
#include "core/decimal.h"
#include "core/numtext.h"
#include "core/plan.h"
#include "core/planinput.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <QString>

#include <array>

namespace valtrin::plan {

QString MonthYearText(YearMonth ym);

// With the thousands separator, always two decimals: "100.000,00".
QString AmountField(Cents cents, const Separators& seps);
// Whole euros with the thousands separator, for chart axes: "250.000".
QString WholeEuroField(std::int64_t euros, const Separators& seps);
// As few decimals as it needs: "2,75".
QString RateField(Rate rate, const Separators& seps);
// With their unit, for a text (a field names its unit in its caption instead): "1.234,56 €",
// a rate "3,5 %", hundredths of a percent "85,25 %".
QString EuroText(Cents cents, const Separators& seps);
QString PercentOfRate(Rate rate, const Separators& seps);
QString PercentOfHundredths(std::int64_t hundredths, const Separators& seps);
// With the percent sign, for the results: "2,97 %".
QString EffectiveRateField(const PlanResult& plan, const Separators& seps);

// A text that reads as an amount or a rate in the window's way, else the text as it came, trimmed.
QString ShownAmount(const Separators& seps, const QString& text);
QString ShownRate(const Separators& seps, const QString& text);

// One special repayment as the window's table holds it and as core reads it.
SpecialTexts ToCore(const SpecialText& t);
SpecialText FromCore(const SpecialTexts& t);

enum class PlanGroup { Loan, Fixed, Costs, Payout };

// One input field of the plan window; its kind and whether it is required are core's rule.
struct PlanFieldRow {
    PlanInputField field;
    const char* name;    // the edit's object name; its caption is that + "Label"
    const char* caption; // with its access key
    const char* hint;    // shown while the field is empty
    PlanGroup group;
    const char* choice;  // the radio button that is its caption, or null for a label
    bool beside = false; // in the row of the field before it, after that one's edit
};
const std::array<PlanFieldRow, kPlanTextFields>& PlanFieldTable();

// A field or cell a message is about: reddened, the message as its tip.
void MarkField(QWidget* w, const QString& message);
void UnmarkField(QWidget* w);

// The plan window's text fields and the choice between repayment and payment.
class PlanFieldSet {
public:
    PlanFieldSet();
    QLineEdit* Edit(PlanInputField f) const { return edits_[static_cast<int>(f)]; }
    QGroupBox* Group(PlanGroup g) const { return groups_[static_cast<int>(g)]; }
    QRadioButton* byRepayment = nullptr;
    QRadioButton* byPayment = nullptr;

    // The edits and choices in reading order.
    QList<QWidget*> TabOrder() const;
    QList<QLineEdit*> Edits() const;
    // A caption's buddy with its caption's text, for the captions of other controls.
    static QLabel* Caption(const QString& text, QWidget* buddy);
    // The texts of the fields and the choice, into and out of `t`.
    void Read(PlanTexts& t) const;
    void Write(const PlanTexts& t);
    // Only the chosen one of repayment and payment can be typed into.
    void UpdateChoice();

private:
    // A field's caption: its label, or the radio button that chooses it.
    QWidget* CaptionOf(const PlanFieldRow& row, QLineEdit* e);

    std::array<QLineEdit*, kPlanTextFields> edits_{};
    std::array<QGroupBox*, 4> groups_{};
};

} // namespace valtrin::plan

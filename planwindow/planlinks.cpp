// The plan window's ways to the other windows: the main window whose loan it takes over, the
// comparison, the bank-plan check and the financing whose loan it may be editing.
#include "cells/planwidgets.h"
#include "planwindow/checkwindow.h"
#include "planwindow/planwindow.h"
#include "shell/documentfile.h"

#include <QShowEvent>

using namespace valtrin;
using namespace valtrin::plan;

void TPlanForm::showEvent(QShowEvent* e) {
    // A new plan follows the main window each time the window opens; an open file or changes
    // typed here are kept.
    if (!e->spontaneous() && FilePath().isEmpty() && !Modified()) {
        TakeOverClick();
        SetBaseline();
    }
    QMainWindow::showEvent(e);
}

void TPlanForm::TakeOverClick() {
    if (!host_.mainWindowPlan)
        return;
    const PlanTakeOver t = host_.mainWindowPlan();
    const Separators seps = Seps();
    // A text that reads as the plan's number is shown the plan's way; another stays as it is and
    // is marked, so the user sees what came over.
    using F = PlanInputField;
    filling_ = true;
    InputEdit(F::Principal)->setText(ShownAmount(seps, t.principal));
    InputEdit(F::Interest)->setText(ShownRate(seps, t.interest));
    if (t.payment) {
        planByPayment->setChecked(true);
        InputEdit(F::Payment)->setText(ShownAmount(seps, *t.payment));
    } else if (t.repayment) {
        planByRepayment->setChecked(true);
        InputEdit(F::Repayment)->setText(ShownRate(seps, *t.repayment));
    }
    if (t.firstPayment)
        InputEdit(F::FirstPayment)->setText(MonthYearText(*t.firstPayment));
    filling_ = false;
    fields_->UpdateChoice();
    Recompute();
}

void TPlanForm::CompareClick() {
    // The plan on screen goes into the comparison once it reads as a plan; the window opens anyway.
    if (host_.addToComparison && input_)
        host_.addToComparison(*input_, FilePath());
    else if (host_.openCompare)
        host_.openCompare();
}

void TPlanForm::CheckClick() {
    if (!checkDialog_) {
        checkDialog_ = new TBankCheckDialog(
            [this] {
                return TBankCheckDialog::PlanToCheck{Input(), Problem()};
            },
            this);
        // The check follows the plan while it is open.
        connect(this, &TPlanForm::documentChanged, checkDialog_, [this] {
            if (checkDialog_->isVisible())
                RunHandler([this] { checkDialog_->Check(); });
        });
    }
    checkDialog_->Check();
    checkDialog_->show();
    checkDialog_->raise();
    checkDialog_->activateWindow();
}

void TPlanForm::FinancingClick() {
    if (host_.openFinancing)
        host_.openFinancing();
}

bool TPlanForm::EditPart(const PlanInput& plan, const QString& title,
                         std::function<void(const PlanInput&)> apply) {
    if (!File().MaybeSave())
        return false;
    // The loan is the financing's, not a plan file's: saving asks for a name.
    File().Forget();
    applyPart_ = std::move(apply);
    partTitle_ = title;
    partTerm_ = plan.termYears;
    planApplyPart->setToolTip(QStringLiteral("Den Plan als %1 in die Finanzierung übernehmen").arg(title));
    planApplyPart->show();
    QLineEdit* payment = InputEdit(PlanInputField::Payment);
    payment->setReadOnly(partTerm_.has_value());
    payment->setToolTip(partTerm_ ? QStringLiteral("Aus der Laufzeit von %1 Jahren berechnet; mit „Tilgung“ "
                                                   "ist die Laufzeit aufgegeben")
                                        .arg(*partTerm_)
                                  : QString());
    Fill(plan);
    SetBaseline();
    InputEdit(PlanInputField::Principal)->setFocus();
    return true;
}

void TPlanForm::EndPartEdit() {
    applyPart_ = nullptr;
    partTitle_.clear();
    partTerm_.reset();
    planApplyPart->hide();
    InputEdit(PlanInputField::Payment)->setReadOnly(false);
    InputEdit(PlanInputField::Payment)->setToolTip(QString());
}

void TPlanForm::ApplyPartClick() {
    if (!applyPart_ || !RequireGood(QStringLiteral("Nicht übernommen")))
        return;
    applyPart_(*input_);
    SetBaseline();
}

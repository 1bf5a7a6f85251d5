// The financing window's loans: added, removed and put back, the rest of the need filled in,
// taken from and edited in the plan window.
#include "cells/financingmodels.h"
#include "cells/planfields.h"
#include "cells/planmodels.h"
#include "cells/planwidgets.h"
#include "core/financingtables.h"
#include "core/plancsv.h"
#include "financing/financingwindow.h"
#include "paper/chartmodule.h"
#include "paper/financingdocument.h"
#include "platform/financingfile.h"
#include "shell/chartslot.h"
#include "shell/savequestion.h"
#include "shell/windowparts.h"
#include <QCloseEvent>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace valtrin;
using namespace valtrin::plan;

// The first loan of an empty table starts as Bank, each later one as Kfw. A full table is refused
// before a row is built, so the limit of kFinancingMaxParts holds here as it does in undo, in
// taking over a plan and in ApplyPart().
void TFinancingForm::PartAddClick() {
    if (parts_->rowCount() >= kFinancingMaxParts) {
        ShowError(Text(FinancingRangeMessage(FinancingField::Parts)));
        return;
    }
    PartTexts row;
    row.kind = parts_->rowCount() == 0 ? PartKind::Bank : PartKind::Kfw;
    // Set to empty explicitly, so that the new row carries no interest rate the user has not
    // typed.
    row.plan[PlanInputField::Interest] = "";
    parts_->Add(row);
    // Taken after Add(), when the last row is the new one; the cursor then opens its amount for
    // typing at once.
    const QModelIndex amount = parts_->index(parts_->rowCount() - 1, PartsModel::Amount);
    finParts->setFocus();
    finParts->setCurrentIndex(amount);
    finParts->edit(amount);
}

void TFinancingForm::PartRemoveClick() {
    const QModelIndex current = finParts->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    // The computed input names the loan when it has this row. Without a good input, or with fewer
    // loans in it than in the table, the title comes from the row's own name text.
    const QString title = input_ && row < static_cast<int>(input_->parts.size())
                              ? QString::fromStdString(PartTitle(*input_, row))
                              : Text(PartTitle(row, parts_->Parts()[row].plan[PlanInputField::Name]));
    // Texts, id and title are saved before Remove(), while the row still exists. The id is kept so
    // that a loan put back is still the same loan to a plan window editing it.
    removed_.push_back({row, parts_->Parts()[row], parts_->Id(row), title});
    parts_->Remove(row);
    // The selection stays at the same place or moves to the new last row: with three loans and row
    // 2 removed, min(2, 1) selects row 1. An emptied table gets no selection.
    if (parts_->rowCount() > 0)
        finParts->setCurrentIndex(parts_->index(std::min(row, parts_->rowCount() - 1), current.column()));
    UpdateUndo();
    // Said where the problems are said, until the next change.
    if (Problem().isEmpty())
        ShowText(finMessage, QStringLiteral("%1 entfernt; Strg+Z stellt es wieder her.").arg(title));
}

void TFinancingForm::UndoClick() {
    if (removed_.empty())
        return;
    // Checked before the entry is popped, so a loan refused for lack of room stays on the stack
    // and can be put back later.
    if (parts_->rowCount() >= kFinancingMaxParts) {
        ShowError(Text(FinancingRangeMessage(FinancingField::Parts)));
        return;
    }
    // Copied, since pop_back() destroys the entry. The last loan removed comes back first, so each
    // row number fits the table it was taken from unless rows were added in between.
    const Removed r = removed_.back();
    removed_.pop_back();
    parts_->Insert(r.row, r.texts, r.id);
    finParts->setCurrentIndex(parts_->index(std::min(r.row, parts_->rowCount() - 1), PartsModel::Name));
    UpdateUndo();
}

// Must run after every change to removed_: the menu item names the entry that the next undo takes
// and is disabled when there is none.
void TFinancingForm::UpdateUndo() {
    finUndo->setEnabled(!removed_.empty());
    finUndo->setText(removed_.empty()
                         ? QStringLiteral("&Rückgängig")
                         : QStringLiteral("&Rückgängig: %1 entfernen").arg(removed_.back().title));
}

void TFinancingForm::FillGapClick() {
    const QModelIndex current = finParts->currentIndex();
    if (!current.isValid()) {
        ShowError(QStringLiteral("Erst das Darlehen wählen, das den Rest aufnimmt"));
        return;
    }
    // The financing without the chosen loan says what it is to take: its own amount, empty or
    // too small for its payment, does not matter.
    FinancingTexts texts = Snapshot();
    // Only the snapshot loses the loan; the table keeps its row until the amount is written at the
    // end.
    texts.parts.erase(texts.parts.begin() + current.row());
    FinancingReading reading = ReadFinancing(texts, Seps());
    std::optional<Financing> without;
    if (reading.input) {
        // A financing that reads well can still fail to compute. The exception is turned into a
        // problem, so both kinds of failure are reported in the same way below.
        try {
            without = ComputeFinancing(*reading.input);
        } catch (const FinancingError& e) {
            reading.problems.push_back(ProblemOf(e, *reading.input));
        }
    }
    // The result itself is not used further; it shows that the rest computes. It exists only when
    // reading.input does, which makes the dereference below valid.
    if (!without) {
        ShowError(QStringLiteral("Rest nicht aufgefüllt: ") +
                  (reading.problems.empty() ? Problem() : Text(reading.problems.front().message)));
        return;
    }
    // The smallest amount that closes the gap: with the fee table the land charge grows with it.
    const Cents amount = FillingPrincipal(*reading.input, -1);
    if (amount <= 0) {
        ShowError(QStringLiteral("Der Bedarf ist ohne das gewählte Darlehen gedeckt; es bliebe kein Betrag"));
        return;
    }
    // Written as text with the window's separators, as if typed, since Snapshot() reads the loans
    // back as texts.
    parts_->setData(parts_->index(current.row(), PartsModel::Amount), AmountField(amount, Seps()));
}

void TFinancingForm::PartEditClick() {
    const QModelIndex current = finParts->currentIndex();
    if (!current.isValid()) {
        ShowError(QStringLiteral("Erst das Darlehen wählen, das bearbeitet werden soll"));
        return;
    }
    // The plan handed over is built from computed values, not cell texts, so the whole financing
    // must read well first.
    if (!input_) {
        RequireGood(QStringLiteral("Nicht im Plan bearbeitet"));
        return;
    }
    if (!host_.editInPlanWindow)
        return;
    const int row = current.row();
    PlanInput plan = input_->parts[row].plan;
    // The first payment belongs to the financing, not to the single loan. It is lent to the plan
    // here and dropped again in ApplyPart().
    plan.firstPayment = input_->firstPayment;
    const QString title = QString::fromStdString(PartTitle(*input_, row));
    // The loan is found again by its own number, not its row: rows may come and go meanwhile.
    auto part = std::make_shared<EditedPart>(EditedPart{parts_->Id(row), input_->parts[row].kind, title});
    // The callback may be called after this window is gone; the QPointer is then null and the
    // change is dropped. The shared EditedPart lets ApplyPart() store a new id that later calls
    // see.
    host_.editInPlanWindow(plan, title,
                           [part, guard = QPointer<TFinancingForm>(this)](const PlanInput& changed) {
                               if (guard)
                                   guard->ApplyPart(*part, changed);
                           });
}

// Takes a changed plan back into its loan, or offers it as a new loan when the row has gone
// meanwhile.
void TFinancingForm::ApplyPart(EditedPart& part, const PlanInput& changed) {
    int row = parts_->RowOf(part.id);
    FinancingInput one;
    PlanInput plan = changed;
    plan.firstPayment.reset();
    // The kind in the table wins, since it may have been changed while the plan was open; the
    // remembered one serves only for a removed loan. The single loan is wrapped in a financing
    // because FinancingTextsOf() converts whole financings.
    one.parts.push_back({row >= 0 ? parts_->Parts()[row].kind : part.kind, plan});
    PartTexts texts = FinancingTextsOf(one, Seps()).parts.front();
    if (row < 0) {
        const QString named =
            changed.name.empty() ? part.title : QStringLiteral("Darlehen „%1“").arg(Text(changed.name));
        if (!AskYesNo(this, QStringLiteral("PlanGoneQuestion"),
                      QStringLiteral("Das %1 ist nicht mehr in der Finanzierung; als neues Darlehen "
                                     "übernehmen?")
                          .arg(named)))
            return;
        if (parts_->rowCount() >= kFinancingMaxParts) {
            ShowError(Text(FinancingRangeMessage(FinancingField::Parts)));
            return;
        }
        parts_->Add(texts);
        row = parts_->rowCount() - 1;
        // From now on the plan window edits this new row: its next change finds the row by this id
        // and does not ask again.
        part.id = parts_->Id(row);
        finParts->setCurrentIndex(parts_->index(row, PartsModel::Name));
        return;
    }
    parts_->SetPart(row, texts);
    Recompute();
}

void TFinancingForm::PartFromPlanClick() {
    // The host need not offer a current plan; a default state then takes its place and goes
    // through the same checks.
    const CurrentPlanState current = host_.currentPlan ? host_.currentPlan() : CurrentPlanState{};
    if (!current.open) {
        ShowError(QStringLiteral("Kein Finanzierungsplan geöffnet: erst „Extras > Finanzierungsplan...“ im "
                                 "Hauptfenster wählen"));
        return;
    }
    if (!current.plan) {
        ShowError(QStringLiteral("Der Finanzierungsplan ist nicht vollständig: ") + current.problem);
        return;
    }
    if (parts_->rowCount() >= kFinancingMaxParts) {
        ShowError(Text(FinancingRangeMessage(FinancingField::Parts)));
        return;
    }
    FinancingInput one;
    PlanInput plan = *current.plan;
    // The financing has one first payment for its loans, so the plan's own date is not taken over.
    plan.firstPayment.reset();
    // Unlike a loan added by hand, a plan taken into a table that already has loans becomes Other,
    // not Kfw.
    one.parts.push_back({parts_->rowCount() == 0 ? PartKind::Bank : PartKind::Other, plan});
    parts_->Add(FinancingTextsOf(one, Seps()).parts.front());
    finParts->setCurrentIndex(parts_->index(parts_->rowCount() - 1, PartsModel::Name));
}

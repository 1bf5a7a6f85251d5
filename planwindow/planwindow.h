// The financing plan window: a bank's offer typed in, recomputed on every keystroke, shown as
// key figures, year and month tables and a chart, kept as a plan file, exported and printed.
#pragma once

#include "cells/planfields.h"
#include "cells/planmodels.h"
#include "core/plan.h"
#include "core/planinput.h"
#include "modules/hostinterface.h"
#include "planwindow/planresults.h"
#include "platform/planfile.h"
#include "shell/document.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace valtrin::plan {
class ChartSlot;
} // namespace valtrin::plan
class TBankCheckDialog;
class TPayoutsPage;

namespace valtrin::plan {
// The plan window's document: a plan's texts read and computed by the core, kept as a plan file.
using PlanTraits =
    DocumentTraits<PlanError, &ReadPlan, &ComputePlan, &TextsOf, &ReadPlanFile, &WritePlanFile>;
} // namespace valtrin::plan

class TPlanForm : public valtrin::plan::Document<valtrin::plan::PlanTraits> {
    Q_OBJECT
public:
    explicit TPlanForm(valtrin::PlanHost host, QWidget* parent = nullptr);
    ~TPlanForm() override;

    // Inputs, in reading order: the text fields, the choice between repayment and payment.
    QLineEdit* InputEdit(valtrin::PlanInputField field) const;
    QRadioButton* planByRepayment = nullptr;
    QRadioButton* planByPayment = nullptr;
    valtrin::plan::PlanTableView* planSpecials = nullptr;
    QPushButton* planSpecialAdd = nullptr;
    QPushButton* planSpecialRemove = nullptr;
    QComboBox* planEffect = nullptr;
    QPushButton* planTakeOver = nullptr;
    // Shown while a loan of the financing is edited here.
    QPushButton* planApplyPart = nullptr;
    // A loan paid out in tranches.
    TPayoutsPage* planPayoutPage = nullptr;

    // Results.
    QGroupBox* planResults = nullptr;
    QLineEdit* Result(valtrin::plan::PlanFigure figure) const { return results_->Field(figure); }
    QLabel* ExitRight() const { return results_->exitRight; }
    QLabel* planMethodNote = nullptr;
    QLabel* planMessage = nullptr;
    QTabWidget* planTabs = nullptr;
    valtrin::plan::PlanTableView* planYearTable = nullptr;
    valtrin::plan::PlanTableView* planMonthTable = nullptr;
    valtrin::plan::ChartSlot* planChart = nullptr;

    QMenu* planExtrasMenu = nullptr;
    QAction* planCompare = nullptr;
    QAction* planCheck = nullptr;
    QAction* planFinancing = nullptr;

    // The plan on screen, for windows opened from this one: the input and plan of the last
    // good reading (null while an input is bad), the open file and whether it has changed.
    const valtrin::PlanInput* Input() const { return input_.get(); }
    std::shared_ptr<const valtrin::PlanResult> Plan() const { return input_ ? result_ : nullptr; }

    // Handlers.
    void TakeOverClick();
    void SpecialAddClick();
    void SpecialRemoveClick();
    // The offer comparison with this plan in it, and the bank-plan check against it.
    void CompareClick();
    void CheckClick();
    void FinancingClick();
    // A loan of the financing shown here; "Zurück in die Finanzierung" hands the plan to `apply`.
    // Unsaved changes are asked about first; false when the user keeps them.
    bool EditPart(const valtrin::PlanInput& plan, const QString& title,
                  std::function<void(const valtrin::PlanInput&)> apply);
    void ApplyPartClick();
    // Editing a financing's loan ends (a plan file opened here).
    void EndPartEdit();
    TBankCheckDialog* CheckDialog() const { return checkDialog_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The document's side: the fields and the special repayments' table, the results, the
    // financing's loan edited here.
    valtrin::PlanTexts Snapshot() const override;
    void Restore(const valtrin::PlanTexts& texts) override;
    QWidget* Place(const valtrin::PlanProblem& problem) const override;
    bool InCell(const valtrin::PlanProblem& problem) const override;
    void MarkCells(const std::vector<valtrin::PlanProblem>& problems) override;
    void ShowResult() override;
    void SetStale(bool stale) override;
    void Adjust(valtrin::PlanInput& input) const override;
    void Opening() override { EndPartEdit(); }
    QString Caption() const override;

    void CreateControls();
    QGroupBox* CreateSpecials();
    QGroupBox* CreateResults();
    QTabWidget* CreateTabs();
    void CreateMenus();
    void Connect();
    void Fill(const valtrin::PlanInput& input);

    std::unique_ptr<valtrin::plan::PlanFieldSet> fields_;
    std::unique_ptr<valtrin::plan::PlanResultSet> results_;
    QGroupBox* specialGroup_ = nullptr;
    valtrin::plan::SpecialsModel* specials_ = nullptr;
    valtrin::plan::YearTableModel* years_ = nullptr;
    valtrin::plan::MonthTableModel* months_ = nullptr;

    TBankCheckDialog* checkDialog_ = nullptr;
    std::function<void(const valtrin::PlanInput&)> applyPart_;
    // The financing's loan edited here: its title, and the term that sets its payment, if any.
    QString partTitle_;
    std::optional<int> partTerm_;
};

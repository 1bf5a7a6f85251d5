// The financing window: the purchase and its costs, the loans, the household budget and the
// results of the whole, recomputed on every keystroke, with the monthly burden, the years and the
// follow-up risk; kept as a financing file, exported and printed.
#pragma once

#include "cells/financingmodels.h"
#include "core/financing.h"
#include "core/financinginput.h"
#include "financing/financingfields.h"
#include "modules/hostinterface.h"
#include "platform/financingfile.h"
#include "shell/document.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace valtrin::plan {
class ChartSlot;
class ElidedLabel;
class PartsModel;
class PlanTableView;
class StressModel;
class YearTableModel;
} // namespace valtrin::plan

namespace valtrin::plan {
// The financing window's document: a financing's texts read and computed by the core, kept as a
// financing file.
using FinancingTraits = DocumentTraits<FinancingError, &ReadFinancing, &ComputeFinancing, &FinancingTextsOf,
                                       &ReadFinancingFile, &WriteFinancingFile>;
} // namespace valtrin::plan

class TFinancingForm : public valtrin::plan::Document<valtrin::plan::FinancingTraits> {
    Q_OBJECT
public:
    explicit TFinancingForm(valtrin::PlanHost host, QWidget* parent = nullptr);
    ~TFinancingForm() override;

    QLineEdit* InputEdit(valtrin::FinancingInputField field) const { return fields_->Edit(field); }
    QLineEdit* Figure(valtrin::FinancingFigure figure) const { return fields_->Figure(figure); }
    QComboBox* finState = nullptr;
    QGroupBox* finBudget = nullptr;
    valtrin::plan::PlanTableView* finParts = nullptr;
    QPushButton* finPartAdd = nullptr;
    QPushButton* finPartRemove = nullptr;
    QPushButton* finPartEdit = nullptr;
    QPushButton* finPartFromPlan = nullptr;
    QPushButton* finFillGap = nullptr;

    // Results, beside the figures' fields.
    valtrin::plan::ElidedLabel* finGap = nullptr;
    QLabel* finVerdict = nullptr;
    QLabel* finMessage = nullptr;
    // What the figures warn of, in words: the loans above the price, equity below the costs,
    // a loan past its 40th year.
    QLabel* finNotes = nullptr;
    QTabWidget* finTabs = nullptr;
    valtrin::plan::ChartSlot* finBurdenChart = nullptr;
    valtrin::plan::PlanTableView* finYearTable = nullptr;
    valtrin::plan::PlanTableView* finStressTable = nullptr;

    QAction* finNew = nullptr;
    QAction* finUndo = nullptr;

    // The last good reading (null while an input is bad) and its figures.
    const valtrin::FinancingInput* Input() const { return input_.get(); }
    std::shared_ptr<const valtrin::Financing> Result() const { return input_ ? result_ : nullptr; }
    valtrin::plan::PartsModel* Parts() const { return parts_; }

    // Handlers.
    void PartAddClick();
    void PartRemoveClick();
    // Puts the last loan removed back where it was.
    void UndoClick();
    void PartEditClick();
    void PartFromPlanClick();
    void FillGapClick();
    // An empty financing, with the unsaved changes asked about first.
    void NewClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The document's side: the field table and the table of loans, the figures beside them.
    valtrin::FinancingTexts Snapshot() const override;
    void Restore(const valtrin::FinancingTexts& texts) override;
    QWidget* Place(const valtrin::FinancingProblem& p) const override;
    bool InCell(const valtrin::FinancingProblem& p) const override;
    void MarkCells(const std::vector<valtrin::FinancingProblem>& problems) override;
    void ShowResult() override;
    void SetStale(bool stale) override;

    void CreateControls();
    QGroupBox* CreateLoans();
    void CreateLoanButtons();
    void SizeLoanColumns();
    QTabWidget* CreateTabs();
    void CreateMenus();
    void Connect();
    void SetFocusOrder();
    static valtrin::FinancingTexts NewTexts();
    void FitStressColumns();
    void ShowBudget();
    void ShowNotes();
    void UpdateStateRate();
    void UpdateLivingHint();
    // The loan being edited in the plan window: its number in the table, kind and title then.
    struct EditedPart {
        int id;
        valtrin::PartKind kind;
        QString title;
    };
    void ApplyPart(EditedPart& part, const valtrin::PlanInput& plan);
    void UpdateUndo();

    std::unique_ptr<valtrin::plan::FinancingFieldSet> fields_;
    valtrin::plan::PartsModel* parts_ = nullptr;
    valtrin::plan::YearTableModel* years_ = nullptr;
    valtrin::plan::StressModel* stress_ = nullptr;
    QGroupBox* loansGroup_ = nullptr;

    struct Removed {
        int row;
        valtrin::PartTexts texts;
        int id;
        QString title;
    };
    std::vector<Removed> removed_;
    // The own transfer tax rate typed, while a state's rate is shown instead.
    QString ownTax_;
};

// The financing plan window: a bank's offer typed in, recomputed on every keystroke, shown as
// key figures, year and month tables and a chart, kept as a plan file, exported and printed.
#pragma once

#include "cells/planfields.h"
#include "cells/planmodels.h"
#include "core/plan.h"
#include "core/planinput.h"
#include "modules/hostinterface.h"
#include "shell/documentfile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace valtrin::plan {
class ChartSlot;
class PlanResultSet;
} // namespace valtrin::plan
class TBankCheckDialog;

class TPlanForm : public QMainWindow {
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

    // Results.
    QGroupBox* planResults = nullptr;
    QLineEdit* planPaymentResult = nullptr;
    QLineEdit* planInterestOnlyResult = nullptr;
    QLineEdit* planTermResult = nullptr;
    QLineEdit* planLastPayment = nullptr;
    QLineEdit* planInterestTotal = nullptr;
    QLineEdit* planPaidTotal = nullptr;
    QLineEdit* planFixedEndBalance = nullptr;
    QLineEdit* planFixedEndInterest = nullptr;
    QLineEdit* planSavingInterest = nullptr;
    QLineEdit* planSavingMonths = nullptr;
    QLineEdit* planEffectiveRate = nullptr;
    QLabel* planMethodNote = nullptr;
    QLabel* planMessage = nullptr;
    QTabWidget* planTabs = nullptr;
    valtrin::plan::PlanTableView* planYearTable = nullptr;
    valtrin::plan::PlanTableView* planMonthTable = nullptr;
    valtrin::plan::ChartSlot* planChart = nullptr;

    QMenu* planFileMenu = nullptr;
    QMenu* planRecentMenu = nullptr;
    QAction* planOpen = nullptr;
    QAction* planSave = nullptr;
    QAction* planSaveAs = nullptr;
    QAction* planExport = nullptr;
    QAction* planPrint = nullptr;
    QAction* planPrintPreview = nullptr;
    QAction* planClose = nullptr;
    QMenu* planExtrasMenu = nullptr;
    QAction* planCompare = nullptr;
    QAction* planCheck = nullptr;
    QAction* planFinancing = nullptr;

    // The plan on screen, for windows opened from this one: the input and plan of the last
    // good reading (null while an input is bad), the open file and whether it has changed.
    const valtrin::PlanInput* Input() const { return input_ ? &*input_ : nullptr; }
    std::shared_ptr<const valtrin::PlanResult> Plan() const { return input_ ? plan_ : nullptr; }
    QString FilePath() const;
    bool Modified() const;
    // The one message the window shows about its inputs; empty when they read as a plan.
    QString Problem() const;

    // Handlers.
    void TakeOverClick();
    void SpecialAddClick();
    void SpecialRemoveClick();
    void OpenClick();
    bool SaveClick();
    bool SaveAsClick();
    void ExportClick();
    void PrintClick();
    void PrintPreviewClick();
    void Recompute();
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

    // Without a dialog: what the menu items do once a name is chosen.
    Q_INVOKABLE bool OpenFile(const QString& path);
    // The window's place into valtrin.ini, as closing writes it; for an end without closing.
    Q_INVOKABLE void SavePlace() { file_->SavePlace(); }
    bool SaveFile(const QString& path);
    // kind: "years", "months" or "pdf".
    bool ExportFile(const QString& path, const QString& kind);

signals:
    // After every reading of the inputs, good or bad.
    void planChanged();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateFile();
    void CreateControls();
    QGroupBox* CreateSpecials();
    QGroupBox* CreateResults();
    void CreateMenus();
    void Connect();
    // Every input text and choice, to compare with what was last opened or saved and to go back to it.
    valtrin::PlanTexts Snapshot() const;
    void Restore(const valtrin::PlanTexts& texts);
    void Fill(const valtrin::PlanInput& input);
    void SetBaseline();
    // The control a problem is about.
    QWidget* Place(const valtrin::PlanProblem& problem) const;
    void Mark(const std::vector<valtrin::PlanProblem>& problems);
    void ShowResults();
    void SetStale(bool stale);
    void UpdateCaption();
    bool RequireGoodPlan(const QString& what);

    valtrin::Separators Seps() const;

    valtrin::PlanHost host_;
    std::unique_ptr<valtrin::plan::PlanFieldSet> fields_;
    std::unique_ptr<valtrin::plan::PlanResultSet> results_;
    QGroupBox* specialGroup_ = nullptr;
    valtrin::plan::SpecialsModel* specials_ = nullptr;
    valtrin::plan::YearTableModel* years_ = nullptr;
    valtrin::plan::MonthTableModel* months_ = nullptr;

    std::optional<valtrin::PlanInput> input_;
    std::shared_ptr<const valtrin::PlanResult> plan_;
    std::vector<valtrin::PlanProblem> problems_;
    QList<QWidget*> marked_;

    std::unique_ptr<valtrin::plan::DocumentFile> file_;
    valtrin::plan::Baseline<valtrin::PlanTexts, valtrin::PlanInput> baseline_;
    valtrin::PayoutInput dated_; // a dated plan's payouts, as read
    bool filling_ = false;
    TBankCheckDialog* checkDialog_ = nullptr;
    std::function<void(const valtrin::PlanInput&)> applyPart_;
    // The financing's loan edited here: its title, and the term that sets its payment, if any.
    QString partTitle_;
    std::optional<int> partTerm_;
};

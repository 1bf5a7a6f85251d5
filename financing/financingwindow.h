// The financing window: the purchase and its costs, the loans, the household budget and the
// results of the whole, recomputed on every keystroke, with the monthly burden, the years and the
// follow-up risk; kept as a financing file, exported and printed.
#pragma once

#include "core/financing.h"
#include "core/financinginput.h"
#include "modules/hostinterface.h"
#include "shell/documentfile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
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

class TFinancingForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TFinancingForm(valtrin::PlanHost host, QWidget* parent = nullptr);
    ~TFinancingForm() override;

    QLineEdit* InputEdit(valtrin::FinancingInputField field) const;
    QComboBox* finState = nullptr;
    QGroupBox* finBudget = nullptr;
    valtrin::plan::PlanTableView* finParts = nullptr;
    QPushButton* finPartAdd = nullptr;
    QPushButton* finPartRemove = nullptr;
    QPushButton* finPartEdit = nullptr;
    QPushButton* finPartFromPlan = nullptr;
    QPushButton* finFillGap = nullptr;

    // Results.
    QLineEdit* finCostTax = nullptr;
    QLineEdit* finCostNotary = nullptr;
    QLineEdit* finCostAgent = nullptr;
    QLineEdit* finCosts = nullptr;
    QLineEdit* finNeed = nullptr;
    valtrin::plan::ElidedLabel* finGap = nullptr;
    QLineEdit* finLtv = nullptr;
    QLineEdit* finAvailable = nullptr;
    QLineEdit* finLimit = nullptr;
    QLineEdit* finReserve = nullptr;
    QLabel* finVerdict = nullptr;
    QLineEdit* finMaxPrice = nullptr;
    QLineEdit* finFirstPayment = nullptr;
    QLineEdit* finMaxPayment = nullptr;
    QLineEdit* finEffectiveRate = nullptr;
    QLineEdit* finInterestTotal = nullptr;
    QLineEdit* finPaidTotal = nullptr;
    QLabel* finMessage = nullptr;
    QTabWidget* finTabs = nullptr;
    valtrin::plan::ChartSlot* finBurdenChart = nullptr;
    valtrin::plan::PlanTableView* finYearTable = nullptr;
    valtrin::plan::PlanTableView* finStressTable = nullptr;

    QMenu* finFileMenu = nullptr;
    QMenu* finRecentMenu = nullptr;
    QAction* finOpen = nullptr;
    QAction* finSave = nullptr;
    QAction* finSaveAs = nullptr;
    QAction* finExport = nullptr;
    QAction* finPrint = nullptr;
    QAction* finPrintPreview = nullptr;
    QAction* finClose = nullptr;
    QAction* finUndo = nullptr;

    // The last good reading (null while an input is bad) and its figures.
    const valtrin::FinancingInput* Input() const { return input_.get(); }
    std::shared_ptr<const valtrin::Financing> Result() const { return input_ ? financing_ : nullptr; }
    QString Problem() const;
    QString FilePath() const;
    bool Modified() const;
    valtrin::plan::PartsModel* Parts() const { return parts_; }

    // Handlers.
    void PartAddClick();
    void PartRemoveClick();
    // Puts the last loan removed back where it was.
    void UndoClick();
    void PartEditClick();
    void PartFromPlanClick();
    void FillGapClick();
    void OpenClick();
    bool SaveClick();
    bool SaveAsClick();
    void ExportClick();
    void PrintClick();
    void PrintPreviewClick();
    void Recompute();

    Q_INVOKABLE bool OpenFile(const QString& path);
    // The window's place into valtrin.ini, as closing writes it; for an end without closing.
    Q_INVOKABLE void SavePlace() { file_->SavePlace(); }
    bool SaveFile(const QString& path);
    // kind: "years", "months" or "pdf".
    bool ExportFile(const QString& path, const QString& kind);

signals:
    void financingChanged();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateFile();
    void CreateControls();
    QGroupBox* CreatePurchase();
    QGroupBox* CreateBudget();
    QGroupBox* CreateLoans();
    QGroupBox* CreateResults();
    QTabWidget* CreateTabs();
    void CreateMenus();
    void Connect();
    void SetTabOrder();
    void FitStressColumns();
    valtrin::FinancingTexts Snapshot() const;
    void Restore(const valtrin::FinancingTexts& texts);
    void Mark(const std::vector<valtrin::FinancingProblem>& problems);
    void ShowResults();
    void ShowBudget();
    void SetStale(bool stale);
    void UpdateCaption();
    void UpdateStateRate();
    void UpdateLivingHint();
    void SetBaseline();
    bool RequireGood(const QString& what);
    // The loan being edited in the plan window: its number in the table, kind and title then.
    struct EditedPart {
        int id;
        valtrin::PartKind kind;
        QString title;
    };
    void ApplyPart(EditedPart& part, const valtrin::PlanInput& plan);
    void UpdateUndo();
    QWidget* Place(const valtrin::FinancingProblem& p) const;
    valtrin::Separators Seps() const;

    valtrin::PlanHost host_;
    std::array<QLineEdit*, valtrin::kFinancingTextFields> edits_{};
    valtrin::plan::PartsModel* parts_ = nullptr;
    valtrin::plan::YearTableModel* years_ = nullptr;
    valtrin::plan::StressModel* stress_ = nullptr;
    QGroupBox* loansGroup_ = nullptr;
    QList<QLineEdit*> results_;

    std::shared_ptr<const valtrin::FinancingInput> input_;
    std::shared_ptr<const valtrin::Financing> financing_;
    std::shared_ptr<const valtrin::PlanResult> combined_;
    std::vector<valtrin::FinancingProblem> problems_;
    QList<QWidget*> marked_;

    std::unique_ptr<valtrin::plan::DocumentFile> file_;
    valtrin::plan::Baseline<valtrin::FinancingTexts, valtrin::FinancingInput> baseline_;
    bool filling_ = false;
    struct Removed {
        int row;
        valtrin::PartTexts texts;
        int id;
        QString title;
    };
    std::vector<Removed> removed_;
};

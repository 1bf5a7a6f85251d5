// The financing plan window: a bank's offer typed in, recomputed on every keystroke, shown as
// key figures, year and month tables and a chart, kept as a plan file, exported and printed.
#pragma once

#include "core/plan.h"
#include "plan/planmodels.h"
#include "plan/planmodule.h"
#include "platform/plansettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>
#include <optional>
#include <vector>

namespace valtrin::plan {
class PlanChartView;
}
class TBankCheckDialog;

class TPlanForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TPlanForm(valtrin::PlanHost host, QWidget* parent = nullptr);
    ~TPlanForm() override;

    // Inputs, in reading order.
    QLineEdit* planName = nullptr;
    QLineEdit* planPrincipal = nullptr;
    QLineEdit* planInterest = nullptr;
    QRadioButton* planByRepayment = nullptr;
    QLineEdit* planRepayment = nullptr;
    QRadioButton* planByPayment = nullptr;
    QLineEdit* planPayment = nullptr;
    QLineEdit* planFirstPayment = nullptr;
    QLineEdit* planInterestOnly = nullptr;
    QLineEdit* planFixedYears = nullptr;
    QLineEdit* planFollowInterest = nullptr;
    QLineEdit* planFollowRepayment = nullptr;
    QLineEdit* planFees = nullptr;
    QLineEdit* planDisagio = nullptr;
    valtrin::plan::PlanTableView* planSpecials = nullptr;
    QPushButton* planSpecialAdd = nullptr;
    QPushButton* planSpecialRemove = nullptr;
    QComboBox* planEffect = nullptr;
    QPushButton* planTakeOver = nullptr;

    // Results.
    QGroupBox* planResults = nullptr;
    QLineEdit* planPaymentResult = nullptr;
    QLineEdit* planTermResult = nullptr;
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
    valtrin::plan::PlanChartView* planChart = nullptr;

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

    // The plan on screen, for windows opened from this one: the input and plan of the last
    // good reading (null while an input is bad), the open file and whether it has changed.
    const valtrin::PlanInput* Input() const { return input_ ? &*input_ : nullptr; }
    std::shared_ptr<const valtrin::PlanResult> Plan() const { return input_ ? plan_ : nullptr; }
    QString FilePath() const { return filePath_; }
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
    TBankCheckDialog* CheckDialog() const { return checkDialog_; }

    // Without a dialog: what the menu items do once a name is chosen.
    Q_INVOKABLE bool OpenFile(const QString& path);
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
    // Every input text and choice, to compare with what was last opened or saved and to go
    // back to it.
    struct InputTexts {
        QStringList fields;
        bool byPayment = false;
        int effect = 0;
        std::vector<valtrin::plan::SpecialText> specials;
        friend bool operator==(const InputTexts&, const InputTexts&) = default;
    };
    struct InputProblem {
        QWidget* field = nullptr; // or the special repayments' table, with row and column
        int row = -1;
        int column = -1;
        QString message;
    };

    void CreateControls();
    void CreateMenus();
    void Connect();
    QList<QLineEdit*> InputFields() const;
    InputTexts Snapshot() const;
    void Restore(const InputTexts& texts);
    void Fill(const valtrin::PlanInput& input);
    void SetBaseline();
    std::optional<valtrin::PlanInput> Read(std::vector<InputProblem>& problems) const;
    void Mark(const std::vector<InputProblem>& problems);
    void ShowResults();
    void SetStale(bool stale);
    QList<QLineEdit*> ResultFields() const;
    // Result captions greyed with their fields.
    void FollowFields();
    void UpdateCaption();
    void UpdateChoice();
    // Asks about unsaved changes; false when the user keeps them (Abbrechen, or a save failed).
    bool MaybeSave();
    bool RequireGoodPlan(const QString& what);
    QString ChooseFile(bool save, const QStringList& filters, QString* chosenFilter = nullptr);

    void RestorePlace();
    void SavePlace();
    valtrin::PlanSettingsFile Settings() const;
    QStringList RecentFiles() const;
    void RememberFile(const QString& path);
    void UpdateRecentMenu();

    valtrin::Separators Seps() const;

    valtrin::PlanHost host_;
    QGroupBox* specialGroup_ = nullptr;
    valtrin::plan::SpecialsModel* specials_ = nullptr;
    valtrin::plan::YearTableModel* years_ = nullptr;
    valtrin::plan::MonthTableModel* months_ = nullptr;

    std::optional<valtrin::PlanInput> input_;
    std::shared_ptr<const valtrin::PlanResult> plan_;
    std::vector<InputProblem> problems_;
    QList<QWidget*> marked_;

    QString filePath_;
    InputTexts baseline_;
    std::optional<valtrin::PlanInput> baselineInput_;
    bool filling_ = false;
    TBankCheckDialog* checkDialog_ = nullptr;
};

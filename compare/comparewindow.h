// "Valtrin - Angebote vergleichen": two to four offers side by side, each a plan file or the plan
// on the plan window's screen, with a common horizon, the best value of each row marked, copied
// as text and exported as a one-page PDF.
#pragma once

#include "core/compare.h"
#include "core/plan.h"
#include "modules/hostinterface.h"
#include "shell/windowsection.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QDate>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

namespace valtrin::plan {

// The comparison as a grid: a column per offer, the offers' names as the column heads and the row
// labels as the row heads; best cells coloured and bold, their tooltip the core's reason.
class CompareModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // `columns` of the comparison are shown (one when a single offer is shown on its own).
    void SetComparison(std::optional<Comparison> comparison, int columns);
    const std::optional<Comparison>& Get() const { return comparison_; }

    static QColor BestColour();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::optional<Comparison> comparison_;
    int columns_ = 0;
};

// One page: the table with the best values marked and what the horizon is.
QByteArray ComparisonPdf(const Comparison& comparison, const QDate& date);

// The name an offer read from a file gets when it has none: the file name without ".json", as
// valtrin-plan --compare names it.
QString OfferFileStem(const QString& path);
// Where the common horizon came from, for the note beside its field and on the page.
QString HorizonText(const Comparison& c);
// How the best values are marked, beside the grid.
QString HowMarkedText();

} // namespace valtrin::plan

class TCompareForm : public QMainWindow {
    Q_OBJECT
public:
    // "Aktuellen Plan hinzufügen" takes the plan of host.currentPlan.
    explicit TCompareForm(valtrin::CompareHost host, QWidget* parent = nullptr);
    ~TCompareForm() override;

    QPushButton* compareAdd = nullptr;
    QPushButton* compareAddPlan = nullptr;
    QPushButton* compareRemove = nullptr;
    QSpinBox* compareHorizon = nullptr; // 0 = "automatisch"
    QLabel* compareHorizonNote = nullptr;
    QLabel* compareAmountsNote = nullptr; // above the table, when the loan amounts differ
    QTableView* compareTable = nullptr;
    QLabel* compareMessage = nullptr;
    QPushButton* compareCopy = nullptr;
    QPushButton* compareExport = nullptr;
    QPushButton* compareClose = nullptr;

    // Handlers.
    void AddClick();
    void AddPlanClick();
    void RemoveClick();
    void CopyClick();
    void ExportClick();

    // Without a dialog: what the buttons do once a file is chosen.
    bool AddFile(const QString& path);
    // The plan window's plan as a new column, unless the same plan is shown already; false (and
    // a box) when there is none that reads.
    bool AddCurrentPlan();
    // A plan as a new column (named after `file` when it has no name); the same plan again is not
    // added, its column is chosen and the message line says so.
    bool AddPlan(valtrin::PlanInput plan, const QString& file);
    bool ExportFile(const QString& path);

    int Offers() const { return static_cast<int>(offers_.size()); }
    // The comparison on screen; null with fewer than two offers.
    const valtrin::Comparison* ShownComparison() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Offer {
        valtrin::PlanInput input;
        QString source; // the file's path, or empty for the plan window's plan
    };

    void CreateControls();
    QLabel* CreateHorizon();
    void CreateActions();
    void CreateTable();
    void LayOut(QWidget* client, QLabel* horizonLabel, QLabel* tableLabel);
    void Recompute();
    void UpdateButtons();
    void FitTableHeight();
    int CurrentColumn() const;

    valtrin::CompareHost host_;
    valtrin::plan::CompareModel* model_ = nullptr;
    std::vector<Offer> offers_;
    // The place, and the folder the file dialog opens in; no recently used files, as nothing is
    // kept in a file of its own.
    valtrin::plan::WindowSection section_;
};

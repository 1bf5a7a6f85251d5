// The repayment schedule window: one row per month, recomputed from the inputs of the window
// that opens it on every activation, and a copy of the whole table as TAB-separated text.
#pragma once

#include "core/schedule.h"
#include "ui/lazycontrols.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPushButton>
#include <QTableView>

#include <functional>
#include <optional>

namespace valtrin {

// The copy confirmation goes through here; tests swap it for a recorder. Empty = the real box.
using InfoPresenter = std::function<void(const QString& text)>;
void SetInfoPresenter(InfoPresenter presenter);
void ShowInfo(const QString& text);

} // namespace valtrin

// The grid as a Qt model. Model rows are grid rows 1 and on; grid row 0 is the
// horizontal header, and column 0 (the row labels) is a fixed column that cannot be selected.
class ScheduleModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const valtrin::ScheduleTable& Table() const { return table_; }
    // Takes the new table in place of the old. Rows are added or removed only at the end
    // and the rest reported as changed, so the view keeps its position and selection; the
    // same table again changes nothing, so the view is not drawn again.
    void SetTable(valtrin::ScheduleTable table);

private:
    valtrin::ScheduleTable table_;
};

// A table view whose header row and first column stay in place while it scrolls: a
// second view over the same model and selection shows column 0 on top of it.
class ScheduleGrid : public QTableView {
    Q_OBJECT
public:
    explicit ScheduleGrid(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QTableView* FixedColumn() const { return fixed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void PlaceFixedColumn();
    QTableView* fixed_ = nullptr;
};

class TTableForm : public QDialog, public valtrin::LazyControls {
    Q_OBJECT
public:
    explicit TTableForm(QWidget* parent = nullptr);

    valtrin::Control<ScheduleGrid> StringGrid1{this};
    valtrin::Control<QPushButton> CloseButton{this};
    valtrin::Control<QPushButton> CopyButton{this};
    ScheduleModel* Schedule() const { return model_; }

    // Where every fill reads its inputs; the window that opens the schedule installs it.
    void SetInputSource(std::function<valtrin::ScheduleInputs()> source) { source_ = std::move(source); }

    // Handlers. FormCreate is the fill; it runs on every activation.
    void FormCreate();
    void CopyButtonClick();
    void CloseButtonClick();

protected:
    void BuildControls() override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ScheduleModel* model_ = nullptr;
    std::function<valtrin::ScheduleInputs()> source_;
    // Inputs cannot change while the window is open, so once a fill has failed the
    // activation that follows its error box would only fail again, and again.
    bool fillFailed_ = false;
    // What the table built at show was made from, until the activation that follows.
    std::optional<valtrin::ScheduleInputs> shownInputs_;
};

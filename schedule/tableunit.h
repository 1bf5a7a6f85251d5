// The repayment schedule window: one row per month, recomputed from the inputs of the window
// that opens it on every activation, and a copy of the whole table as TAB-separated text.
#pragma once

#include "core/numtext.h"
#include "core/xfloat.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPushButton>
#include <QTableView>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace valtrin {

// Longest schedule we build. Real loans need at most about 18 000 months; inputs edited
// after the calculation may describe a loan that never ends, and the fill refuses those.
inline constexpr std::int32_t kMaxScheduleMonths = 100'000;

// What one fill reads: the main window's inputs and the start of repayment.
struct ScheduleInputs {
    std::string amount;      // Edit1, read through StripDots
    std::string interest;    // Edit2
    std::string repayment;   // Edit3
    bool startGiven = false; // Menu1mTbeginn: the counters come from the two texts
    std::string startMonth;
    std::string startYear;
    bool runningMonths = false; // no start and term unit months: labels 1, 2, 3 …
    bool grouped = false;       // Menu1mTzeichen
    Separators seps;
};

// One filled table. Month rows keep their numbers; texts are formatted when asked for,
// with the pattern and separators of the fill, so 18 000 rows stay small.
class ScheduleTable {
public:
    // The grid before any fill: an empty header row.
    ScheduleTable() = default;

    // Grid rows: header, one row per month, the empty last row.
    int GridRowCount() const { return rows_.empty() ? 1 : static_cast<int>(rows_.size()) + 2; }
    int MonthCount() const { return static_cast<int>(rows_.size()); }
    static constexpr int kColumns = 8;

    // Text of a grid cell; row 0 is the header.
    std::string Cell(int row, int column) const;
    // Every cell followed by a TAB, every row by CR LF, header to the empty last row.
    std::string ClipboardText() const;

private:
    friend ScheduleTable BuildSchedule(const ScheduleInputs& in);

    struct Row {
        std::int32_t month = 0;
        std::int32_t year = 0;
        Extended cents[5] = {}; // columns 3 to 7, already through CentRound
    };

    void AppendLabel(std::string& out, const Row& row) const;
    void AppendCell(std::string& out, const Row& row, int column) const;

    std::array<std::string, kColumns> header_;
    std::string principalText_;
    std::string paymentText_;
    bool runningMonths_ = false;
    bool grouped_ = false;
    Separators seps_;
    std::vector<Row> rows_;
};

// The fill's arithmetic: throws ConversionError, FloatError, or Error for a loan that
// cannot be listed (see kMaxScheduleMonths).
ScheduleTable BuildSchedule(const ScheduleInputs& in);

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
    // and the rest reported as changed, so the view keeps its position and selection.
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
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void PlaceFixedColumn();
    QTableView* fixed_ = nullptr;
};

class TTableForm : public QDialog {
    Q_OBJECT
public:
    explicit TTableForm(QWidget* parent = nullptr);

    ScheduleGrid* StringGrid1 = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* CopyButton = nullptr;
    ScheduleModel* Schedule() const { return model_; }

    // Where every fill reads its inputs; the window that opens the schedule installs it.
    void SetInputSource(std::function<valtrin::ScheduleInputs()> source) { source_ = std::move(source); }

    // Handlers. FormCreate is the fill; it runs on every activation.
    void FormCreate();
    void CopyButtonClick();
    void CloseButtonClick();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ScheduleModel* model_ = nullptr;
    std::function<valtrin::ScheduleInputs()> source_;
    // Inputs cannot change while the window is open, so once a fill has failed the
    // activation that follows its error box would only fail again, and again.
    bool fillFailed_ = false;
};

extern TTableForm* TableForm;

// The plan window's tables: the year and month tables over the core's rows, the special
// repayments the user types, and a table view that copies its selection.
#pragma once

#include "core/financing.h"
#include "core/numtext.h"
#include "core/plan.h"
#include "core/plantables.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTableView>

#include <QColor>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace valtrin::plan {

// The glyphs of the characters a plan's figures are written with (digits, separators, signs,
// "/" of a month, " €", " %"), shaped once for one font. A text of only these is laid out from
// them as the font's shaping lays it out; a font that kerns or joins any two of them, or lacks
// one, lays out nothing here.
class NumberGlyphs {
public:
    explicit NumberGlyphs(const QFont& font);
    const QFont& Font() const { return font_; }
    // The text's glyphs, each at its offset from the start of the line, and the text's width;
    // false when the text has another character or the font could not be used.
    bool Lay(const QString& text, std::vector<quint32>& glyphs, std::vector<QPointF>& positions,
             qreal& width) const;
    const QRawFont& Raw() const { return raw_; }

private:
    QFont font_;
    QRawFont raw_;
    bool usable_ = false;
    std::array<quint32, 128> glyph_{}; // by character (Latin-1 part)
    std::array<qreal, 128> advance_{};
    quint32 euroGlyph_ = 0;
    qreal euroAdvance_ = 0;
};

// Year and month tables share this: the table (a plan's, or a financing's months added up), its
// separators, and whether it is the last good one shown while the inputs are bad.
// A column's widest cell: its row (-1 for none) and its length in characters.
struct WidestCell {
    int row = -1;
    std::size_t length = 0;
    friend bool operator==(const WidestCell&, const WidestCell&) = default;
};

class PlanTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rows are added or removed at the end and the rest reported as changed, so a view keeps its
    // place and selection while the plan is recomputed on every keystroke.
    void SetPlan(std::shared_ptr<const PlanResult> plan, const Separators& seps);
    void SetTable(std::shared_ptr<const CombinedMonths> table, const Separators& seps);
    void SetStale(bool stale);
    // The table shown, or null.
    const TableSource* Table() const { return owner_ ? &table_ : nullptr; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Each column's row of the widest cell among `rows`, by the core's cells (the largest amount,
    // the longest text) rather than by every cell's text; -1 where there are none.
    std::vector<WidestCell> WidestRows(const std::vector<int>& rows) const;
    // The rows that hold a column's widest cell, so a keystroke measures no more than these.
    virtual std::vector<int> WidestCandidates() const = 0;

protected:
    virtual int Rows(const TableSource& table) const = 0;
    virtual std::vector<valtrin::Cell> RowCells(const TableSource& table, int row) const = 0;
    virtual bool Bold(int /*row*/) const { return false; }

private:
    // `owner` keeps what `table` views alive; null: no table.
    void SetSource(std::shared_ptr<const void> owner, const TableSource& table, const Separators& seps);

    std::shared_ptr<const void> owner_;
    TableSource table_;
    Separators seps_;
    bool stale_ = false;
};

// Jahr, Zinsen, Tilgung, Sondertilgung, Raten, Restschuld; a bold sum row at the end.
class YearTableModel : public PlanTableModel {
    Q_OBJECT
public:
    using PlanTableModel::PlanTableModel;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    std::vector<int> WidestCandidates() const override;

protected:
    int Rows(const TableSource& table) const override;
    bool Bold(int row) const override;
    std::vector<valtrin::Cell> RowCells(const TableSource& table, int row) const override;
};

// Month label, Restschuld vorher, Rate, Zinsen, Tilgung, Sondertilgung, Restschuld.
class MonthTableModel : public PlanTableModel {
    Q_OBJECT
public:
    using PlanTableModel::PlanTableModel;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    std::vector<int> WidestCandidates() const override;

protected:
    int Rows(const TableSource& table) const override;
    std::vector<valtrin::Cell> RowCells(const TableSource& table, int row) const override;
};

// One special repayment as typed: the texts stay as they are until they read as a plan.
struct SpecialText {
    SpecialKind kind = SpecialKind::Amount;
    QString value; // euros or percent
    QString month; // payment number, or "MM/JJJJ"
    int every = 0; // 0 once, 12 yearly; another interval only from a plan file
    QString count = QStringLiteral("1");

    friend bool operator==(const SpecialText&, const SpecialText&) = default;
};

// The tables typed in place (special repayments, loans): one Row of texts a row. An edit that
// leaves the row as it was reports no change.
template <class Row, int Columns> class TypedRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : Columns;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) final {
        if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
            return false;
        Row& row = rows_[index.row()];
        const Row before = row;
        if (!Set(row, index.column(), value))
            return false;
        if (!(row == before))
            Edited(index);
        return true;
    }

protected:
    // The value typed or picked into its column; false for a column that takes none.
    virtual bool Set(Row& row, int column, const QVariant& value) = 0;
    // The cells a change of the row at `index` shows in.
    virtual void Edited(const QModelIndex& index) = 0;
    // The rows numbered from 1, the columns named by `heads`.
    static QVariant Heading(int section, Qt::Orientation orientation, int role,
                            const char* const (&heads)[Columns]) {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1;
        return section >= 0 && section < Columns ? QString::fromUtf8(heads[section]) : QVariant();
    }

    std::vector<Row> rows_;
};

// The colour of a field or cell that holds a bad input, and what a cell's mark changes.
QColor InvalidCellColour();
const QList<int>& MarkRoles();

// A typed table whose rows the user adds and removes, and whose cells a message is about: shown
// in red with the message as their tip.
template <class Row, int Columns> class MarkedRowsModel : public TypedRowsModel<Row, Columns> {
public:
    using TypedRowsModel<Row, Columns>::TypedRowsModel;

    const std::vector<Row>& Rows() const { return this->rows_; }
    void SetRows(std::vector<Row> rows) {
        this->beginResetModel();
        this->rows_ = std::move(rows);
        marks_.clear();
        this->endResetModel();
    }
    void Add(const Row& row) {
        const int at = static_cast<int>(this->rows_.size());
        this->beginInsertRows(QModelIndex(), at, at);
        this->rows_.push_back(row);
        this->endInsertRows();
    }
    void Remove(int row) {
        if (row < 0 || row >= this->rowCount())
            return;
        this->beginRemoveRows(QModelIndex(), row, row);
        this->rows_.erase(this->rows_.begin() + row);
        marks_.clear();
        this->endRemoveRows();
    }

    void MarkInvalid(int row, int column, const QString& message) {
        marks_.push_back({row, column, message});
        Repaint(row, column);
    }
    void ClearMarks() {
        std::vector<Mark> old;
        old.swap(marks_);
        for (const Mark& m : old)
            Repaint(m.row, m.column);
    }
    bool Invalid(int row, int column) const { return Find(row, column) != nullptr; }
    QString Problem(int row, int column) const {
        const Mark* m = Find(row, column);
        return m ? m->message : QString();
    }

protected:
    // A marked cell's colour and tip; none for a cell without a mark. Its description is its
    // problem, empty without one.
    QVariant MarkData(const QModelIndex& index, int role) const {
        if (role == Qt::AccessibleDescriptionRole)
            return Problem(index.row(), index.column());
        const Mark* m = Find(index.row(), index.column());
        if (!m)
            return {};
        if (role == Qt::BackgroundRole)
            return InvalidCellColour();
        return role == Qt::ToolTipRole ? QVariant(m->message) : QVariant();
    }

private:
    struct Mark {
        int row;
        int column;
        QString message;
    };
    const Mark* Find(int row, int column) const {
        for (const Mark& m : marks_)
            if (m.row == row && m.column == column)
                return &m;
        return nullptr;
    }
    void Repaint(int row, int column) {
        if (row >= 0 && row < this->rowCount())
            emit this->dataChanged(this->index(row, column), this->index(row, column), MarkRoles());
    }
    std::vector<Mark> marks_;
};

// `changed` runs on every change of a typed table's entries (not of their marks).
void OnEntriesChanged(QAbstractItemModel* model, QObject* context, const std::function<void()>& changed);

// A new row at the end of a typed table, its cell in `column` edited.
template <class Model, class Row>
void AddRowAndEdit(QTableView* view, Model* model, const Row& row, int column) {
    model->Add(row);
    const QModelIndex cell = model->index(model->rowCount() - 1, column);
    view->setFocus();
    view->setCurrentIndex(cell);
    view->edit(cell);
}

// The current row of a typed table removed, the one now in its place (or the last) made current.
template <class Model> void RemoveCurrentRow(QTableView* view, Model* model) {
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    model->Remove(current.row());
    if (model->rowCount() > 0)
        view->setCurrentIndex(model->index(std::min(current.row(), model->rowCount() - 1), 0));
}

class SpecialsModel : public MarkedRowsModel<SpecialText, 5> {
    Q_OBJECT
public:
    enum Column { Kind, Value, Month, Repeat, Count, kColumns };
    static_assert(kColumns == 5);

    using MarkedRowsModel::MarkedRowsModel;

    const std::vector<SpecialText>& Specials() const { return Rows(); }
    void SetSpecials(std::vector<SpecialText> rows) { SetRows(std::move(rows)); }

    static QString KindText(SpecialKind kind);
    static QString RepeatText(int every);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool Set(SpecialText& row, int column, const QVariant& value) override;
    void Edited(const QModelIndex& index) override;
};

// A delegate whose list cells are picked from a box: the box shows the cell's value, and a pick
// is taken at once, not only when the editor closes. Other cells are edited as Base edits them.
template <class Base> class ChoiceEditing : public Base {
public:
    using Base::Base;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole))));
        else
            Base::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentData(), Qt::EditRole);
        else
            Base::setModelData(editor, model, index);
    }

protected:
    // An empty box for a list cell's editor, named for the tests.
    QComboBox* ChoiceBox(QWidget* parent, const QString& name) const {
        auto* box = new QComboBox(parent);
        box->setObjectName(name);
        QObject::connect(box, &QComboBox::activated, this,
                         [this, box] { emit const_cast<ChoiceEditing*>(this)->commitData(box); });
        return box;
    }
};

// Kind and repeat are picked from a list; the other cells are typed.
class SpecialsDelegate : public ChoiceEditing<QStyledItemDelegate> {
    Q_OBJECT
public:
    using ChoiceEditing::ChoiceEditing;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

// The year and month tables' cells: a text that fits is drawn as one run at the place the style
// puts it, without the style's two text layouts a cell (elision, then drawing); everything else
// as the style draws it. The tables repaint every cell on every keystroke, so what a cell's
// picture needs beyond its text is measured once: where the style puts the text in a cell of
// that size, and the glyphs of the characters numbers are written with (NumberGlyphs).
class PlanCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PlanCellDelegate(QObject* parent = nullptr);
    ~PlanCellDelegate() override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QRect TextRect(const QStyleOptionViewItem& option, const QStyle* style) const;
    const NumberGlyphs& GlyphsOf(const QFont& font) const;

    struct Place {
        QSize cell;
        QStyleOptionViewItem::ViewItemFeatures features;
        QMargins text; // the text's rect within the cell
    };
    mutable std::vector<Place> places_;
    mutable std::vector<std::unique_ptr<NumberGlyphs>> glyphs_;
    mutable const QStyle* style_ = nullptr; // what places_ were measured with
};

// Ctrl+C copies the selected cells: TAB between cells, CR LF after every row.
class PlanTableView;

// A table typed in place (special repayments, payouts): one row selected, every key starting an
// edit, Tab leaving the table.
PlanTableView* NewTypedTable(const char* name, const QString& accessibleName, QAbstractItemModel* model);

class PlanTableView : public QTableView {
    Q_OBJECT
public:
    explicit PlanTableView(QWidget* parent = nullptr);
    QString SelectionText() const;
    // The first column as wide as its head and its widest cell, which in a plan's table is the
    // first or the last row: two cells measured, where sizing to the contents measures every row
    // (all of them while the table is hidden) on every change.
    void FitFirstColumn();
    // The stretched columns each never narrower than the widest line of its head nor its widest
    // cell: the table scrolls sideways instead of cutting a head or an amount only where they
    // need more than its width.
    void FitHeads();
    // `column` no narrower than now and as wide as its widest cell, as far as the others leave room:
    // for a table of a few rows whose columns keep their widths (the loans), each cell measured,
    // again only when the longest text's length changes.
    void FitToCells(int column);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dataChanged(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int CellWidth(int row, int column = 0);
    bool StretchesColumns();
    // False where the widest cells are as long as when last measured.
    bool MeasureCells();
    void FitColumns();
    // The grid's lines drawn here as filled rectangles, the same pixels as the view's pen strokes
    // (cells/tablegrid.cpp): a stroke the table's height goes to the raster engine's thread pool
    // line by line, on every repaint. Where the pixels could differ (a see-through grid colour,
    // right to left, the style's extra lines), the view draws them itself.
    bool OwnGrid() const;
    void FollowGrid();
    void PaintGrid(const QRegion& region);
    void PaintBackground(const QRegion& region);

    bool fitted_ = false;
    bool sizesHeads_ = false; // the stretched columns sized here, by their heads
    QString fittedFirst_, fittedLast_;
    std::vector<int> cellNeed_; // each column's widest cell, as last measured
    bool cellsStale_ = false;   // the cells changed while the table was hidden
    std::vector<WidestCell> measured_;
    void FitCellsColumn();
    int cellsColumn_ = -1; // FitToCells's column, its least width and longest text
    int cellsLeast_ = 0, cellsLastLeast_ = 0;
    qsizetype cellsLength_ = -1;
};

} // namespace valtrin::plan

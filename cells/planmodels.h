// The plan window's tables: the year and month tables over the core's rows, the special
// repayments the user types, and a table view that copies its selection.
#pragma once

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

// Year and month tables share this: the plan, its separators, and whether it is the last good
// plan shown while the inputs are bad.
class PlanTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rows are added or removed at the end and the rest reported as changed, so a view keeps its
    // place and selection while the plan is recomputed on every keystroke.
    void SetPlan(std::shared_ptr<const PlanResult> plan, const Separators& seps);
    void SetStale(bool stale);
    const PlanResult* Plan() const { return plan_.get(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    virtual int Rows(const PlanResult& plan) const = 0;
    virtual QString Cell(const PlanResult& plan, int row, int column) const = 0;
    virtual bool Bold(int /*row*/) const { return false; }
    // One cell of a row of the core's tables, with this model's separators.
    QString CellText(const std::vector<valtrin::Cell>& cells, int column) const;

private:
    std::shared_ptr<const PlanResult> plan_;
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

protected:
    int Rows(const PlanResult& plan) const override;
    QString Cell(const PlanResult& plan, int row, int column) const override;
    bool Bold(int row) const override;
};

// Month label, Restschuld vorher, Rate, Zinsen, Tilgung, Sondertilgung, Restschuld.
class MonthTableModel : public PlanTableModel {
    Q_OBJECT
public:
    using PlanTableModel::PlanTableModel;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    int Rows(const PlanResult& plan) const override;
    QString Cell(const PlanResult& plan, int row, int column) const override;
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

class SpecialsModel : public TypedRowsModel<SpecialText, 5> {
    Q_OBJECT
public:
    enum Column { Kind, Value, Month, Repeat, Count, kColumns };
    static_assert(kColumns == 5);

    using TypedRowsModel::TypedRowsModel;

    const std::vector<SpecialText>& Specials() const { return rows_; }
    void SetSpecials(std::vector<SpecialText> rows);
    void Add(const SpecialText& row);
    void Remove(int row);

    // A cell a message is about: shown in red with the message as its tool tip.
    void MarkInvalid(int row, int column, const QString& message);
    void ClearMarks();
    bool Invalid(int row, int column) const;
    QString Problem(int row, int column) const;

    static QString KindText(SpecialKind kind);
    static QString RepeatText(int every);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool Set(SpecialText& row, int column, const QVariant& value) override;
    void Edited(const QModelIndex& index) override;

    struct Mark {
        int row;
        int column;
        QString message;
    };
    std::vector<Mark> marks_;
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
class PlanTableView : public QTableView {
    Q_OBJECT
public:
    explicit PlanTableView(QWidget* parent = nullptr);
    QString SelectionText() const;
    // The first column as wide as its head and its widest cell, which in a plan's table is the
    // first or the last row: two cells measured, where sizing to the contents measures every row
    // (all of them while the table is hidden) on every change.
    void FitFirstColumn();
    // The stretched columns each never narrower than the widest line of its head: the table
    // scrolls sideways instead of cutting a head only where the heads need more than its width.
    void FitHeads();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int CellWidth(int row);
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
};

} // namespace valtrin::plan

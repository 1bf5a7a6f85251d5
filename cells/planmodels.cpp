#include "cells/planmodels.h"

#include "cells/planfields.h"

#include "core/constructiontables.h"
#include "core/plantables.h"
#include "ui/contrast.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace valtrin::plan {

namespace {

const Qt::Alignment kNumber = Qt::AlignRight | Qt::AlignVCenter;

// What a mark changes: not the special repayments themselves.
const QList<int> kMarkRoles{Qt::BackgroundRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole};

// The colour of a field or cell that holds a bad input.
QColor InvalidColour() {
    return valtrin::ErrorBase(QApplication::palette());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Year and month tables

void PlanTableModel::SetPlan(std::shared_ptr<const PlanResult> plan, const Separators& seps) {
    // A plan with other columns (a commitment column comes and goes) is a new table.
    const int columnsBefore = columnCount();
    std::swap(plan_, plan);
    const int columnsAfter = columnCount();
    std::swap(plan_, plan);
    if (columnsAfter != columnsBefore) {
        beginResetModel();
        plan_ = std::move(plan);
        seps_ = seps;
        stale_ = false;
        endResetModel();
        return;
    }
    const int before = rowCount();
    const int after = plan ? Rows(*plan) : 0;
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        plan_ = std::move(plan);
        seps_ = seps;
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        plan_ = std::move(plan);
        seps_ = seps;
        endInsertRows();
    } else {
        plan_ = std::move(plan);
        seps_ = seps;
    }
    stale_ = false;
    const int shared = std::min(before, after);
    if (shared > 0)
        emit dataChanged(index(0, 0), index(shared - 1, columnCount() - 1));
}

void PlanTableModel::SetStale(bool stale) {
    if (stale == stale_)
        return;
    stale_ = stale;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

int PlanTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !plan_ ? 0 : Rows(*plan_);
}

QString PlanTableModel::CellText(const std::vector<valtrin::Cell>& cells, int column) const {
    if (column < 0 || column >= static_cast<int>(cells.size()))
        return QString();
    return QString::fromStdString(FormatCell(cells[column], seps_));
}

QVariant PlanTableModel::data(const QModelIndex& index, int role) const {
    if (!plan_ || !index.isValid() || index.row() >= Rows(*plan_))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Cell(*plan_, index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(kNumber);
    case Qt::FontRole:
        if (Bold(index.row())) {
            QFont f = QApplication::font();
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        // The last good plan while the inputs are bad: greyed, as the result fields are.
        if (stale_)
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

namespace {

// The columns of no plan yet are those of a plan without a grant.
const PlanResult& PlanOrNone(const PlanResult* plan) {
    static const PlanResult none;
    return plan ? *plan : none;
}

QVariant Head(const std::vector<Column>& columns, int section) {
    if (section < 0 || section >= static_cast<int>(columns.size()))
        return QString();
    const std::string_view head = columns[section].shortHead;
    return QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size()));
}

} // namespace

// A dated plan's construction months are in the years they are paid.
int YearTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(DatedYearColumns(PlanOrNone(Plan())).size());
}

int YearTableModel::Rows(const PlanResult& plan) const {
    return static_cast<int>(DatedYearCount(plan)) + 1;
}

bool YearTableModel::Bold(int row) const {
    return Plan() && row == static_cast<int>(DatedYearCount(*Plan()));
}

QString YearTableModel::Cell(const PlanResult& plan, int row, int column) const {
    return CellText(DatedYearRow(plan, static_cast<std::size_t>(row)), column);
}

QVariant YearTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Head(DatedYearColumns(PlanOrNone(Plan())), section);
}

// A dated plan's construction months come first; the columns are then the CSV's.
int MonthTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>((Plan() ? DatedMonthColumns(*Plan()) : MonthColumns(PlanOrNone(nullptr))).size());
}

int MonthTableModel::Rows(const PlanResult& plan) const {
    return static_cast<int>(DatedMonthRowCount(plan));
}

QString MonthTableModel::Cell(const PlanResult& plan, int row, int column) const {
    if (!plan.construction)
        return CellText(MonthRow(plan, static_cast<std::size_t>(row)), column);
    return CellText(DatedMonthRow(plan, static_cast<std::size_t>(row)), column);
}

QVariant MonthTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Head(Plan() ? DatedMonthColumns(*Plan()) : MonthColumns(PlanOrNone(nullptr)), section);
}

// ---------------------------------------------------------------------------------------------
// Special repayments

QString SpecialsModel::KindText(SpecialKind kind) {
    return kind == SpecialKind::Amount ? QStringLiteral("Betrag") : QStringLiteral("Prozent");
}

QString SpecialsModel::RepeatText(int every) {
    if (every == 0)
        return QStringLiteral("einmalig");
    if (every == 12)
        return QStringLiteral("jährlich");
    return every == 1 ? QStringLiteral("jeden Monat") : QStringLiteral("alle %1 Monate").arg(every);
}

void SpecialsModel::SetSpecials(std::vector<SpecialText> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    marks_.clear();
    endResetModel();
}

void SpecialsModel::Add(const SpecialText& row) {
    const int at = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), at, at);
    rows_.push_back(row);
    endInsertRows();
}

void SpecialsModel::Remove(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    marks_.clear();
    endRemoveRows();
}

void SpecialsModel::MarkInvalid(int row, int column, const QString& message) {
    marks_.push_back({row, column, message});
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, column), index(row, column), kMarkRoles);
}

void SpecialsModel::ClearMarks() {
    std::vector<Mark> old;
    old.swap(marks_);
    for (const Mark& m : old)
        if (m.row >= 0 && m.row < rowCount())
            emit dataChanged(index(m.row, m.column), index(m.row, m.column), kMarkRoles);
}

bool SpecialsModel::Invalid(int row, int column) const {
    return std::any_of(marks_.begin(), marks_.end(),
                       [&](const Mark& m) { return m.row == row && m.column == column; });
}

QString SpecialsModel::Problem(int row, int column) const {
    for (const Mark& m : marks_)
        if (m.row == row && m.column == column)
            return m.message;
    return QString();
}

QVariant SpecialsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SpecialText& s = rows_[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case Kind:
            return role == Qt::EditRole ? QVariant(static_cast<int>(s.kind)) : QVariant(KindText(s.kind));
        case Value:
            return s.value;
        case Month:
            return s.month;
        case Repeat:
            return role == Qt::EditRole ? QVariant(s.every) : QVariant(RepeatText(s.every));
        case Count:
            return s.every == 0 ? QStringLiteral("1") : s.count;
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        if (column == Value || column == Month || column == Count)
            return QVariant::fromValue(kNumber);
        return {};
    case Qt::BackgroundRole:
        if (Invalid(index.row(), column))
            return InvalidColour();
        return {};
    case Qt::ToolTipRole:
        if (Invalid(index.row(), column))
            return Problem(index.row(), column);
        if (column == Kind)
            return QStringLiteral("Ein Betrag in Euro oder Prozent des Darlehensbetrags");
        if (column == Month)
            return QStringLiteral("Nummer der Rate (1 = erste Rate) oder Monat und Jahr als MM/JJJJ");
        return {};
    case Qt::AccessibleDescriptionRole:
        return Problem(index.row(), column);
    default:
        return {};
    }
}

bool SpecialsModel::Set(SpecialText& s, int column, const QVariant& value) {
    switch (column) {
    case Kind:
        s.kind = value.toInt() == static_cast<int>(SpecialKind::Percent) ? SpecialKind::Percent
                                                                         : SpecialKind::Amount;
        return true;
    case Value:
        s.value = value.toString();
        return true;
    case Month:
        s.month = value.toString();
        return true;
    case Repeat:
        s.every = std::max(0, value.toInt());
        return true;
    case Count:
        s.count = value.toString();
        return true;
    default:
        return false;
    }
}

void SpecialsModel::Edited(const QModelIndex& index) {
    // The count of a single payment is 1 and cannot be edited; the whole row may show otherwise.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumns - 1));
}

QVariant SpecialsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const heads[] = {"Art", "Betrag / %", "ab Monat", "Wiederholung", "Anzahl"};
    return Heading(section, orientation, role, heads);
}

Qt::ItemFlags SpecialsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    if (index.column() == Count && index.row() < rowCount() && rows_[index.row()].every == 0)
        return f;
    return f | Qt::ItemIsEditable;
}

QWidget* SpecialsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    if (index.column() != SpecialsModel::Kind && index.column() != SpecialsModel::Repeat)
        return QStyledItemDelegate::createEditor(parent, option, index);
    QComboBox* box =
        ChoiceBox(parent, index.column() == SpecialsModel::Kind ? QStringLiteral("planSpecialKindEditor")
                                                                : QStringLiteral("planSpecialRepeatEditor"));
    if (index.column() == SpecialsModel::Kind) {
        box->addItem(SpecialsModel::KindText(SpecialKind::Amount), static_cast<int>(SpecialKind::Amount));
        box->addItem(SpecialsModel::KindText(SpecialKind::Percent), static_cast<int>(SpecialKind::Percent));
    } else {
        box->addItem(SpecialsModel::RepeatText(0), 0);
        box->addItem(SpecialsModel::RepeatText(12), 12);
        // An interval from a plan file stays a choice, so opening and saving keeps it.
        const int every = index.data(Qt::EditRole).toInt();
        if (every != 0 && every != 12)
            box->addItem(SpecialsModel::RepeatText(every), every);
    }
    return box;
}

// ---------------------------------------------------------------------------------------------
// Copy

QString PlanTableView::SelectionText() const {
    const QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty())
        return QString();
    int top = cells.front().row(), bottom = top, left = cells.front().column(), right = left;
    for (const QModelIndex& i : cells) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    const QItemSelectionModel* sel = selectionModel();
    QString out;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left)
                out += QLatin1Char('\t');
            const QModelIndex i = model()->index(r, c);
            if (sel->isSelected(i))
                out += i.data().toString();
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

int PlanTableView::CellWidth(int row) {
    const QModelIndex i = model()->index(row, 0);
    if (!i.isValid())
        return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // As QTableView sizes a column to its contents: the delegate's hint and the grid line.
    return itemDelegateForIndex(i)->sizeHint(option, i).width() + (showGrid() ? 1 : 0);
}

void PlanTableView::FitFirstColumn() {
    if (!model() || model()->columnCount() == 0)
        return;
    // Measured again only when one of the two texts changes (the last month's label as the
    // term changes, not the amounts on every keystroke).
    const int rows = model()->rowCount();
    const QString first = rows > 0 ? model()->index(0, 0).data().toString() : QString();
    const QString last = rows > 0 ? model()->index(rows - 1, 0).data().toString() : QString();
    if (fitted_ && first == fittedFirst_ && last == fittedLast_)
        return;
    QHeaderView* head = horizontalHeader();
    int width = head->sectionSizeHint(0);
    if (rows > 0)
        width = std::max({width, CellWidth(0), CellWidth(rows - 1)});
    if (head->sectionSize(0) != width)
        head->resizeSection(0, width);
    fitted_ = true;
    fittedFirst_ = first;
    fittedLast_ = last;
}

void PlanTableView::FitHeads() {
    if (!model())
        return;
    QHeaderView* head = horizontalHeader();
    const int columns = model()->columnCount();
    // Only a table whose columns stretch; one that sizes its own is left as it is.
    if (columns < 2 || (!sizesHeads_ && head->sectionResizeMode(columns - 1) != QHeaderView::Stretch))
        return;
    sizesHeads_ = true;
    // The table's font: the head may not have taken a new one yet.
    const QFontMetrics fm(font());
    const int margin = head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
    std::vector<int> need(columns, 0);
    int total = 0;
    for (int c = 1; c < columns; ++c) {
        const QString text = model()->headerData(c, Qt::Horizontal).toString();
        need[c] = std::max(fm.size(0, text).width() + 2 * margin + 2, head->sectionSizeHint(c));
        total += need[c];
    }
    // Each column at least as wide as its own head; the room left over is shared alike, so the
    // table fills its width as stretched columns would. Only where the heads alone need more
    // than the room does the table scroll sideways.
    const int room = viewport()->width() - head->sectionSize(0);
    const int spare = std::max(0, room - total);
    const int share = spare / (columns - 1);
    int rest = spare % (columns - 1);
    for (int c = 1; c < columns; ++c) {
        if (head->sectionResizeMode(c) != QHeaderView::Fixed)
            head->setSectionResizeMode(c, QHeaderView::Fixed);
        const int size = need[c] + share + (rest-- > 0 ? 1 : 0);
        if (head->sectionSize(c) != size)
            head->resizeSection(c, size);
    }
}

void PlanTableView::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    FitHeads();
}

void PlanTableView::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        fitted_ = false;
        FitFirstColumn();
        FitHeads();
    }
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange ||
        e->type() == QEvent::LayoutDirectionChange)
        FollowGrid();
}

void PlanTableView::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) {
        const QString text = SelectionText();
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        return;
    }
    QTableView::keyPressEvent(e);
}

} // namespace valtrin::plan

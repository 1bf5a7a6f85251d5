/*
 * Turns computed plans into read-only year and month tables, holds the typed special repayments as
 * an editable table, and sizes and copies both through a shared view. A plan enters the year and
 * month models through SetSource, which tells the view of changed rows or columns; cells are then
 * formatted on demand in data. The view answers those signals by measuring texts again, caching
 * lengths and widths so that unchanged ones cost no new layout. The first column must be fitted
 * before the others, which share the room it leaves.
 */
#include "cells/planmodels.h"

#include "cells/planfields.h"

#include "core/constructiontables.h"
#include "core/plantables.h"
#include "ui/contrast.h"
#include "ui/handler.h"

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

} // namespace

// Read from the application's palette on every call, so the colour follows a change of theme.
QColor InvalidCellColour() {
    return valtrin::ErrorBase(QApplication::palette());
}

const QList<int>& MarkRoles() {
    // Not the entries themselves.
    static const QList<int> roles{Qt::BackgroundRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole};
    return roles;
}

// ---------------------------------------------------------------------------------------------
// Year and month tables

void PlanTableModel::SetPlan(std::shared_ptr<const PlanResult> plan, const Separators& seps) {
    // Built in a statement of its own, before the pointer is moved: within one call's argument
    // list the move could come first and leave nothing to dereference.
    const TableSource table = plan ? TableSource(*plan) : TableSource();
    SetSource(std::move(plan), table, seps);
}

void PlanTableModel::SetTable(std::shared_ptr<const CombinedMonths> combined, const Separators& seps) {
    const TableSource table = combined ? TableSource(*combined) : TableSource();
    SetSource(std::move(combined), table, seps);
}

// Swaps in another table with the smallest change the view can be told of: a reset if the column
// count differs, otherwise rows removed or added at the end and the rest reported as changed. That
// way scroll position and selection survive a recomputed plan. An empty owner means no table and
// gives no rows.
void PlanTableModel::SetSource(std::shared_ptr<const void> owner, const TableSource& table,
                               const Separators& seps) {
    // A table with other columns (a commitment column comes and goes) is a new table.
    const int columnsBefore = columnCount();
    // The column count is worked out from the members, so the new pair is put in place just to
    // ask, then the old pair put back. The begin calls below must go out while the model still
    // describes the old table, as Qt requires.
    std::swap(owner_, owner);
    const TableSource tableBefore = std::exchange(table_, table);
    const int columnsAfter = columnCount();
    std::swap(owner_, owner);
    table_ = tableBefore;
    // Moves the owner away, so it runs once per call, and the new row count has to be taken before
    // it.
    const auto take = [&] {
        owner_ = std::move(owner);
        table_ = table;
        seps_ = seps;
    };
    // A reset makes the view read everything again, so this path needs no dataChanged.
    if (columnsAfter != columnsBefore) {
        beginResetModel();
        take();
        stale_ = false;
        endResetModel();
        return;
    }
    const int before = rowCount();
    const int after = owner ? Rows(table) : 0;
    // Going from 31 rows to 26 removes rows 26 to 30; going back inserts the same range. Where in
    // the table the content really differs does not matter, since the shared rows are reported as
    // changed below.
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        take();
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        take();
        endInsertRows();
    } else {
        take();
    }
    stale_ = false;
    // The rows present before and after, here 0 to 25, may hold new amounts. With none shared
    // there is no valid index to report. No roles are named, so the text colour is refreshed too
    // and a greyed table turns normal again.
    const int shared = std::min(before, after);
    if (shared > 0)
        emit dataChanged(index(0, 0), index(shared - 1, columnCount() - 1));
}

// Changes only the text colour, and says so in the signal: the view does not measure its columns
// again for it. The next SetSource clears the flag by itself.
void PlanTableModel::SetStale(bool stale) {
    if (stale == stale_)
        return;
    stale_ = stale;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

// A valid parent gets no rows because the table is flat; Qt asks this of cells as well.
int PlanTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !owner_ ? 0 : Rows(table_);
}

QVariant PlanTableModel::data(const QModelIndex& index, int role) const {
    if (!owner_ || !index.isValid() || index.row() >= Rows(table_))
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // Builds the whole row to give one cell. A row may have fewer cells than the table has
        // columns; the surplus columns stay blank.
        const std::vector<valtrin::Cell> cells = RowCells(table_, index.row());
        if (index.column() >= static_cast<int>(cells.size()))
            return QString();
        return QString::fromStdString(FormatCell(cells[index.column()], seps_));
    }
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

// The columns of no table yet are those of a plan without a grant.
const TableSource& TableOrNone(const TableSource* table) {
    static const TableSource none;
    return table ? *table : none;
}

// Gives a column's short heading, with line breaks adapted when a commitment column is present.
// The other columns keep their text, and a section out of range gives an empty one. The
// replacements are literals, so the view into them stays valid until the string is made.
QVariant Head(const std::vector<Column>& columns, int section) {
    if (section < 0 || section >= static_cast<int>(columns.size()))
        return QString();
    std::string_view head = columns[section].shortHead;
    // The commitment's column takes a table's room: its head and the widest beside it on three
    // lines, each then no wider than its amounts.
    const bool commitment =
        std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.key == "commitment"; });
    if (commitment && columns[section].key == "commitment")
        head = "Bereit-\nstellungs-\nzinsen";
    else if (commitment && head == "Restschuld\nam Jahresende")
        head = "Restschuld\nam Jahres-\nende";
    return QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size()));
}

} // namespace

// A dated plan's construction months are in the years they are paid.
int YearTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(DatedYearColumns(TableOrNone(Table())).size());
}

// One row more than there are years: with 30 years the table has 31 rows, and the last, row 30, is
// the one Bold picks out.
int YearTableModel::Rows(const TableSource& plan) const {
    return static_cast<int>(DatedYearCount(plan)) + 1;
}

bool YearTableModel::Bold(int row) const {
    return Table() && row == static_cast<int>(DatedYearCount(*Table()));
}

std::vector<valtrin::Cell> YearTableModel::RowCells(const TableSource& plan, int row) const {
    return DatedYearRow(plan, static_cast<std::size_t>(row));
}

QVariant YearTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Head(DatedYearColumns(TableOrNone(Table())), section);
}

// A dated plan's construction months come first; the columns are then the CSV's.
int MonthTableModel::columnCount(const QModelIndex& parent) const {
    // Takes the same choice of columns as headerData below; if the two differed, headings would
    // stand over the wrong amounts.
    if (parent.isValid())
        return 0;
    return static_cast<int>(
        (Table() ? DatedMonthColumns(*Table()) : MonthColumns(TableOrNone(nullptr))).size());
}

int MonthTableModel::Rows(const TableSource& plan) const {
    return static_cast<int>(DatedMonthRowCount(plan));
}

// Without construction the row number goes straight to the plan's months; with it, the row is
// counted from the first construction month.
std::vector<valtrin::Cell> MonthTableModel::RowCells(const TableSource& plan, int row) const {
    if (!plan.construction)
        return MonthRow(plan, static_cast<std::size_t>(row));
    return DatedMonthRow(plan, static_cast<std::size_t>(row));
}

QVariant MonthTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Head(Table() ? DatedMonthColumns(*Table()) : MonthColumns(TableOrNone(nullptr)), section);
}

// ---------------------------------------------------------------------------------------------
// Special repayments

QString SpecialsModel::KindText(SpecialKind kind) {
    return kind == SpecialKind::Amount ? QStringLiteral("Betrag") : QStringLiteral("Prozent");
}

// The interval in months, 0 meaning once: 12 gives "jährlich", 1 "jeden Monat", and 3 "alle 3
// Monate".
QString SpecialsModel::RepeatText(int every) {
    if (every == 0)
        return QStringLiteral("einmalig");
    if (every == 12)
        return QStringLiteral("jährlich");
    return every == 1 ? QStringLiteral("jeden Monat") : QStringLiteral("alle %1 Monate").arg(every);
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
            // Kind and interval have two forms: the edit role gives the number that the delegate's
            // entries carry, the display role its wording.
            return role == Qt::EditRole ? QVariant(static_cast<int>(s.kind)) : QVariant(KindText(s.kind));
        case Value:
            return s.value;
        case Month:
            return s.month;
        case Repeat:
            return role == Qt::EditRole ? QVariant(s.every) : QVariant(RepeatText(s.every));
        case Count:
            // A single payment shows 1 whatever was typed. The stored count is left alone, so it
            // reappears once the row repeats again.
            return s.every == 0 ? QStringLiteral("1") : s.count;
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        if (column == Value || column == Month || column == Count)
            return QVariant::fromValue(kNumber);
        return {};
    case Qt::BackgroundRole:
    case Qt::AccessibleDescriptionRole:
        return MarkData(index, role);
    case Qt::ToolTipRole:
        // A cell's problem takes precedence over the general hint, which returns when the entry is
        // valid.
        if (Invalid(index.row(), column))
            return Problem(index.row(), column);
        if (column == Kind)
            return QStringLiteral("Ein Betrag in Euro oder Prozent des Darlehensbetrags");
        if (column == Month)
            return QStringLiteral("Nummer der Rate (1 = erste Rate) oder Monat und Jahr als MM/JJJJ");
        return {};
    default:
        return {};
    }
}

// Writes one edited value into the entry and returns false for an unknown column. Value, month and
// count are kept as typed, without a check here, so that a wrong entry stays visible for
// correction.
bool SpecialsModel::Set(SpecialText& s, int column, const QVariant& value) {
    switch (column) {
    case Kind:
        // Any number other than that of Percent counts as Amount, so the stored kind is one of the
        // two.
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
        // A negative interval becomes 0, a single payment; text that is no number also converts to
        // 0.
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
    // The row is compared with the row count before the entry is read, as an index may outlive its
    // row.
    if (index.column() == Count && index.row() < rowCount() && rows_[index.row()].every == 0)
        return f;
    return f | Qt::ItemIsEditable;
}

QWidget* SpecialsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    if (index.column() != SpecialsModel::Kind && index.column() != SpecialsModel::Repeat)
        return QStyledItemDelegate::createEditor(parent, option, index);
    // Each entry carries its number as data, beside the wording shown, in the same form as the
    // model's edit role.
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
        // 0 and 12 are already listed, so only another interval is added: 3 gives a third choice,
        // "alle 3 Monate".
        if (every != 0 && every != 12)
            box->addItem(SpecialsModel::RepeatText(every), every);
    }
    return box;
}

// Calls back when entries change, not when only their look does. An empty role list means
// everything changed. A signal naming only MarkRoles is passed over, so marking a bad cell from
// within the callback does not start it again. The connections end with the context object.
void OnEntriesChanged(QAbstractItemModel* model, QObject* context, const std::function<void()>& changed) {
    QObject::connect(model, &QAbstractItemModel::dataChanged, context,
                     [changed](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         if (roles.isEmpty() || roles.contains(Qt::EditRole) ||
                             roles.contains(Qt::DisplayRole))
                             changed();
                     });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, context, changed);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, changed);
    QObject::connect(model, &QAbstractItemModel::modelReset, context, changed);
}

// The table has no parent yet and does not own its model: the caller places the one and keeps the
// other alive.
PlanTableView* NewTypedTable(const char* name, const QString& accessibleName, QAbstractItemModel* model) {
    auto* table = new PlanTableView;
    NameControl(table, name);
    table->setAccessibleName(accessibleName);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Includes the change of current cell, so moving to an editable cell with the arrow keys opens
    // its editor at once.
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Tab leaves the table for the next control instead of walking through its cells.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 10);
    return table;
}

// ---------------------------------------------------------------------------------------------
// Copy

QString PlanTableView::SelectionText() const {
    const QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty())
        return QString();
    // The selection is copied as the smallest rectangle around it. With cells (0,1) and (2,3)
    // selected that is three lines of three fields, the unselected ones empty, so columns stay
    // aligned when pasted into a spreadsheet.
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

// Includes the font the model gives the cell, so a bold row is measured bold. An index outside the
// model needs no width.
int PlanTableView::CellWidth(int row, int column) {
    const QModelIndex i = model()->index(row, column);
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
    // The flag tells a table never measured from an empty one, whose two texts are empty just like
    // the initial members.
    if (fitted_ && first == fittedFirst_ && last == fittedLast_)
        return;
    QHeaderView* head = horizontalHeader();
    int width = head->sectionSizeHint(0);
    // Only the first and last rows are measured, which keeps the cost independent of the number of
    // rows.
    if (rows > 0)
        width = std::max({width, CellWidth(0), CellWidth(rows - 1)});
    if (head->sectionSize(0) != width)
        head->resizeSection(0, width);
    fitted_ = true;
    fittedFirst_ = first;
    fittedLast_ = last;
}

// Refreshes the width each column's cells need and returns whether anything was measured anew. The
// model must be set. For a model that is not a plan table the widths stay 0 and the headings alone
// decide.
bool PlanTableView::MeasureCells() {
    auto* plan = qobject_cast<PlanTableModel*>(model());
    // Another number of columns makes the old widths meaningless, so the cached lengths go too and
    // force a new measurement.
    if (cellNeed_.size() != static_cast<std::size_t>(std::max(model()->columnCount(), 0))) {
        cellNeed_.assign(static_cast<std::size_t>(std::max(model()->columnCount(), 0)), 0);
        measured_.clear();
    }
    if (!plan)
        return false;
    const std::vector<WidestCell> widest = plan->WidestRows(plan->WidestCandidates());
    // Cells as long as the last measured are as wide: the digits are as wide as each other.
    if (widest == measured_)
        return false;
    measured_ = widest;
    // Starts at 1 because the first column belongs to FitFirstColumn.
    for (std::size_t c = 1; c < std::min(widest.size(), cellNeed_.size()); ++c)
        if (widest[c].row >= 0)
            cellNeed_[c] = CellWidth(widest[c].row, static_cast<int>(c));
    return true;
}

void PlanTableView::FitHeads() {
    if (!model() || !StretchesColumns())
        return;
    MeasureCells();
    // Runs even if no cell was measured anew, since the headings may have changed.
    FitColumns();
}

bool PlanTableView::StretchesColumns() {
    const int columns = model()->columnCount();
    // Only a table whose columns stretch; one that sizes its own is left as it is.
    if (columns < 2 ||
        (!sizesHeads_ && horizontalHeader()->sectionResizeMode(columns - 1) != QHeaderView::Stretch))
        return false;
    // Remembered because FitColumns turns the stretched columns into fixed ones, after which the
    // test of the resize mode would fail. At least two columns also keeps the division there from
    // being by zero.
    sizesHeads_ = true;
    return true;
}

void PlanTableView::FitColumns() {
    QHeaderView* head = horizontalHeader();
    const int columns = model()->columnCount();
    // The table's font: the head may not have taken a new one yet.
    const QFontMetrics fm(font());
    const int margin = head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
    std::vector<int> need(columns, 0);
    int total = 0;
    for (int c = 1; c < columns; ++c) {
        const QString text = model()->headerData(c, Qt::Horizontal).toString();
        const int cells = c < static_cast<int>(cellNeed_.size()) ? cellNeed_[static_cast<std::size_t>(c)] : 0;
        // The text size honours line breaks, so a heading of three lines needs only the width of
        // its longest.
        need[c] = std::max({fm.size(0, text).width() + 2 * margin + 2, head->sectionSizeHint(c), cells});
        total += need[c];
    }
    // Each column at least as wide as its own head and its widest cell; the room left over is
    // shared alike, so the table fills its width as stretched columns would. Only where they
    // alone need more than the room does the table scroll sideways.
    const int room = viewport()->width() - head->sectionSize(0);
    const int spare = std::max(0, room - total);
    // With 500 pixels of room, three columns and 400 needed, 100 are spare: each gets 33 and the
    // first the remaining one, so the widths add up to exactly 500.
    const int share = spare / (columns - 1);
    int rest = spare % (columns - 1);
    for (int c = 1; c < columns; ++c) {
        // Fixed, so that the header does not stretch the section itself and undo the width set
        // here.
        if (head->sectionResizeMode(c) != QHeaderView::Fixed)
            head->setSectionResizeMode(c, QHeaderView::Fixed);
        const int size = need[c] + share + (rest-- > 0 ? 1 : 0);
        if (head->sectionSize(c) != size)
            head->resizeSection(c, size);
    }
}

// Takes the present widths of this column and the last as their lower bounds, so it should be
// called while the header has its starting sizes. The length of -1 matches no text and forces the
// first measurement.
void PlanTableView::FitToCells(int column) {
    cellsColumn_ = column;
    cellsLeast_ = horizontalHeader()->sectionSize(column);
    cellsLastLeast_ = horizontalHeader()->sectionSize(horizontalHeader()->count() - 1);
    cellsLength_ = -1;
    FitCellsColumn();
}

void PlanTableView::FitCellsColumn() {
    if (cellsColumn_ < 0 || !model())
        return;
    int widest = -1;
    qsizetype length = 0;
    // Finds the longest text by its number of characters, which is cheap; only that one cell is
    // then laid out to get its width.
    for (int r = 0; r < model()->rowCount(); ++r)
        if (const qsizetype n = model()->index(r, cellsColumn_).data().toString().size();
            widest < 0 || n > length) {
            widest = r;
            length = n;
        }
    // The digits are as wide as each other: a text as long as the last measured is as wide.
    if (length == cellsLength_)
        return;
    cellsLength_ = length;
    // No wider than the other columns leave, the last (stretched) one at its least: a cell cut
    // there is whole in its tip.
    QHeaderView* head = horizontalHeader();
    int others = cellsLastLeast_;
    for (int c = 0; c < head->count() - 1; ++c)
        if (c != cellsColumn_ && !head->isSectionHidden(c))
            others += head->sectionSize(c);
    const int need = widest < 0 ? 0 : CellWidth(widest, cellsColumn_);
    // With 400 pixels of viewport and 290 for the others, a cell needing 140 gets 110. Were the
    // others to take 350, the 50 left would give way to the lower bound, say 80, and the table
    // would scroll.
    const int width = std::max(cellsLeast_, std::min(need, viewport()->width() - others));
    if (head->sectionSize(cellsColumn_) != width)
        head->resizeSection(cellsColumn_, width);
}

void PlanTableView::dataChanged(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
    QTableView::dataChanged(from, to, roles);
    // An empty role list stands for all roles; changes of colour or tip alone cannot alter a
    // width.
    if (cellsColumn_ >= from.column() && cellsColumn_ <= to.column() &&
        (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
        FitCellsColumn();
    // The amounts of a recomputed plan: a column widens with them rather than cut them; a
    // table on a hidden page when it shows.
    if (!model() || !sizesHeads_ || !(roles.isEmpty() || roles.contains(Qt::DisplayRole)))
        return;
    // A hidden table only notes that its cells are out of date, so recomputing on each keystroke
    // costs no measuring there; showEvent catches up.
    cellsStale_ = !isVisible();
    // The heads stay: only cells longer or shorter than before size the columns again.
    if (!cellsStale_ && StretchesColumns() && MeasureCells())
        FitColumns();
}

void PlanTableView::showEvent(QShowEvent* e) {
    QTableView::showEvent(e);
    if (cellsStale_ && model()) {
        cellsStale_ = false;
        FitHeads();
    }
}

void PlanTableView::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    if (cellsColumn_ >= 0) {
        // The room limits this column's width, so the same text can now call for another width and
        // the cached length must not stop the calculation.
        cellsLength_ = -1;
        FitCellsColumn();
    }
    // The cells as they were measured: only the room changed.
    if (model() && StretchesColumns())
        FitColumns();
}

void PlanTableView::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        // The texts are unchanged, but their widths are not, so both caches are dropped. The first
        // column goes first, because FitHeads subtracts its width from the room.
        fitted_ = false;
        measured_.clear();
        FitFirstColumn();
        FitHeads();
    }
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange ||
        e->type() == QEvent::LayoutDirectionChange)
        FollowGrid();
}

void PlanTableView::keyPressEvent(QKeyEvent* e) {
    // Handled before the base class, which would copy just the current cell. With nothing selected
    // the clipboard keeps its content, and the key counts as handled all the same.
    if (e->matches(QKeySequence::Copy)) {
        const QString text = SelectionText();
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        return;
    }
    QTableView::keyPressEvent(e);
}

} // namespace valtrin::plan

/*
 * Feeds two tables of the financing window: the editable list of loans, and the read-only
 * follow-up risk with three rows for each entry of the computed stress list. The loan model keeps
 * the typed texts as they are and gives each row an id that outlasts changes of position.
 * Payments, end texts and problem marks are handed in by setters after a computation, so they may
 * lag behind the rows or cover fewer of them. Choice cells offer their values through a role of
 * the model, from which the delegate fills a combo box. Much of the code limits change signals and
 * repaints to the cells concerned.
 */
#include "cells/financingmodels.h"

#include "cells/planfields.h"
#include "cells/planwidgets.h"
#include "ui/contrast.h"

#include <QApplication>
#include <QComboBox>
#include <QPalette>

#include <algorithm>
#include <utility>

namespace valtrin::plan {

namespace {

const Qt::Alignment kNumber = Qt::AlignRight | Qt::AlignVCenter;
// The roles under which data() reads marks_. A further role that depends on the marks has to be
// added here too, or views would not learn of its change.
const QList<int> kMarkRoles{Qt::BackgroundRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole};

// Each entry is a list of text and number, which the delegate takes apart again. The explicit
// QVariant keeps the pair nested; without it << would append the two elements singly.
QVariantList Choices(std::initializer_list<std::pair<QString, int>> items) {
    QVariantList out;
    for (const auto& [text, value] : items)
        out << QVariant(QVariantList{text, value});
    return out;
}

// The text of the way the loan's payment is given.
template <class Part> auto& WayValue(Part& p) {
    // A template, so that it serves a const part for showing and a mutable one for editing. Each
    // way has its own text, so switching the way brings up another text and loses none.
    return p.way == PartWay::Term      ? p.termYears
           : p.way == PartWay::Payment ? p.plan[PlanInputField::Payment]
                                       : p.plan[PlanInputField::Repayment];
}

QBrush Greyed() {
    return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Loans

QString PartsModel::WayText(PartWay way) {
    // Repayment leaves the switch and shares the last return, which also gives a value outside the
    // enum a text.
    switch (way) {
    case PartWay::Payment:
        return QStringLiteral("Rate (€)");
    case PartWay::Term:
        return QStringLiteral("Laufzeit (J.)");
    case PartWay::Repayment:
        break;
    }
    return QStringLiteral("Tilgung (%)");
}

// Replaces the whole list and gives every row a new id, even one whose texts are unchanged.
// nextId_ is not set back, so an id from before does not lead to a new row. Marks and results go
// because they are kept by row number.
void PartsModel::SetParts(std::vector<PartTexts> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    ids_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        ids_.push_back(nextId_++);
    marks_.clear();
    results_.clear();
    endResetModel();
}

// results_ is not extended here. Shown() treats a row beyond its end as one without results, so
// the new row's payment and end stay blank until the next SetResults.
void PartsModel::Add(const PartTexts& row) {
    const int at = rowCount();
    beginInsertRows(QModelIndex(), at, at);
    rows_.push_back(row);
    ids_.push_back(nextId_++);
    endInsertRows();
}

// Unlike Add, this takes the id from the caller, who must not pass one still in use, as RowOf
// returns the first match. The position is clamped: with four rows, -1 becomes 0 and 9 becomes 4.
void PartsModel::Insert(int row, const PartTexts& part, int id) {
    row = std::clamp(row, 0, rowCount());
    beginInsertRows(QModelIndex(), row, row);
    // rows_ and ids_ run in parallel and must change at the same index, between the begin and end
    // calls that keep views in step.
    rows_.insert(rows_.begin() + row, part);
    ids_.insert(ids_.begin() + row, id);
    // The results stay with their rows until the next computation.
    if (row <= static_cast<int>(results_.size()))
        results_.insert(results_.begin() + row, {});
    endInsertRows();
}

// Returns -1 once the row with this id is gone, so callers have to check before they use the
// result as an index.
int PartsModel::RowOf(int id) const {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
}

void PartsModel::Remove(int row) {
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    ids_.erase(ids_.begin() + row);
    // Results and exit tips can be shorter than the rows, so each is checked against its own size.
    // Erasing at the same index moves the later entries up along with their loans.
    if (row < static_cast<int>(results_.size()))
        results_.erase(results_.begin() + row);
    if (row < static_cast<int>(exitTips_.size()))
        exitTips_.erase(exitTips_.begin() + row);
    endRemoveRows();
}

// The row keeps its id. Equal texts end the call without a signal, so setting a part again causes
// no redraw.
void PartsModel::SetPart(int row, const PartTexts& part) {
    if (row < 0 || row >= rowCount() || rows_[row] == part)
        return;
    rows_[row] = part;
    emit dataChanged(index(row, 0), index(row, kColumns - 1), {Qt::DisplayRole, Qt::EditRole});
}

void PartsModel::SetResults(std::vector<std::pair<QString, QString>> results, bool stale) {
    // Only the result cells that differ are drawn anew: a keystroke changes one loan's, if any.
    const auto old = std::exchange(results_, std::move(results));
    // True only if the stale flag itself changes, in which case both result cells of every row
    // need drawing in another colour.
    const bool greyed = std::exchange(stale_, stale) != stale;
    for (int r = 0; r < rowCount(); ++r) {
        // A row beyond the end of either list counts as a pair of empty texts, so the two lists
        // may differ in length.
        const auto at = [r](const std::vector<std::pair<QString, QString>>& v) {
            return r < static_cast<int>(v.size()) ? v[r] : std::pair<QString, QString>();
        };
        const auto before = at(old), after = at(results_);
        // Relies on Payment standing left of End. If only the payment differs, the range is
        // Payment to Payment; if only the end differs, End to End. With no difference from is End
        // and to is Payment, so the check below emits nothing.
        const int from = greyed || before.first != after.first ? Payment : End;
        const int to = greyed || before.second != after.second ? End : Payment;
        if (from <= to)
            emit dataChanged(index(r, from), index(r, to), {Qt::DisplayRole, Qt::ForegroundRole});
    }
}

void PartsModel::SetExitTips(std::vector<QString> tips) {
    if (tips == exitTips_)
        return;
    exitTips_ = std::move(tips);
    if (rowCount() > 0)
        emit dataChanged(index(0, End), index(rowCount() - 1, End), {Qt::ToolTipRole});
}

// A problem with the term is asked for first, as it is told by its own flag and not by the plan
// field. It shares the Value column with repayment and payment, since that column shows whichever
// of the three is chosen.
int PartsModel::ColumnOf(const FinancingProblem& p) {
    if (p.termYears)
        return Value;
    switch (p.plan.field) {
    case PlanInputField::Principal:
        return Amount;
    case PlanInputField::Interest:
        return Interest;
    case PlanInputField::Repayment:
    case PlanInputField::Payment:
        return Value;
    case PlanInputField::FixedYears:
        return Fixed;
    case PlanInputField::InterestOnlyMonths:
        return Free;
    default:
        // An input the plan window edits: the loan's name stands for it.
        return Name;
    }
}

void PartsModel::SetMarks(const std::vector<FinancingProblem>& problems) {
    std::map<std::pair<int, int>, QString> marks;
    // Problems of other inputs, and rows the table no longer has, are passed over. emplace keeps
    // the first message when several problems fall on one cell.
    for (const FinancingProblem& p : problems)
        if (p.field == FinancingInputField::Parts && p.part >= 0 && p.part < rowCount())
            marks.emplace(std::pair(p.part, ColumnOf(p)), Text(p.message));
    if (marks == marks_)
        return;
    // The new marks are in place before any signal goes out, because views answer by reading
    // data() again. Going through both maps reaches the cells that lost a mark as well as those
    // that gained one.
    auto old = std::move(marks_);
    marks_ = std::move(marks);
    for (const auto* m : {&old, &marks_})
        for (const auto& [cell, message] : *m)
            emit dataChanged(index(cell.first, cell.second), index(cell.first, cell.second), kMarkRoles);
}

QString PartsModel::Problem(int row, int column) const {
    const auto it = marks_.find({row, column});
    return it == marks_.end() ? QString() : it->second;
}

// With edit set, kind and way come as the numbers Set() takes back; otherwise as words.
QVariant PartsModel::Shown(int row, int column, bool edit) const {
    const PartTexts& p = rows_[row];
    auto text = [&p](PlanInputField f) { return QString::fromStdString(p.plan[f]); };
    switch (column) {
    case Kind:
        return edit ? QVariant(static_cast<int>(p.kind)) : QVariant(Text(PartKindText(p.kind)));
    case Name:
        return text(PlanInputField::Name);
    case Amount:
        return text(PlanInputField::Principal);
    case Interest:
        return text(PlanInputField::Interest);
    case Way:
        return edit ? QVariant(static_cast<int>(p.way)) : QVariant(WayText(p.way));
    case Value: {
        // Shown with the unit "Rate aus" gives it; edited without.
        const QString value = QString::fromStdString(WayValue(p));
        // A blank value gets no unit, so the cell stays empty and does not show a lone sign. A
        // repayment of "2" is shown as "2 %" and edited as "2".
        if (edit || value.trimmed().isEmpty())
            return value;
        return value + (p.way == PartWay::Term      ? QStringLiteral(" Jahre")
                        : p.way == PartWay::Payment ? QStringLiteral(" €")
                                                    : QStringLiteral(" %"));
    }
    case Fixed:
        return text(PlanInputField::FixedYears);
    case Free:
        return text(PlanInputField::InterestOnlyMonths);
    case Payment:
    case End:
        if (row < static_cast<int>(results_.size()))
            return column == Payment ? results_[row].first : results_[row].second;
        return {};
    default:
        return {};
    }
}

// Other columns give an invalid value, which the delegate reads as an empty list and answers with
// the ordinary editor.
QVariant PartsModel::ChoicesOf(int column) {
    if (column == Kind)
        return Choices({{Text(PartKindText(PartKind::Bank)), static_cast<int>(PartKind::Bank)},
                        {Text(PartKindText(PartKind::Kfw)), static_cast<int>(PartKind::Kfw)},
                        {Text(PartKindText(PartKind::Bauspar)), static_cast<int>(PartKind::Bauspar)},
                        {Text(PartKindText(PartKind::Other)), static_cast<int>(PartKind::Other)}});
    if (column == Way)
        return Choices({{WayText(PartWay::Repayment), static_cast<int>(PartWay::Repayment)},
                        {WayText(PartWay::Payment), static_cast<int>(PartWay::Payment)},
                        {WayText(PartWay::Term), static_cast<int>(PartWay::Term)}});
    return {};
}

// A problem's message comes before the cell's own text, so a marked name shows what is wrong with
// it. An end cell without an exit tip has no tip.
QVariant PartsModel::Tip(int row, int column) const {
    // A name or payment cut off at its column's edge is read whole in the tip.
    if (const QString problem = Problem(row, column); !problem.isEmpty())
        return problem;
    if (column == Name || column == Payment)
        return Shown(row, column, false);
    if (column == End && row < static_cast<int>(exitTips_.size()) && !exitTips_[row].isEmpty())
        return exitTips_[row];
    return {};
}

QVariant PartsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int column = index.column();
    const bool result = column == Payment || column == End;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Shown(index.row(), column, role == Qt::EditRole);
    case ChoicesRole:
        return ChoicesOf(column);
    case Qt::TextAlignmentRole:
        // Depends on the order of the columns: everything from Amount on is aligned as a number,
        // except the words in Way.
        if (column >= Amount && column != Way)
            return QVariant::fromValue(kNumber);
        return {};
    case Qt::ForegroundRole:
        if (result && stale_)
            return Greyed();
        return {};
    case Qt::BackgroundRole:
        // The mark is looked up before the result background, so a problem's colour would win if a
        // cell had both.
        if (marks_.count({index.row(), column}))
            return valtrin::ErrorBase(QApplication::palette());
        if (result)
            return QApplication::palette().brush(QPalette::Window);
        return {};
    case Qt::ToolTipRole:
        return Tip(index.row(), column);
    case Qt::AccessibleDescriptionRole:
        return Problem(index.row(), column);
    default:
        return {};
    }
}

// Changes the part passed in and emits nothing; Edited() sends the signal. Texts are stored as
// typed, without a check. The result columns return false.
bool PartsModel::Set(PartTexts& p, int column, const QVariant& value) {
    const std::string text = value.toString().toStdString();
    switch (column) {
    case Kind:
        // Clamped before the cast so that no number outside the enum gets in: 7 becomes 3, and
        // text that is no number becomes 0.
        p.kind = static_cast<PartKind>(std::clamp(value.toInt(), 0, 3));
        return true;
    case Name:
        p.plan[PlanInputField::Name] = text;
        return true;
    case Amount:
        p.plan[PlanInputField::Principal] = text;
        return true;
    case Interest:
        p.plan[PlanInputField::Interest] = text;
        return true;
    case Way:
        p.way = static_cast<PartWay>(std::clamp(value.toInt(), 0, 2));
        return true;
    case Value:
        WayValue(p) = text;
        return true;
    case Fixed:
        p.plan[PlanInputField::FixedYears] = text;
        return true;
    case Free:
        p.plan[PlanInputField::InterestOnlyMonths] = text;
        return true;
    default:
        return false;
    }
}

void PartsModel::Edited(const QModelIndex& index) {
    // A typed text shows in its own cell only; a kind or a way changes the row's texts.
    const bool row = index.column() == Kind || index.column() == Way;
    // Switching the way also changes the text and unit in the Value column, so a signal for the
    // edited cell alone would leave that one outdated.
    emit dataChanged(row ? index.siblingAtColumn(0) : index,
                     row ? index.siblingAtColumn(kColumns - 1) : index, {Qt::DisplayRole, Qt::EditRole});
}

QVariant PartsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The order must follow the column enum, as a heading is found by its section number.
    static const char* const heads[kColumns] = {"Art",      "Bezeichnung", "Betrag (€)", "Zins %",
                                                "Rate aus", "Wert",        "Bindung J.", "tilgungsfrei M.",
                                                "Rate (€)", "Ende"};
    return Heading(section, orientation, role, heads);
}

Qt::ItemFlags PartsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != Payment && index.column() != End)
        f |= Qt::ItemIsEditable;
    return f;
}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const QVariantList choices = index.data(PartsModel::ChoicesRole).toList();
    if (choices.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    QComboBox* box = ChoiceBox(parent, QStringLiteral("finChoiceEditor"));
    // The number goes along as the item's data, so that a choice can be told by its value and not
    // by its shown text.
    for (const QVariant& c : choices)
        box->addItem(c.toList().value(0).toString(), c.toList().value(1));
    return box;
}

// base runs the inherited focus handler, which may itself change the current cell. That is why the
// cell is read before and after, and both are repainted.
template <class Base> void PartsView::WithFocusRepaint(Base base) {
    // The handlers mark the whole view and its viewport; their marks are kept off, and only the
    // current cell is marked (the style draws the frame alike with and without the focus).
    const QModelIndex before = currentIndex();
    // The earlier states are put back rather than simply cleared, in case updates were already
    // off. The attributes are set directly because setUpdatesEnabled(true) would itself ask for a
    // full repaint.
    const bool off = testAttribute(Qt::WA_UpdatesDisabled),
               viewportOff = viewport()->testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
    base();
    setAttribute(Qt::WA_UpdatesDisabled, off);
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, viewportOff);
    for (const QModelIndex& i : {before, currentIndex()})
        if (i.isValid())
            viewport()->update(visualRect(i));
}

void PartsView::focusInEvent(QFocusEvent* e) {
    WithFocusRepaint([this, e] { PlanTableView::focusInEvent(e); });
}

void PartsView::focusOutEvent(QFocusEvent* e) {
    WithFocusRepaint([this, e] { PlanTableView::focusOutEvent(e); });
}

void ChoiceDelegate::destroyEditor(QWidget* editor, const QModelIndex&) const {
    // Taken out of the table now, so that the table is drawn without it in the frame that shows
    // the entered text, not once more when the editor is deleted later.
    editor->setParent(nullptr);
    // Deleted later and not at once, because this can run from within one of the editor's own
    // events.
    editor->deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Follow-up risk

void StressModel::SetFinancing(std::shared_ptr<const FinancingInput> input,
                               std::shared_ptr<const Financing> f, const Separators& seps) {
    // Both counts are taken before anything is replaced, as they decide the signal: a reset if the
    // number of rows changes, otherwise dataChanged, which keeps selection and scroll position.
    // Two stress entries make six rows.
    const int before = rowCount();
    const int after = f ? static_cast<int>(f->stress.size()) * 3 : 0;
    if (before != after)
        beginResetModel();
    input_ = std::move(input);
    f_ = std::move(f);
    // Worked out once here, so that drawing a cell is a mere lookup. A financing must come with
    // its input, as both pointers are dereferenced.
    table_ = f_ ? StressRows(*input_, *f_) : StressTable{};
    seps_ = seps;
    stale_ = false;
    if (before != after)
        endResetModel();
    else if (after > 0)
        emit dataChanged(index(0, 0), index(after - 1, kColumns - 1));
}

// Changes the text colour and leaves the figures standing. The next SetFinancing clears the flag
// again.
void StressModel::SetStale(bool stale) {
    stale_ = stale;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1), {Qt::ForegroundRole});
}

// Does not check the row; data() calls it after testing the index against rowCount().
bool StressModel::AboveLimit(int row) const {
    return table_.aboveLimit[row];
}

// Checks the column against the cells of this row, not against kColumns, so a shorter row gives
// empty text.
QString StressModel::Cell(int row, int column) const {
    if (!f_ || row < 0 || row >= rowCount() || column < 0 ||
        column >= static_cast<int>(table_.rows[row].size()))
        return QString();
    return Text(FormatCells(table_.rows[row][column], seps_));
}

int StressModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !f_ ? 0 : static_cast<int>(f_->stress.size()) * 3;
}

int StressModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant StressModel::data(const QModelIndex& index, int role) const {
    if (!f_ || !index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (index.column() >= Balance && index.column() <= Total)
            return QVariant::fromValue(kNumber);
        return {};
    case Qt::ForegroundRole:
        // Stale rows are grey throughout, verdict included. The red or green appears only for
        // current figures and only if there is a budget to compare with.
        if (stale_)
            return Greyed();
        if (index.column() == Verdict && f_->budget)
            return valtrin::ReadableOn(AboveLimit(index.row()) ? QColor(0xB0, 0x1C, 0x1C)
                                                               : QColor(0x1E, 0x7B, 0x34),
                                       QApplication::palette().color(QPalette::Base));
        return {};
    case Qt::FontRole:
        if (index.column() == Verdict && f_->budget && AboveLimit(index.row())) {
            QFont f = QApplication::font();
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ToolTipRole:
        // The loan's name and the verdict may be cut where the table is narrow.
        if (index.column() == Part || index.column() == Verdict)
            return Cell(index.row(), index.column());
        return {};
    default:
        return {};
    }
}

QVariant StressModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headings get no value for any role. Of the column headings, only the four below have a
    // tip.
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case Rate:
            return QStringLiteral("Der angenommene Sollzins nach dem Ende der Zinsbindung: der Anschlusszins "
                                  "des Darlehens (ohne ihn sein Sollzins), 2 und 4 Prozentpunkte darüber");
        case PartPayment:
            return QStringLiteral(
                "Die Monatsrate des Darlehens ab dem Monat nach der Zinsbindung zum "
                "Anschlusszins links davon: die Restschuld in der übrigen Laufzeit getilgt");
        case Total:
            return QStringLiteral("Alle Monatsraten der Finanzierung in diesem Monat zusammen");
        case Verdict:
            return QStringLiteral("Die Gesamtrate gegen die Grenze für Raten des Haushalts");
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    // The range is tested before StressHeads() is indexed, so a section outside the table gives an
    // invalid value.
    return section >= 0 && section < kColumns ? Text(StressHeads()[section]) : QVariant();
}

} // namespace valtrin::plan

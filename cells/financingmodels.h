// The financing window's tables: the loans as typed, edited in place, and the follow-up risk of
// each loan at the end of its fixed-rate period.
#pragma once

#include "cells/planmodels.h"
#include "core/financing.h"
#include "core/financinginput.h"
#include "core/financingtables.h"
#include "core/numtext.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace valtrin::plan {

// One row per loan. The plan's other inputs (follow-up, special repayments, fees) go with the row
// unseen; the plan window edits them.
class PartsModel : public TypedRowsModel<PartTexts, 10> {
    Q_OBJECT
public:
    enum Column { Kind, Name, Amount, Interest, Way, Value, Fixed, Free, Payment, End, kColumns };
    static_assert(kColumns == 10);
    // Where a list cell keeps its choices: a QVariantList of {text, value} pairs.
    static constexpr int ChoicesRole = Qt::UserRole + 1;

    using TypedRowsModel::TypedRowsModel;

    const std::vector<PartTexts>& Parts() const { return rows_; }
    void SetParts(std::vector<PartTexts> rows);
    void Add(const PartTexts& row);
    void Remove(int row);
    void SetPart(int row, const PartTexts& part);
    // Each loan's own number, kept while rows around it come and go; never used twice.
    int Id(int row) const { return ids_.at(row); }
    int RowOf(int id) const;
    // A loan put back where it was, with its number.
    void Insert(int row, const PartTexts& part, int id);

    // The computed payment and end of each loan (empty: none yet); greyed while stale.
    void SetResults(std::vector<std::pair<QString, QString>> results, bool stale);
    // Each loan's exit right after its last tranche (empty: none), the tip of its end cell.
    void SetExitTips(std::vector<QString> tips);

    // The cell of a problem: reddened, the message as its tip.
    static int ColumnOf(const FinancingProblem& problem);
    void SetMarks(const std::vector<FinancingProblem>& problems);
    QString Problem(int row, int column) const;

    static QString WayText(PartWay way);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant Shown(int row, int column, bool edit) const;
    static QVariant ChoicesOf(int column);
    QVariant Tip(int row, int column) const;
    bool Set(PartTexts& row, int column, const QVariant& value) override;
    void Edited(const QModelIndex& index) override;

    std::vector<int> ids_;
    int nextId_ = 1;
    std::vector<std::pair<QString, QString>> results_;
    bool stale_ = false;
    std::vector<QString> exitTips_;
    std::map<std::pair<int, int>, QString> marks_;
};

// A cell with ChoicesRole is picked from a list, taken at once; the others are typed. Drawn as
// the plan tables' cells are.
class ChoiceDelegate : public ChoiceEditing<PlanCellDelegate> {
    Q_OBJECT
public:
    using ChoiceEditing::ChoiceEditing;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
};

// The loans' table. Its focus comes and goes with every cell edited in place; what that changes
// on screen is the focus mark of the current cell, not all of its cells, which Qt would draw
// anew each time.
class PartsView : public PlanTableView {
    Q_OBJECT
public:
    using PlanTableView::PlanTableView;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    template <class Base> void WithFocusRepaint(Base base);
};

// Per loan with a debt left at its fixed-rate period's end, three rows: the follow-up rates with
// the loan's payment then and the financing's total; a total above the budget's limit is named.
// Core's table (StressRows) as the window and the PDF show it.
class StressModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Part, FixedEnd, Balance, Rate, PartPayment, Total, Verdict, kColumns };
    using QAbstractTableModel::QAbstractTableModel;

    void SetFinancing(std::shared_ptr<const FinancingInput> input, std::shared_ptr<const Financing> f,
                      const Separators& seps);
    void SetStale(bool stale);
    // The texts of a row, as the PDF prints them.
    QString Cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool AboveLimit(int row) const;
    std::shared_ptr<const FinancingInput> input_;
    std::shared_ptr<const Financing> f_;
    StressTable table_;
    Separators seps_;
    bool stale_ = false;
};

} // namespace valtrin::plan

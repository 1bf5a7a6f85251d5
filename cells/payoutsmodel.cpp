/*
 * Shows a loan's payouts as a two-column editable table of typed texts, which are handed out and
 * stored as they are, without parsing. One kind applies to the whole list and changes only the
 * value column's heading and help tip, not its texts. The marks on faulty cells come from the base
 * class and take precedence over the help.
 */
#include "cells/payoutsmodel.h"

namespace valtrin::plan {

// The typed values stay as they stand: "50" means 50 € before a switch to percent and 50 % after
// it.
void PayoutsModel::SetKind(PayoutKind kind) {
    if (kind == kind_)
        return;
    kind_ = kind;
    emit headerDataChanged(Qt::Horizontal, Value, Value);
    // With no rows the range would end at row -1, so then only the heading is announced.
    if (rowCount() > 0)
        emit dataChanged(index(0, Value), index(rowCount() - 1, Value), {Qt::ToolTipRole});
}

QVariant PayoutsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PayoutTexts& p = rows_[index.row()];
    const bool value = index.column() == Value;
    switch (role) {
    // Display and editing share one text, so an editor opens with exactly what was typed.
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(value ? p.value : p.date);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::AccessibleDescriptionRole:
        return MarkData(index, role);
    case Qt::ToolTipRole:
        if (Invalid(index.row(), index.column()))
            return Problem(index.row(), index.column());
        if (!value)
            return QStringLiteral("Tag der Auszahlung als TT.MM.JJJJ; eine einzige Zeile ohne Betrag: das "
                                  "ganze Darlehen an diesem Tag");
        return kind_ == PayoutKind::Amount
                   ? QStringLiteral("Betrag in Euro; die Beträge ergeben zusammen das "
                                    "Darlehen")
                   : QStringLiteral("Anteil am Darlehensbetrag in Prozent; die "
                                    "Anteile ergeben zusammen 100 %");
    default:
        return {};
    }
}

QVariant PayoutsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const amounts[] = {"Datum", "Betrag (€)"};
    static const char* const percents[] = {"Datum", "Anteil (%)"};
    return Heading(section, orientation, role, kind_ == PayoutKind::Amount ? amounts : percents);
}

Qt::ItemFlags PayoutsModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags f = QAbstractTableModel::flags(index);
    return index.isValid() ? f | Qt::ItemIsEditable : f;
}

bool PayoutsModel::Set(PayoutTexts& row, int column, const QVariant& value) {
    // False refuses an unknown column and leaves the row untouched.
    if (column != Value && column != Date)
        return false;
    (column == Value ? row.value : row.date) = value.toString().toStdString();
    return true;
}

// No cell's text is derived from another, so the edited one alone is announced.
void PayoutsModel::Edited(const QModelIndex& index) {
    emit dataChanged(index, index);
}

} // namespace valtrin::plan

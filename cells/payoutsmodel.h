// The payouts of a loan paid out in tranches as the user types them: a day and an amount or a
// percent a row, one kind for the whole list.
#pragma once

#include "cells/planmodels.h"
#include "core/planinput.h"

namespace valtrin::plan {

class PayoutsModel : public MarkedRowsModel<PayoutTexts, 2> {
    Q_OBJECT
public:
    enum Column { Date = static_cast<int>(PayoutCell::Date), Value = static_cast<int>(PayoutCell::Value) };

    using MarkedRowsModel::MarkedRowsModel;

    // Amounts in euros or percents of the loan: the value column's head follows it.
    PayoutKind Kind() const { return kind_; }
    void SetKind(PayoutKind kind);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool Set(PayoutTexts& row, int column, const QVariant& value) override;
    void Edited(const QModelIndex& index) override;

    PayoutKind kind_ = PayoutKind::Amount;
};

} // namespace valtrin::plan

// The plan window's results, built from one table: each a read-only field with its caption and
// its key figure, greyed when the plan has no such figure; under them the message and the note.
#pragma once

#include "cells/planreport.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>

#include <array>

namespace valtrin::plan {

enum class PlanFigure {
    Payment,
    InterestOnlyPayment,
    Term,
    LastPayment,
    InterestTotal,
    PaidTotal,
    FixedEndBalance,
    FixedEndInterest,
    SavingInterest,
    SavingMonths,
    EffectiveRate,
    ConstructionInterest,
    Commitment,
    EffectiveRateWithConstruction,
    ExitRight,
};
inline constexpr int kPlanFigures = 15;

class PlanResultSet {
public:
    // Every field `width` wide, so the amounts line up.
    explicit PlanResultSet(int width);
    QLineEdit* Field(PlanFigure f) const { return fields_[static_cast<int>(f)]; }
    QList<QWidget*> Fields() const;
    QGroupBox* group = nullptr;
    QLabel* message = nullptr;
    QLabel* methodNote = nullptr;

    // The plan's figures and notes; those of a fixed-rate period or of special repayments only with them.
    void Show(const KeyFigures& k, bool fixed, bool saving);
    // The last good figures stay readable but greyed.
    void Grey();

private:
    // Captions greyed with their fields.
    void FollowFields();
    void SetCaption(PlanFigure f, const QString& text);
    std::array<QLineEdit*, kPlanFigures> fields_{};
    std::array<QLabel*, kPlanFigures> captions_{};
};

} // namespace valtrin::plan

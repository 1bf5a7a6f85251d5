// The plan window's results, built from one table: each a read-only field with its caption and
// its key figure, greyed when the plan has no such figure; under them the message and the note.
#pragma once

#include "cells/planreport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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
};
inline constexpr int kPlanFigures = 14;

class PlanResultSet {
public:
    // Every field `width` wide, so the amounts line up.
    explicit PlanResultSet(int width);
    QLineEdit* Field(PlanFigure f) const { return fields_[static_cast<int>(f)]; }
    QList<QWidget*> Fields() const;
    QGroupBox* group = nullptr;
    QLabel* message = nullptr;
    QLabel* methodNote = nullptr;
    // The § 489 exit right, a sentence; hidden where it does not apply.
    QLabel* exitRight = nullptr;

    // The plan's figures and notes; those of a fixed-rate period or of special repayments only with them.
    void Show(const KeyFigures& k, bool fixed, bool saving);
    // The last good figures stay readable but greyed.
    void Grey();

private:
    // Captions greyed with their fields.
    void FollowFields();
    void SetCaption(PlanFigure f, const QString& text);
    void ShowRow(PlanFigure f, bool beside, bool shown);
    static QWidget* FieldBox(QLineEdit* e, int width, QHBoxLayout*& line);
    void AddExitRight(QGridLayout* grid, int width);
    QLabel* exitCaption_ = nullptr;
    bool dense_ = false; // the rows closer together, for a dated plan
    std::array<QLineEdit*, kPlanFigures> fields_{};
    std::array<QLabel*, kPlanFigures> captions_{};
};

} // namespace valtrin::plan

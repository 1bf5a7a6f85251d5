#include "planwindow/planresults.h"

#include "cells/planfields.h"
#include "cells/planwidgets.h"
#include "core/constructiontables.h"
#include "shell/windowparts.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace valtrin::plan {

namespace {

// A dated plan's figures are hidden, not greyed, for the rest: most plans have none.
enum class Shown { Always, WithInterestOnly, WithFixedPeriod, WithSpecials, WhenSet };
struct ResultRow {
    PlanFigure figure;
    const char* name;
    const char* caption;
    bool number;
    QString KeyFigures::*text;
    Shown shown;
    // In the row above, after its field: a dated plan's four rows more would squeeze the window.
    bool beside = false;
};
using F = PlanFigure;
const ResultRow kResults[kPlanFigures] = {
    {F::Payment, "planPaymentResult", "Monatliche Rate (€)", true, &KeyFigures::payment, Shown::Always},
    {F::InterestOnlyPayment, "planInterestOnlyResult", "Rate in der tilgungsfreien Zeit (€)", true,
     &KeyFigures::interestOnlyPayment, Shown::WithInterestOnly},
    {F::Term, "planTermResult", "Laufzeit", false, &KeyFigures::term, Shown::Always},
    {F::LastPayment, "planLastPayment", "Letzte Rate (€)", true, &KeyFigures::lastPayment, Shown::Always},
    {F::InterestTotal, "planInterestTotal", "Summe Zinsen (€)", true, &KeyFigures::interestTotal,
     Shown::Always},
    {F::PaidTotal, "planPaidTotal", "Summe aller Zahlungen (€)", true, &KeyFigures::paidTotal, Shown::Always},
    {F::FixedEndBalance, "planFixedEndBalance", "Restschuld am Ende der Zinsbindung (€)", true,
     &KeyFigures::fixedEndBalance, Shown::WithFixedPeriod},
    {F::FixedEndInterest, "planFixedEndInterest", "Zinsen in der Zinsbindung (€)", true,
     &KeyFigures::fixedEndInterest, Shown::WithFixedPeriod},
    {F::SavingInterest, "planSavingInterest", "Zinsersparnis durch Sondertilgungen (€)", true,
     &KeyFigures::savingInterest, Shown::WithSpecials},
    {F::SavingMonths, "planSavingMonths", "Laufzeit kürzer um", true, &KeyFigures::savingMonths,
     Shown::WithSpecials},
    {F::EffectiveRate, "planEffectiveRate", "Effektiver Jahreszins", true, &KeyFigures::effectiveRate,
     Shown::Always},
    {F::EffectiveRateWithConstruction, "planEffectiveRateWithConstruction", "Effektivzins mit Bauphase", true,
     &KeyFigures::effectiveRateWithConstruction, Shown::WhenSet, true},
    {F::ConstructionInterest, "planConstructionInterest", "Bauzeitzinsen (€)", true,
     &KeyFigures::constructionInterest, Shown::WhenSet},
    {F::Commitment, "planCommitment", "Bereitstellungszinsen (€)", true, &KeyFigures::commitment,
     Shown::WhenSet, true},
};

QLineEdit* NewResultField(const ResultRow& row) {
    auto* e = new QLineEdit;
    Name(e, row.name);
    e->setReadOnly(true);
    if (row.number)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

} // namespace

PlanResultSet::PlanResultSet(int width) {
    group = new QGroupBox(QStringLiteral("Ergebnisse"));
    Name(group, "planResults");
    auto* grid = new QGridLayout(group);
    QHBoxLayout* line = nullptr;
    for (const ResultRow& row : kResults) {
        QLineEdit* e = NewResultField(row);
        fields_[static_cast<int>(row.figure)] = e;
        QLabel* caption = PlanFieldSet::Caption(QString::fromUtf8(row.caption), e);
        captions_[static_cast<int>(row.figure)] = caption;
        if (row.beside) {
            // The pair shares the field's width; the caption between them stays on one line.
            line->addWidget(caption);
            line->addWidget(e, 1);
        } else {
            // The key figures' full names: on two lines where the window is narrow.
            caption->setWordWrap(true);
            const int r = grid->rowCount();
            grid->addWidget(caption, r, 0);
            grid->addWidget(FieldBox(e, width, line), r, 1);
        }
        if (row.shown == Shown::WhenSet)
            ShowRow(row.figure, row.beside, false);
    }
    AddExitRight(grid, width);
    Field(F::SavingMonths)
        ->setToolTip(QStringLiteral("Um so viel endet der Plan durch die Sondertilgungen früher"));
    methodNote = NewNoteLabel("planMethodNote");
    methodNote->setText(QString::fromUtf8(kPlanMethodNote));
    grid->setColumnStretch(2, 1);
    message = NewNoteLabel("planMessage", QColor(0xB0, 0x00, 0x00));
    message->setTextFormat(Qt::PlainText);
    // Room for two lines kept free, so the layout does not jump when a message comes and goes.
    message->setMinimumHeight(message->fontMetrics().lineSpacing() * 2);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(message, grid->rowCount(), 0, 1, 3);
    grid->addWidget(methodNote, grid->rowCount(), 0, 1, 3);
}

void PlanResultSet::ShowRow(PlanFigure f, bool beside, bool shown) {
    QLineEdit* e = Field(f);
    e->setVisible(shown);
    captions_[static_cast<int>(f)]->setVisible(shown);
    // A row's box with nothing shown in it would still take the grid's spacing.
    if (!beside)
        e->parentWidget()->setVisible(shown);
}

QWidget* PlanResultSet::FieldBox(QLineEdit* e, int width, QHBoxLayout*& line) {
    // Every field as wide, so the amounts line up; a pair in a row shares that width.
    auto* box = new QWidget;
    box->setFixedWidth(width);
    line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(e, 1);
    return box;
}

void PlanResultSet::AddExitRight(QGridLayout* grid, int width) {
    // A sentence: on two lines in the fields' column rather than cut in a field.
    exitRight = new QLabel;
    Name(exitRight, "planExitRight");
    exitRight->setWordWrap(true);
    exitRight->setFixedWidth(width);
    exitRight->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    exitRight->setFocusPolicy(Qt::StrongFocus);
    exitCaption_ = PlanFieldSet::Caption(QString::fromUtf8(kExitRightLabel), exitRight);
    exitCaption_->setWordWrap(true);
    const int r = grid->rowCount();
    grid->addWidget(exitCaption_, r, 0);
    grid->addWidget(exitRight, r, 1);
    exitRight->hide();
    exitCaption_->hide();
}

QList<QWidget*> PlanResultSet::Fields() const {
    QList<QWidget*> fields;
    for (const ResultRow& row : kResults)
        fields << Field(row.figure);
    return fields << exitRight;
}

void PlanResultSet::Show(const KeyFigures& k, bool fixed, bool saving) {
    for (const ResultRow& row : kResults) {
        QLineEdit* e = Field(row.figure);
        // A field repaints on every setText, also with its own text; most figures stay as they are.
        if (e->text() != k.*row.text) {
            e->setText(k.*row.text);
            e->setCursorPosition(0);
        }
        if (row.shown == Shown::WhenSet) {
            ShowRow(row.figure, row.beside, !(k.*row.text).isEmpty());
            e->setToolTip(k.*row.text);
        }
        e->setEnabled(row.shown == Shown::WithInterestOnly  ? !k.interestOnlyPayment.isEmpty()
                      : row.shown == Shown::WithFixedPeriod ? fixed
                      : row.shown == Shown::WithSpecials    ? saving
                                                            : true);
    }
    if (exitRight->text() != k.exitRight)
        exitRight->setText(k.exitRight);
    exitRight->setVisible(!k.exitRight.isEmpty());
    exitCaption_->setVisible(!k.exitRight.isEmpty());
    // A dated plan's rows closer together: with them the tables and the chart below keep their room.
    const bool dated = !k.constructionInterest.isEmpty();
    if (dated != dense_) {
        dense_ = dated;
        static_cast<QGridLayout*>(group->layout())->setVerticalSpacing(dated ? 2 : -1);
    }
    // A lowered payment can cost interest and time: the captions say which, the figures stay positive.
    const bool longer = k.savingMonthsLabel.endsWith(QStringLiteral("länger um"));
    SetCaption(F::SavingInterest,
               (k.savingInterestLabel.isEmpty() ? QStringLiteral("Zinsersparnis durch Sondertilgungen")
                                                : k.savingInterestLabel) +
                   QStringLiteral(" (€)"));
    SetCaption(F::SavingMonths, longer ? k.savingMonthsLabel : QStringLiteral("Laufzeit kürzer um"));
    Field(F::SavingMonths)
        ->setToolTip(longer ? QStringLiteral("Um so viel endet der Plan mit der gesenkten Rate später")
                            : QStringLiteral("Um so viel endet der Plan durch die Sondertilgungen früher"));
    methodNote->setText(k.notes);
    FollowFields();
}

void PlanResultSet::SetCaption(PlanFigure f, const QString& text) {
    captions_[static_cast<int>(f)]->setText(text);
    Field(f)->setAccessibleName(text);
}

void PlanResultSet::Grey() {
    for (QLineEdit* e : fields_)
        e->setEnabled(false);
    exitRight->setEnabled(false);
    FollowFields();
}

void PlanResultSet::FollowFields() {
    for (QLabel* l : group->findChildren<QLabel*>())
        if (l->buddy())
            l->setEnabled(l->buddy()->isEnabled());
}

} // namespace valtrin::plan

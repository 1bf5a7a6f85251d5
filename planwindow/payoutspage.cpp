/*
 * Lets the user edit a list of payouts in a table, beside a group of text fields that is handed in
 * ready-made. The model holds the rows and their kind; the combo box selects the kind and passes
 * it on through its signal. Read and Write carry both between the model and a PlanTexts, and
 * MarkCells puts problems found elsewhere at their cells. StagesClick replaces the whole list with
 * a dialog's result. Edited rows and a changed kind are announced by changed().
 */
#include "planwindow/payoutspage.h"

#include "cells/planfields.h"
#include "cells/planwidgets.h"
#include "planwindow/payoutstages.h"
#include "shell/windowparts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

using namespace valtrin;
using namespace valtrin::plan;

TPayoutsPage::TPayoutsPage(QGroupBox* fields, std::function<QString()> decimal, QWidget* parent)
    : QWidget(parent), decimal_(std::move(decimal)) {
    Name(this, "planPayoutPage");
    CreateTable();
    // The table beside the fields, the buttons and the kind under them, in the room the year table
    // has: the tab names the page, the fields need no title nor the other groups' width.
    fields->setFlat(true);
    fields->setTitle(QString());
    if (auto* grid = qobject_cast<QGridLayout*>(fields->layout())) {
        grid->setColumnMinimumWidth(0, 0);
        grid->setContentsMargins(0, 0, 0, 0);
    }
    const int date = fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 16;
    // Collected once, from the group's direct children only: a field added later or nested deeper
    // would get neither the minimum width nor a place in TabOrder.
    fields_ = fields->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    for (QLineEdit* e : fields_)
        e->setMinimumWidth(date);
    auto* grid = new QGridLayout(this);
    grid->addWidget(planPayouts, 0, 0);
    grid->addWidget(fields, 0, 1, Qt::AlignTop);
    grid->addLayout(CreateButtons(), 1, 0, 1, 2);
    // All spare room goes to the table; the fields and the row of buttons keep their own size.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    Connect();
}

void TPayoutsPage::CreateTable() {
    model_ = new PayoutsModel(this);
    planPayouts = NewTypedTable("planPayouts", QStringLiteral("Auszahlungen"), model_);
    // Wide enough for a date and the largest amount, with the row numbers and a scroll bar.
    const QFontMetrics fm = planPayouts->fontMetrics();
    QHeaderView* head = planPayouts->horizontalHeader();
    const int date = fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 12;
    const int value = fm.horizontalAdvance(QStringLiteral("1.000.000,00")) + 12;
    head->resizeSection(PayoutsModel::Date, date);
    head->resizeSection(PayoutsModel::Value, value);
    head->setStretchLastSection(true);
    // The sum of both columns, a two-digit row number, the frame on both sides and the vertical
    // scroll bar. It has to hold everything, because the horizontal scroll bar is switched off
    // below.
    planPayouts->setMinimumWidth(date + value + fm.horizontalAdvance(QStringLiteral("99")) + 12 +
                                 2 * planPayouts->frameWidth() +
                                 style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, planPayouts));
    planPayouts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QLayout* TPayoutsPage::CreateButtons() {
    planPayoutAdd = HandlerButton(this, "planPayoutAdd", QStringLiteral("Hinzufügen"),
                                  QStringLiteral("Eine Auszahlung hinzufügen"), &TPayoutsPage::AddClick);
    planPayoutRemove =
        HandlerButton(this, "planPayoutRemove", QStringLiteral("Entfernen"),
                      QStringLiteral("Die gewählte Auszahlung entfernen"), &TPayoutsPage::RemoveClick);
    planPayoutStages = HandlerButton(this, "planPayoutStages", QStringLiteral("Raten nach MaB&V..."),
                                     QStringLiteral("Die Anteile der Bauabschnitte nach der Makler- und "
                                                    "Bauträgerverordnung zu Auszahlungen zusammenfassen"),
                                     &TPayoutsPage::StagesClick);
    // The list's kind names itself: a caption would cost the page a row.
    planPayoutKind = new QComboBox;
    Name(planPayoutKind, "planPayoutKind");
    planPayoutKind->setAccessibleName(QStringLiteral("Auszahlungen als"));
    // Each entry carries its PayoutKind as data, and the other methods look it up by that, not by
    // position, so the entries can be reordered. The first one added becomes the current one.
    planPayoutKind->addItem(QStringLiteral("Beträge (€)"), static_cast<int>(PayoutKind::Amount));
    planPayoutKind->addItem(QStringLiteral("Anteile (%)"), static_cast<int>(PayoutKind::Percent));
    planPayoutKind->setToolTip(
        QStringLiteral("Alle Auszahlungen als Betrag oder alle als Anteil am Darlehen"));
    auto* row = new QHBoxLayout;
    row->addWidget(planPayoutAdd);
    row->addWidget(planPayoutRemove);
    row->addWidget(planPayoutKind);
    row->addStretch(1);
    row->addWidget(planPayoutStages);
    return row;
}

void TPayoutsPage::Connect() {
    OnEntriesChanged(model_, this, [this] { emit changed(); });
    // This signal also fires when code changes the index, so Write and StagesClick come through
    // here as well, but only if the index really changes.
    connect(planPayoutKind, &QComboBox::currentIndexChanged, this, [this] {
        model_->SetKind(static_cast<PayoutKind>(planPayoutKind->currentData().toInt()));
        emit changed();
    });
}

void TPayoutsPage::Read(PlanTexts& t) const {
    t.payoutKind = model_->Kind();
    t.payouts = model_->Rows();
}

// The model is given the kind directly too, since setCurrentIndex emits nothing when the entry is
// already the current one.
void TPayoutsPage::Write(const PlanTexts& t) {
    planPayoutKind->setCurrentIndex(planPayoutKind->findData(static_cast<int>(t.payoutKind)));
    model_->SetKind(t.payoutKind);
    model_->SetRows(t.payouts);
}

void TPayoutsPage::MarkCells(const std::vector<PlanProblem>& problems) {
    // Cleared even when the list of problems is empty, so that corrected cells lose their marks.
    model_->ClearMarks();
    // A payout problem with a negative index belongs to no single row and gets no mark here.
    for (const PlanProblem& p : problems)
        if (p.field == PlanInputField::Payouts && p.special >= 0)
            model_->MarkInvalid(p.special, static_cast<int>(p.payoutCell), Text(p.message));
}

QList<QWidget*> TPayoutsPage::TabOrder() const {
    QList<QWidget*> order{planPayouts};
    for (QLineEdit* e : fields_)
        order << e;
    order << planPayoutAdd << planPayoutRemove << planPayoutKind << planPayoutStages;
    return order;
}

void TPayoutsPage::AddClick() {
    // The user types the day first; the amount follows.
    AddRowAndEdit(planPayouts, model_, PayoutTexts{}, PayoutsModel::Date);
}

void TPayoutsPage::RemoveClick() {
    RemoveCurrentRow(planPayouts, model_);
}

// Rows without a date are skipped, so the dates close up: with dates in rows 1 and 3 only, the
// dialog offers them for payouts 1 and 2.
void TPayoutsPage::StagesClick() {
    QStringList dates;
    for (const PayoutTexts& p : model_->Rows())
        if (const QString date = QString::fromStdString(p.date).trimmed(); !date.isEmpty())
            dates << date;
    // The separator is fetched at each opening, so the dialog uses the one valid now.
    TPayoutStagesDialog dialog(dates, decimal_(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's shares are percents, so the kind must change with the rows; otherwise 30 would
    // be read as an amount. The rows typed before are all replaced, while cancelling above leaves
    // them alone.
    planPayoutKind->setCurrentIndex(planPayoutKind->findData(static_cast<int>(PayoutKind::Percent)));
    model_->SetRows(dialog.Payouts());
    planPayouts->setFocus();
}

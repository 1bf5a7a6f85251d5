/*
 * Builds the plan's input fields from one table and moves their texts between the widgets and
 * core's structures. The constructor turns each table row into a caption and an edit, and files
 * the edit under its field's enum value; reading, writing and the tab order rely on that filing.
 * Of the two radio buttons, one decides whether repayment or payment is the input, and the edits'
 * enabled state follows only when UpdateChoice runs. Free functions beside the set format numbers
 * with the user's separators and put error marks on fields.
 */
#include "cells/planfields.h"

#include "cells/planwidgets.h"
#include "core/plantables.h"
#include "ui/contrast.h"
#include "ui/handler.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace valtrin::plan {

namespace {

// Replaces every point, so the text must come without grouping points: "3.75" becomes "3,75" where
// the decimal separator is a comma.
QString WithPoint(std::string text, const Separators& seps) {
    QString out = QString::fromStdString(text);
    if (seps.decimal != ".")
        out.replace(QLatin1Char('.'), QString::fromStdString(seps.decimal));
    return out;
}

} // namespace

// The month is padded to two digits: March 2027 gives "03/2027".
QString MonthYearText(YearMonth ym) {
    return QStringLiteral("%1/%2").arg(ym.month, 2, 10, QLatin1Char('0')).arg(ym.year);
}

QString AmountField(Cents cents, const Separators& seps) {
    return QString::fromStdString(FormatCell(cents, CellUnit::Amount, seps));
}

// Takes whole euros, not cents as AmountField does; mixing them up is off by a factor of 100.
QString WholeEuroField(std::int64_t euros, const Separators& seps) {
    return QString::fromStdString(FormatCell(euros, CellUnit::Grouped, seps));
}

// Asks for a point first because RateText takes a single character, while the user's decimal
// separator is a string.
QString RateField(Rate rate, const Separators& seps) {
    return WithPoint(RateText(rate, '.'), seps);
}

QString EuroText(Cents cents, const Separators& seps) {
    return AmountField(cents, seps) + QStringLiteral(" €");
}

QString PercentOfRate(Rate rate, const Separators& seps) {
    return RateField(rate, seps) + QStringLiteral(" %");
}

// The value counts hundredths of a percent, so 375 stands for 3.75 %. Only the separator's first
// character is used, and a comma when it is empty.
QString PercentOfHundredths(std::int64_t hundredths, const Separators& seps) {
    return QString::fromStdString(
               ScaledText(hundredths, 2, seps.decimal.empty() ? ',' : seps.decimal.front())) +
           QStringLiteral(" %");
}

QString EffectiveRateField(const PlanResult& plan, const Separators& seps) {
    return WithPoint(EffectiveRateText(plan, '.'), seps);
}

// The row order is both the layout order within a group and the tab order. Each field needs
// exactly one row, since its enum value picks the slot of its edit and Read and Write go through
// all slots. A row whose last member is true shares the line of the row before it, so the two must
// stay neighbours.
const std::array<PlanFieldRow, kPlanTextFields>& PlanFieldTable() {
    using F = PlanInputField;
    using G = PlanGroup;
    static const std::array<PlanFieldRow, kPlanTextFields> table = {{
        {F::Name, "planName", "Be&zeichnung", "optional", G::Loan, nullptr},
        {F::Principal, "planPrincipal", "Darlehens&betrag (€)", "", G::Loan, nullptr},
        {F::Interest, "planInterest", "&Sollzins p.a. (%)", "", G::Loan, nullptr},
        {F::Repayment, "planRepayment", "anfängliche &Tilgung p.a. (%)", "", G::Loan, "planByRepayment"},
        {F::Payment, "planPayment", "&Rate (€)", "", G::Loan, "planByPayment"},
        {F::FirstPayment, "planFirstPayment", "&erste Rate (MM/JJJJ)", "MM/JJJJ, optional", G::Loan, nullptr},
        {F::InterestOnlyMonths, "planInterestOnly", "tilgungsfreie &Monate", "0", G::Loan, nullptr},
        {F::FixedYears, "planFixedYears", "Zinsb&indung (Jahre)", "0 = keine", G::Fixed, nullptr},
        {F::FollowInterest, "planFollowInterest", "&Anschlusszins p.a. (%)", "optional", G::Fixed, nullptr},
        {F::FollowRepayment, "planFollowRepayment", "Anschlusstilg&ung p.a. (%)", "optional", G::Fixed,
         nullptr},
        {F::Fees, "planFees", "Bearbeitungs&gebühr (€)", "0,00", G::Costs, nullptr},
        {F::Disagio, "planDisagio", "Disagi&o (%)", "0", G::Costs, nullptr},
        {F::GrantPercent, "planGrantPercent", "Tilgungszuschuss (%)", "optional", G::Costs, nullptr},
        {F::GrantMonth, "planGrantMonth", "im Monat", "erster", G::Costs, nullptr, true},
        {F::ContractDate, "planContractDate", "Vertragsabschluss", "TT.MM.JJJJ", G::Payout, nullptr},
        {F::Commitment, "planCommitmentRate", "Bereitstellungszins im Monat (%)", "optional", G::Payout,
         nullptr},
        {F::CommitmentFreeMonths, "planCommitmentFree", "bereitstellungsfreie Monate", "0", G::Payout,
         nullptr},
    }};
    return table;
}

void MarkField(QWidget* w, const QString& message) {
    QPalette palette = w->palette();
    // From the application's palette, not the field's, which may carry the mark already.
    palette.setColor(QPalette::Base, ErrorBase(QApplication::palette(w)));
    w->setPalette(palette);
    w->setProperty("planInvalid", true);
    w->setToolTip(message);
}

// A default palette sets no colours of its own, so the field takes up the inherited ones again.
// Any other colour or tip set on the widget is lost with the mark.
void UnmarkField(QWidget* w) {
    w->setPalette(QPalette());
    w->setProperty("planInvalid", false);
    w->setToolTip(QString());
}

// The buddy must have its object name already, as the label's is made from it: "planName" gives
// "planNameLabel".
QLabel* PlanFieldSet::Caption(const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    const QByteArray name = buddy->objectName().toLatin1() + "Label";
    NameControl(l, name.constData());
    l->setBuddy(buddy);
    // The caption without its access key names the field for screen readers.
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return l;
}

namespace {

// One field's edit; `paired` when it shares its row with another.
QLineEdit* NewEdit(const PlanFieldRow& row, bool paired) {
    // Created without a parent; the group box takes it over once its layout holds it.
    auto* e = new QLineEdit;
    NameControl(e, row.name);
    e->setPlaceholderText(QString::fromUtf8(row.hint));
    // Numbers are right-aligned so that their digits line up; names, months and days keep the
    // default alignment.
    const PlanTextKind kind = PlanTextRuleOf(row.field).kind;
    if (kind != PlanTextKind::Text && kind != PlanTextKind::Month && kind != PlanTextKind::Day)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A pair of fields in one row: each as wide as a short number.
    if (kind != PlanTextKind::Text)
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(paired ? QStringLiteral("1.200,00")
                                                                     : QStringLiteral("10.000.000,00")) +
                           16);
    // Nor wider on their own than that: the pair's row would widen the inputs' column and
    // narrow the results and the chart beside it.
    if (paired)
        e->setSizePolicy(QSizePolicy::Ignored, e->sizePolicy().verticalPolicy());
    return e;
}

} // namespace

// A row with a choice gets a radio button instead of a label. Any such row other than Payment is
// stored as byRepayment, so a third one would overwrite that pointer.
QWidget* PlanFieldSet::CaptionOf(const PlanFieldRow& row, QLineEdit* e) {
    if (!row.choice)
        return Caption(QString::fromUtf8(row.caption), e);
    auto* choice = new QRadioButton(QString::fromUtf8(row.caption));
    NameControl(choice, row.choice);
    // The choice's caption names its field.
    e->setAccessibleName(QString::fromUtf8(row.caption).remove(QLatin1Char('&')));
    (row.field == PlanInputField::Payment ? byPayment : byRepayment) = choice;
    return choice;
}

PlanFieldSet::PlanFieldSet() {
    // In the order of PlanGroup's values, because a row's group is cast to an index into the
    // grids.
    static const std::pair<const char*, const char*> groups[] = {
        {"planLoanGroup", "Darlehen"},
        {"planFixedGroup", "Zinsbindung"},
        {"planCostGroup", "Kosten"},
        {"planPayoutGroup", "Auszahlung in Raten (Bauphase)"}};
    std::array<QGridLayout*, 4> grids{};
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        groups_[g] = new QGroupBox(QString::fromUtf8(groups[g].second));
        NameControl(groups_[g], groups[g].first);
        grids[g] = new QGridLayout(groups_[g]);
        grids[g]->setColumnStretch(1, 1);
    }
    QHBoxLayout* pair = nullptr; // the row a field beside the last one goes into
    const auto& table = PlanFieldTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const PlanFieldRow& row = table[i];
        // Looks one row ahead: at GrantPercent the next row, GrantMonth, is marked as beside, so a
        // shared line is opened here and GrantMonth goes into it on the next pass.
        const bool pairs = i + 1 < table.size() && table[i + 1].beside;
        QLineEdit* e = NewEdit(row, pairs || row.beside);
        // Filed by enum value, not by table position, so rows can be reordered without moving
        // texts to other fields.
        edits_[static_cast<int>(row.field)] = e;
        QWidget* caption = CaptionOf(row, e);
        // Without an open line, a row marked as beside falls through to a grid row of its own.
        if (row.beside && pair) {
            pair->addSpacing(6);
            pair->addWidget(caption);
            pair->addWidget(e, 1);
            pair = nullptr;
            continue;
        }
        QGridLayout* grid = grids[static_cast<int>(row.group)];
        // An empty QGridLayout already counts one row, so the first field lands in row 1 and row 0
        // stays empty.
        const int r = grid->rowCount();
        grid->addWidget(caption, r, 0);
        if (pairs) {
            pair = new QHBoxLayout;
            pair->addWidget(e, 1);
            // Adding the line to the grid also gives the edit already in it the group box as
            // parent.
            grid->addLayout(pair, r, 1);
        } else {
            grid->addWidget(e, r, 1);
        }
    }
    // Both radio buttons sit in the loan group box, and siblings exclude each other, so checking
    // one is enough to clear the other.
    byRepayment->setChecked(true);
    // The captions of the three groups line up.
    for (QGridLayout* g : grids)
        g->setColumnMinimumWidth(0, byRepayment->sizeHint().width());
}

QList<QWidget*> PlanFieldSet::TabOrder() const {
    QList<QWidget*> order;
    for (const PlanFieldRow& row : PlanFieldTable()) {
        // The radio button comes just before the edit it enables.
        if (row.choice)
            order << (row.field == PlanInputField::Payment ? byPayment : byRepayment);
        order << Edit(row.field);
    }
    return order;
}

// In the order of the enum's values, unlike TabOrder, which follows the table.
QList<QLineEdit*> PlanFieldSet::Edits() const {
    return QList<QLineEdit*>(edits_.begin(), edits_.end());
}

// Copies the raw texts without trimming or checking them; whatever else the structure holds is
// left alone.
void PlanFieldSet::Read(PlanTexts& t) const {
    for (int i = 0; i < kPlanTextFields; ++i)
        t.fields[i] = edits_[i]->text().toStdString();
    t.byPayment = byPayment->isChecked();
}

void PlanFieldSet::Write(const PlanTexts& t) {
    for (int i = 0; i < kPlanTextFields; ++i) {
        edits_[i]->setText(QString::fromStdString(t.fields[i]));
        // setText leaves the cursor at the end, which would scroll a long text's beginning out of
        // view.
        edits_[i]->setCursorPosition(0);
    }
    (t.byPayment ? byPayment : byRepayment)->setChecked(true);
}

// Call after the choice may have changed, also after Write. The disabled edit keeps its text, and
// Read still copies it.
void PlanFieldSet::UpdateChoice() {
    const bool payment = byPayment->isChecked();
    Edit(PlanInputField::Repayment)->setEnabled(!payment);
    Edit(PlanInputField::Payment)->setEnabled(payment);
}

// The members are matched by position, here and in FromCore, so a reordered or added one must be
// followed in both.
SpecialTexts ToCore(const SpecialText& t) {
    return {t.kind, t.value.toStdString(), t.month.toStdString(), t.every, t.count.toStdString()};
}

SpecialText FromCore(const SpecialTexts& t) {
    return {t.kind, Text(t.value), Text(t.month), t.every, Text(t.count)};
}

// A readable amount is rewritten in the standard form; anything else comes back only trimmed, so
// the user's typing isn't lost and can be corrected.
QString ShownAmount(const Separators& seps, const QString& text) {
    const PlanNumber v = ReadPlanAmount(text.toStdString(), seps);
    return v.status == PlanTextStatus::Ok ? AmountField(v.value, seps) : text.trimmed();
}

// As ShownAmount, but the number read is already in Rate's unit and is wrapped without conversion.
QString ShownRate(const Separators& seps, const QString& text) {
    const PlanNumber v = ReadPlanRate(text.toStdString(), seps);
    return v.status == PlanTextStatus::Ok ? RateField(Rate{v.value}, seps) : text.trimmed();
}

} // namespace valtrin::plan

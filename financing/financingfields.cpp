/*
 * Creates the input fields and read-only figures of a financing, lays them out in the purchase,
 * budget and result boxes, and carries texts and results between them and the financing's data.
 * Two tables drive it, kFields for the inputs and kFigures for the figures: the constructor first
 * makes a line edit for each row except the state's, then the Create methods arrange these by
 * group. Read and Write exchange the raw input with a FinancingTexts. Show fills the figures from
 * the rows calculated for a financing, and Grey disables them without touching their text.
 */
#include "financing/financingfields.h"

#include "cells/planfields.h"
#include "cells/planwidgets.h"
#include "shell/windowparts.h"
#include "ui/hintgate.h"

#include <QDate>
#include <QGridLayout>
#include <QTextDocumentFragment>

namespace valtrin::plan {

namespace {

using F = FinancingInputField;
using FF = FinancingFigure;
using G = FinancingGroup;

// How wide a field is: as the figures it holds.
enum class Width {
    Text,   // as wide as its column allows (the name, the state)
    Date,   // "z. B. 03/2027"
    Amount, // "1.000.000,00": monthly figures
    Price,  // "10.000.000,00": a price and its inputs
    Sum,    // "100.000.000,00": the largest sums a financing reaches
};

// One input of the window, in reading order within its group.
struct FieldRow {
    F field;
    // Passed to Name for the widget, as are the names in kFigures.
    const char* name;
    const char* caption; // with its access key
    const char* hint;    // shown while empty
    G group;
    Width width;
};
// The order of the rows is the order on the screen and in TabOrder, so moving a row moves the
// field in both. Read and Write go through the line edits by number up to kFinancingTextFields, so
// each field below that limit needs a row here.
const FieldRow kFields[] = {
    {F::Name, "finName", "Be&zeichnung", "z. B. Haus in Köln", G::Purchase, Width::Text},
    {F::Price, "finPrice", "&Kaufpreis (€)", "0 ohne Kauf", G::Purchase, Width::Price},
    {F::State, "finState", "&Bundesland", "", G::Purchase, Width::Text},
    {F::TransferTax, "finTransferTax", "&Grunderwerbsteuer (%)", "", G::Purchase, Width::Price},
    {F::Notary, "finNotary", "&Notar und Grundbuch (%)", "nach GNotKG", G::Purchase, Width::Price},
    {F::Agent, "finAgent", "&Makler (%)", "üblich 3,57 %", G::Purchase, Width::Price},
    {F::OtherCosts, "finOther", "&Weitere Kosten (€)", "0", G::Purchase, Width::Price},
    {F::Equity, "finEquity", "Eigenka&pital (€)", "0", G::Purchase, Width::Price},
    {F::FirstPayment, "finStart", "Er&ste Rate (MM/JJJJ)", "z. B. 03/2027", G::Loans, Width::Date},
    {F::NetIncome, "finNetIncome", "Nett&oeinkommen (€/Monat)", "", G::Budget, Width::Amount},
    {F::Adults, "finAdults", "E&rwachsene", "1", G::Budget, Width::Amount},
    {F::Children, "finChildren", "K&inder", "0", G::Budget, Width::Amount},
    {F::LivingCosts, "finLiving", "Lebenshal&tung (€/Monat)", "", G::Budget, Width::Amount},
    {F::Obligations, "finObligations", "&Andere Kreditraten (€/Monat)", "0", G::Budget, Width::Amount},
    {F::RunningCosts, "finRunning", "La&ufende Kosten (€/Monat)", "z. B. Hausgeld", G::Budget, Width::Amount},
};

// Which of the core's tables a figure's row comes from.
enum class Rows { Costs, Results, Budget };

// One figure of the window, in reading order within its group. In the purchase a figure stands
// beside the input it follows from, or on a row of its own after `input` (F::Parts: at the end).
struct FigureRow {
    FF figure;
    const char* name;
    G group;
    Rows rows;
    Width width;
    // Looked at only for the purchase group; the figures of the other groups carry F::Parts to
    // fill the place.
    F input;
    bool beside;
};
// Ltv stands in the results box but comes from the cost rows, so Show goes by whether its row
// exists and not by whether there are loans. The results box is laid out for exactly six figures;
// a seventh would start a third pair of columns.
const FigureRow kFigures[] = {
    {FF::TransferTax, "finCostTax", G::Purchase, Rows::Costs, Width::Sum, F::TransferTax, true},
    {FF::Notary, "finCostNotary", G::Purchase, Rows::Costs, Width::Sum, F::Notary, true},
    {FF::Agent, "finCostAgent", G::Purchase, Rows::Costs, Width::Sum, F::Agent, true},
    {FF::PurchaseCosts, "finCosts", G::Purchase, Rows::Costs, Width::Sum, F::Agent, false},
    {FF::Need, "finNeed", G::Purchase, Rows::Costs, Width::Sum, F::Parts, false},
    {FF::Available, "finAvailable", G::Budget, Rows::Budget, Width::Amount, F::Parts, false},
    {FF::Limit, "finLimit", G::Budget, Rows::Budget, Width::Amount, F::Parts, false},
    {FF::Reserve, "finReserve", G::Budget, Rows::Budget, Width::Amount, F::Parts, false},
    {FF::MaxPrice, "finMaxPrice", G::Budget, Rows::Budget, Width::Amount, F::Parts, false},
    {FF::FirstPayment, "finFirstPayment", G::Results, Rows::Results, Width::Amount, F::Parts, false},
    {FF::MaxPayment, "finMaxPayment", G::Results, Rows::Results, Width::Amount, F::Parts, false},
    {FF::EffectiveRate, "finEffectiveRate", G::Results, Rows::Results, Width::Amount, F::Parts, false},
    {FF::InterestTotal, "finInterestTotal", G::Results, Rows::Results, Width::Sum, F::Parts, false},
    {FF::PaidTotal, "finPaidTotal", G::Results, Rows::Results, Width::Sum, F::Parts, false},
    {FF::Ltv, "finLtv", G::Results, Rows::Costs, Width::Sum, F::Parts, false},
};

// Measures a sample text in the font given, so the fields grow with the font. 0 stands for no
// fixed width, and SetWidth then leaves the field to its column.
int WidthOf(Width width, const QFontMetrics& fm) {
    switch (width) {
    case Width::Text:
        return 0;
    case Width::Date:
        return fm.horizontalAdvance(QStringLiteral("z. B. 03/2027")) + 16;
    case Width::Amount:
        return fm.horizontalAdvance(QStringLiteral("1.000.000,00")) + 16;
    case Width::Price:
        return fm.horizontalAdvance(QStringLiteral("10.000.000,00")) + 16;
    case Width::Sum:
        break;
    }
    return fm.horizontalAdvance(QStringLiteral("100.000.000,00")) + 16;
}

void SetWidth(QWidget* w, Width width, const QFontMetrics& fm) {
    if (const int px = WidthOf(width, fm))
        w->setFixedWidth(px);
}

// A figure's caption: core's label, with the unit of an amount (its field shows no "€").
QString FigureCaption(FinancingFigure figure) {
    // Ratios, the term and the verdict are no amounts of money and Gap gets no unit either; a new
    // figure that is not in euros has to be added here, or its caption will claim "(€)".
    const bool euro = figure != FF::Ltv && figure != FF::EffectiveRate && figure != FF::Term &&
                      figure != FF::Verdict && figure != FF::Gap;
    return QString::fromUtf8(FinancingLabel(figure)) + (euro ? QStringLiteral(" (€)") : QString());
}

// A figure's field: the first cell of its row, an amount without "€"; empty without the row.
QString FieldText(const std::vector<FinancingRow>& rows, FinancingFigure figure, const Separators& seps) {
    const FinancingRow* row = FindRow(rows, figure);
    if (!row || row->cells.empty())
        return QString();
    // A copy, so that changing the unit leaves the caller's rows alone. The euro sign is dropped
    // here because FigureCaption already shows it.
    Cell cell = row->cells.front();
    if (cell.unit == CellUnit::Euro)
        cell.unit = CellUnit::Amount;
    return Text(FormatCell(cell, seps));
}

QComboBox* NewStateList() {
    auto* list = new QComboBox;
    for (const StateTax& s : kStateTaxes)
        list->addItem(QString::fromUtf8(s.name), QString::fromLatin1(s.code));
    // The entry for a rate of the user's own has an empty code, which is what Read then hands on
    // as the state.
    list->addItem(QStringLiteral("eigener Satz"), QString());
    // Found by its code and not by position, so the preselection survives a change in the order of
    // kStateTaxes.
    list->setCurrentIndex(list->findData(QStringLiteral("NW")));
    list->setToolTip(QStringLiteral("Grunderwerbsteuer nach Bundesland, Stand %1")
                         .arg(QDate::fromString(QString::fromLatin1(kTransferTaxSince), Qt::ISODate)
                                  .toString(QStringLiteral("dd.MM.yyyy"))));
    return list;
}

QLabel* NewNote(const char* name, QColor colour) {
    QLabel* label = NewNoteLabel(name, colour);
    // Without this the label would guess the format, and a message containing something like a tag
    // would be shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

void ShowText(QLineEdit* e, const QString& text, bool enabled) {
    // Setting an equal text again would still move the caret and drop a selection the user is
    // about to copy. After a real change the caret goes to the start, so a text too long for the
    // field shows its beginning.
    if (e->text() != text) {
        e->setText(text);
        e->setCursorPosition(0);
    }
    e->setEnabled(enabled); // does nothing when it is so already
}

void ShowText(QLabel* label, const QString& text) {
    // HintGate is told only of real changes, and after the label has its new text. Labels that sit
    // in a HintGate should be filled through this function and not by setText directly.
    if (label->text() == text)
        return;
    label->setText(text);
    HintGate::TextChanged(label);
}

void SetStyle(QWidget* w, const QString& sheet) {
    // Setting a style sheet makes Qt work out the style of the widget and its children again,
    // which is wasted when nothing changed.
    if (w->styleSheet() != sheet)
        w->setStyleSheet(sheet);
}

FinancingFieldSet::FinancingFieldSet(const Separators& seps, const QFontMetrics& fm) {
    for (const FieldRow& row : kFields) {
        // The state is a combo box, made in CreatePurchase; Place is what lets the rest of the
        // code treat it like the other inputs.
        if (row.field == F::State)
            continue;
        auto* e = new QLineEdit;
        Name(e, row.name);
        e->setPlaceholderText(QString::fromUtf8(row.hint));
        if (row.width != Width::Text)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetWidth(e, row.width, fm);
        edits_[static_cast<int>(row.field)] = e;
    }
    for (const FigureRow& row : kFigures) {
        auto* e = new QLineEdit;
        Name(e, row.name);
        // Read-only line edits and not labels, so a figure can take the focus and be selected and
        // copied.
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetWidth(e, row.width, fm);
        figures_[static_cast<int>(row.figure)] = e;
    }
    Figure(FF::Ltv)->setToolTip(
        QStringLiteral("Die Darlehen zusammen im Verhältnis zum Kaufpreis; über 100 % "
                       "ist mehr geliehen, als das Haus kostet"));
    Figure(FF::EffectiveRate)
        ->setToolTip(
            QStringLiteral("Der effektive Jahreszins aller Darlehen zusammen, mit ihren Gebühren, bis "
                           "zum Ende jeder Zinsbindung (die Restschuld dann als gezahlt)"));
    Figure(FF::Limit)->setToolTip(QStringLiteral("Das Verfügbare, höchstens %1 % des Nettoeinkommens")
                                      .arg(RateField(kBudgetIncomeShare, seps)));
    // These come last because they only arrange the line edits made above. The widgets are created
    // without a parent and get one when the layout of a box takes them in. The first-payment input
    // belongs to the loans group, which none of these boxes contains, so it is left for the window
    // to place.
    CreateBudget();
    CreateResults();
    CreatePurchase(fm);
}

QWidget* FinancingFieldSet::Place(FinancingInputField field) const {
    // For the state this is valid only once CreatePurchase has made the list.
    return field == F::State ? static_cast<QWidget*>(state) : Edit(field);
}

// Null for a field without a row, such as F::Parts. The inner call names PlanFieldSet outright, as
// the plain name would find this method instead.
QLabel* FinancingFieldSet::Caption(FinancingInputField field) const {
    for (const FieldRow& row : kFields)
        if (row.field == field)
            return PlanFieldSet::Caption(QString::fromUtf8(row.caption), Place(field));
    return nullptr;
}

QList<FinancingInputField> FinancingFieldSet::Inputs(FinancingGroup group) const {
    QList<FinancingInputField> inputs;
    for (const FieldRow& row : kFields)
        if (row.group == group)
            inputs << row.field;
    return inputs;
}

// The budget starts with its box, whose check mark takes the focus itself. The figures follow
// after all inputs of the group, even those that stand beside an input in the purchase, so Tab
// runs through the entries without stopping at results.
QList<QWidget*> FinancingFieldSet::TabOrder(FinancingGroup group) const {
    QList<QWidget*> order;
    if (group == G::Budget)
        order << budget;
    for (F field : Inputs(group))
        order << Place(field);
    for (const FigureRow& row : kFigures)
        if (row.group == group)
            order << Figure(row.figure);
    return order;
}

void FinancingFieldSet::CreatePurchase(const QFontMetrics& fm) {
    purchase = new QGroupBox(Text(FinancingSectionTitle(FinancingSection::Costs)));
    Name(purchase, "finPurchase");
    // Must exist before the loop below, which asks Place and Caption for it.
    state = NewStateList();
    Name(state, "finState");
    auto* grid = new QGridLayout(purchase);
    // The figures that follow from `input`: beside it on its row `r`, or on rows of their own.
    auto figures = [this, grid](F input, int r) {
        for (const FigureRow& fig : kFigures) {
            // The group has to be tested as well: the budget and result figures also carry
            // F::Parts and would otherwise land in this box with the last call.
            if (fig.group != G::Purchase || fig.input != input)
                continue;
            const int at = fig.beside ? r : grid->rowCount();
            if (fig.beside) {
                // Beside its rate, without a label of its own: named for what it holds.
                Figure(fig.figure)->setAccessibleName(FigureCaption(fig.figure));
            } else {
                grid->addWidget(PlanFieldSet::Caption(FigureCaption(fig.figure), Figure(fig.figure)), at, 0);
                grid->addWidget(new QWidget, at, 1);
            }
            grid->addWidget(Figure(fig.figure), at, 2);
        }
    };
    for (const FieldRow& row : kFields) {
        if (row.group != G::Purchase)
            continue;
        // Read anew for each input because figures() may have added rows. With the agent's fee on
        // row n, its amount stands beside it on n, the sum of the purchase costs takes n + 1, and
        // the other costs follow on n + 2.
        const int r = grid->rowCount();
        grid->addWidget(Caption(row.field), r, 0);
        // The name and the state have no figure beside them, so they may also fill the figures'
        // column.
        grid->addWidget(Place(row.field), r, 1, 1, row.width == Width::Text ? 2 : 1);
        figures(row.field, r);
    }
    // Adds what depends on all the inputs, here the total need, at the end. The row passed is not
    // used, since no figure under F::Parts stands beside an input.
    figures(F::Parts, grid->rowCount());
    // The results as wide as the largest need a price can give, the inputs as the usual ones.
    grid->setColumnMinimumWidth(1, WidthOf(Width::Price, fm));
    grid->setColumnMinimumWidth(2, WidthOf(Width::Sum, fm));
    grid->setVerticalSpacing(3);
}

void FinancingFieldSet::CreateBudget() {
    budget = new QGroupBox(QStringLiteral("&Haushalt (optional)"));
    Name(budget, "finBudget");
    // Starts switched off. An unchecked group box disables its contents, and these stay disabled
    // even where Show enables a figure, until the box is checked.
    budget->setCheckable(true);
    budget->setChecked(false);
    auto* grid = new QGridLayout(budget);
    grid->setVerticalSpacing(3);
    // Counted separately because the two halves fill side by side: inputs in columns 0 and 1,
    // figures in 3 and 4, with column 2 as the gap.
    int inputs = 0, figures = 0;
    for (const FieldRow& row : kFields)
        if (row.group == G::Budget) {
            grid->addWidget(Caption(row.field), inputs, 0);
            grid->addWidget(Edit(row.field), inputs++, 1);
        }
    for (const FigureRow& row : kFigures)
        if (row.group == G::Budget) {
            grid->addWidget(PlanFieldSet::Caption(FigureCaption(row.figure), Figure(row.figure)), figures, 3);
            grid->addWidget(Figure(row.figure), figures++, 4);
        }
    // The flat rate shows as the field's hint.
    Edit(F::LivingCosts)
        ->setToolTip(QStringLiteral("Leer: die Pauschale einer Bank, ") +
                     QString::fromStdString(FlatLivingCostsText()));
    verdict = new QLabel;
    Name(verdict, "finVerdict");
    verdict->setWordWrap(true);
    verdict->setTextFormat(Qt::PlainText);
    verdict->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Fills the space beside the last inputs: six inputs take rows 0 to 5 and four figures rows 0
    // to 3, so the verdict gets rows 4 and 5. Another input or figure changes that balance.
    grid->addWidget(new HintGate(verdict), figures, 3, 2, 2);
    grid->setColumnMinimumWidth(2, 12);
    grid->setColumnStretch(2, 1);
}

void FinancingFieldSet::CreateResults() {
    results = new QGroupBox(Text(FinancingSectionTitle(FinancingSection::Result)));
    Name(results, "finResults");
    auto* grid = new QGridLayout(results);
    grid->setVerticalSpacing(3);
    int i = 0;
    for (const FigureRow& row : kFigures) {
        if (row.group != G::Results)
            continue;
        // Two columns of three figures with a gap between them.
        const int r = i % 3, column = i / 3 * 3;
        // The division is a whole-number one, so the fifth figure, i = 4, gets row 1 and column 3,
        // with its field in column 4.
        grid->addWidget(PlanFieldSet::Caption(FigureCaption(row.figure), Figure(row.figure)), r, column);
        grid->addWidget(Figure(row.figure), r, column + 1);
        ++i;
    }
    message = NewNote("finMessage", QColor(0xB0, 0x00, 0x00));
    // Room for a line kept free, so the layout does not jump when a message comes and goes.
    message->setMinimumHeight(message->fontMetrics().lineSpacing());
    // Row 3 is the first one free below the three rows of figures, and the message runs across all
    // six columns.
    grid->addWidget(new HintGate(message), 3, 0, 1, 6);
    // Placed by the window across its whole width, where each note takes a line.
    notes = NewNote("finNotes", QColor(0x8A, 0x4B, 0x00));
    // Hidden explicitly, so it does not appear together with its parent but waits until it is
    // shown itself.
    notes->hide();
    grid->setColumnMinimumWidth(2, 12);
    grid->setColumnStretch(5, 1);
}

void FinancingFieldSet::Read(FinancingTexts& t) const {
    // The enum value of a field is its index in both arrays. The texts go out as typed, with no
    // check or conversion of numbers.
    for (int i = 0; i < kFinancingTextFields; ++i)
        t.fields[i] = edits_[i]->text().toStdString();
    t.state = state->currentData().toString().toStdString();
    t.budget = budget->isChecked();
    // No widget of this class shows these options; they are kept from the last Write, so reading
    // the fields back does not lose them.
    t.notaryOptions = notaryOptions_;
}

void FinancingFieldSet::Write(const FinancingTexts& t) {
    // setText signals a change for each field that differs, so a slot connected to the fields can
    // run while only some of them hold the new values.
    for (int i = 0; i < kFinancingTextFields; ++i)
        edits_[i]->setText(QString::fromStdString(t.fields[i]));
    // findData gives -1 for an unknown code, which would leave the list with nothing selected; the
    // first state is taken instead.
    state->setCurrentIndex(std::max(0, state->findData(QString::fromStdString(t.state))));
    budget->setChecked(t.budget);
    notaryOptions_ = t.notaryOptions;
}

void FinancingFieldSet::Show(const FinancingInput& input, const Financing& f, const Separators& seps) {
    // The three tables are made once per call and searched for each figure below.
    const std::vector<FinancingRow> costs = CostRows(input, f);
    const std::vector<FinancingRow> sums = ResultRows(f);
    const std::vector<FinancingRow> household = BudgetRows(input, f);
    const bool loans = !f.parts.empty();
    for (const FigureRow& row : kFigures) {
        const std::vector<FinancingRow>& rows = row.rows == Rows::Costs    ? costs
                                                : row.rows == Rows::Budget ? household
                                                                           : sums;
        // The sums of the loans only with loans; every other figure where its row is.
        const bool shown = row.rows == Rows::Results ? loans : FindRow(rows, row.figure) != nullptr;
        // A figure that does not apply is emptied as well as disabled, so no number of an earlier
        // calculation stays behind. Without loans the first payment goes blank, while the purchase
        // costs remain as long as their row is there.
        ShowText(Figure(row.figure), shown ? FieldText(rows, row.figure, seps) : QString(), shown);
    }
    ShowNotaryDetail(f, costs, seps);
}

// The fee table's items under the notary's amount: a table as its tip, the same as its description.
void FinancingFieldSet::ShowNotaryDetail(const Financing& f, const std::vector<FinancingRow>& costs,
                                         const Separators& seps) {
    QString tip = QStringLiteral("Notar und Grundbuch pauschal in % des Kaufpreises; leer: nach GNotKG");
    // The table replaces the general tip only when the financing carries the single fee items.
    if (f.costs.notaryDetail) {
        tip = QStringLiteral("<b>Notar und Grundbuch nach GNotKG</b><table>");
        for (const FinancingRow& row : costs) {
            if (row.figure != FinancingFigure::NotaryItem)
                continue;
            // Label and amount are escaped because the tip is HTML, where a "&" or "<" would be
            // read as markup. Both go into one call of arg, so a "%2" within a label is not taken
            // for the second place.
            tip += QStringLiteral("<tr><td>%1</td><td align='right'>&nbsp;%2</td></tr>")
                       .arg(QString::fromStdString(row.label).trimmed().toHtmlEscaped(),
                            QString::fromStdString(FormatCells(row.cells, seps)).toHtmlEscaped());
        }
        tip += QStringLiteral("</table>");
    }
    QLineEdit* amount = Figure(FinancingFigure::Notary);
    // The description changes only together with the tip, so comparing one is enough. It gets the
    // same content without tags, since assistive tools would otherwise read out the markup.
    if (amount->toolTip() != tip) {
        amount->setToolTip(tip);
        amount->setAccessibleDescription(QTextDocumentFragment::fromHtml(tip).toPlainText());
    }
}

// Leaves the numbers readable but marks them as not current; the next Show decides for each figure
// anew whether it is enabled. The inputs are not touched.
void FinancingFieldSet::Grey() {
    for (const FigureRow& row : kFigures)
        Figure(row.figure)->setEnabled(false);
}

} // namespace valtrin::plan

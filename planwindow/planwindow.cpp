/*
 * Builds the financing plan window and supplies the parts of a document that depend on its
 * widgets. The changes wired up in Connect end in Recompute; Snapshot gathers the texts from the
 * widgets, Adjust alters the input read from them, and ShowResult spreads input_ and result_ over
 * the key figures, the tables and the chart. Restore goes the other way, and Fill reaches it by
 * turning a PlanInput into texts first. Place, InCell and MarkCells tie a problem to its widget or
 * cell, and SetStale greys figures that no longer match the inputs. filling_ is set while Restore
 * or ShowResult writes into the inputs.
 */
#include "planwindow/planwindow.h"

#include "cells/planfields.h"
#include "cells/planreport.h"
#include "cells/planwidgets.h"
#include "planwindow/checkwindow.h"
#include "planwindow/payoutspage.h"
#include "planwindow/planresults.h"
#include "shell/chartslot.h"
#include "shell/documentfile.h"
#include "shell/savequestion.h"
#include "shell/windowparts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace valtrin;
using namespace valtrin::plan;

namespace {

// The table's columns are the core's cells of one special repayment.
static_assert(SpecialsModel::Kind == static_cast<int>(SpecialCell::Kind) &&
              SpecialsModel::Value == static_cast<int>(SpecialCell::Value) &&
              SpecialsModel::Month == static_cast<int>(SpecialCell::Month) &&
              SpecialsModel::Repeat == static_cast<int>(SpecialCell::Every) &&
              SpecialsModel::Count == static_cast<int>(SpecialCell::Count));

} // namespace

TPlanForm::TPlanForm(PlanHost host, QWidget* parent)
    : Document(std::move(host),
               {"PlanForm", "plan", "Finanzierungsplan", QStringLiteral("Der Finanzierungsplan"),
                QStringLiteral("Finanzierungspläne"),
                // Large enough for the tables.
                QSize(1180, 800)},
               parent) {
    // The order matters: Connect dereferences the widgets and models made by CreateControls, and
    // Start comes last, when everything is built and connected.
    CreateControls();
    CreateMenus();
    Connect();
    fields_->UpdateChoice();
    Start();
}

TPlanForm::~TPlanForm() = default;

QLineEdit* TPlanForm::InputEdit(PlanInputField field) const {
    return fields_->Edit(field);
}

// ---------------------------------------------------------------------------------------------
// Controls

void TPlanForm::CreateControls() {
    auto* client = new QWidget;
    Name(client, "PlanClient");
    setCentralWidget(client);

    // Has to come first: the two radio button members are aliases into the field set, and
    // CreateTabs takes its payout group from it.
    fields_ = std::make_unique<PlanFieldSet>();
    planByRepayment = fields_->byRepayment;
    planByPayment = fields_->byPayment;
    planTakeOver = HandlerButton(this, "planTakeOver", QStringLiteral("Aus dem &Hauptfenster übernehmen"),
                                 QStringLiteral("Betrag, Zins, Tilgung oder Rate und den Tilgungsbeginn des "
                                                "Hauptfensters übernehmen"),
                                 &TPlanForm::TakeOverClick);
    // The inputs, one below the other: the loan, the fixed-rate period, the costs.
    auto* inputs = new QVBoxLayout;
    // The payout group is left out here because CreateTabs hands it to the payout page.
    for (PlanGroup g : {PlanGroup::Loan, PlanGroup::Fixed, PlanGroup::Costs})
        inputs->addWidget(fields_->Group(g));
    // The stretch of 1 gives the spare height of the column to the special repayments' table; the
    // groups and buttons keep their own height.
    inputs->addWidget(CreateSpecials(), 1);
    inputs->addWidget(planTakeOver);
    planApplyPart = HandlerButton(this, "planApplyPart", QStringLiteral("Zurü&ck in die Finanzierung"),
                                  QString(), &TPlanForm::ApplyPartClick);
    planApplyPart->hide();
    inputs->addWidget(planApplyPart);

    QTabWidget* tabs = CreateTabs();
    auto* right = new QVBoxLayout;
    right->addWidget(CreateResults());
    right->addWidget(tabs, 1);
    auto* columns = new QHBoxLayout(client);
    columns->addLayout(inputs, 0);
    columns->addLayout(right, 1);

    // Reading order: the inputs from top to bottom, then the results, the tabs and their page.
    QList<QWidget*> order = fields_->TabOrder();
    // planApplyPart is hidden at first but still gets its place in the chain, as Qt passes over
    // hidden widgets when tabbing.
    order << planSpecials << planSpecialAdd << planSpecialRemove << planEffect << planTakeOver
          << planApplyPart;
    // The payout page in its own reading order, where its fields were.
    const QList<QWidget*> page = planPayoutPage->TabOrder();
    // The index is taken before the removal, because the contract date may itself be among the
    // widgets removed. With A B C D E, C being the contract date and the page C X D, the removal
    // leaves A B E and inserting from 2 gives A B C X D E. This holds as long as no widget of the
    // page stands before the contract date.
    const qsizetype at = order.indexOf(fields_->Edit(PlanInputField::ContractDate));
    for (QWidget* c : page)
        order.removeOne(c);
    for (qsizetype k = 0; k < page.size(); ++k)
        order.insert(at + k, page[k]);
    order << results_->Fields() << planTabs << planYearTable << planMonthTable << planChart;
    SetTabOrder(order);
}

QTabWidget* TPlanForm::CreateTabs() {
    planTabs = new QTabWidget;
    Name(planTabs, "planTabs");
    planTabs->setAccessibleName(QStringLiteral("Tabellen und Grafik"));
    // Both models are children of the window and get their plan in ShowResult, from the same
    // result.
    years_ = new YearTableModel(this);
    months_ = new MonthTableModel(this);
    planYearTable = NewResultTable("planYearTable", years_, QStringLiteral("Jahresübersicht"));
    planMonthTable = NewResultTable("planMonthTable", months_, QStringLiteral("Monatsplan"));
    planChart = new ChartSlot(ChartSlot::Kind::Plan);
    Name(planChart, "planChart");
    planChart->setAccessibleName(QStringLiteral("Grafik: Restschuld, Zinsen und Tilgung je Jahr"));
    planChart->setFocusPolicy(Qt::StrongFocus);
    planTabs->addTab(planYearTable, QStringLiteral("&Jahresübersicht"));
    planTabs->addTab(planMonthTable, QStringLiteral("Monats&plan"));
    planTabs->addTab(planChart, QStringLiteral("Grafi&k"));
    // A loan paid out in tranches: its dates, the contract and the commitment interest. A page of
    // its own, as most loans are paid out at once; the inputs beside it keep the window's height.
    // Before the chart: the chart stays the last page.
    planPayoutPage = new TPayoutsPage(fields_->Group(PlanGroup::Payout),
                                      [this] { return QString::fromStdString(Seps().decimal); });
    // indexOf returns 2 here, after the two tables, so the payout page becomes tab 2 and the chart
    // moves to 3. Looking the index up keeps this right if another tab is added before the chart.
    planTabs->insertTab(planTabs->indexOf(planChart), planPayoutPage, QStringLiteral("Auszahlung"));
    return planTabs;
}

QGroupBox* TPlanForm::CreateSpecials() {
    // The title's access key moves the focus to the table.
    specialGroup_ = new QGroupBox(QStringLiteral("Sonderti&lgungen"));
    Name(specialGroup_, "planSpecialGroup");
    specials_ = new SpecialsModel(this);
    planSpecials = NewSpecialsTable(specials_);
    LeadKeyTo(specialGroup_, planSpecials);
    planSpecialAdd =
        HandlerButton(this, "planSpecialAdd", QStringLiteral("Hinzu&fügen"),
                      QStringLiteral("Eine Sondertilgung hinzufügen"), &TPlanForm::SpecialAddClick);
    planSpecialRemove =
        HandlerButton(this, "planSpecialRemove", QStringLiteral("Entfer&nen"),
                      QStringLiteral("Die gewählte Sondertilgung entfernen"), &TPlanForm::SpecialRemoveClick);
    planEffect = new QComboBox;
    Name(planEffect, "planEffect");
    // Each item carries its SpecialEffect as data. Snapshot and Restore go by that data, so the
    // texts and the order of the items can change without changing a plan's meaning.
    planEffect->addItem(QStringLiteral("Laufzeit verkürzen"), static_cast<int>(SpecialEffect::Term));
    planEffect->addItem(QStringLiteral("Rate senken"), static_cast<int>(SpecialEffect::Payment));
    auto* grid = new QGridLayout(specialGroup_);
    grid->addWidget(planSpecials, 0, 0, 1, 3);
    grid->addWidget(planSpecialAdd, 1, 0);
    grid->addWidget(planSpecialRemove, 1, 1);
    grid->addWidget(PlanFieldSet::Caption(QStringLiteral("&Wirkung"), planEffect), 2, 0);
    grid->addWidget(planEffect, 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    return specialGroup_;
}

QGroupBox* TPlanForm::CreateResults() {
    // As wide as the longest term text.
    const int width =
        fontMetrics().horizontalAdvance(QStringLiteral("431 Raten (35 Jahre, 11 Monate), bis Monat 431")) +
        16;
    // The set must live as long as the window: Result and ExitRight read through it. The members
    // below are further pointers to its widgets, and messageLabel_ is the same label as
    // planMessage.
    results_ = std::make_unique<PlanResultSet>(width);
    planMethodNote = results_->methodNote;
    planMessage = results_->message;
    messageLabel_ = planMessage;
    planResults = results_->group;
    return planResults;
}

void TPlanForm::CreateMenus() {
    // The offer comparison and the bank-plan check open from a menu "E&xtras" after the file menu.
    planExtrasMenu = menuBar()->addMenu(QStringLiteral("E&xtras"));
    planExtrasMenu->setObjectName(QStringLiteral("planExtrasMenu"));
    planCompare = AddItem(planExtrasMenu, "Compare", QStringLiteral("Angebote &vergleichen..."),
                          QKeySequence(), [this] { CompareClick(); });
    // An empty host callback leaves the item visible but disabled; the same goes for the financing
    // below. The bank-plan check has no such condition.
    planCompare->setEnabled(static_cast<bool>(host_.openCompare));
    planCheck = AddItem(planExtrasMenu, "Check", QStringLiteral("&Bankplan prüfen..."), QKeySequence(),
                        [this] { CheckClick(); });
    planFinancing = AddItem(planExtrasMenu, "Financing", QStringLiteral("&Gesamtfinanzierung..."),
                            QKeySequence(), [this] { FinancingClick(); });
    planFinancing->setEnabled(static_cast<bool>(host_.openFinancing));
}

void TPlanForm::Connect() {
    // textChanged, unlike textEdited, also fires when the program sets a text, so the writes in
    // Restore and ShowResult arrive here as well.
    for (QLineEdit* e : fields_->Edits())
        connect(e, &QLineEdit::textChanged, this, [this] { RunHandler([this] { Recompute(); }); });
    // One button is enough, as toggled fires both when it is checked and when it is unchecked.
    // UpdateChoice runs first so that the fields match the new choice before they are read.
    connect(planByRepayment, &QRadioButton::toggled, this, [this] {
        RunHandler([this] {
            fields_->UpdateChoice();
            Recompute();
        });
    });
    connect(planEffect, &QComboBox::currentIndexChanged, this,
            [this] { RunHandler([this] { Recompute(); }); });
    auto changed = [this] { RunHandler([this] { Recompute(); }); };
    OnEntriesChanged(specials_, this, changed);
    connect(planPayoutPage, &TPayoutsPage::changed, this, changed);
}

// ---------------------------------------------------------------------------------------------
// Reading the inputs and showing the plan

PlanTexts TPlanForm::Snapshot() const {
    // The special repayments go in table order, which is what lets MarkCells use a problem's entry
    // number as the row.
    PlanTexts t;
    fields_->Read(t);
    t.effect = static_cast<SpecialEffect>(planEffect->currentData().toInt());
    for (const SpecialText& s : specials_->Specials())
        t.specials.push_back(ToCore(s));
    planPayoutPage->Read(t);
    return t;
}

void TPlanForm::Restore(const PlanTexts& t) {
    // The writes below fire the same change signals as typing. The flag marks them as the
    // program's own, and the one Recompute that counts is called at the end, when the fields and
    // both tables hold the same plan.
    filling_ = true;
    fields_->Write(t);
    // findData returns -1 for an effect without an item, which would leave the box with nothing
    // selected; a new SpecialEffect therefore needs its item in CreateSpecials.
    planEffect->setCurrentIndex(planEffect->findData(static_cast<int>(t.effect)));
    std::vector<SpecialText> rows;
    for (const SpecialTexts& s : t.specials)
        rows.push_back(FromCore(s));
    specials_->SetSpecials(rows);
    planPayoutPage->Write(t);
    filling_ = false;
    fields_->UpdateChoice();
    Recompute();
}

void TPlanForm::Fill(const PlanInput& in) {
    // The numbers are turned into texts with the current separators, so a filled plan is read back
    // just like a typed one.
    Restore(TextsOf(in, Seps()));
}

QWidget* TPlanForm::Place(const PlanProblem& p) const {
    // The cases listed are the inputs that are not line edits. The default looks the field up in
    // the field set, so a new input of another kind needs its own case.
    switch (p.field) {
    case PlanInputField::Effect:
        return planEffect;
    case PlanInputField::Specials:
        return planSpecials;
    case PlanInputField::Payouts:
        return planPayoutPage->planPayouts;
    default:
        return InputEdit(p.field);
    }
}

bool TPlanForm::InCell(const PlanProblem& p) const {
    // A payouts' problem without its entry (the sum) is the whole table's.
    return p.field == PlanInputField::Specials || (p.field == PlanInputField::Payouts && p.special >= 0);
}

void TPlanForm::MarkCells(const std::vector<PlanProblem>& problems) {
    // Old marks go first, or a corrected cell would stay marked. Then each special repayment's
    // problem with an entry number is marked, not just the first one.
    specials_->ClearMarks();
    for (const PlanProblem& p : problems)
        if (p.field == PlanInputField::Specials && p.special >= 0)
            specials_->MarkInvalid(p.special, static_cast<int>(p.cell), Text(p.message));
    planPayoutPage->MarkCells(problems);
}

void TPlanForm::Adjust(PlanInput& input) const {
    // A loan of the financing given by its term keeps it: its payment is the term's, whatever
    // else changes here. Choosing the repayment gives the term up.
    if (partTerm_ && input.payment) {
        // With a term of 20 years, a payment read from the field is dropped and termYears becomes
        // 20, so the payment follows from the term. ShowResult then writes the computed payment
        // back into the field. With the repayment chosen, input.payment is empty and nothing
        // changes here.
        input.payment.reset();
        input.termYears = partTerm_;
    }
}

void TPlanForm::ShowResult() {
    // Needs a good reading: input_ and result_ are dereferenced without a test.
    const Separators seps = Seps();
    if (input_->termYears) {
        QLineEdit* payment = InputEdit(PlanInputField::Payment);
        const QString text = AmountField(result_->payment, seps);
        // An equal text is left alone, because setText moves the cursor and clears the undo
        // history even then.
        if (payment->text() != text) {
            filling_ = true;
            payment->setText(text);
            filling_ = false;
        }
    }
    // The two conditions decide which key figures are enabled: with fixedYears at 0 those of the
    // fixed-rate period are greyed, and without a saving those of the special repayments.
    results_->Show(MakeKeyFigures(*input_, *result_, seps), input_->fixedYears > 0,
                   result_->saving.has_value());
    years_->SetPlan(result_, seps);
    months_->SetPlan(result_, seps);
    planChart->SetPlan(result_, input_->fixedYears, seps);
}

void TPlanForm::SetStale(bool stale) {
    // Nothing is done for the key figures when stale is false. PlanResultSet::Show enables each
    // field according to the plan, and enabling all of them here would include figures the plan
    // does not have.
    if (stale)
        results_->Grey();
    years_->SetStale(stale);
    months_->SetStale(stale);
    planChart->SetStale(stale);
}

QString TPlanForm::Caption() const {
    return partTitle_.isEmpty() ? DocumentShell::Caption()
                                : DocumentShell::Caption() + QStringLiteral(" – ") + partTitle_;
}

// ---------------------------------------------------------------------------------------------
// Special repayments

void TPlanForm::SpecialAddClick() {
    SpecialText row;
    // The first special repayment a year after the first payment; the user types the amount.
    row.month = QStringLiteral("12");
    AddRowAndEdit(planSpecials, specials_, row, SpecialsModel::Value);
}

void TPlanForm::SpecialRemoveClick() {
    // No Recompute is called here or in SpecialAddClick; it comes from the handler tied to
    // specials_ in Connect.
    RemoveCurrentRow(planSpecials, specials_);
}

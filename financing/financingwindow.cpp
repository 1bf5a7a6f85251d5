/*
 * Builds the financing window and keeps its figures in step with what is typed. Edits, the state's
 * list, the household's check box and the loan table's signals lead through RunHandler() to
 * Recompute(), and ShowResult() then spreads one computed financing over the fields, the loan
 * table, the notes and the tabs. Those displays share input_ and result_, which must both be set
 * before ShowResult() runs. Snapshot() and Restore() carry the contents as texts, so half-typed
 * entries survive. While filling_ is set, the window is being filled or taken down and its signals
 * are not meant to compute anything.
 */
#include "financing/financingwindow.h"

#include "cells/financingmodels.h"
#include "cells/planfields.h"
#include "cells/planmodels.h"
#include "cells/planwidgets.h"
#include "core/constructiontables.h"
#include "core/financingtables.h"
#include "core/plancsv.h"
#include "shell/chartslot.h"
#include "shell/savequestion.h"
#include "shell/windowparts.h"
#include "ui/contrast.h"
#include "ui/hintgate.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace valtrin;
using namespace valtrin::plan;

namespace {

// Green for good, red for bad, bold; each kept readable on the window's background.
QString VerdictStyle(const QWidget* w, bool good) {
    const QColor colour = ReadableOn(good ? QColor(0x1E, 0x7B, 0x34) : QColor(0xB0, 0x1C, 0x1C),
                                     w->palette().color(QPalette::Window));
    return QStringLiteral("color: %1; font-weight: bold").arg(colour.name());
}

using F = FinancingInputField;
using FF = FinancingFigure;

// A row in words: "Ergebnis: tragbar, 122,59 € unter der Grenze".
QString RowText(const std::vector<FinancingRow>& rows, FinancingFigure figure, const Separators& seps) {
    // A figure without a row gives an empty text, which clears the label it is meant for.
    const FinancingRow* row = FindRow(rows, figure);
    return row ? Text(row->label + ": " + FormatCells(row->cells, seps)) : QString();
}

// The buttons under the loans, in their order on screen and in the tab order.
struct LoanButton {
    // Pointers to members let one constant table serve creation, layout and tab order. A button
    // added to the table appears in all three without further code.
    QPushButton* TFinancingForm::*button;
    const char* name;
    const char* text;
    const char* tip;
    void (TFinancingForm::*handler)();
};
// The letters after & are access keys and share the window with those of the groups, captions and
// tabs, so a new one must not repeat a letter in use.
const LoanButton kLoanButtons[] = {
    {&TFinancingForm::finPartAdd, "finPartAdd", "Hinzu&fügen", "Ein Darlehen hinzufügen",
     &TFinancingForm::PartAddClick},
    {&TFinancingForm::finPartRemove, "finPartRemove", "L&öschen",
     "Das gewählte Darlehen entfernen (Entf); Strg+Z holt es zurück", &TFinancingForm::PartRemoveClick},
    {&TFinancingForm::finPartEdit, "finPartEdit", "Im Plan &ändern...",
     "Das gewählte Darlehen mit allen Angaben (Anschluss, Sondertilgungen, Kosten) im Finanzierungsplan "
     "bearbeiten",
     &TFinancingForm::PartEditClick},
    {&TFinancingForm::finPartFromPlan, "finPartFromPlan", "&Vom Plan übernehmen",
     "Den Plan im Fenster Finanzierungsplan als Darlehen hinzufügen", &TFinancingForm::PartFromPlanClick},
    {&TFinancingForm::finFillGap, "finFillGap", "Rest auff&üllen",
     "Den Betrag des gewählten Darlehens so setzen, dass der Bedarf gedeckt ist",
     &TFinancingForm::FillGapClick},
};

} // namespace

// The order matters: CreateMenus() and Connect() use what CreateControls() has made, and
// UpdateStateRate() needs the state's list and the tax field. Start() comes last, when everything
// is wired.
TFinancingForm::TFinancingForm(PlanHost host, QWidget* parent)
    : Document(std::move(host),
               {"FinancingForm", "fin", "Finanzierung", QStringLiteral("Die Finanzierung"),
                QStringLiteral("Finanzierungen"), QSize(1010, 730)},
               parent) {
    CreateControls();
    CreateMenus();
    Connect();
    UpdateStateRate();
    Start();
}

TFinancingForm::~TFinancingForm() {
    // An editor still open in the table commits when it goes; nothing is computed any more.
    filling_ = true;
}

// ---------------------------------------------------------------------------------------------
// Controls

void TFinancingForm::CreateControls() {
    auto* client = new QWidget;
    Name(client, "FinancingClient");
    setCentralWidget(client);
    fields_ = std::make_unique<FinancingFieldSet>(Seps(), fontMetrics());
    // These members are second names for the field set's widgets, not further controls; a change
    // through either is the same change.
    finState = fields_->state;
    finBudget = fields_->budget;
    finVerdict = fields_->verdict;
    finMessage = fields_->message;
    messageLabel_ = finMessage;
    finNotes = fields_->notes;
    auto* right = new QVBoxLayout;
    right->addWidget(fields_->budget);
    right->addWidget(fields_->results);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(fields_->purchase, 0);
    top->addLayout(right, 1);
    auto* rows = new QVBoxLayout(client);
    rows->setContentsMargins(6, 4, 6, 6);
    rows->setSpacing(4);
    rows->addLayout(top);
    rows->addWidget(new HintGate(fields_->notes));
    rows->addWidget(CreateLoans());
    // The only entry with a stretch factor, so spare height goes to the tabs and the chart while
    // the fields and the loans keep theirs.
    rows->addWidget(CreateTabs(), 1);
    // Comes last because the order lists the loan buttons and the tabs, which CreateLoans() and
    // CreateTabs() have just made.
    SetFocusOrder();
}

QGroupBox* TFinancingForm::CreateLoans() {
    loansGroup_ = new QGroupBox(QStringLiteral("Dar&lehen"));
    Name(loansGroup_, "finLoans");
    parts_ = new PartsModel(this);
    finParts = new PartsView;
    Name(finParts, "finParts");
    LeadKeyTo(loansGroup_, finParts);
    finParts->setAccessibleName(QStringLiteral("Darlehen"));
    // The model must be set before SizeLoanColumns() below, which resizes the header's sections
    // and measures the cells.
    finParts->setModel(parts_);
    finParts->setItemDelegate(new ChoiceDelegate(finParts));
    finParts->setSelectionBehavior(QAbstractItemView::SelectItems);
    finParts->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table (cells are edited with F2 or by typing), as it leaves every field.
    finParts->setTabKeyNavigation(false);
    finParts->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Row height follows the font: a font 16 pixels high gives rows of 24, and the four rows in
    // view then take 96 plus heading and frame.
    finParts->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    finParts->horizontalHeader()->setStretchLastSection(true);
    finParts->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SizeLoanColumns();
    // Four loans in view, more by scrolling.
    finParts->setFixedHeight(finParts->verticalHeader()->defaultSectionSize() * 4 +
                             finParts->horizontalHeader()->sizeHint().height() + 2 * finParts->frameWidth());
    // The fixed height counts only four rows, the heading and the frame; a horizontal bar would
    // cover part of the fourth loan.
    finParts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CreateLoanButtons();
    finGap = new ElidedLabel;
    Name(finGap, "finGap");
    finGap->setTextFormat(Qt::PlainText);
    auto* grid = new QGridLayout(loansGroup_);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(finParts, 0, 0);
    auto* buttons = new QHBoxLayout;
    for (const LoanButton& b : kLoanButtons)
        buttons->addWidget(this->*b.button);
    buttons->addSpacing(12);
    // The field set creates these inputs but leaves their placing to this row, beside the buttons.
    for (F f : fields_->Inputs(FinancingGroup::Loans)) {
        buttons->addWidget(fields_->Caption(f));
        buttons->addWidget(fields_->Place(f));
    }
    buttons->addStretch(1);
    buttons->addWidget(finGap);
    grid->addLayout(buttons, 1, 0);
    return loansGroup_;
}

void TFinancingForm::SizeLoanColumns() {
    // Wide enough for what each column holds and for its heading.
    const QFontMetrics fm = finParts->fontMetrics();
    // One sample text per column, in the model's column order. A column added to the model needs
    // its sample at the same place here, or the widths shift to the wrong columns.
    const QString widest[PartsModel::kColumns] = {QStringLiteral("Bauspardarlehen"),
                                                  QStringLiteral("Hausbank"),
                                                  QStringLiteral("10.000.000,00"),
                                                  QStringLiteral("10,25"),
                                                  QStringLiteral("Laufzeit (J.)"),
                                                  QStringLiteral("1.000,00 €"),
                                                  QStringLiteral("10"),
                                                  QStringLiteral("36"),
                                                  QStringLiteral("241,67, ab 37: 445,44"),
                                                  QStringLiteral("12/2060")};
    // Each column gets the wider of its heading and its sample, plus a margin of 12 pixels, or 30
    // beside the sample in the two list columns. A list with a heading of 40 pixels and a sample
    // of 90 gets max(52, 120) = 120.
    for (int c = 0; c < PartsModel::kColumns; ++c) {
        const int head = fm.horizontalAdvance(parts_->headerData(c, Qt::Horizontal).toString()) + 12;
        const bool list = c == PartsModel::Kind || c == PartsModel::Way;
        finParts->horizontalHeader()->resizeSection(
            c, std::max(head, fm.horizontalAdvance(widest[c]) + (list ? 30 : 12)));
    }
    // A large loan's payment is longer than the sample's.
    finParts->FitToCells(PartsModel::Payment);
}

// Fills the button members named in the table. It must run before the buttons are laid out and
// before the tab order is set, as both read these members. The texts hold umlauts in plain char
// strings, hence fromUtf8().
void TFinancingForm::CreateLoanButtons() {
    for (const LoanButton& b : kLoanButtons)
        this->*b.button =
            HandlerButton(this, b.name, QString::fromUtf8(b.text), QString::fromUtf8(b.tip), b.handler);
}

QTabWidget* TFinancingForm::CreateTabs() {
    finTabs = new QTabWidget;
    Name(finTabs, "finTabs");
    finTabs->setAccessibleName(QStringLiteral("Belastung, Jahresübersicht und Anschlussrisiko"));
    finBurdenChart = new ChartSlot(ChartSlot::Kind::Burden);
    Name(finBurdenChart, "finBurdenChart");
    finBurdenChart->setAccessibleName(QStringLiteral("Grafik: monatliche Belastung je Darlehen"));
    // Lets the chart take the focus by Tab as well as by click, so that it can be reached from the
    // keyboard; SetFocusOrder() lists it after the tabs.
    finBurdenChart->setFocusPolicy(Qt::StrongFocus);
    // Room for the year labels, the legend and a plot of two euro steps beside its unit (the
    // chart's fonts are in pixels); the window gives the chart what the fields leave.
    finBurdenChart->setMinimumHeight(90);
    years_ = new YearTableModel(this);
    finYearTable = NewResultTable("finYearTable", years_, QStringLiteral("Jahresübersicht"));
    stress_ = new StressModel(this);
    finStressTable = NewResultTable("finStressTable", stress_, QStringLiteral("Anschlussrisiko"));
    // Its columns fitted to their contents when it is shown and when its figures change on
    // screen: the header's own fitting measures them on every keystroke, also while hidden.
    finStressTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The viewport is watched rather than the table, because its width is what the columns must
    // fit into; eventFilter() fits them again on each resize.
    finStressTable->viewport()->installEventFilter(this);
    // Skipped while the table is hidden. Changes missed that way are made up for by the
    // currentChanged handler below, which fits the columns when the tab is opened.
    const auto fit = [this] {
        if (finStressTable->isVisible())
            FitStressColumns();
    };
    connect(stress_, &QAbstractItemModel::dataChanged, this, fit);
    connect(stress_, &QAbstractItemModel::modelReset, this, fit);
    finTabs->addTab(finBurdenChart, QStringLiteral("B&elastung"));
    finTabs->addTab(finYearTable, QStringLiteral("&Jahresübersicht"));
    finTabs->addTab(finStressTable, QStringLiteral("Ans&chlussrisiko"));
    connect(finTabs, &QTabWidget::currentChanged, this, [this] {
        if (finTabs->currentWidget() == finStressTable)
            FitStressColumns();
    });
    return finTabs;
}

void TFinancingForm::FitStressColumns() {
    finStressTable->resizeColumnsToContents();
    // Too wide for the window: the loans' names give way (cut, whole in their tips), so that the
    // figures and the verdict stay in view.
    QHeaderView* head = finStressTable->horizontalHeader();
    // Pixels by which the columns exceed the view. With 720 in columns and 640 in view, 80 are
    // over: a name column of 200 shrinks to 120, or to the least width if that is larger, and the
    // rest is then reached by scrolling.
    const int over = head->length() - finStressTable->viewport()->width();
    if (over > 0) {
        const int least =
            finStressTable->fontMetrics().horizontalAdvance(QStringLiteral("Darlehen 1 „Hausbank“"));
        const int part = head->sectionSize(StressModel::Part);
        head->resizeSection(StressModel::Part, std::max(least, part - over));
    }
}

// Follows the reading order: the groups above, the loan table, its buttons, the input beside them,
// then the tabs with their pages. The Loans group is left out of the loop because its input stands
// after the buttons.
void TFinancingForm::SetFocusOrder() {
    QList<QWidget*> order;
    for (FinancingGroup g : {FinancingGroup::Purchase, FinancingGroup::Budget, FinancingGroup::Results})
        order << fields_->TabOrder(g);
    order << finParts;
    for (const LoanButton& b : kLoanButtons)
        order << this->*b.button;
    order << fields_->TabOrder(FinancingGroup::Loans);
    order << finTabs << finBurdenChart << finYearTable << finStressTable;
    SetTabOrder(order);
}

void TFinancingForm::CreateMenus() {
    finNew = AddItem(fileMenu, "New", QStringLiteral("&Neu"), QKeySequence::New, [this] { NewClick(); });
    // AddItem() has already put the action into the menu; inserting it again moves it, since a Qt
    // widget holds an action only once. New thus stands before Open.
    fileMenu->insertAction(openAction, finNew);
    // The window's access keys are all taken: the one step back is in the file menu.
    finUndo = new QAction(QStringLiteral("&Rückgängig"), this);
    fileMenu->insertAction(exportAction, finUndo);
    // Inserted before the export item after Undo was, so it falls between the two: Undo,
    // separator, export.
    fileMenu->insertSeparator(exportAction);
    finUndo->setObjectName(QStringLiteral("finUndo"));
    finUndo->setShortcut(QKeySequence::Undo);
    connect(finUndo, &QAction::triggered, this, [this] { RunHandler([this] { UndoClick(); }); });
    // Sets the initial state; with no loan removed yet, the item starts disabled.
    UpdateUndo();
}

void TFinancingForm::Connect() {
    // One handler for all inputs. It is copied into the lambdas below, which is fine as it holds
    // only this.
    auto changed = [this] { RunHandler([this] { Recompute(); }); };
    for (QLineEdit* e : fields_->Edits())
        connect(e, &QLineEdit::textChanged, this, changed);
    // The rate is switched before computing, so that the computation reads the tax field as it
    // stands for the new state.
    connect(finState, &QComboBox::currentIndexChanged, this, [this, changed] {
        UpdateStateRate();
        changed();
    });
    connect(finBudget, &QGroupBox::toggled, this, changed);
    // These two edits are also connected above for computing; this second connection only
    // refreshes the suggested living costs.
    for (F f : {F::Adults, F::Children})
        connect(InputEdit(f), &QLineEdit::textChanged, this, [this] { UpdateLivingHint(); });
    // Only edited texts count. ShowResult() writes payments, ends and tips into this same model,
    // and without the role check such display changes could start the computation again. A signal
    // with an empty role list does not compute either.
    connect(parts_, &QAbstractItemModel::dataChanged, this,
            [changed](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::EditRole))
                    changed();
            });
    connect(parts_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(parts_, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(parts_, &QAbstractItemModel::modelReset, this, changed);
    // Brings the table's Delete key to eventFilter().
    finParts->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Reading the inputs and showing the financing

FinancingTexts TFinancingForm::Snapshot() const {
    // Texts are taken as they stand, without checking; reading them as numbers is left to
    // ReadFinancing(). The loans come from the table's model, the rest from the fields.
    FinancingTexts t;
    fields_->Read(t);
    t.parts = parts_->Parts();
    return t;
}

void TFinancingForm::Restore(const FinancingTexts& t) {
    // Writing the fields sends a change signal for each one that differs. The flag marks these as
    // filling, so that the contents are computed once at the end and not half old, half new.
    filling_ = true;
    fields_->Write(t);
    parts_->SetParts(t.parts);
    // Cleared after Write(), not before: a change of state during the writing runs
    // UpdateStateRate(), which can set the previous financing's rate aside here.
    ownTax_.clear();
    // Another financing: a loan removed from the last one does not come back into it.
    removed_.clear();
    UpdateUndo();
    // Lowered before the two updates and Recompute(), which work on the complete new contents.
    filling_ = false;
    UpdateStateRate();
    UpdateLivingHint();
    Recompute();
}

void TFinancingForm::UpdateStateRate() {
    // Null when the chosen entry is no known state, which here means an own rate.
    const StateTax* s = FindState(finState->currentData().toString().toStdString());
    QLineEdit* tax = InputEdit(F::TransferTax);
    // The own rate only without a state; a state's rate is shown in its place, greyed. The own
    // rate typed is kept aside meanwhile and comes back with "eigener Satz".
    if (s && !tax->text().isEmpty()) {
        // With "5,0" typed, choosing a state moves "5,0" here and empties the field. Going back to
        // the own rate writes it into the field again, and exchange() leaves nothing behind, so an
        // old rate cannot return later over an emptied field.
        ownTax_ = tax->text();
        tax->clear();
    } else if (!s && tax->text().isEmpty() && !ownTax_.isEmpty())
        tax->setText(std::exchange(ownTax_, QString()));
    tax->setEnabled(!s);
    // The state's rate is only a placeholder: the field's text stays empty, so Snapshot() does not
    // take it for a typed rate.
    tax->setPlaceholderText(s ? RateField(s->percent, Seps()) : QString());
}

void TFinancingForm::UpdateLivingHint() {
    const PlanNumber adults = ReadPlanWhole(InputEdit(F::Adults)->text().toStdString());
    const PlanNumber children = ReadPlanWhole(InputEdit(F::Children)->text().toStdString());
    // A number that does not read well counts as one adult, or below as no child, so the hint
    // stays a usable amount while the user types. It never becomes the field's text.
    const int a = adults.status == PlanTextStatus::Ok ? static_cast<int>(adults.value) : 1;
    const int c = children.status == PlanTextStatus::Ok ? static_cast<int>(children.value) : 0;
    InputEdit(F::LivingCosts)->setPlaceholderText(AmountField(FlatLivingCosts(a, c), Seps()));
}

QWidget* TFinancingForm::Place(const FinancingProblem& p) const {
    return p.field == F::Parts ? finParts : fields_->Place(p.field);
}

// A loan's cell is marked in the table; the table itself only when no loan is meant.
bool TFinancingForm::InCell(const FinancingProblem& p) const {
    return p.field == F::Parts && p.part >= 0;
}

void TFinancingForm::MarkCells(const std::vector<FinancingProblem>& problems) {
    parts_->SetMarks(problems);
}

// Call only with input_ and result_ set and belonging together: the rows, notes and tips are built
// from both.
void TFinancingForm::ShowResult() {
    const Separators seps = Seps();
    const Financing& f = *result_;
    fields_->Show(*input_, f, seps);
    finGap->SetText(RowText(CostRows(*input_, f), FF::Gap, seps));
    // Green only for a gap of exactly zero; any other value is shown in red.
    SetStyle(finGap, VerdictStyle(finGap, f.gap == 0));
    ShowBudget();
    ShowNotes();
    // Only loans with a fixed period count. One with a follow-up rate and one without set both
    // flags and give the mixed tip; a financing without fixed periods sets neither and gets the
    // last text.
    bool follow = false, same = false;
    for (const FinancingPart& part : input_->parts) {
        if (part.plan.fixedYears > 0)
            (part.plan.followInterest ? follow : same) = true;
    }
    const QString interestTip =
        follow && same
            ? QStringLiteral("Nach der Zinsbindung zum Anschlusszins, wo einer angegeben ist, sonst "
                             "unter der Annahme, dass der Sollzins nach der Zinsbindung gleich bleibt")
        : follow ? QStringLiteral("Nach der Zinsbindung zum angegebenen Anschlusszins")
        : same   ? QStringLiteral("Unter der Annahme, dass der Sollzins nach der Zinsbindung gleich bleibt")
                 : QStringLiteral("Alle Zinsen bis zur letzten Rate");
    // Compared first, as the financing is shown again on each change while the assumption behind
    // the total seldom changes.
    if (QLineEdit* total = Figure(FinancingFigure::InterestTotal); total->toolTip() != interestTip)
        total->setToolTip(interestTip);
    std::vector<std::pair<QString, QString>> rows;
    for (const LoanResultCells& r : LoanResultRows(*input_, f))
        rows.emplace_back(Text(FormatCells(r.payment, seps)), Text(FormatCells(r.end, seps)));
    // The flag marks the results as current; SetStale() passes the same kind of rows with true.
    parts_->SetResults(std::move(rows), false);
    // Every loan gets an entry, an empty one if it has no exit right, so that position and table
    // row stay in step.
    std::vector<QString> exits;
    for (const PlanResult& part : f.parts)
        exits.push_back(
            part.construction && part.construction->exitRight
                ? QString::fromStdString(std::string(kExitRightLabel) + ": " +
                                         FormatCells(ExitCells(*part.construction->exitRight), seps))
                : QString());
    parts_->SetExitTips(std::move(exits));
    // The pointer aims at the combined months inside the result but shares ownership of the whole
    // result. The table can keep using them after result_ has moved on to the next financing, and
    // nothing is copied.
    years_->SetTable(std::shared_ptr<const CombinedMonths>(result_, &result_->combined), seps);
    stress_->SetFinancing(input_, result_, seps);
    finBurdenChart->SetFinancing(input_, result_, seps);
}

void TFinancingForm::ShowNotes() {
    const Separators seps = Seps();
    const Financing& f = *result_;
    QStringList notes;
    for (const std::vector<Cell>& note : FinancingNotes(*input_, f))
        notes << Text(FormatCells(note, seps));
    // Loans paid out in tranches: their construction phase and exit rights in words, as printed;
    // the short figures share a line, so the chart below keeps its room.
    const QFontMetrics metrics(finNotes->font());
    // The label's own width may be out of date while it is hidden, so the window's width less 40
    // is the lower bound: a window of 1010 gives at least 970.
    const int room = std::max(finNotes->width(), width() - 40);
    bool first = true;
    for (const ConstructionFigure& c : FinancingConstructionFigures(*input_, f)) {
        const QString figure = QString::fromStdString(c.label + ": " + FormatCells(c.cells, seps));
        // The first figure always opens a new line, so it is never joined to a note above, and
        // last() is not called on an empty list. Later ones join while they fit: with room for 970
        // pixels, a joined line of 980 starts a new line instead.
        const QString joined = first ? QString() : notes.last() + QStringLiteral("  ·  ") + figure;
        if (!first && metrics.horizontalAdvance(joined) <= room)
            notes.last() = joined;
        else
            notes << figure;
        first = false;
    }
    const QString text = notes.join(QLatin1Char('\n'));
    ShowText(finNotes, text);
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false while
    // the window is not yet shown. The label is switched only when its state and its text
    // disagree, and an empty one takes no room.
    if (finNotes->isHidden() != text.isEmpty())
        finNotes->setVisible(!text.isEmpty());
}

void TFinancingForm::ShowBudget() {
    const Separators seps = Seps();
    const Financing& f = *result_;
    // Without a household there is no budget, and the verdict is emptied so that none from an
    // earlier financing remains.
    const std::optional<BudgetResult>& b = f.budget;
    if (b) {
        ShowText(finVerdict, RowText(BudgetRows(*input_, f), FF::Verdict, seps));
        SetStyle(finVerdict, VerdictStyle(finVerdict, b->affordable));
    } else {
        ShowText(finVerdict, QString());
    }
    // Amounts are named only when a largest loan exists and the payment for it is above zero;
    // otherwise the tip says what the figure needs.
    const QString tip =
        f.maxLoan && f.maxPayment > 0
            ? QStringLiteral("Höchstens %1 Darlehen bei gleicher Zusammensetzung der Darlehen (höchste "
                             "Monatsrate %2 für %3)")
                  .arg(EuroText(*f.maxLoan, seps), EuroText(f.maxPayment, seps), EuroText(f.partsTotal, seps))
            : QStringLiteral("Braucht den Haushalt, einen Kaufpreis und Darlehen");
    QLineEdit* maxPrice = Figure(FF::MaxPrice);
    // Tip and description are always set together, so comparing the tip is enough for both.
    if (maxPrice->toolTip() != tip) {
        maxPrice->setToolTip(tip);
        maxPrice->setAccessibleDescription(tip);
    }
}

// Marks the figures as outdated but leaves them readable. With false, the fields, the gap and the
// verdict are not touched here; ShowResult() gives them new texts and colours.
void TFinancingForm::SetStale(bool stale) {
    if (stale) {
        fields_->Grey();
        SetStyle(finGap, QStringLiteral("color: palette(mid)"));
        SetStyle(finVerdict, QStringLiteral("color: palette(mid)"));
    }
    // The texts now on display are read back and handed in again as stale. They must be collected
    // first, because SetResults() replaces them.
    std::vector<std::pair<QString, QString>> rows;
    for (int r = 0; r < parts_->rowCount(); ++r)
        rows.emplace_back(parts_->index(r, PartsModel::Payment).data().toString(),
                          parts_->index(r, PartsModel::End).data().toString());
    if (stale)
        parts_->SetResults(std::move(rows), true);
    years_->SetStale(stale);
    stress_->SetStale(stale);
    finBurdenChart->SetStale(stale);
}

void TFinancingForm::NewClick() {
    // A false answer stops everything before the contents are touched.
    if (!File().MaybeSave())
        return;
    File().Forget();
    Restore(NewTexts());
    // Taken after Restore(), so that the baseline is the fresh financing and not the one just
    // left.
    SetBaseline();
    InputEdit(F::Name)->setFocus();
}

FinancingTexts TFinancingForm::NewTexts() {
    FinancingTexts t;
    // A new financing starts with a state, so the transfer tax begins with that state's rate and
    // not with an own one.
    t.state = "NW";
    return t;
}

// ---------------------------------------------------------------------------------------------
// Window

bool TFinancingForm::eventFilter(QObject* watched, QEvent* e) {
    // The resize is only used, not consumed: it goes on to the base class below. The pointer is
    // tested first because its viewport is asked for.
    if (finStressTable && watched == finStressTable->viewport() && e->type() == QEvent::Resize)
        FitStressColumns();
    // An open editor has the focus and keeps its Delete key.
    if (watched == finParts && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        // Removes the loan through the same handler as the button, so it can be undone. Returning
        // true keeps the key from the table, whose edit triggers include any key.
        RunHandler([this] { PartRemoveClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

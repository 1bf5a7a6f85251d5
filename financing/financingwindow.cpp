#include "financing/financingwindow.h"

#include "cells/financingmodels.h"
#include "cells/planfields.h"
#include "cells/planmodels.h"
#include "cells/planwidgets.h"
#include "core/constructiontables.h"
#include "core/financingtables.h"
#include "core/plancsv.h"
#include "paper/chartmodule.h"
#include "paper/financingdocument.h"
#include "platform/financingfile.h"
#include "shell/chartslot.h"
#include "shell/savequestion.h"
#include "shell/windowparts.h"

#include <QCloseEvent>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace valtrin;
using namespace valtrin::plan;

namespace {

using F = FinancingInputField;
enum class Group { Purchase, Budget, Loans };

// One input field of the window, in reading order within its group.
struct FieldRow {
    F field;
    const char* name;
    const char* caption; // with its access key
    const char* hint;    // shown while empty
    Group group;
};
const FieldRow kFields[kFinancingTextFields] = {
    {F::Name, "finName", "Be&zeichnung", "z. B. Haus in Köln", Group::Purchase},
    {F::Price, "finPrice", "&Kaufpreis (€)", "0 ohne Kauf", Group::Purchase},
    {F::TransferTax, "finTransferTax", "&Grunderwerbsteuer (%)", "", Group::Purchase},
    {F::Notary, "finNotary", "&Notar und Grundbuch (%)", "2", Group::Purchase},
    {F::Agent, "finAgent", "&Makler (%)", "üblich 3,57 %", Group::Purchase},
    {F::OtherCosts, "finOther", "&Weitere Kosten (€)", "0", Group::Purchase},
    {F::Equity, "finEquity", "Eigenka&pital (€)", "0", Group::Purchase},
    {F::FirstPayment, "finStart", "Er&ste Rate (MM/JJJJ)", "z. B. 03/2027", Group::Loans},
    {F::NetIncome, "finNetIncome", "Nett&oeinkommen (€/Monat)", "", Group::Budget},
    {F::Adults, "finAdults", "E&rwachsene", "1", Group::Budget},
    {F::Children, "finChildren", "K&inder", "0", Group::Budget},
    {F::LivingCosts, "finLiving", "Lebenshal&tung (€/Monat)", "", Group::Budget},
    {F::Obligations, "finObligations", "&Andere Kreditraten (€/Monat)", "0", Group::Budget},
    {F::RunningCosts, "finRunning", "La&ufende Kosten (€/Monat)", "z. B. Hausgeld", Group::Budget},
};

const QString kOwnRate = QStringLiteral("eigener Satz");

QLineEdit* ResultField(const char* name, QList<QLineEdit*>& all) {
    auto* e = new QLineEdit;
    Name(e, name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    all << e;
    return e;
}

QString Euro(Cents c, const Separators& seps) {
    return AmountField(c, seps);
}

// A field, a label or a style set only where it differs: each set repaints, a style sheet also
// polishes the widget anew, and most figures stay as they are on a keystroke.
void Show(QLineEdit* e, const QString& text, bool enabled = true) {
    if (e->text() != text) {
        e->setText(text);
        e->setCursorPosition(0);
    }
    e->setEnabled(enabled); // does nothing when it is so already
}
void Show(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}
void SetStyle(QWidget* w, const QString& sheet) {
    if (w->styleSheet() != sheet)
        w->setStyleSheet(sheet);
}

using FF = FinancingFigure;

// A figure's caption: core's label, with the unit of an amount (its field shows no "€").
QString FigureCaption(FinancingFigure figure) {
    const bool euro = figure != FF::Ltv && figure != FF::EffectiveRate && figure != FF::Term &&
                      figure != FF::Verdict && figure != FF::Gap;
    return QString::fromUtf8(FinancingLabel(figure)) + (euro ? QStringLiteral(" (€)") : QString());
}

// A figure's field: the first cell of its row, an amount without "€"; empty without the row.
QString FieldText(const std::vector<FinancingRow>& rows, FinancingFigure figure, const Separators& seps) {
    const FinancingRow* row = FindRow(rows, figure);
    if (!row || row->cells.empty())
        return QString();
    Cell cell = row->cells.front();
    if (cell.unit == CellUnit::Euro)
        cell.unit = CellUnit::Amount;
    return Text(FormatCell(cell, seps));
}

// A row in words: "Ergebnis: tragbar, 122,59 € unter der Grenze".
QString RowText(const std::vector<FinancingRow>& rows, FinancingFigure figure, const Separators& seps) {
    const FinancingRow* row = FindRow(rows, figure);
    return row ? Text(row->label + ": " + FormatCells(row->cells, seps)) : QString();
}

} // namespace

TFinancingForm::TFinancingForm(PlanHost host, QWidget* parent)
    : Document(std::move(host),
               {"FinancingForm",
                "fin",
                QStringLiteral("Valtrin - Finanzierung"),
                {"Finanzierung",
                 QStringLiteral("Die Finanzierung"),
                 {QStringLiteral("Finanzierungen (*.json)"), QStringLiteral("Alle Dateien (*)")},
                 QStringLiteral("Finanzierungen (*.valtrin.json)")},
                QSize(1010, 730)},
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

std::function<void()> TFinancingForm::ReadDocument(const std::string& path) {
    const FinancingInput in = ReadFinancingFile(path);
    return [this, in] { Restore(FinancingTextsOf(in, Seps())); };
}

void TFinancingForm::WriteDocument(const std::string& path) {
    WriteFinancingFile(path, *input_);
}

QLineEdit* TFinancingForm::InputEdit(F field) const {
    return edits_[static_cast<int>(field)];
}

// ---------------------------------------------------------------------------------------------
// Controls

void TFinancingForm::CreateControls() {
    auto* client = new QWidget;
    Name(client, "FinancingClient");
    setCentralWidget(client);
    for (const FieldRow& row : kFields) {
        auto* e = new QLineEdit;
        Name(e, row.name);
        e->setPlaceholderText(QString::fromUtf8(row.hint));
        if (row.field != F::Name)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edits_[static_cast<int>(row.field)] = e;
    }
    auto* right = new QVBoxLayout;
    right->addWidget(CreateBudget());
    right->addWidget(CreateResults());
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(CreatePurchase(), 0);
    top->addLayout(right, 1);
    auto* rows = new QVBoxLayout(client);
    rows->setContentsMargins(6, 4, 6, 6);
    rows->setSpacing(4);
    rows->addLayout(top);
    rows->addWidget(CreateLoans());
    rows->addWidget(CreateTabs(), 1);
    SetTabOrder();
}

QGroupBox* TFinancingForm::CreatePurchase() {
    auto* group = new QGroupBox(QStringLiteral("Kauf"));
    Name(group, "finPurchase");
    auto* grid = new QGridLayout(group);
    auto add = [grid](QWidget* caption, QWidget* input, QWidget* result = nullptr) {
        const int r = grid->rowCount();
        grid->addWidget(caption, r, 0);
        grid->addWidget(input, r, 1);
        if (result)
            grid->addWidget(result, r, 2);
    };
    auto caption = [this](F f) {
        return PlanFieldSet::Caption(QString::fromUtf8(kFields[static_cast<int>(f)].caption), InputEdit(f));
    };
    finState = new QComboBox;
    Name(finState, "finState");
    for (const StateTax& s : kStateTaxes)
        finState->addItem(QString::fromUtf8(s.name), QString::fromLatin1(s.code));
    finState->addItem(kOwnRate, QString());
    finState->setCurrentIndex(finState->findData(QStringLiteral("NW")));
    finState->setToolTip(QStringLiteral("Grunderwerbsteuer nach Bundesland, Stand %1")
                             .arg(QDate::fromString(QString::fromLatin1(kTransferTaxSince), Qt::ISODate)
                                      .toString(QStringLiteral("dd.MM.yyyy"))));
    finCostTax = ResultField("finCostTax", results_);
    finCostNotary = ResultField("finCostNotary", results_);
    finCostAgent = ResultField("finCostAgent", results_);
    // Beside their rates, without a label of their own: named for what they hold.
    finCostTax->setAccessibleName(QStringLiteral("Grunderwerbsteuer (€)"));
    finCostNotary->setAccessibleName(QStringLiteral("Notar und Grundbuch (€)"));
    finCostAgent->setAccessibleName(QStringLiteral("Makler (€)"));
    finCosts = ResultField("finCosts", results_);
    finNeed = ResultField("finNeed", results_);
    add(caption(F::Name), InputEdit(F::Name));
    grid->addWidget(InputEdit(F::Name), grid->rowCount() - 1, 1, 1, 2);
    add(caption(F::Price), InputEdit(F::Price));
    add(PlanFieldSet::Caption(QStringLiteral("&Bundesland"), finState), finState);
    grid->addWidget(finState, grid->rowCount() - 1, 1, 1, 2);
    add(caption(F::TransferTax), InputEdit(F::TransferTax), finCostTax);
    add(caption(F::Notary), InputEdit(F::Notary), finCostNotary);
    add(caption(F::Agent), InputEdit(F::Agent), finCostAgent);
    add(PlanFieldSet::Caption(FigureCaption(FF::PurchaseCosts), finCosts), new QWidget, finCosts);
    add(caption(F::OtherCosts), InputEdit(F::OtherCosts));
    add(caption(F::Equity), InputEdit(F::Equity));
    add(PlanFieldSet::Caption(FigureCaption(FF::Need), finNeed), new QWidget, finNeed);
    // The results as wide as the largest need a price can give, the inputs as the usual ones.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("10.000.000,00")) + 16;
    const int wide = fontMetrics().horizontalAdvance(QStringLiteral("100.000.000,00")) + 16;
    grid->setColumnMinimumWidth(1, width);
    grid->setColumnMinimumWidth(2, wide);
    for (QLineEdit* e : {InputEdit(F::Price), InputEdit(F::TransferTax), InputEdit(F::Notary),
                         InputEdit(F::Agent), InputEdit(F::OtherCosts), InputEdit(F::Equity)})
        e->setFixedWidth(width);
    for (QLineEdit* e : {finCostTax, finCostNotary, finCostAgent, finCosts, finNeed})
        e->setFixedWidth(wide);
    grid->setVerticalSpacing(3);
    return group;
}

QGroupBox* TFinancingForm::CreateBudget() {
    finBudget = new QGroupBox(QStringLiteral("&Haushalt (optional)"));
    Name(finBudget, "finBudget");
    finBudget->setCheckable(true);
    finBudget->setChecked(false);
    auto* grid = new QGridLayout(finBudget);
    grid->setVerticalSpacing(3);
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("1.000.000,00")) + 16;
    int row = 0;
    auto add = [&](QWidget* caption, QWidget* field, int column) {
        grid->addWidget(caption, row, column);
        grid->addWidget(field, row++, column + 1);
        field->setFixedWidth(width);
    };
    for (F f : {F::NetIncome, F::Adults, F::Children, F::LivingCosts, F::Obligations, F::RunningCosts})
        add(PlanFieldSet::Caption(QString::fromUtf8(kFields[static_cast<int>(f)].caption), InputEdit(f)),
            InputEdit(f), 0);
    // The flat rate shows as the field's hint.
    InputEdit(F::LivingCosts)
        ->setToolTip(QStringLiteral("Leer: die Pauschale einer Bank, ") +
                     QString::fromStdString(FlatLivingCostsText()));
    finAvailable = ResultField("finAvailable", results_);
    finLimit = ResultField("finLimit", results_);
    finReserve = ResultField("finReserve", results_);
    finMaxPrice = ResultField("finMaxPrice", results_);
    row = 0;
    add(PlanFieldSet::Caption(FigureCaption(FF::Available), finAvailable), finAvailable, 3);
    add(PlanFieldSet::Caption(FigureCaption(FF::Limit), finLimit), finLimit, 3);
    finLimit->setToolTip(QStringLiteral("Das Verfügbare, höchstens %1 % des Nettoeinkommens")
                             .arg(RateField(kBudgetIncomeShare, Seps())));
    add(PlanFieldSet::Caption(FigureCaption(FF::Reserve), finReserve), finReserve, 3);
    add(PlanFieldSet::Caption(FigureCaption(FF::MaxPrice), finMaxPrice), finMaxPrice, 3);
    finVerdict = new QLabel;
    Name(finVerdict, "finVerdict");
    finVerdict->setWordWrap(true);
    finVerdict->setTextFormat(Qt::PlainText);
    finVerdict->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(finVerdict, row, 3, 2, 2);
    grid->setColumnMinimumWidth(2, 12);
    grid->setColumnStretch(2, 1);
    return finBudget;
}

QGroupBox* TFinancingForm::CreateLoans() {
    loansGroup_ = new QGroupBox(QStringLiteral("Dar&lehen"));
    Name(loansGroup_, "finLoans");
    loansGroup_->installEventFilter(this);
    parts_ = new PartsModel(this);
    finParts = new PartsView;
    Name(finParts, "finParts");
    finParts->setAccessibleName(QStringLiteral("Darlehen"));
    finParts->setModel(parts_);
    finParts->setItemDelegate(new ChoiceDelegate(finParts));
    finParts->setSelectionBehavior(QAbstractItemView::SelectItems);
    finParts->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table (cells are edited with F2 or by typing), as it leaves every field.
    finParts->setTabKeyNavigation(false);
    finParts->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    finParts->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    finParts->horizontalHeader()->setStretchLastSection(true);
    finParts->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    {
        // Wide enough for what each column holds and for its heading.
        const QFontMetrics fm = finParts->fontMetrics();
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
        for (int c = 0; c < PartsModel::kColumns; ++c) {
            const int head = fm.horizontalAdvance(parts_->headerData(c, Qt::Horizontal).toString()) + 12;
            const bool list = c == PartsModel::Kind || c == PartsModel::Way;
            finParts->horizontalHeader()->resizeSection(
                c, std::max(head, fm.horizontalAdvance(widest[c]) + (list ? 30 : 12)));
        }
    }
    // Four loans in view, more by scrolling.
    finParts->setFixedHeight(finParts->verticalHeader()->defaultSectionSize() * 4 +
                             finParts->horizontalHeader()->sizeHint().height() + 2 * finParts->frameWidth());
    finParts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    finPartAdd = HandlerButton(this, "finPartAdd", QStringLiteral("Hinzu&fügen"),
                               QStringLiteral("Ein Darlehen hinzufügen"), &TFinancingForm::PartAddClick);
    finPartRemove =
        HandlerButton(this, "finPartRemove", QStringLiteral("L&öschen"),
                      QStringLiteral("Das gewählte Darlehen entfernen (Entf); Strg+Z holt es zurück"),
                      &TFinancingForm::PartRemoveClick);
    finPartEdit = HandlerButton(this, "finPartEdit", QStringLiteral("Im Plan &ändern..."),
                                QStringLiteral("Das gewählte Darlehen mit allen Angaben (Anschluss, "
                                               "Sondertilgungen, Kosten) im Finanzierungsplan bearbeiten"),
                                &TFinancingForm::PartEditClick);
    finPartFromPlan =
        HandlerButton(this, "finPartFromPlan", QStringLiteral("&Vom Plan übernehmen"),
                      QStringLiteral("Den Plan im Fenster Finanzierungsplan als Darlehen hinzufügen"),
                      &TFinancingForm::PartFromPlanClick);
    finFillGap = HandlerButton(this, "finFillGap", QStringLiteral("Rest auff&üllen"),
                               QStringLiteral("Den Betrag des gewählten Darlehens so setzen, dass der "
                                              "Bedarf gedeckt ist"),
                               &TFinancingForm::FillGapClick);
    finGap = new ElidedLabel;
    Name(finGap, "finGap");
    finGap->setTextFormat(Qt::PlainText);
    auto* grid = new QGridLayout(loansGroup_);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(finParts, 0, 0);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {finPartAdd, finPartRemove, finPartEdit, finPartFromPlan, finFillGap})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    buttons->addWidget(PlanFieldSet::Caption(
        QString::fromUtf8(kFields[static_cast<int>(F::FirstPayment)].caption), InputEdit(F::FirstPayment)));
    buttons->addWidget(InputEdit(F::FirstPayment));
    InputEdit(F::FirstPayment)
        ->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("z. B. 03/2027")) + 16);
    buttons->addStretch(1);
    buttons->addWidget(finGap);
    grid->addLayout(buttons, 1, 0);
    return loansGroup_;
}

QGroupBox* TFinancingForm::CreateResults() {
    auto* group = new QGroupBox(QStringLiteral("Ergebnis"));
    Name(group, "finResults");
    auto* grid = new QGridLayout(group);
    finFirstPayment = ResultField("finFirstPayment", results_);
    finMaxPayment = ResultField("finMaxPayment", results_);
    finEffectiveRate = ResultField("finEffectiveRate", results_);
    finInterestTotal = ResultField("finInterestTotal", results_);
    finPaidTotal = ResultField("finPaidTotal", results_);
    finLtv = ResultField("finLtv", results_);
    finLtv->setToolTip(
        QStringLiteral("Die Darlehen zusammen im Verhältnis zum Kaufpreis; über 100 % ist mehr "
                       "geliehen, als das Haus kostet"));
    finEffectiveRate->setToolTip(QStringLiteral("Der effektive Jahreszins aller Darlehen zusammen, mit "
                                                "ihren Gebühren, bis zum Ende jeder Zinsbindung (die "
                                                "Restschuld dann als gezahlt)"));
    const std::pair<QLineEdit*, FinancingFigure> cells[] = {
        {finFirstPayment, FF::FirstPayment},   {finMaxPayment, FF::MaxPayment},
        {finEffectiveRate, FF::EffectiveRate}, {finInterestTotal, FF::InterestTotal},
        {finPaidTotal, FF::PaidTotal},         {finLtv, FF::Ltv},
    };
    grid->setVerticalSpacing(3);
    // The monthly figures as wide as a million, the sums as the largest a financing reaches.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("1.000.000,00")) + 16;
    const int wide = fontMetrics().horizontalAdvance(QStringLiteral("100.000.000,00")) + 16;
    for (int i = 0; i < 6; ++i) {
        // Two columns of figures with a gap between them.
        cells[i].first->setFixedWidth(i < 3 ? width : wide);
        const int row = i % 3, column = i < 3 ? 0 : 3;
        grid->addWidget(PlanFieldSet::Caption(FigureCaption(cells[i].second), cells[i].first), row, column);
        grid->addWidget(cells[i].first, row, column + 1);
    }
    finMessage = NewNoteLabel("finMessage", QColor(0xB0, 0x00, 0x00));
    finMessage->setTextFormat(Qt::PlainText);
    finMessage->setWordWrap(true);
    // Room for a line kept free, so the layout does not jump when a message comes and goes.
    finMessage->setMinimumHeight(finMessage->fontMetrics().lineSpacing());
    finMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(finMessage, 3, 0, 1, 6);
    finNotes = NewNoteLabel("finNotes", QColor(0x8A, 0x4B, 0x00));
    finNotes->setTextFormat(Qt::PlainText);
    finNotes->setWordWrap(true);
    finNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    finNotes->hide();
    grid->addWidget(finNotes, 4, 0, 1, 6);
    grid->setColumnMinimumWidth(2, 12);
    grid->setColumnStretch(5, 1);
    return group;
}

QTabWidget* TFinancingForm::CreateTabs() {
    finTabs = new QTabWidget;
    Name(finTabs, "finTabs");
    finTabs->setAccessibleName(QStringLiteral("Belastung, Jahresübersicht und Anschlussrisiko"));
    finBurdenChart = new ChartSlot(ChartSlot::Kind::Burden);
    Name(finBurdenChart, "finBurdenChart");
    finBurdenChart->setAccessibleName(QStringLiteral("Grafik: monatliche Belastung je Darlehen"));
    finBurdenChart->setFocusPolicy(Qt::StrongFocus);
    years_ = new YearTableModel(this);
    finYearTable = NewResultTable("finYearTable", years_, QStringLiteral("Jahresübersicht"));
    stress_ = new StressModel(this);
    finStressTable = NewResultTable("finStressTable", stress_, QStringLiteral("Anschlussrisiko"));
    // Its columns fitted to their contents when it is shown and when its figures change on
    // screen: the header's own fitting measures them on every keystroke, also while hidden.
    finStressTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    finStressTable->viewport()->installEventFilter(this);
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
    const int over = head->length() - finStressTable->viewport()->width();
    if (over > 0) {
        const int least =
            finStressTable->fontMetrics().horizontalAdvance(QStringLiteral("Darlehen 1 „Hausbank“"));
        const int part = head->sectionSize(StressModel::Part);
        head->resizeSection(StressModel::Part, std::max(least, part - over));
    }
}

void TFinancingForm::SetTabOrder() {
    QList<QWidget*> order;
    for (F f : {F::Name, F::Price})
        order << InputEdit(f);
    order << finState;
    for (F f : {F::TransferTax, F::Notary, F::Agent, F::OtherCosts, F::Equity})
        order << InputEdit(f);
    order << finCostTax << finCostNotary << finCostAgent << finCosts << finNeed;
    order << finBudget;
    for (F f : {F::NetIncome, F::Adults, F::Children, F::LivingCosts, F::Obligations, F::RunningCosts})
        order << InputEdit(f);
    order << finAvailable << finLimit << finReserve << finMaxPrice;
    order << finFirstPayment << finMaxPayment << finEffectiveRate << finInterestTotal << finPaidTotal
          << finLtv;
    order << finParts << finPartAdd << finPartRemove << finPartEdit << finPartFromPlan << finFillGap
          << InputEdit(F::FirstPayment);
    order << finTabs << finBurdenChart << finYearTable << finStressTable;
    DocumentShell::SetTabOrder(order);
}

void TFinancingForm::CreateMenus() {
    finNew = AddItem(fileMenu, "New", QStringLiteral("&Neu"), QKeySequence::New, [this] { NewClick(); });
    fileMenu->insertAction(openAction, finNew);
    // The window's access keys are all taken: the one step back is in the file menu.
    finUndo = new QAction(QStringLiteral("&Rückgängig"), this);
    fileMenu->insertAction(exportAction, finUndo);
    fileMenu->insertSeparator(exportAction);
    finUndo->setObjectName(QStringLiteral("finUndo"));
    finUndo->setShortcut(QKeySequence::Undo);
    connect(finUndo, &QAction::triggered, this, [this] { RunHandler([this] { UndoClick(); }); });
    UpdateUndo();
}

void TFinancingForm::Connect() {
    auto changed = [this] { RunHandler([this] { Recompute(); }); };
    for (QLineEdit* e : edits_)
        connect(e, &QLineEdit::textChanged, this, changed);
    connect(finState, &QComboBox::currentIndexChanged, this, [this, changed] {
        UpdateStateRate();
        changed();
    });
    connect(finBudget, &QGroupBox::toggled, this, changed);
    for (F f : {F::Adults, F::Children})
        connect(InputEdit(f), &QLineEdit::textChanged, this, [this] { UpdateLivingHint(); });
    connect(parts_, &QAbstractItemModel::dataChanged, this,
            [changed](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::EditRole))
                    changed();
            });
    connect(parts_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(parts_, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(parts_, &QAbstractItemModel::modelReset, this, changed);
    finParts->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Reading the inputs and showing the financing

FinancingTexts TFinancingForm::Snapshot() const {
    FinancingTexts t;
    for (int i = 0; i < kFinancingTextFields; ++i)
        t.fields[i] = edits_[i]->text().toStdString();
    t.state = finState->currentData().toString().toStdString();
    t.budget = finBudget->isChecked();
    t.parts = parts_->Parts();
    return t;
}

void TFinancingForm::Restore(const FinancingTexts& t) {
    filling_ = true;
    for (int i = 0; i < kFinancingTextFields; ++i)
        edits_[i]->setText(QString::fromStdString(t.fields[i]));
    finState->setCurrentIndex(std::max(0, finState->findData(QString::fromStdString(t.state))));
    finBudget->setChecked(t.budget);
    parts_->SetParts(t.parts);
    ownTax_.clear();
    // Another financing: a loan removed from the last one does not come back into it.
    removed_.clear();
    UpdateUndo();
    filling_ = false;
    UpdateStateRate();
    UpdateLivingHint();
    Recompute();
}

void TFinancingForm::UpdateStateRate() {
    const StateTax* s = FindState(finState->currentData().toString().toStdString());
    QLineEdit* tax = InputEdit(F::TransferTax);
    // The own rate only without a state; a state's rate is shown in its place, greyed. The own
    // rate typed is kept aside meanwhile and comes back with "eigener Satz".
    if (s && !tax->text().isEmpty()) {
        ownTax_ = tax->text();
        tax->clear();
    } else if (!s && tax->text().isEmpty() && !ownTax_.isEmpty())
        tax->setText(std::exchange(ownTax_, QString()));
    tax->setEnabled(!s);
    tax->setPlaceholderText(s ? RateField(s->percent, Seps()) : QString());
}

void TFinancingForm::UpdateLivingHint() {
    const PlanNumber adults = ReadPlanWhole(InputEdit(F::Adults)->text().toStdString());
    const PlanNumber children = ReadPlanWhole(InputEdit(F::Children)->text().toStdString());
    const int a = adults.status == PlanTextStatus::Ok ? static_cast<int>(adults.value) : 1;
    const int c = children.status == PlanTextStatus::Ok ? static_cast<int>(children.value) : 0;
    InputEdit(F::LivingCosts)->setPlaceholderText(Euro(FlatLivingCosts(a, c), Seps()));
}

QWidget* TFinancingForm::Place(const FinancingProblem& p) const {
    if (p.field == F::Parts)
        return finParts;
    if (p.field == F::State)
        return finState;
    return InputEdit(p.field);
}

void TFinancingForm::Mark(const std::vector<FinancingProblem>& problems) {
    for (QWidget* w : marked_)
        UnmarkField(w);
    marked_.clear();
    for (const FinancingProblem& p : problems) {
        QWidget* w = Place(p);
        if (marked_.contains(w))
            continue;
        // A loan's cell is marked in the table; the table itself only when no loan is meant.
        if (w != finParts || p.part < 0)
            MarkField(w, Text(p.message));
        marked_ << w;
    }
    parts_->SetMarks(problems);
}

void TFinancingForm::ShowProblem(const QString& message) {
    Show(finMessage, message);
}

void TFinancingForm::Changed() {
    emit financingChanged();
}

void TFinancingForm::ShowResult() {
    const Separators seps = Seps();
    const Financing& f = *result_;
    const std::vector<FinancingRow> costs = CostRows(*input_, f);
    for (const auto& [field, figure] : {std::pair{finCostTax, FF::TransferTax},
                                        {finCostNotary, FF::Notary},
                                        {finCostAgent, FF::Agent},
                                        {finCosts, FF::PurchaseCosts},
                                        {finNeed, FF::Need},
                                        {finLtv, FF::Ltv}})
        Show(field, FieldText(costs, figure, seps), FindRow(costs, figure) != nullptr);
    finGap->SetText(RowText(costs, FF::Gap, seps));
    SetStyle(finGap, f.gap == 0 ? QStringLiteral("color: #1e7b34; font-weight: bold")
                                : QStringLiteral("color: #b01c1c; font-weight: bold"));
    const bool loans = !f.parts.empty();
    const std::vector<FinancingRow> results = ResultRows(f);
    for (const auto& [field, figure] : {std::pair{finFirstPayment, FF::FirstPayment},
                                        {finMaxPayment, FF::MaxPayment},
                                        {finEffectiveRate, FF::EffectiveRate},
                                        {finInterestTotal, FF::InterestTotal},
                                        {finPaidTotal, FF::PaidTotal}})
        Show(field, loans ? FieldText(results, figure, seps) : QString(), loans);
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
    if (finInterestTotal->toolTip() != interestTip)
        finInterestTotal->setToolTip(interestTip);
    ShowBudget();
    ShowNotes();
    std::vector<std::pair<QString, QString>> rows;
    for (const PlanResult& part : f.parts) {
        const Cents first = part.rows.empty() ? 0 : part.rows.front().paid;
        QString payment = Euro(first, seps);
        // A loan whose payment changes after interest-only months shows both.
        for (const PlanRow& r : part.rows)
            if (r.paid != first && &r != &part.rows.back()) {
                payment += QStringLiteral(", ab %1: %2").arg(r.month).arg(Euro(r.paid, seps));
                break;
            }
        const QString end = input_->firstPayment
                                ? MonthYearText(PaymentMonth(*input_->firstPayment, part.months))
                                : QStringLiteral("%1 Raten").arg(part.months);
        rows.emplace_back(payment, end);
    }
    parts_->SetResults(std::move(rows), false);
    combined_ = std::shared_ptr<const PlanResult>(result_, &result_->combined);
    years_->SetPlan(combined_, seps);
    stress_->SetFinancing(input_, result_, seps);
    finBurdenChart->SetFinancing(input_, result_, seps);
}

void TFinancingForm::ShowNotes() {
    const Separators seps = Seps();
    const Financing& f = *result_;
    QStringList notes;
    if (f.ltv && *f.ltv > 10'000)
        notes << QStringLiteral("Die Darlehen sind höher als der Kaufpreis (Beleihungsauslauf %1): Banken "
                                "verlangen dafür meist Aufschläge oder lehnen ab.")
                     .arg(FieldText(CostRows(*input_, f), FF::Ltv, seps));
    if (input_->purchase.price > 0 && input_->purchase.equity < f.costs.total)
        notes << QStringLiteral("Das Eigenkapital deckt die Kaufnebenkosten nicht (%1 € von %2 €): die "
                                "meisten Banken finanzieren sie nicht mit.")
                     .arg(Euro(input_->purchase.equity, seps), Euro(f.costs.total, seps));
    constexpr int kLongest = 40 * 12;
    for (std::size_t k = 0; k < f.parts.size(); ++k)
        if (f.parts[k].months > kLongest)
            notes << QStringLiteral("%1 läuft länger als 40 Jahre (%2 Raten): im Alter noch zu zahlen.")
                         .arg(QString::fromStdString(PartTitle(*input_, static_cast<int>(k))))
                         .arg(f.parts[k].months);
    // Loans paid out in tranches: their construction phase and exit rights in words, as printed.
    for (const ConstructionFigure& c : FinancingConstructionFigures(*input_, f))
        notes << QString::fromStdString(c.label + ": " + FormatCells(c.cells, seps));
    const QString text = notes.join(QLatin1Char('\n'));
    Show(finNotes, text);
    if (finNotes->isHidden() != text.isEmpty())
        finNotes->setVisible(!text.isEmpty());
}

void TFinancingForm::ShowBudget() {
    const Separators seps = Seps();
    const Financing& f = *result_;
    const std::optional<BudgetResult>& b = f.budget;
    const std::vector<FinancingRow> budget = BudgetRows(*input_, f);
    for (const auto& [field, figure] : {std::pair{finAvailable, FF::Available},
                                        {finLimit, FF::Limit},
                                        {finReserve, FF::Reserve},
                                        {finMaxPrice, FF::MaxPrice}})
        Show(field, FieldText(budget, figure, seps), FindRow(budget, figure) != nullptr);
    if (b) {
        Show(finVerdict, RowText(budget, FF::Verdict, seps));
        SetStyle(finVerdict, b->affordable ? QStringLiteral("color: #1e7b34; font-weight: bold")
                                           : QStringLiteral("color: #b01c1c; font-weight: bold"));
    } else {
        Show(finVerdict, QString());
    }
    const QString tip =
        f.maxLoan && f.maxPayment > 0
            ? QStringLiteral("Höchstens %1 € Darlehen bei gleicher Zusammensetzung der Darlehen (höchste "
                             "Monatsrate %2 € für %3 €)")
                  .arg(Euro(*f.maxLoan, seps), Euro(f.maxPayment, seps), Euro(f.partsTotal, seps))
            : QStringLiteral("Braucht den Haushalt, einen Kaufpreis und Darlehen");
    if (finMaxPrice->toolTip() != tip) {
        finMaxPrice->setToolTip(tip);
        finMaxPrice->setAccessibleDescription(tip);
    }
}

void TFinancingForm::SetStale(bool stale) {
    if (stale) {
        for (QLineEdit* e : results_)
            e->setEnabled(false);
        SetStyle(finGap, QStringLiteral("color: palette(mid)"));
        SetStyle(finVerdict, QStringLiteral("color: palette(mid)"));
    }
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

// ---------------------------------------------------------------------------------------------
// Loans

void TFinancingForm::PartAddClick() {
    if (parts_->rowCount() >= kFinancingMaxParts) {
        ShowError(Text(FinancingRangeMessage(FinancingField::Parts)));
        return;
    }
    PartTexts row;
    row.kind = parts_->rowCount() == 0 ? PartKind::Bank : PartKind::Kfw;
    row.plan[PlanInputField::Interest] = "";
    parts_->Add(row);
    const QModelIndex amount = parts_->index(parts_->rowCount() - 1, PartsModel::Amount);
    finParts->setFocus();
    finParts->setCurrentIndex(amount);
    finParts->edit(amount);
}

void TFinancingForm::PartRemoveClick() {
    const QModelIndex current = finParts->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const QString title = input_ && row < static_cast<int>(input_->parts.size())
                              ? QString::fromStdString(PartTitle(*input_, row))
                              : QStringLiteral("Darlehen %1").arg(row + 1);
    removed_.push_back({row, parts_->Parts()[row], parts_->Id(row), title});
    parts_->Remove(row);
    if (parts_->rowCount() > 0)
        finParts->setCurrentIndex(parts_->index(std::min(row, parts_->rowCount() - 1), current.column()));
    UpdateUndo();
    // Said where the problems are said, until the next change.
    if (Problem().isEmpty())
        Show(finMessage, QStringLiteral("%1 entfernt; Strg+Z stellt es wieder her.").arg(title));
}

void TFinancingForm::UndoClick() {
    if (removed_.empty())
        return;
    if (parts_->rowCount() >= kFinancingMaxParts) {
        ShowError(Text(FinancingRangeMessage(FinancingField::Parts)));
        return;
    }
    const Removed r = removed_.back();
    removed_.pop_back();
    parts_->Insert(r.row, r.texts, r.id);
    finParts->setCurrentIndex(parts_->index(std::min(r.row, parts_->rowCount() - 1), PartsModel::Name));
    UpdateUndo();
}

void TFinancingForm::UpdateUndo() {
    finUndo->setEnabled(!removed_.empty());
    finUndo->setText(removed_.empty()
                         ? QStringLiteral("&Rückgängig")
                         : QStringLiteral("&Rückgängig: %1 entfernen").arg(removed_.back().title));
}

void TFinancingForm::FillGapClick() {
    const QModelIndex current = finParts->currentIndex();
    if (!current.isValid()) {
        ShowError(QStringLiteral("Erst das Darlehen wählen, das den Rest aufnimmt"));
        return;
    }
    // The financing without the chosen loan says what it is to take: its own amount, empty or
    // too small for its payment, does not matter.
    FinancingTexts texts = Snapshot();
    texts.parts.erase(texts.parts.begin() + current.row());
    FinancingReading reading = ReadFinancing(texts, Seps());
    std::optional<Financing> without;
    if (reading.input) {
        try {
            without = ComputeFinancing(*reading.input);
        } catch (const FinancingError& e) {
            reading.problems.push_back(ProblemOf(e, *reading.input));
        }
    }
    if (!without) {
        ShowError(QStringLiteral("Rest nicht aufgefüllt: ") +
                  (reading.problems.empty() ? Problem() : Text(reading.problems.front().message)));
        return;
    }
    // The smallest amount that closes the gap: with the fee table the land charge grows with it.
    const Cents amount = FillingPrincipal(*reading.input, -1);
    if (amount <= 0) {
        ShowError(QStringLiteral("Der Bedarf ist ohne das gewählte Darlehen gedeckt; es bliebe kein Betrag"));
        return;
    }
    parts_->setData(parts_->index(current.row(), PartsModel::Amount), AmountField(amount, Seps()));
}

void TFinancingForm::NewClick() {
    if (!File().MaybeSave())
        return;
    File().Forget();
    Restore(NewTexts());
    SetBaseline();
    InputEdit(F::Name)->setFocus();
}

FinancingTexts TFinancingForm::NewTexts() {
    FinancingTexts t;
    t.state = "NW";
    return t;
}

void TFinancingForm::PartEditClick() {
    const QModelIndex current = finParts->currentIndex();
    if (!current.isValid()) {
        ShowError(QStringLiteral("Erst das Darlehen wählen, das bearbeitet werden soll"));
        return;
    }
    if (!input_) {
        RequireGood(QStringLiteral("Nicht im Plan bearbeitet"));
        return;
    }
    if (!host_.editInPlanWindow)
        return;
    const int row = current.row();
    PlanInput plan = input_->parts[row].plan;
    plan.firstPayment = input_->firstPayment;
    const QString title = QString::fromStdString(PartTitle(*input_, row));
    // The loan is found again by its own number, not its row: rows may come and go meanwhile.
    auto part = std::make_shared<EditedPart>(EditedPart{parts_->Id(row), input_->parts[row].kind, title});
    host_.editInPlanWindow(plan, title,
                           [part, guard = QPointer<TFinancingForm>(this)](const PlanInput& changed) {
                               if (guard)
                                   guard->ApplyPart(*part, changed);
                           });
}

void TFinancingForm::ApplyPart(EditedPart& part, const PlanInput& changed) {
    int row = parts_->RowOf(part.id);
    FinancingInput one;
    PlanInput plan = changed;
    plan.firstPayment.reset();
    one.parts.push_back({row >= 0 ? parts_->Parts()[row].kind : part.kind, plan});
    PartTexts texts = FinancingTextsOf(one, Seps()).parts.front();
    if (row < 0) {
        const QString named =
            changed.name.empty() ? part.title : QStringLiteral("Darlehen „%1“").arg(Text(changed.name));
        if (!AskYesNo(this, QStringLiteral("PlanGoneQuestion"),
                      QStringLiteral("Das %1 ist nicht mehr in der Finanzierung; als neues Darlehen "
                                     "übernehmen?")
                          .arg(named)))
            return;
        if (parts_->rowCount() >= kFinancingMaxParts) {
            ShowError(Text(FinancingRangeMessage(FinancingField::Parts)));
            return;
        }
        parts_->Add(texts);
        row = parts_->rowCount() - 1;
        part.id = parts_->Id(row);
        finParts->setCurrentIndex(parts_->index(row, PartsModel::Name));
        return;
    }
    parts_->SetPart(row, texts);
    Recompute();
}

void TFinancingForm::PartFromPlanClick() {
    const CurrentPlanState current = host_.currentPlan ? host_.currentPlan() : CurrentPlanState{};
    if (!current.open) {
        ShowError(QStringLiteral("Kein Finanzierungsplan geöffnet: erst „Extras > Finanzierungsplan...“ im "
                                 "Hauptfenster wählen"));
        return;
    }
    if (!current.plan) {
        ShowError(QStringLiteral("Der Finanzierungsplan ist nicht vollständig: ") + current.problem);
        return;
    }
    if (parts_->rowCount() >= kFinancingMaxParts) {
        ShowError(Text(FinancingRangeMessage(FinancingField::Parts)));
        return;
    }
    FinancingInput one;
    PlanInput plan = *current.plan;
    plan.firstPayment.reset();
    one.parts.push_back({parts_->rowCount() == 0 ? PartKind::Bank : PartKind::Other, plan});
    parts_->Add(FinancingTextsOf(one, Seps()).parts.front());
    finParts->setCurrentIndex(parts_->index(parts_->rowCount() - 1, PartsModel::Name));
}

// ---------------------------------------------------------------------------------------------
// Export and print

bool TFinancingForm::Export(const QString& path, ExportKind kind) {
    return ExportFinancing(path, kind, {input_, result_, Seps(), QDate::currentDate()});
}

void TFinancingForm::Print() {
    Charts().PrintFinancing(this, {input_, result_, Seps(), QDate::currentDate()});
}

void TFinancingForm::Preview() {
    Charts().PreviewFinancing(this, {input_, result_, Seps(), QDate::currentDate()});
}

// ---------------------------------------------------------------------------------------------
// Window

bool TFinancingForm::eventFilter(QObject* watched, QEvent* e) {
    if (finStressTable && watched == finStressTable->viewport() && e->type() == QEvent::Resize)
        FitStressColumns();
    // The group's access key leads to the table of loans.
    if (watched == loansGroup_ && e->type() == QEvent::Shortcut) {
        finParts->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    // An open editor has the focus and keeps its Delete key.
    if (watched == finParts && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        RunHandler([this] { PartRemoveClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

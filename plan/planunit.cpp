/*
 * Shows a loan plan in a window: the inputs are read as text, a plan is computed after each edit,
 * and figures, tables and a chart present it. A changed control leads to Recompute, which lets
 * Read turn the texts into an input or a list of problems, computes the plan, marks the faulty
 * fields and passes a good result to ShowResults. input_ is set only while the fields read as a
 * plan, whereas plan_ keeps the last good one for display, so saving, exporting and printing test
 * input_ first. Code that fills several controls at once sets filling_ and computes once at the
 * end.
 */
#include "plan/planunit.h"

#include "core/plancsv.h"
#include "plan/checkunit.h"
#include "plan/planbox.h"
#include "plan/planchart.h"
#include "plan/plandocument.h"
#include "plan/planfields.h"
#include "plan/planreport.h"
#include "plan/planwidgets.h"
#include "platform/atomicfile.h"
#include "platform/planfile.h"
#include "platform/plansettings.h"
#include "ui/windowplace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace valtrin;
using namespace valtrin::plan;

namespace {

// Settings() hands this section name on with each read and write, so another text here would no
// longer find the stored place and recent files.
const char* const kSection = "Finanzierungsplan";
const QString kCaption = QStringLiteral("Valtrin - Finanzierungsplan");

// A field the user cannot type into: the results.
QLineEdit* ResultField(const char* name, bool number) {
    auto* e = new QLineEdit;
    Name(e, name);
    e->setReadOnly(true);
    // Amounts line up on the right; the term, which is a phrase and not a number, keeps the
    // default alignment.
    if (number)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QLineEdit* InputField(const char* name, const QString& placeholder = QString()) {
    auto* e = new QLineEdit;
    Name(e, name);
    e->setPlaceholderText(placeholder);
    return e;
}

} // namespace

// The order matters: the controls must exist before Connect can use them, and the signals are
// connected after the controls got their first values. Recompute then runs on the empty form and
// finds no plan, because principal, interest and repayment are required. SetBaseline comes after
// it, so that this empty state counts as unchanged.
TPlanForm::TPlanForm(PlanHost host, QWidget* parent) : QMainWindow(parent), host_(std::move(host)) {
    Name(this, "PlanForm");
    // A null icon is not set, so the window keeps the one it gets by default.
    if (!host_.windowIcon.isNull())
        setWindowIcon(host_.windowIcon);
    CreateControls();
    CreateMenus();
    Connect();
    UpdateChoice();
    Recompute();
    SetBaseline();
    RestorePlace();
}

TPlanForm::~TPlanForm() = default;

// The host is asked anew on each call, so changed separators count from the next reading or
// display on. Without a callback the default Separators apply. Methods fetch them once and use
// that value throughout, so one pass never mixes two notations.
Separators TPlanForm::Seps() const {
    return host_.separators ? host_.separators() : Separators{};
}

// ---------------------------------------------------------------------------------------------
// Controls

void TPlanForm::CreateControls() {
    // No signal is connected while the controls are built, so checking a button or adding list
    // entries below does not start a computation.
    auto* client = new QWidget;
    Name(client, "PlanClient");
    setCentralWidget(client);

    // Makes a caption and ties it to its field. The field must already have its object name, since
    // the label's name is made from it: planPrincipal gives planPrincipalLabel. The buddy is more
    // than the target of the access key: ShowResults and FollowFields find the labels of the
    // results through it.
    auto label = [](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        const QByteArray name = buddy->objectName().toLatin1() + "Label";
        Name(l, name.constData());
        l->setBuddy(buddy);
        // The caption without its access key names the field for screen readers.
        buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        return l;
    };

    planName = InputField("planName", QStringLiteral("optional"));
    planPrincipal = InputField("planPrincipal");
    planInterest = InputField("planInterest");
    // The two radio buttons stand in the caption column in place of labels. Both end up in the
    // same group box, and that common parent makes them exclude each other.
    planByRepayment = new QRadioButton(QStringLiteral("anfängliche &Tilgung p.a. (%)"));
    Name(planByRepayment, "planByRepayment");
    planRepayment = InputField("planRepayment");
    planByPayment = new QRadioButton(QStringLiteral("&Rate (€)"));
    Name(planByPayment, "planByPayment");
    planPayment = InputField("planPayment");
    // One of the two must be checked from the start, because UpdateChoice and Read ask only
    // planByPayment and take the repayment in every other case.
    planByRepayment->setChecked(true);
    planFirstPayment = InputField("planFirstPayment", QStringLiteral("MM/JJJJ, optional"));
    planInterestOnly = InputField("planInterestOnly", QStringLiteral("0"));
    planFixedYears = InputField("planFixedYears", QStringLiteral("optional"));
    planFollowInterest = InputField("planFollowInterest", QStringLiteral("optional"));
    planFollowRepayment = InputField("planFollowRepayment", QStringLiteral("optional"));
    planFees = InputField("planFees", QStringLiteral("0,00"));
    planDisagio = InputField("planDisagio", QStringLiteral("0"));
    for (QLineEdit* e : {planPrincipal, planInterest, planRepayment, planPayment, planInterestOnly,
                         planFixedYears, planFollowInterest, planFollowRepayment, planFees, planDisagio})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The inputs, one below the other: the loan, the fixed-rate period, the costs.
    auto group = [this](const char* name, const QString& title) {
        auto* g = new QGroupBox(title);
        Name(g, name);
        auto* grid = new QGridLayout(g);
        grid->setColumnStretch(1, 1);
        return std::pair(g, grid);
    };
    // Appends a line to the grid. The row number is taken before the first widget goes in; asking
    // again for the second one would put the field a row below its caption.
    auto row = [&](QGridLayout* grid, QWidget* caption, QWidget* field) {
        const int r = grid->rowCount();
        grid->addWidget(caption, r, 0);
        grid->addWidget(field, r, 1);
    };
    auto [loan, loanGrid] = group("planLoanGroup", QStringLiteral("Darlehen"));
    row(loanGrid, label(QStringLiteral("Be&zeichnung"), planName), planName);
    row(loanGrid, label(QStringLiteral("Darlehens&betrag (€)"), planPrincipal), planPrincipal);
    row(loanGrid, label(QStringLiteral("&Sollzins p.a. (%)"), planInterest), planInterest);
    row(loanGrid, planByRepayment, planRepayment);
    row(loanGrid, planByPayment, planPayment);
    row(loanGrid, label(QStringLiteral("&erste Rate (MM/JJJJ)"), planFirstPayment), planFirstPayment);
    row(loanGrid, label(QStringLiteral("tilgungsfreie &Monate"), planInterestOnly), planInterestOnly);
    auto [fixed, fixedGrid] = group("planFixedGroup", QStringLiteral("Zinsbindung"));
    row(fixedGrid, label(QStringLiteral("Zinsb&indung (Jahre)"), planFixedYears), planFixedYears);
    row(fixedGrid, label(QStringLiteral("&Anschlusszins p.a. (%)"), planFollowInterest), planFollowInterest);
    row(fixedGrid, label(QStringLiteral("Anschlusstilg&ung p.a. (%)"), planFollowRepayment),
        planFollowRepayment);
    auto [costs, costGrid] = group("planCostGroup", QStringLiteral("Kosten"));
    row(costGrid, label(QStringLiteral("Bearbeitungs&gebühr (€)"), planFees), planFees);
    row(costGrid, label(QStringLiteral("Disagi&o (%)"), planDisagio), planDisagio);
    // The choice's caption names its field.
    planRepayment->setAccessibleName(QStringLiteral("anfängliche Tilgung p.a. (%)"));
    planPayment->setAccessibleName(QStringLiteral("Rate (€)"));
    // The captions of the three groups line up.
    const int captionWidth = planByRepayment->sizeHint().width();
    // The same minimum width goes to the first column of each grid, since three separate grids
    // would otherwise size their captions independently.
    for (QGridLayout* g : {loanGrid, fixedGrid, costGrid})
        g->setColumnMinimumWidth(0, captionWidth);
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("10.000.000,00")) + 16;
    for (QLineEdit* e :
         {planPrincipal, planInterest, planRepayment, planPayment, planFirstPayment, planFixedYears,
          planFollowInterest, planFollowRepayment, planInterestOnly, planFees, planDisagio})
        e->setMinimumWidth(numberWidth);

    // The title's access key moves the focus to the table.
    auto* specialGroup = new QGroupBox(QStringLiteral("Sonderti&lgungen"));
    Name(specialGroup, "planSpecialGroup");
    specials_ = new SpecialsModel(this);
    planSpecials = new PlanTableView;
    Name(planSpecials, "planSpecials");
    planSpecials->setAccessibleName(QStringLiteral("Sondertilgungen"));
    // The window watches the group box so that eventFilter can catch its access key; specialGroup_
    // is kept for the comparison there.
    specialGroup->installEventFilter(this);
    specialGroup_ = specialGroup;
    planSpecials->setModel(specials_);
    // A view does not own its delegate or its model, so the delegate gets the table as its parent
    // and the model above got the window.
    planSpecials->setItemDelegate(new SpecialsDelegate(planSpecials));
    planSpecials->setSelectionBehavior(QAbstractItemView::SelectRows);
    planSpecials->setSelectionMode(QAbstractItemView::SingleSelection);
    // A cell opens for editing as soon as it becomes current or is clicked, without a double
    // click.
    planSpecials->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Tab leaves the table instead of walking through its cells, which the tab order set at the
    // end of this method relies on.
    planSpecials->setTabKeyNavigation(false);
    planSpecials->verticalHeader()->setDefaultSectionSize(planSpecials->fontMetrics().height() + 10);
    {
        // Wide enough for what each column holds; the table sets the width of the inputs' column.
        const QFontMetrics fm = planSpecials->fontMetrics();
        // One sample text for each column, in the order of the columns. The loop below reads an
        // entry for each of kColumns columns, so a new column needs a sample here, or the loop
        // runs past the end of the array.
        const QString widest[] = {SpecialsModel::KindText(SpecialKind::Amount), QStringLiteral("100.000,00"),
                                  QStringLiteral("ab Monat"), QStringLiteral("Wiederholung"),
                                  QStringLiteral("Anzahl")};
        int total = planSpecials->verticalHeader()->sizeHint().width() + 2 * planSpecials->frameWidth();
        QHeaderView* head = planSpecials->horizontalHeader();
        for (int c = 0; c < SpecialsModel::kColumns; ++c) {
            // A list to pick from needs room for its arrow.
            const int w = fm.horizontalAdvance(widest[c]) + (c == SpecialsModel::Kind ? 34 : 14);
            head->resizeSection(c, w);
            total += w;
        }
        head->setStretchLastSection(true);
        // Room for the row numbers and for a scroll bar once the rows outgrow the table.
        total += fm.horizontalAdvance(QStringLiteral("99")) + 12 +
                 planSpecials->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, planSpecials);
        planSpecials->setMinimumWidth(total);
        // The minimum width set just before holds all columns at their starting widths, the row
        // numbers and a vertical scroll bar, so nothing has to scroll sideways.
        planSpecials->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Three rows and the header stay visible even when the window is made small; spare height goes
    // to this group through its stretch factor in the inputs' column.
    planSpecials->setMinimumHeight(planSpecials->verticalHeader()->defaultSectionSize() * 3 +
                                   planSpecials->horizontalHeader()->sizeHint().height() + 4);
    planSpecialAdd = new QPushButton(QStringLiteral("Hinzu&fügen"));
    Name(planSpecialAdd, "planSpecialAdd");
    planSpecialAdd->setToolTip(QStringLiteral("Eine Sondertilgung hinzufügen"));
    planSpecialRemove = new QPushButton(QStringLiteral("Entfer&nen"));
    Name(planSpecialRemove, "planSpecialRemove");
    planSpecialRemove->setToolTip(QStringLiteral("Die gewählte Sondertilgung entfernen"));
    planEffect = new QComboBox;
    Name(planEffect, "planEffect");
    // The enum value travels as item data: Read takes it from currentData and Fill looks it up
    // with findData, so the captions and the order of the entries can change freely. The entry
    // added first is also the one selected at the start.
    planEffect->addItem(QStringLiteral("Laufzeit verkürzen"), static_cast<int>(SpecialEffect::Term));
    planEffect->addItem(QStringLiteral("Rate senken"), static_cast<int>(SpecialEffect::Payment));
    auto* specialGrid = new QGridLayout(specialGroup);
    specialGrid->addWidget(planSpecials, 0, 0, 1, 3);
    specialGrid->addWidget(planSpecialAdd, 1, 0);
    specialGrid->addWidget(planSpecialRemove, 1, 1);
    specialGrid->addWidget(label(QStringLiteral("&Wirkung"), planEffect), 2, 0);
    specialGrid->addWidget(planEffect, 2, 1, 1, 2);
    specialGrid->setColumnStretch(2, 1);

    planTakeOver = new QPushButton(QStringLiteral("Aus dem &Hauptfenster übernehmen"));
    Name(planTakeOver, "planTakeOver");
    planTakeOver->setToolTip(QStringLiteral("Betrag, Zins, Tilgung oder Rate und den Tilgungsbeginn des "
                                            "Hauptfensters übernehmen"));

    auto* inputs = new QVBoxLayout;
    inputs->addWidget(loan);
    inputs->addWidget(fixed);
    inputs->addWidget(costs);
    inputs->addWidget(specialGroup, 1);
    inputs->addWidget(planTakeOver);

    // Results.
    planResults = new QGroupBox(QStringLiteral("Ergebnisse"));
    Name(planResults, "planResults");
    planPaymentResult = ResultField("planPaymentResult", true);
    planTermResult = ResultField("planTermResult", false);
    planInterestTotal = ResultField("planInterestTotal", true);
    planPaidTotal = ResultField("planPaidTotal", true);
    planFixedEndBalance = ResultField("planFixedEndBalance", true);
    planFixedEndInterest = ResultField("planFixedEndInterest", true);
    planSavingInterest = ResultField("planSavingInterest", true);
    planSavingMonths = ResultField("planSavingMonths", true);
    planEffectiveRate = ResultField("planEffectiveRate", true);
    auto* results = new QGridLayout(planResults);
    // Adds a result line. As with the inputs, the row number is fixed before either cell is
    // filled, and the label gets its field as buddy.
    auto result = [&](const QString& text, QLineEdit* field) {
        const int r = results->rowCount();
        results->addWidget(label(text, field), r, 0);
        results->addWidget(field, r, 1);
    };
    result(QStringLiteral("Monatliche Rate (€)"), planPaymentResult);
    result(QStringLiteral("Laufzeit"), planTermResult);
    result(QStringLiteral("Summe Zinsen (€)"), planInterestTotal);
    result(QStringLiteral("Summe aller Zahlungen (€)"), planPaidTotal);
    result(QStringLiteral("Restschuld Ende Zinsbindung (€)"), planFixedEndBalance);
    result(QStringLiteral("Zinsen in der Zinsbindung (€)"), planFixedEndInterest);
    result(QStringLiteral("Zinsersparnis Sondertilgungen (€)"), planSavingInterest);
    result(QStringLiteral("Laufzeit kürzer um"), planSavingMonths);
    result(QStringLiteral("Effektiver Jahreszins"), planEffectiveRate);
    planSavingMonths->setToolTip(
        QStringLiteral("Um so viel endet der Plan durch die Sondertilgungen früher"));
    // One width for all, so the amounts line up; as wide as the longest term text.
    const int resultWidth =
        fontMetrics().horizontalAdvance(QStringLiteral("35 Jahre, 11 Monate (431 Raten), bis 10/2062")) + 16;
    for (QLineEdit* e :
         {planPaymentResult, planTermResult, planInterestTotal, planPaidTotal, planFixedEndBalance,
          planFixedEndInterest, planSavingInterest, planSavingMonths, planEffectiveRate})
        e->setFixedWidth(resultWidth);
    planMethodNote = new QLabel(QString::fromUtf8(kPlanMethodNote));
    Name(planMethodNote, "planMethodNote");
    planMethodNote->setWordWrap(true);
    // The note takes the disabled text colour while the label itself stays enabled, so it looks
    // subdued without depending on the state of the figures.
    QPalette notePalette = planMethodNote->palette();
    notePalette.setColor(QPalette::WindowText, notePalette.color(QPalette::Disabled, QPalette::WindowText));
    planMethodNote->setPalette(notePalette);
    // Column 2 holds no field and takes the spare width, so the result fields stay next to their
    // captions. The message and the note span all three columns.
    results->setColumnStretch(2, 1);

    planMessage = new QLabel;
    Name(planMessage, "planMessage");
    // Plain text keeps a '<' in a message from being read as markup.
    planMessage->setTextFormat(Qt::PlainText);
    planMessage->setWordWrap(true);
    QPalette messagePalette = planMessage->palette();
    messagePalette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    planMessage->setPalette(messagePalette);
    // Room for two lines kept free, so the layout does not jump when a message comes and goes.
    planMessage->setMinimumHeight(planMessage->fontMetrics().lineSpacing() * 2);
    planMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    results->addWidget(planMessage, results->rowCount(), 0, 1, 3);
    results->addWidget(planMethodNote, results->rowCount(), 0, 1, 3);

    years_ = new YearTableModel(this);
    months_ = new MonthTableModel(this);
    // Builds a read-only table for the years or the months. Cells, not whole rows, are selectable,
    // and several at a time, unlike in the table of special repayments.
    auto table = [](const char* name, QAbstractItemModel* model) {
        auto* view = new PlanTableView;
        Name(view, name);
        view->setModel(model);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setAlternatingRowColors(true);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        view->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // This must follow the call that sets the mode for all columns, which would overwrite it,
        // and it needs the model to be set already, because a single section can only be addressed
        // once it exists.
        view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        view->setTabKeyNavigation(false);
        return view;
    };
    planYearTable = table("planYearTable", years_);
    planYearTable->setAccessibleName(QStringLiteral("Jahresübersicht"));
    planMonthTable = table("planMonthTable", months_);
    planMonthTable->setAccessibleName(QStringLiteral("Monatsplan"));
    planChart = new PlanChartView;
    Name(planChart, "planChart");
    planChart->setAccessibleName(QStringLiteral("Grafik: Restschuld, Zinsen und Tilgung je Jahr"));
    // A plain view of a drawing would not necessarily take part in the tab order; with this policy
    // both Tab and a click can focus it.
    planChart->setFocusPolicy(Qt::StrongFocus);
    planTabs = new QTabWidget;
    Name(planTabs, "planTabs");
    planTabs->setAccessibleName(QStringLiteral("Tabellen und Grafik"));
    planTabs->addTab(planYearTable, QStringLiteral("&Jahresübersicht"));
    planTabs->addTab(planMonthTable, QStringLiteral("Monats&plan"));
    planTabs->addTab(planChart, QStringLiteral("Grafi&k"));

    auto* right = new QVBoxLayout;
    right->addWidget(planResults);
    right->addWidget(planTabs, 1);

    auto* columns = new QHBoxLayout(client);
    columns->addLayout(inputs, 0);
    columns->addLayout(right, 1);

    // Reading order: the inputs from top to bottom, then the results, the tabs and their page.
    QWidget* order[] = {planName,
                        planPrincipal,
                        planInterest,
                        planByRepayment,
                        planRepayment,
                        planByPayment,
                        planPayment,
                        planFirstPayment,
                        planInterestOnly,
                        planFixedYears,
                        planFollowInterest,
                        planFollowRepayment,
                        planFees,
                        planDisagio,
                        planSpecials,
                        planSpecialAdd,
                        planSpecialRemove,
                        planEffect,
                        planTakeOver,
                        planPaymentResult,
                        planTermResult,
                        planInterestTotal,
                        planPaidTotal,
                        planFixedEndBalance,
                        planFixedEndInterest,
                        planSavingInterest,
                        planSavingMonths,
                        planEffectiveRate,
                        planTabs,
                        planYearTable,
                        planMonthTable,
                        planChart};
    // Each call places the second widget right after the first, so the pairs must be linked from
    // front to back. A new control belongs in the list above at its place on screen, or Tab
    // reaches it out of order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TPlanForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("planMenuBar"));
    planFileMenu = bar->addMenu(QStringLiteral("&Datei"));
    planFileMenu->setObjectName(QStringLiteral("planFileMenu"));
    // Adds an entry to the file menu and runs its handler through RunHandler. The handler is a
    // pointer to a member function and its type is left open because some return bool and others
    // nothing; the result is dropped here and matters only to direct callers such as MaybeSave. An
    // empty key leaves the entry without a shortcut.
    auto item = [this](const char* name, const QString& caption, QKeySequence key, auto handler) {
        auto* a = planFileMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this,
                [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
        return a;
    };
    planOpen = item("planOpen", QStringLiteral("Ö&ffnen..."), QKeySequence::Open, &TPlanForm::OpenClick);
    planRecentMenu = planFileMenu->addMenu(QStringLiteral("&Zuletzt geöffnet"));
    planRecentMenu->setObjectName(QStringLiteral("planRecentMenu"));
    // The entry that opens the submenu is an action of its own, separate from the menu object, and
    // so needs its own name.
    planRecentMenu->menuAction()->setObjectName(QStringLiteral("planRecentMenu"));
    planFileMenu->addSeparator();
    planSave = item("planSave", QStringLiteral("&Speichern"), QKeySequence::Save, &TPlanForm::SaveClick);
    planSaveAs = item("planSaveAs", QStringLiteral("Speichern &unter..."),
                      QKeySequence(QStringLiteral("Ctrl+Shift+S")), &TPlanForm::SaveAsClick);
    planFileMenu->addSeparator();
    // No Ctrl+E: in a field on X11 it moves to the end of the line.
    planExport =
        item("planExport", QStringLiteral("&Exportieren..."), QKeySequence(), &TPlanForm::ExportClick);
    planPrintPreview = item("planPrintPreview", QStringLiteral("Druck&vorschau..."), QKeySequence(),
                            &TPlanForm::PrintPreviewClick);
    planPrint = item("planPrint", QStringLiteral("&Drucken..."), QKeySequence::Print, &TPlanForm::PrintClick);
    planFileMenu->addSeparator();
    planClose = planFileMenu->addAction(QStringLiteral("Schl&ießen"));
    planClose->setObjectName(QStringLiteral("planClose"));
    planClose->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    // Closing goes through QWidget::close, as Escape does, so closeEvent asks about unsaved
    // changes on each of these ways out.
    connect(planClose, &QAction::triggered, this, &QWidget::close);
    // The offer comparison and the bank-plan check open from a menu "E&xtras" after this one.
    planExtrasMenu = bar->addMenu(QStringLiteral("E&xtras"));
    planExtrasMenu->setObjectName(QStringLiteral("planExtrasMenu"));
    planCompare = planExtrasMenu->addAction(QStringLiteral("Angebote &vergleichen..."));
    planCompare->setObjectName(QStringLiteral("planCompare"));
    // Without a callback for the comparison window the entry is greyed out.
    planCompare->setEnabled(static_cast<bool>(host_.openCompare));
    connect(planCompare, &QAction::triggered, this, [this] { RunHandler([this] { CompareClick(); }); });
    planCheck = planExtrasMenu->addAction(QStringLiteral("&Bankplan prüfen..."));
    planCheck->setObjectName(QStringLiteral("planCheck"));
    connect(planCheck, &QAction::triggered, this, [this] { RunHandler([this] { CheckClick(); }); });
    // Reads the stored list for the first time; planRecentMenu must exist by now. Later calls come
    // from RememberFile.
    UpdateRecentMenu();
}

void TPlanForm::Connect() {
    // The name is connected too, although it changes no figure: it is part of the input, and the
    // window title has to show that the plan was changed.
    for (QLineEdit* e : InputFields())
        connect(e, &QLineEdit::textChanged, this, [this] { RunHandler([this] { Recompute(); }); });
    // The two buttons exclude each other, so each switch toggles this one exactly once, in either
    // direction. Connecting both would compute the plan twice for one click.
    connect(planByRepayment, &QRadioButton::toggled, this, [this] {
        RunHandler([this] {
            UpdateChoice();
            Recompute();
        });
    });
    connect(planEffect, &QComboBox::currentIndexChanged, this,
            [this] { RunHandler([this] { Recompute(); }); });
    auto changed = [this] { RunHandler([this] { Recompute(); }); };
    // A change of the entries, not of their marks.
    connect(specials_, &QAbstractItemModel::dataChanged, this,
            [changed](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // An empty list of roles means that anything may have changed. Signals that carry
                // only other roles are passed over: Mark runs inside Recompute, and answering a
                // mark's signal here would start Recompute again from within itself.
                if (roles.isEmpty() || roles.contains(Qt::EditRole) || roles.contains(Qt::DisplayRole))
                    changed();
            });
    // Adding, removing and resetting rows change the plan as much as an edited cell does. A reset
    // during Restore also arrives here, but filling_ makes Recompute return at once.
    connect(specials_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(specials_, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(specials_, &QAbstractItemModel::modelReset, this, changed);
    connect(planSpecialAdd, &QPushButton::clicked, this,
            [this] { RunHandler([this] { SpecialAddClick(); }); });
    connect(planSpecialRemove, &QPushButton::clicked, this,
            [this] { RunHandler([this] { SpecialRemoveClick(); }); });
    connect(planTakeOver, &QPushButton::clicked, this, [this] { RunHandler([this] { TakeOverClick(); }); });
    for (QPushButton* b : {planSpecialAdd, planSpecialRemove, planTakeOver})
        b->setAutoDefault(false);
}

// The order is a contract between three methods: Snapshot stores the texts in it, Restore puts
// them back by position, and Fill builds its list to match. A field inserted here needs its text
// at the same position in Fill, or the values after it land in the wrong fields.
QList<QLineEdit*> TPlanForm::InputFields() const {
    return {planName,           planPrincipal,       planInterest,     planRepayment,
            planPayment,        planFirstPayment,    planInterestOnly, planFixedYears,
            planFollowInterest, planFollowRepayment, planFees,         planDisagio};
}

// Enables the field that belongs to the checked button. The other one keeps its text, so switching
// back brings it up again; Read ignores it meanwhile, even if it holds nonsense.
void TPlanForm::UpdateChoice() {
    const bool byPayment = planByPayment->isChecked();
    planRepayment->setEnabled(!byPayment);
    planPayment->setEnabled(byPayment);
}

// ---------------------------------------------------------------------------------------------
// Reading the inputs and showing the plan

TPlanForm::InputTexts TPlanForm::Snapshot() const {
    // The raw texts are kept instead of a PlanInput, so a form that does not read as a plan can be
    // compared and restored just as well.
    InputTexts t;
    for (QLineEdit* e : InputFields())
        t.fields << e->text();
    t.byPayment = planByPayment->isChecked();
    t.effect = planEffect->currentIndex();
    t.specials = specials_->Specials();
    return t;
}

// Puts a snapshot back into the controls. Each setter below emits signals that would compute a
// plan from half old and half new inputs; filling_ holds them off, and one Recompute follows at
// the end.
void TPlanForm::Restore(const InputTexts& t) {
    filling_ = true;
    const QList<QLineEdit*> fields = InputFields();
    // The loop ends with the shorter of the two lists, so a snapshot with fewer texts leaves the
    // remaining fields as they are.
    for (int i = 0; i < fields.size() && i < t.fields.size(); ++i) {
        fields[i]->setText(t.fields[i]);
        // The cursor goes to the front so that a long text shows its beginning and not its end.
        fields[i]->setCursorPosition(0);
    }
    (t.byPayment ? planByPayment : planByRepayment)->setChecked(true);
    planEffect->setCurrentIndex(t.effect);
    specials_->SetSpecials(t.specials);
    // This must happen before the call to Recompute, which does nothing while the flag is set.
    // UpdateChoice is called explicitly because no toggle is signalled when the right button was
    // checked already.
    filling_ = false;
    UpdateChoice();
    Recompute();
}

// Turns a plan input into the texts a user would have typed, in the current notation, and lets
// Restore show them. The values thus pass through Read again, and input_ comes from the fields and
// not from the argument.
void TPlanForm::Fill(const PlanInput& in) {
    const Separators seps = Seps();
    InputTexts t;
    auto rate = [&seps](const std::optional<Rate>& r) { return r ? RateField(*r, seps) : QString(); };
    // Zero becomes an empty field, and Read turns an empty field back into 0, so the value
    // survives the round trip while the placeholder stays visible.
    auto whole = [](int v) { return v ? QString::number(v) : QString(); };
    // The window has no term field: a plan given by its term shows the payment that term sets.
    const std::optional<Cents> payment = in.termYears ? ComputePlan(in).payment : in.payment;
    // The texts must follow the order of InputFields. Missing optional values become empty texts,
    // and fees and disagio of zero do as well.
    t.fields << Text(in.name) << AmountField(in.principal, seps) << RateField(in.interest, seps)
             << rate(in.repayment) << (payment ? AmountField(*payment, seps) : QString())
             << (in.firstPayment ? MonthYearText(*in.firstPayment) : QString())
             << whole(in.interestOnlyMonths) << whole(in.fixedYears) << rate(in.followInterest)
             << rate(in.followRepayment) << (in.fees ? AmountField(in.fees, seps) : QString())
             << (in.disagio.millionths ? RateField(in.disagio, seps) : QString());
    // A payment, whether given or derived from the term, checks the payment button; without one
    // the repayment button is checked and its field is the one read.
    t.byPayment = payment.has_value();
    t.effect = planEffect->findData(static_cast<int>(in.effect));
    for (const SpecialRepayment& s : in.specials) {
        SpecialText row;
        row.kind = s.kind;
        row.value = s.kind == SpecialKind::Amount ? AmountField(s.amount, seps) : RateField(s.percent, seps);
        row.month = QString::number(s.month);
        // A single special repayment, with a count of 1 and every at 0, ends up with 0 here. Read
        // takes that as no repetition and does not look at the count cell.
        row.every = s.count > 1 || s.every > 0 ? s.every : 0;
        row.count = QString::number(s.count);
        t.specials.push_back(row);
    }
    Restore(t);
}

// Reads all fields and collects each problem instead of stopping at the first, so that Mark can
// show them together. The order of reading is the order of the problems, and the first one becomes
// the message in the window. The caller must pass an empty list, because any entry in it at the
// end withholds the result.
std::optional<PlanInput> TPlanForm::Read(std::vector<InputProblem>& problems) const {
    const Separators seps = Seps();
    PlanInput in;
    // Row and column stay at -1 for an ordinary field; only problems in the table of special
    // repayments fill them, and Mark needs them to find the cell.
    auto problem = [&problems](QWidget* field, const QString& message, int row = -1, int column = -1) {
        problems.push_back({field, row, column, message});
    };
    // A field that must read as a number: its problem, or its value.
    auto number = [&](QLineEdit* field, const QString& label, FieldValue v, int decimals, PlanField planField,
                      bool required) -> std::optional<std::int64_t> {
        // There are three outcomes: a value, nothing without a problem for an optional field left
        // empty, and nothing with a problem for all else. The callers' value_or can therefore
        // stand for a blank field or for a bad one, and only the list of problems tells them
        // apart.
        if (v.status == FieldStatus::Ok)
            return v.value;
        if (v.status == FieldStatus::Empty && !required)
            return std::nullopt;
        // A number that is too large gets the message with the permitted range of its plan field;
        // other failures get one that names the field and its decimals.
        problem(field, v.status == FieldStatus::TooLarge ? Text(PlanRangeMessage(planField))
                                                         : FieldProblem(label, v.status, decimals));
        return std::nullopt;
    };
    auto amount = [&](QLineEdit* f, const QString& label, PlanField pf, bool required) {
        return number(f, label, ReadAmountField(f->text(), seps), 2, pf, required);
    };
    auto rate = [&](QLineEdit* f, const QString& label, PlanField pf, bool required) -> std::optional<Rate> {
        const auto v = number(f, label, ReadRateField(f->text(), seps), Rate::kDecimals, pf, required);
        return v ? std::optional<Rate>(Rate{*v}) : std::nullopt;
    };
    auto whole = [&](QLineEdit* f, const QString& label, PlanField pf) {
        return static_cast<int>(number(f, label, ReadWholeField(f->text()), 0, pf, false).value_or(0));
    };

    in.name = planName->text().toStdString();
    // The fallback of 0 for a required field never reaches the caller: a missing value has already
    // added a problem, and then no input is returned.
    in.principal =
        amount(planPrincipal, QStringLiteral("Darlehensbetrag"), PlanField::Principal, true).value_or(0);
    in.interest = rate(planInterest, QStringLiteral("Sollzins"), PlanField::Interest, true).value_or(Rate{});
    // Only the choice in use is read, so exactly one of payment and repayment is set. A leftover
    // text in the disabled field can neither cause a problem nor enter the plan.
    if (planByPayment->isChecked())
        in.payment = amount(planPayment, QStringLiteral("Rate"), PlanField::Payment, true).value_or(0);
    else
        in.repayment = rate(planRepayment, QStringLiteral("Anfängliche Tilgung"), PlanField::Repayment, true)
                           .value_or(Rate{});
    // A field with only blanks counts as empty and leaves the date unset, which is allowed.
    // Special repayments given by date need it, which is why it is read before them.
    if (!planFirstPayment->text().trimmed().isEmpty()) {
        in.firstPayment = ReadMonthYear(planFirstPayment->text());
        if (!in.firstPayment)
            problem(planFirstPayment,
                    QStringLiteral("Erste Rate: Monat und Jahr als MM/JJJJ angeben, z. B. 11/2027."));
    }
    in.interestOnlyMonths =
        whole(planInterestOnly, QStringLiteral("Tilgungsfreie Monate"), PlanField::InterestOnlyMonths);
    in.fixedYears = whole(planFixedYears, QStringLiteral("Zinsbindung"), PlanField::FixedYears);
    // Left empty, the follow-up interest and repayment stay unset, which is different from an
    // entered 0. Fees and disagio below make no such difference: empty means zero.
    in.followInterest =
        rate(planFollowInterest, QStringLiteral("Anschlusszins"), PlanField::FollowInterest, false);
    in.followRepayment =
        rate(planFollowRepayment, QStringLiteral("Anschlusstilgung"), PlanField::FollowRepayment, false);
    in.fees = amount(planFees, QStringLiteral("Bearbeitungsgebühr"), PlanField::Fees, false).value_or(0);
    in.disagio = rate(planDisagio, QStringLiteral("Disagio"), PlanField::Disagio, false).value_or(Rate{});
    in.effect = static_cast<SpecialEffect>(planEffect->currentData().toInt());

    // The rows are checked like the fields, each cell on its own, so one row can report several
    // problems. Messages count the rows from 1, while the problem itself carries the row index
    // from 0.
    const std::vector<SpecialText>& rows = specials_->Specials();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SpecialText& t = rows[i];
        const int r = static_cast<int>(i);
        const QString entry = QStringLiteral("Sondertilgung %1, ").arg(r + 1);
        auto cellProblem = [&](int column, const QString& message) {
            problem(planSpecials, message, r, column);
        };
        SpecialRepayment s;
        s.kind = t.kind;
        // The kind of the row decides how its value is read: as an amount with two decimals or as
        // a percentage with Rate::kDecimals. The range message and the member that is filled
        // follow the same choice.
        const FieldValue v =
            t.kind == SpecialKind::Amount ? ReadAmountField(t.value, seps) : ReadRateField(t.value, seps);
        const int decimals = t.kind == SpecialKind::Amount ? 2 : Rate::kDecimals;
        const PlanField valueField =
            t.kind == SpecialKind::Amount ? PlanField::SpecialAmount : PlanField::SpecialPercent;
        if (v.status == FieldStatus::Ok) {
            if (t.kind == SpecialKind::Amount)
                s.amount = v.value;
            else
                s.percent = Rate{v.value};
        } else {
            cellProblem(
                SpecialsModel::Value,
                v.status == FieldStatus::TooLarge
                    ? QStringLiteral("Sondertilgung %1: ").arg(r + 1) + Text(PlanRangeMessage(valueField))
                    : FieldProblem(entry + (t.kind == SpecialKind::Amount ? QStringLiteral("Betrag")
                                                                          : QStringLiteral("Prozent")),
                                   v.status, decimals));
        }
        // The first month: a payment number, or a month and year counted from the first payment.
        if (const auto date = ReadMonthYear(t.month)) {
            // Without a first payment a date has nothing to be counted from. This also applies
            // when the first payment was typed but could not be read, so both places are then
            // reported.
            if (!in.firstPayment) {
                cellProblem(SpecialsModel::Month,
                            entry +
                                QStringLiteral("Erster Monat: ein Datum braucht die erste Rate; sonst die "
                                               "Nummer der Rate angeben."));
            } else {
                // Counts both ends, so the month of the first payment is number 1. With a first
                // payment in 11/2027, the date 02/2028 gives 1 * 12 + (2 - 11) + 1 = 4: November,
                // December, January, February.
                s.month =
                    (date->year - in.firstPayment->year) * 12 + (date->month - in.firstPayment->month) + 1;
                // The month just before the first payment gives 0 and earlier ones give negative
                // numbers; 10/2027 in the example above is 0 and is refused.
                if (s.month < 1)
                    cellProblem(SpecialsModel::Month,
                                entry + QStringLiteral("Erster Monat: liegt vor der ersten Rate."));
            }
        } else {
            // What does not read as month and year must be a whole number, the number of the
            // payment. An empty cell is a problem as well, unlike in the optional fields above.
            const FieldValue m = ReadWholeField(t.month);
            if (m.status == FieldStatus::Ok)
                s.month = static_cast<int>(m.value);
            else if (m.status == FieldStatus::TooLarge)
                cellProblem(SpecialsModel::Month, QStringLiteral("Sondertilgung %1: ").arg(r + 1) +
                                                      Text(PlanRangeMessage(PlanField::SpecialMonth)));
            else
                cellProblem(SpecialsModel::Month,
                            entry +
                                QStringLiteral("Erster Monat: die Nummer der Rate oder MM/JJJJ angeben."));
        }
        // With 0 there is no repetition: the count cell is not read, whatever it holds, and the
        // count keeps the default of a new SpecialRepayment.
        s.every = t.every;
        if (t.every > 0) {
            const FieldValue c = ReadWholeField(t.count);
            if (c.status == FieldStatus::Ok)
                s.count = static_cast<int>(c.value);
            else if (c.status == FieldStatus::TooLarge)
                cellProblem(SpecialsModel::Count, QStringLiteral("Sondertilgung %1: ").arg(r + 1) +
                                                      Text(PlanRangeMessage(PlanField::SpecialCount)));
            else
                cellProblem(SpecialsModel::Count,
                            FieldProblem(entry + QStringLiteral("Anzahl"), c.status, 0));
        }
        // A row with problems is added too; it does no harm, since the check below then returns no
        // input at all.
        in.specials.push_back(s);
    }
    if (!problems.empty())
        return std::nullopt;
    return in;
}

// Replaces all marks of the previous call with the given problems. marked_ lists the widgets that
// carry a mark, so clearing touches just those.
void TPlanForm::Mark(const std::vector<InputProblem>& problems) {
    for (QWidget* w : marked_) {
        // An empty palette gives the widget back its inherited colours. The tip is emptied as
        // well, so a field that can be marked must not have a lasting tip of its own, or it would
        // be lost here.
        w->setPalette(QPalette());
        w->setProperty("planInvalid", false);
        w->setToolTip(QString());
    }
    marked_.clear();
    specials_->ClearMarks();
    for (const InputProblem& p : problems) {
        // Problems in the table belong to a single cell, so the model keeps them and the table
        // widget is not coloured.
        if (p.field == planSpecials) {
            specials_->MarkInvalid(p.row, p.column, p.message);
            continue;
        }
        // A problem without a widget shows only in the message line. If a field has several, the
        // first one sets its tip and the later ones are skipped.
        if (!p.field || marked_.contains(p.field))
            continue;
        QPalette palette = p.field->palette();
        palette.setColor(QPalette::Base, QColor(255, 214, 214));
        p.field->setPalette(palette);
        p.field->setProperty("planInvalid", true);
        p.field->setToolTip(p.message);
        marked_ << p.field;
    }
    // The table gets the property but no colour, since its cells are marked by the model. It joins
    // marked_ so that the next call clears the property again.
    if (std::any_of(problems.begin(), problems.end(),
                    [this](const InputProblem& p) { return p.field == planSpecials; })) {
        planSpecials->setProperty("planInvalid", true);
        marked_ << planSpecials;
    }
}

// The message line, the check dialog and refusals to save or print all go by the first problem,
// which is the topmost in reading order.
QString TPlanForm::Problem() const {
    return problems_.empty() ? QString() : problems_.front().message;
}

// The one place where inputs become a plan. It ends in one of two states: input_ and plan_ both
// set and belonging together, or input_ empty while plan_ still holds the last good plan for a
// greyed display.
void TPlanForm::Recompute() {
    if (filling_)
        return;
    std::vector<InputProblem> problems;
    std::optional<PlanInput> in = Read(problems);
    // The plan is shared and constant, so tables, chart and print preview can hold the same object
    // while a later computation replaces plan_ with a new one.
    std::shared_ptr<const PlanResult> plan;
    if (in) {
        try {
            plan = std::make_shared<const PlanResult>(ComputePlan(*in));
        } catch (const PlanError& e) {
            // Ties the field named in the error to its widget. A field that is not listed and not
            // handled below leaves the problem without a widget, and its message still appears.
            static const std::pair<PlanField, QLineEdit * TPlanForm::*> fields[] = {
                {PlanField::Principal, &TPlanForm::planPrincipal},
                {PlanField::Interest, &TPlanForm::planInterest},
                {PlanField::Repayment, &TPlanForm::planRepayment},
                {PlanField::Payment, &TPlanForm::planPayment},
                {PlanField::FirstPayment, &TPlanForm::planFirstPayment},
                {PlanField::FixedYears, &TPlanForm::planFixedYears},
                {PlanField::FollowInterest, &TPlanForm::planFollowInterest},
                {PlanField::FollowRepayment, &TPlanForm::planFollowRepayment},
                {PlanField::InterestOnlyMonths, &TPlanForm::planInterestOnly},
                {PlanField::Fees, &TPlanForm::planFees},
                {PlanField::Disagio, &TPlanForm::planDisagio},
            };
            InputProblem p;
            p.message = Text(e.what());
            // The repayment or payment field that is in use.
            if (e.Field() == PlanField::Repayment || e.Field() == PlanField::Payment)
                p.field = planByPayment->isChecked() ? planPayment : planRepayment;
            // The test for an empty p.field protects the choice made just above; without it an
            // error on the repayment would point to planRepayment even while that field is
            // disabled.
            for (const auto& [field, member] : fields)
                if (!p.field && field == e.Field())
                    p.field = this->*member;
            // An index of 0 or more means the error lies in a special repayment, and this
            // overrides any widget found above. Index 0 is announced as "Sondertilgung 1", and
            // what is not about month, repetition or count is placed in the value column.
            if (e.SpecialIndex() >= 0) {
                p.field = planSpecials;
                p.row = e.SpecialIndex();
                p.column = e.Field() == PlanField::SpecialMonth   ? SpecialsModel::Month
                           : e.Field() == PlanField::SpecialEvery ? SpecialsModel::Repeat
                           : e.Field() == PlanField::SpecialCount ? SpecialsModel::Count
                                                                  : SpecialsModel::Value;
                p.message = QStringLiteral("Sondertilgung %1: ").arg(p.row + 1) + p.message;
            } else if (e.Field() == PlanField::Effect) {
                p.field = planEffect;
            }
            problems.push_back(p);
        }
    }
    Mark(problems);
    problems_ = problems;
    planMessage->setText(Problem());
    // ShowResults uses both members without a check, so both must be set before it. SetStale comes
    // after it because the tables and the chart have to hold the new plan first.
    if (plan) {
        input_ = std::move(in);
        plan_ = std::move(plan);
        ShowResults();
        SetStale(false);
    } else {
        // The input goes, so saving, exporting and printing are refused, but the old plan stays on
        // screen. It is greyed only if there is one; an empty form has no figures to grey.
        input_.reset();
        SetStale(plan_ != nullptr);
    }
    // The title shows whether the plan differs from the baseline, and that comparison needs the
    // input_ just set or cleared.
    UpdateCaption();
    // Sent for an unreadable form as well, so that an open check dialog learns of the problem and
    // does not keep an outdated finding.
    emit planChanged();
}

// Needs input_ and plan_ to be set and to belong together; Recompute sees to that before the call.
void TPlanForm::ShowResults() {
    const Separators seps = Seps();
    const KeyFigures k = MakeKeyFigures(*input_, *plan_, seps);
    // The cursor at the front shows the start of a text that is wider than its field.
    auto set = [](QLineEdit* e, const QString& text) {
        e->setText(text);
        e->setCursorPosition(0);
    };
    set(planPaymentResult, k.payment);
    set(planTermResult, k.term);
    set(planInterestTotal, k.interestTotal);
    set(planPaidTotal, k.paidTotal);
    set(planFixedEndBalance, k.fixedEndBalance);
    set(planFixedEndInterest, k.fixedEndInterest);
    set(planSavingInterest, k.savingInterest);
    set(planSavingMonths, k.savingMonths);
    // A lowered payment can cost interest and time: the labels say which, the figures stay positive.
    const bool longer = k.savingMonthsLabel.endsWith(QStringLiteral("länger um"));
    // Without a label of its own from the key figures, the interest keeps its usual caption. The
    // caption is set anew each time, because the previous plan may have left the other wording.
    const QString interestLabel =
        (k.savingInterestLabel.isEmpty() ? QStringLiteral("Zinsersparnis Sondertilgungen")
                                         : k.savingInterestLabel) +
        QStringLiteral(" (€)");
    const QString monthsLabel = longer ? k.savingMonthsLabel : QStringLiteral("Laufzeit kürzer um");
    // The labels have no members, so the two are found by their buddies. The accessible name is
    // set along with the caption, as a screen reader would otherwise still announce the old
    // meaning.
    for (QLabel* l : planResults->findChildren<QLabel*>()) {
        if (l->buddy() == planSavingInterest || l->buddy() == planSavingMonths) {
            l->setText(l->buddy() == planSavingInterest ? interestLabel : monthsLabel);
            l->buddy()->setAccessibleName(l->text());
        }
    }
    planSavingMonths->setToolTip(
        longer ? QStringLiteral("Um so viel endet der Plan mit der gesenkten Rate später")
               : QStringLiteral("Um so viel endet der Plan durch die Sondertilgungen früher"));
    planMethodNote->setText(k.notes);
    set(planEffectiveRate, k.effectiveRate);
    // Figures a plan without a fixed period or without special repayments does not have.
    const bool fixed = input_->fixedYears > 0;
    const bool saving = plan_->saving.has_value();
    // Sets the state of each result field afresh, which also lifts the greying left by SetStale.
    for (QLineEdit* e : ResultFields())
        e->setEnabled(e == planFixedEndBalance || e == planFixedEndInterest ? fixed
                      : e == planSavingInterest || e == planSavingMonths    ? saving
                                                                            : true);
    FollowFields();
    years_->SetPlan(plan_, seps);
    months_->SetPlan(plan_, seps);
    planChart->SetPlan(plan_, input_->fixedYears, seps);
}

QList<QLineEdit*> TPlanForm::ResultFields() const {
    return {planPaymentResult,  planTermResult,      planInterestTotal,
            planPaidTotal,      planFixedEndBalance, planFixedEndInterest,
            planSavingInterest, planSavingMonths,    planEffectiveRate};
}

// A label does not follow the enabled state of its buddy by itself, so this has to run after each
// change to the result fields. The message and the note have no buddy and are left alone.
void TPlanForm::FollowFields() {
    for (QLabel* l : planResults->findChildren<QLabel*>())
        if (l->buddy())
            l->setEnabled(l->buddy()->isEnabled());
}

// Greys the figures but does not enable them again: with false, only the tables and the chart are
// told. ShowResults enables the fields, because it knows which figures the plan has.
void TPlanForm::SetStale(bool stale) {
    // The last good figures stay readable but greyed until the inputs read as a plan again.
    if (stale) {
        for (QLineEdit* e : ResultFields())
            e->setEnabled(false);
        FollowFields();
    }
    years_->SetStale(stale);
    months_->SetStale(stale);
    planChart->SetStale(stale);
}

// Two readable plans are compared by value, so a number typed in another form that reads the same
// is no change, nor is text in the disabled choice. If either side is not a plan, the raw texts
// decide.
bool TPlanForm::Modified() const {
    if (input_ && baselineInput_)
        return *input_ != *baselineInput_;
    return Snapshot() != baseline_;
}

// Declares what is on screen to be the saved state. It must follow the Recompute for these texts,
// or the stored input would belong to the earlier ones.
void TPlanForm::SetBaseline() {
    baseline_ = Snapshot();
    baselineInput_ = input_;
    UpdateCaption();
}

void TPlanForm::UpdateCaption() {
    QString title = kCaption;
    if (!filePath_.isEmpty())
        title += QStringLiteral(" – ") + QFileInfo(filePath_).fileName();
    // Qt replaces "[*]" with a mark while the window is flagged as modified and hides it
    // otherwise, so the title needs the placeholder even for an unchanged plan.
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(Modified());
}

// ---------------------------------------------------------------------------------------------
// Taking over and special repayments

void TPlanForm::TakeOverClick() {
    if (!host_.mainWindowPlan)
        return;
    const PlanTakeOver t = host_.mainWindowPlan();
    const Separators seps = Seps();
    // A text that reads as the plan's number is shown the plan's way; another stays as it is and
    // is marked, so the user sees what came over.
    auto amount = [&seps](const QString& text) {
        const FieldValue v = ReadAmountField(text, seps);
        return v.status == FieldStatus::Ok ? AmountField(v.value, seps) : text.trimmed();
    };
    auto rate = [&seps](const QString& text) {
        const FieldValue v = ReadRateField(text, seps);
        return v.status == FieldStatus::Ok ? RateField(Rate{v.value}, seps) : text.trimmed();
    };
    // Several fields change together, so the signals are held off as in Restore and one
    // computation follows. Fixed period, costs and special repayments are not touched.
    filling_ = true;
    planPrincipal->setText(amount(t.principal));
    planInterest->setText(rate(t.interest));
    // A payment takes precedence over a repayment. If the main window gives neither, the choice
    // and both fields stay as they are.
    if (t.payment) {
        planByPayment->setChecked(true);
        planPayment->setText(amount(*t.payment));
    } else if (t.repayment) {
        planByRepayment->setChecked(true);
        planRepayment->setText(rate(*t.repayment));
    }
    // Without a date from the main window, the one already in the field is kept.
    if (t.firstPayment)
        planFirstPayment->setText(MonthYearText(*t.firstPayment));
    filling_ = false;
    UpdateChoice();
    Recompute();
}

void TPlanForm::SpecialAddClick() {
    SpecialText row;
    // The first special repayment a year after the first payment; the user types the amount.
    row.month = QStringLiteral("12");
    // Adding the row signals an insertion and so computes at once. The value is still empty, which
    // is a problem, so the figures stay greyed until an amount is typed.
    specials_->Add(row);
    // The new row is the last one. Focus and current cell are set before the editor opens, so
    // typing goes straight into the value.
    const QModelIndex value = specials_->index(specials_->rowCount() - 1, SpecialsModel::Value);
    planSpecials->setFocus();
    planSpecials->setCurrentIndex(value);
    planSpecials->edit(value);
}

void TPlanForm::SpecialRemoveClick() {
    const QModelIndex current = planSpecials->currentIndex();
    if (!current.isValid())
        return;
    specials_->Remove(current.row());
    // The following row moves up and is selected, so repeated clicks remove one after another.
    // After the last of three rows, index 2, two are left and min(2, 1) selects index 1. The old
    // index object may still be asked for its row, since it only carries the number.
    if (specials_->rowCount() > 0)
        planSpecials->setCurrentIndex(
            specials_->index(std::min(current.row(), specials_->rowCount() - 1), 0));
}

// ---------------------------------------------------------------------------------------------
// Files

QString TPlanForm::ChooseFile(bool save, const QStringList& filters, QString* chosenFilter) {
    // Returns an empty string when the user cancels, and callers treat that as no action. The
    // chosen filter is handed back only for an accepted dialog.
    QFileDialog dialog(this, save ? QStringLiteral("Speichern unter") : QStringLiteral("Öffnen"));
    dialog.setObjectName(QStringLiteral("planFileDialog"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    const QStringList recent = RecentFiles();
    // The dialog starts in the folder of the open plan, or else in that of the most recently used
    // one; without either it keeps its own default.
    const QString near = !filePath_.isEmpty() ? filePath_ : recent.value(0);
    if (!near.isEmpty())
        dialog.setDirectory(QFileInfo(near).absolutePath());
    if (save) {
        // The suffix follows the chosen kind of file.
        auto suffix = [&dialog](const QString& filter) {
            QString kind = QStringLiteral("valtrin.json");
            if (filter.contains(QStringLiteral("*.pdf")))
                kind = QStringLiteral("pdf");
            else if (filter.contains(QStringLiteral("*.csv")))
                kind = QStringLiteral("csv");
            dialog.setDefaultSuffix(kind);
        };
        // The signal comes only when the user changes the filter, so the suffix for the
        // preselected one has to be set by hand.
        suffix(filters.value(0));
        connect(&dialog, &QFileDialog::filterSelected, &dialog, suffix);
        if (!filePath_.isEmpty() && filters.value(0).contains(QStringLiteral("*.json")))
            dialog.selectFile(QFileInfo(filePath_).fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().front();
}

// Returns true when the caller may replace or close the plan: nothing was changed, it was saved,
// or the changes are given up. Discarding resets nothing here. A save that fails or is cancelled
// returns false, so the changes are not lost.
bool TPlanForm::MaybeSave() {
    if (!Modified())
        return true;
    const QString detail = filePath_.isEmpty() ? QStringLiteral("Der Finanzierungsplan wurde geändert.")
                                               : QStringLiteral("Der Finanzierungsplan „%1“ wurde geändert.")
                                                     .arg(QFileInfo(filePath_).fileName());
    switch (AskSaveChanges(this, detail)) {
    case SaveChoice::Save:
        return SaveClick();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

// Guards everything that needs the plan as typed. It asks for input_ and not plan_, because plan_
// may still hold the figures of earlier inputs. On refusal it names the first problem and puts the
// focus on its field.
bool TPlanForm::RequireGoodPlan(const QString& what) {
    if (input_)
        return true;
    const InputProblem first = problems_.empty() ? InputProblem{} : problems_.front();
    ShowError(what + QStringLiteral(": ") + first.message);
    if (first.field)
        first.field->setFocus();
    return false;
}

void TPlanForm::OpenClick() {
    if (!MaybeSave())
        return;
    const QString path = ChooseFile(
        false, {QStringLiteral("Finanzierungspläne (*.json)"), QStringLiteral("Alle Dateien (*)")});
    if (!path.isEmpty())
        OpenFile(path);
}

// Replaces the plan without asking about unsaved changes, so callers must go through MaybeSave
// first, as OpenClick and the recent files do. The file is read completely into a local value
// before anything in the window changes.
bool TPlanForm::OpenFile(const QString& path) {
    PlanInput in;
    try {
        in = ReadPlanFile(LocalPath(path));
    } catch (const PlanFileError& e) {
        // Nothing changes: the window keeps the plan it has.
        ShowError(QFileInfo(path).fileName() + QStringLiteral(": ") + Text(e.what()));
        return false;
    }
    // The path comes first because Fill recomputes and thereby renews the title. SetBaseline must
    // follow Fill, so that the loaded state counts as unchanged.
    filePath_ = QFileInfo(path).absoluteFilePath();
    Fill(in);
    SetBaseline();
    RememberFile(filePath_);
    return true;
}

// The result tells MaybeSave whether the plan really was stored; a cancelled file dialog counts as
// not saved.
bool TPlanForm::SaveClick() {
    if (filePath_.isEmpty())
        return SaveAsClick();
    return SaveFile(filePath_);
}

bool TPlanForm::SaveAsClick() {
    // Checked before the dialog, so the user does not pick a name for a plan that cannot be saved.
    // SaveFile checks again because SaveClick reaches it directly.
    if (!RequireGoodPlan(QStringLiteral("Nicht gespeichert")))
        return false;
    // New files get the plan files' own suffix, which desktops know; a name typed with .json stays.
    const QString path = ChooseFile(true, {QStringLiteral("Finanzierungspläne (*.valtrin.json)")});
    return !path.isEmpty() && SaveFile(path);
}

bool TPlanForm::SaveFile(const QString& path) {
    if (!RequireGoodPlan(QStringLiteral("Nicht gespeichert")))
        return false;
    try {
        WritePlanFile(LocalPath(path), *input_);
    } catch (const std::runtime_error& e) {
        ShowError(Text(e.what()));
        return false;
    }
    // Path and baseline change only after the file was written. After a failed attempt under a new
    // name the window still belongs to the old file and still counts as changed.
    filePath_ = QFileInfo(path).absoluteFilePath();
    SetBaseline();
    RememberFile(filePath_);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Export and print

void TPlanForm::ExportClick() {
    if (!RequireGoodPlan(QStringLiteral("Nicht exportiert")))
        return;
    const QString years = QStringLiteral("Jahresübersicht als CSV (*.csv)");
    const QString months = QStringLiteral("Monatsplan als CSV (*.csv)");
    const QString pdf = QStringLiteral("PDF-Dokument (*.pdf)");
    QString filter;
    // The first filter is the preselected one, so PDF is the default. The filter text is compared
    // with the constants above to find the kind, and whatever is neither of the two tables becomes
    // PDF.
    const QString path = ChooseFile(true, {pdf, years, months}, &filter);
    if (path.isEmpty())
        return;
    ExportFile(path, filter == years    ? QStringLiteral("years")
                     : filter == months ? QStringLiteral("months")
                                        : QStringLiteral("pdf"));
}

// Writes a copy for other uses: filePath_ and the baseline stay as they are, so an export does not
// count as saving the plan. A kind other than "years" or "months" gives a PDF.
bool TPlanForm::ExportFile(const QString& path, const QString& kind) {
    if (!RequireGoodPlan(QStringLiteral("Nicht exportiert")))
        return false;
    // The tables with the program's decimal point, as valtrin-plan --decimal-point writes them.
    const char point = Seps().decimal == "." ? '.' : ',';
    std::string bytes;
    if (kind == QLatin1String("years")) {
        bytes = YearTableCsv(*plan_, point);
    } else if (kind == QLatin1String("months")) {
        bytes = MonthTableCsv(*plan_, point);
    } else {
        const QByteArray pdf = PlanPdf({&*input_, plan_.get(), Seps(), QDate::currentDate()});
        // The length is passed explicitly because PDF data can contain zero bytes, at which a
        // plain C string would end.
        bytes.assign(pdf.constData(), static_cast<std::size_t>(pdf.size()));
    }
    try {
        WriteFileAtomically(LocalPath(path), bytes);
    } catch (const FileWriteError& e) {
        ShowError(Text(e.what()));
        return false;
    }
    return true;
}

void TPlanForm::PrintClick() {
    if (!RequireGoodPlan(QStringLiteral("Nicht gedruckt")))
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Paper size and layout are set before the dialog opens, so it starts with them. The plan is
    // then painted on the same printer object, which carries what the user chose there.
    printer.setPageSize(QPageSize(QPageSize::A4));
    SetPlanPageLayout(&printer);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("planPrintDialog"));
    if (dialog.exec() == QDialog::Accepted)
        PaintPlan(&printer, {&*input_, plan_.get(), Seps(), QDate::currentDate()});
}

void TPlanForm::PrintPreviewClick() {
    if (!RequireGoodPlan(QStringLiteral("Keine Druckvorschau")))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    SetPlanPageLayout(&printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("planPrintPreview"));
    preview.setWindowTitle(QStringLiteral("Valtrin - Druckvorschau"));
    // The preview asks for its pages repeatedly while it is open, so it works on copies taken here
    // and shows the same plan each time. The lambda holds references to these locals, which is
    // possible because exec returns only when the preview is closed.
    const PlanInput input = *input_;
    const std::shared_ptr<const PlanResult> plan = plan_;
    const Separators seps = Seps();
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* p) {
        RunHandler([&] { PaintPlan(p, {&input, plan.get(), seps, QDate::currentDate()}); });
    });
    preview.exec();
}

// ---------------------------------------------------------------------------------------------
// Comparing and checking

void TPlanForm::CompareClick() {
    // The plan on screen goes into the comparison once it reads as a plan; the window opens anyway.
    if (host_.addToComparison && input_)
        host_.addToComparison(*input_, filePath_);
    else if (host_.openCompare)
        host_.openCompare();
}

void TPlanForm::CheckClick() {
    // The dialog is created on first use, belongs to the window and is reused afterwards. The
    // connection is made in this block too; outside it, each click would add another one.
    if (!checkDialog_) {
        // The dialog gets a function and not a plan, so each check fetches the input and the
        // problem as they are at that moment.
        checkDialog_ = new TBankCheckDialog(
            [this] {
                return TBankCheckDialog::PlanToCheck{Input(), Problem()};
            },
            this);
        // The check follows the plan while it is open.
        connect(this, &TPlanForm::planChanged, checkDialog_, [this] {
            if (checkDialog_->isVisible())
                RunHandler([this] { checkDialog_->Check(); });
        });
    }
    // A hidden dialog ignores plan changes, so it has to be brought up to date before it is shown
    // again.
    checkDialog_->Check();
    checkDialog_->show();
    checkDialog_->raise();
    checkDialog_->activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Window

void TPlanForm::showEvent(QShowEvent* e) {
    // A new plan follows the main window each time the window opens; an open file or changes
    // typed here are kept.
    if (!e->spontaneous() && filePath_.isEmpty() && !Modified()) {
        // Runs only for a show requested by the program; the window system's own show events, such
        // as restoring a minimised window, are excluded by the test for spontaneous events.
        TakeOverClick();
        // The values taken over become the baseline. Otherwise they would count as changes by the
        // user, and the next opening would no longer follow the main window.
        SetBaseline();
    }
    QMainWindow::showEvent(e);
}

void TPlanForm::closeEvent(QCloseEvent* e) {
    // Reaching the code below means that the plan is unchanged, saved or given up. If it still
    // differs from the baseline after that, the user chose to discard.
    if (!MaybeSave()) {
        e->ignore();
        return;
    }
    // Discarded changes are gone: the next opening shows what was last opened or saved.
    if (Modified())
        Restore(baseline_);
    // The place is stored only when the window really closes, not when the user cancels.
    SavePlace();
    e->accept();
}

bool TPlanForm::eventFilter(QObject* watched, QEvent* e) {
    // The group's access key leads to its table, not back to the control last used in it.
    if (watched == specialGroup_ && e->type() == QEvent::Shortcut) {
        // Returning true keeps the group box from handling the key itself, which would move the
        // focus a second time.
        planSpecials->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TPlanForm::keyPressEvent(QKeyEvent* e) {
    // The key arrives here only if the focused widget left it unhandled. It uses close(), so
    // unsaved changes are asked about.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Place and recently used files, in valtrin.ini under a section of their own.

void TPlanForm::RestorePlace() {
    // Large enough for the tables, never larger than the screen (frame and title bar included).
    ApplyWindowPlace(this, QSize(1180, 800), Settings().Read().place);
}

void TPlanForm::SavePlace() {
    PlanWindowSettings s;
    s.place = WindowPlaceOf(this, true);
    try {
        // Only the place is filled in s; the second argument names the part that is meant, as the
        // list of files in s is empty here.
        Settings().Write(s, PlanSettingsFile::Place);
    } catch (const std::exception&) {
        // The main window writes the same file at the program's end and reports a failure then.
    }
}

// Made anew for each access, so no copy of the settings is kept between reading and writing.
PlanSettingsFile TPlanForm::Settings() const {
    return PlanSettingsFile(host_.iniPath.isEmpty() ? std::string() : LocalPath(host_.iniPath), kSection);
}

QStringList TPlanForm::RecentFiles() const {
    QStringList files;
    for (const std::string& file : Settings().Read().recentFiles)
        files << QString::fromStdString(file);
    return files;
}

void TPlanForm::RememberFile(const QString& path) {
    QStringList files = RecentFiles();
    // The path is removed before it goes to the front, so a file appears once: A, B, C becomes C,
    // A, B after opening C. Entries are compared as text, so callers pass the absolute path.
    files.removeAll(path);
    files.prepend(path);
    PlanWindowSettings s;
    // The list is cut to kRecentPlanFiles entries, which drops the oldest ones at its end.
    for (const QString& file : files.mid(0, kRecentPlanFiles))
        s.recentFiles.push_back(file.toStdString());
    try {
        Settings().Write(s, PlanSettingsFile::RecentFiles);
    } catch (const std::exception&) {
        // A name that cannot stand on one line, or a file that cannot be written: the list
        // is a convenience, the plan file itself is saved.
    }
    // The menu is built from what the settings hold, not from the list above, so after a failed
    // write it still shows the stored files.
    UpdateRecentMenu();
}

void TPlanForm::UpdateRecentMenu() {
    planRecentMenu->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        // "&1 name" in the menu, the whole path as its tip; '&' in a name is no access key.
        QString name = QFileInfo(files[i]).fileName();
        // A doubled '&' is displayed as a single one: "A&B.json" becomes "A&&B.json" and reads as
        // before, without making B an access key.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = planRecentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        a->setObjectName(QStringLiteral("planRecent%1").arg(i + 1));
        // A tip would read a path with '<' in it as markup.
        a->setToolTip(Qt::convertFromPlainText(files[i]));
        a->setData(files[i]);
        // The handler carries its own copy of the path. Opening the file rebuilds this menu, and
        // clear() deletes the very action that was triggered, so nothing may be read from it
        // afterwards.
        const QString path = files[i];
        connect(a, &QAction::triggered, this, [this, path] {
            RunHandler([this, path] {
                if (MaybeSave())
                    OpenFile(path);
            });
        });
    }
    planRecentMenu->setToolTipsVisible(true);
    // With no files to offer, the submenu is greyed instead of opening empty.
    planRecentMenu->setEnabled(!files.isEmpty());
}

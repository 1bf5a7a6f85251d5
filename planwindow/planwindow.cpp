#include "planwindow/planwindow.h"

#include "cells/planfields.h"
#include "cells/planreport.h"
#include "cells/planwidgets.h"
#include "paper/chartmodule.h"
#include "paper/plandocument.h"
#include "planwindow/checkwindow.h"
#include "planwindow/planresults.h"
#include "platform/planfile.h"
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

const char* const kSection = "Finanzierungsplan";
const QString kCaption = QStringLiteral("Valtrin - Finanzierungsplan");

// The table's columns are the core's cells of one special repayment.
static_assert(SpecialsModel::Kind == static_cast<int>(SpecialCell::Kind) &&
              SpecialsModel::Value == static_cast<int>(SpecialCell::Value) &&
              SpecialsModel::Month == static_cast<int>(SpecialCell::Month) &&
              SpecialsModel::Repeat == static_cast<int>(SpecialCell::Every) &&
              SpecialsModel::Count == static_cast<int>(SpecialCell::Count));

} // namespace

TPlanForm::TPlanForm(PlanHost host, QWidget* parent) : QMainWindow(parent), host_(std::move(host)) {
    Name(this, "PlanForm");
    if (!host_.windowIcon.isNull())
        setWindowIcon(host_.windowIcon);
    CreateFile();
    CreateControls();
    CreateMenus();
    Connect();
    fields_->UpdateChoice();
    Recompute();
    SetBaseline();
    // Large enough for the tables.
    file_->RestorePlace(QSize(1180, 800));
}

void TPlanForm::CreateFile() {
    DocumentFile::Hooks hooks;
    hooks.read = [this](const std::string& path) -> std::function<void()> {
        const PlanInput in = ReadPlanFile(path);
        return [this, in] {
            // A plan file opened here ends the editing of a financing's loan.
            EndPartEdit();
            Fill(in);
        };
    };
    hooks.write = [this](const std::string& path) { WritePlanFile(path, *input_); };
    hooks.canWrite = [this](const QString& what) { return RequireGoodPlan(what); };
    hooks.modified = [this] { return Modified(); };
    hooks.setBaseline = [this] { SetBaseline(); };
    file_ = std::make_unique<DocumentFile>(
        this,
        DocumentFile::Kind{
            kSection,
            QStringLiteral("Der Finanzierungsplan"),
            {QStringLiteral("Finanzierungspläne (*.json)"), QStringLiteral("Alle Dateien (*)")},
            QStringLiteral("Finanzierungspläne (*.valtrin.json)")},
        host_.iniPath, std::move(hooks));
}

TPlanForm::~TPlanForm() = default;

Separators TPlanForm::Seps() const {
    return host_.separators ? host_.separators() : Separators{};
}

QLineEdit* TPlanForm::InputEdit(PlanInputField field) const {
    return fields_->Edit(field);
}

// ---------------------------------------------------------------------------------------------
// Controls

void TPlanForm::CreateControls() {
    auto* client = new QWidget;
    Name(client, "PlanClient");
    setCentralWidget(client);

    fields_ = std::make_unique<PlanFieldSet>();
    planByRepayment = fields_->byRepayment;
    planByPayment = fields_->byPayment;
    planTakeOver = HandlerButton(this, "planTakeOver", QStringLiteral("Aus dem &Hauptfenster übernehmen"),
                                 QStringLiteral("Betrag, Zins, Tilgung oder Rate und den Tilgungsbeginn des "
                                                "Hauptfensters übernehmen"),
                                 &TPlanForm::TakeOverClick);
    // The inputs, one below the other: the loan, the fixed-rate period, the costs.
    auto* inputs = new QVBoxLayout;
    for (PlanGroup g : {PlanGroup::Loan, PlanGroup::Fixed, PlanGroup::Costs})
        inputs->addWidget(fields_->Group(g));
    inputs->addWidget(CreateSpecials(), 1);
    inputs->addWidget(planTakeOver);
    planApplyPart = HandlerButton(this, "planApplyPart", QStringLiteral("Zurü&ck in die Finanzierung"),
                                  QString(), &TPlanForm::ApplyPartClick);
    planApplyPart->hide();
    inputs->addWidget(planApplyPart);

    planTabs = new QTabWidget;
    Name(planTabs, "planTabs");
    planTabs->setAccessibleName(QStringLiteral("Tabellen und Grafik"));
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

    auto* right = new QVBoxLayout;
    right->addWidget(CreateResults());
    right->addWidget(planTabs, 1);
    auto* columns = new QHBoxLayout(client);
    columns->addLayout(inputs, 0);
    columns->addLayout(right, 1);

    // Reading order: the inputs from top to bottom, then the results, the tabs and their page.
    QList<QWidget*> order = fields_->TabOrder();
    order << planSpecials << planSpecialAdd << planSpecialRemove << planEffect << planTakeOver
          << planApplyPart;
    order << results_->Fields() << planTabs << planYearTable << planMonthTable << planChart;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QGroupBox* TPlanForm::CreateSpecials() {
    // The title's access key moves the focus to the table.
    specialGroup_ = new QGroupBox(QStringLiteral("Sonderti&lgungen"));
    Name(specialGroup_, "planSpecialGroup");
    specialGroup_->installEventFilter(this);
    specials_ = new SpecialsModel(this);
    planSpecials = NewSpecialsTable(specials_);
    planSpecialAdd =
        HandlerButton(this, "planSpecialAdd", QStringLiteral("Hinzu&fügen"),
                      QStringLiteral("Eine Sondertilgung hinzufügen"), &TPlanForm::SpecialAddClick);
    planSpecialRemove =
        HandlerButton(this, "planSpecialRemove", QStringLiteral("Entfer&nen"),
                      QStringLiteral("Die gewählte Sondertilgung entfernen"), &TPlanForm::SpecialRemoveClick);
    planEffect = new QComboBox;
    Name(planEffect, "planEffect");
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
    results_ = std::make_unique<PlanResultSet>(width);
    using F = PlanFigure;
    planPaymentResult = results_->Field(F::Payment);
    planInterestOnlyResult = results_->Field(F::InterestOnlyPayment);
    planTermResult = results_->Field(F::Term);
    planLastPayment = results_->Field(F::LastPayment);
    planInterestTotal = results_->Field(F::InterestTotal);
    planPaidTotal = results_->Field(F::PaidTotal);
    planFixedEndBalance = results_->Field(F::FixedEndBalance);
    planFixedEndInterest = results_->Field(F::FixedEndInterest);
    planSavingInterest = results_->Field(F::SavingInterest);
    planSavingMonths = results_->Field(F::SavingMonths);
    planEffectiveRate = results_->Field(F::EffectiveRate);
    planMethodNote = results_->methodNote;
    planMessage = results_->message;
    planResults = results_->group;
    return planResults;
}

void TPlanForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("planMenuBar"));
    planFileMenu = bar->addMenu(QStringLiteral("&Datei"));
    planFileMenu->setObjectName(QStringLiteral("planFileMenu"));
    QMenu* menu = planFileMenu;
    auto item = [this, &menu](const char* name, const QString& caption, QKeySequence key, auto handler) {
        auto* a = menu->addAction(caption);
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
    connect(planClose, &QAction::triggered, this, &QWidget::close);
    // The offer comparison and the bank-plan check open from a menu "E&xtras" after this one.
    planExtrasMenu = bar->addMenu(QStringLiteral("E&xtras"));
    planExtrasMenu->setObjectName(QStringLiteral("planExtrasMenu"));
    menu = planExtrasMenu;
    planCompare = item("planCompare", QStringLiteral("Angebote &vergleichen..."), QKeySequence(),
                       &TPlanForm::CompareClick);
    planCompare->setEnabled(static_cast<bool>(host_.openCompare));
    planCheck =
        item("planCheck", QStringLiteral("&Bankplan prüfen..."), QKeySequence(), &TPlanForm::CheckClick);
    planFinancing = item("planFinancing", QStringLiteral("&Gesamtfinanzierung..."), QKeySequence(),
                         &TPlanForm::FinancingClick);
    planFinancing->setEnabled(static_cast<bool>(host_.openFinancing));
    file_->SetRecentMenu(planRecentMenu);
}

void TPlanForm::Connect() {
    for (QLineEdit* e : fields_->Edits())
        connect(e, &QLineEdit::textChanged, this, [this] { RunHandler([this] { Recompute(); }); });
    connect(planByRepayment, &QRadioButton::toggled, this, [this] {
        RunHandler([this] {
            fields_->UpdateChoice();
            Recompute();
        });
    });
    connect(planEffect, &QComboBox::currentIndexChanged, this,
            [this] { RunHandler([this] { Recompute(); }); });
    auto changed = [this] { RunHandler([this] { Recompute(); }); };
    // A change of the entries, not of their marks.
    connect(specials_, &QAbstractItemModel::dataChanged, this,
            [changed](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::EditRole) || roles.contains(Qt::DisplayRole))
                    changed();
            });
    connect(specials_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(specials_, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(specials_, &QAbstractItemModel::modelReset, this, changed);
}

// ---------------------------------------------------------------------------------------------
// Reading the inputs and showing the plan

PlanTexts TPlanForm::Snapshot() const {
    PlanTexts t;
    fields_->Read(t);
    t.effect = static_cast<SpecialEffect>(planEffect->currentData().toInt());
    for (const SpecialText& s : specials_->Specials())
        t.specials.push_back(ToCore(s));
    return t;
}

void TPlanForm::Restore(const PlanTexts& t) {
    filling_ = true;
    fields_->Write(t);
    planEffect->setCurrentIndex(planEffect->findData(static_cast<int>(t.effect)));
    std::vector<SpecialText> rows;
    for (const SpecialTexts& s : t.specials)
        rows.push_back(FromCore(s));
    specials_->SetSpecials(rows);
    filling_ = false;
    fields_->UpdateChoice();
    Recompute();
}

void TPlanForm::Fill(const PlanInput& in) {
    // Not editable here: kept as the file had it, so that saving loses none of it.
    dated_ = in.dated;
    Restore(TextsOf(in, Seps()));
}

QWidget* TPlanForm::Place(const PlanProblem& p) const {
    switch (p.field) {
    case PlanInputField::Effect:
        return planEffect;
    case PlanInputField::Specials:
        return planSpecials;
    default:
        return InputEdit(p.field);
    }
}

void TPlanForm::Mark(const std::vector<PlanProblem>& problems) {
    for (QWidget* w : marked_)
        UnmarkField(w);
    marked_.clear();
    specials_->ClearMarks();
    bool specials = false;
    for (const PlanProblem& p : problems) {
        QWidget* w = Place(p);
        if (w == planSpecials) {
            if (p.special >= 0)
                specials_->MarkInvalid(p.special, static_cast<int>(p.cell), Text(p.message));
            specials = true;
        } else if (!marked_.contains(w)) {
            MarkField(w, Text(p.message));
            marked_ << w;
        }
    }
    if (specials) {
        planSpecials->setProperty("planInvalid", true);
        marked_ << planSpecials;
    }
}

QString TPlanForm::Problem() const {
    return problems_.empty() ? QString() : Text(problems_.front().message);
}

void TPlanForm::Recompute() {
    if (filling_)
        return;
    PlanReading reading = ReadPlan(Snapshot(), Seps());
    std::shared_ptr<const PlanResult> plan;
    // A loan of the financing given by its term keeps it: its payment is the term's, whatever
    // else changes here. Choosing the repayment gives the term up.
    if (reading.input && partTerm_ && reading.input->payment) {
        reading.input->payment.reset();
        reading.input->termYears = partTerm_;
    }
    if (reading.input) {
        reading.input->dated = dated_;
        try {
            plan = std::make_shared<const PlanResult>(ComputePlan(*reading.input));
        } catch (const PlanError& e) {
            reading.problems.push_back(ProblemOf(e, *reading.input));
        }
    }
    Mark(reading.problems);
    problems_ = std::move(reading.problems);
    planMessage->setText(Problem());
    if (plan) {
        input_ = std::move(reading.input);
        plan_ = std::move(plan);
        if (input_->termYears) {
            QLineEdit* payment = InputEdit(PlanInputField::Payment);
            const QString text = AmountField(plan_->payment, Seps());
            if (payment->text() != text) {
                filling_ = true;
                payment->setText(text);
                filling_ = false;
            }
        }
        ShowResults();
        SetStale(false);
    } else {
        input_.reset();
        SetStale(plan_ != nullptr);
    }
    UpdateCaption();
    emit planChanged();
}

void TPlanForm::ShowResults() {
    const Separators seps = Seps();
    results_->Show(MakeKeyFigures(*input_, *plan_, seps), input_->fixedYears > 0, plan_->saving.has_value());
    years_->SetPlan(plan_, seps);
    months_->SetPlan(plan_, seps);
    planChart->SetPlan(plan_, input_->fixedYears, seps);
}

void TPlanForm::SetStale(bool stale) {
    // The last good figures stay readable but greyed until the inputs read as a plan again.
    if (stale)
        results_->Grey();
    years_->SetStale(stale);
    months_->SetStale(stale);
    planChart->SetStale(stale);
}

QString TPlanForm::FilePath() const {
    return file_->Path();
}

bool TPlanForm::Modified() const {
    return baseline_.Differs(input_, [this] { return Snapshot(); });
}

void TPlanForm::SetBaseline() {
    baseline_.Set(Snapshot(), input_);
    UpdateCaption();
}

void TPlanForm::UpdateCaption() {
    setWindowTitle(
        file_->Title(partTitle_.isEmpty() ? kCaption : kCaption + QStringLiteral(" – ") + partTitle_));
    // Every call sets the title on the window system again, also with the mark as it is.
    if (const bool modified = Modified(); modified != isWindowModified())
        setWindowModified(modified);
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
    using F = PlanInputField;
    filling_ = true;
    InputEdit(F::Principal)->setText(ShownAmount(seps, t.principal));
    InputEdit(F::Interest)->setText(ShownRate(seps, t.interest));
    if (t.payment) {
        planByPayment->setChecked(true);
        InputEdit(F::Payment)->setText(ShownAmount(seps, *t.payment));
    } else if (t.repayment) {
        planByRepayment->setChecked(true);
        InputEdit(F::Repayment)->setText(ShownRate(seps, *t.repayment));
    }
    if (t.firstPayment)
        InputEdit(F::FirstPayment)->setText(MonthYearText(*t.firstPayment));
    filling_ = false;
    fields_->UpdateChoice();
    Recompute();
}

void TPlanForm::SpecialAddClick() {
    SpecialText row;
    // The first special repayment a year after the first payment; the user types the amount.
    row.month = QStringLiteral("12");
    specials_->Add(row);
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
    if (specials_->rowCount() > 0)
        planSpecials->setCurrentIndex(
            specials_->index(std::min(current.row(), specials_->rowCount() - 1), 0));
}

// ---------------------------------------------------------------------------------------------
// Files

bool TPlanForm::RequireGoodPlan(const QString& what) {
    if (input_)
        return true;
    ShowError(what + QStringLiteral(": ") + Problem());
    if (!problems_.empty())
        Place(problems_.front())->setFocus();
    return false;
}

void TPlanForm::OpenClick() {
    file_->OpenClick();
}

bool TPlanForm::OpenFile(const QString& path) {
    return file_->Open(path);
}

bool TPlanForm::SaveClick() {
    return file_->SaveClick();
}

bool TPlanForm::SaveAsClick() {
    return file_->SaveAsClick();
}

bool TPlanForm::SaveFile(const QString& path) {
    return file_->Save(path);
}

// ---------------------------------------------------------------------------------------------
// Export and print

void TPlanForm::ExportClick() {
    if (!RequireGoodPlan(QStringLiteral("Nicht exportiert")))
        return;
    const QString years = QStringLiteral("Jahresübersicht als CSV (*.csv)");
    const QString months = QStringLiteral("Monatsplan als CSV (*.csv)");
    // UTF-8 with a byte-order mark, which spreadsheet programs need to read "Köln" right.
    const QString yearsBom =
        QStringLiteral("Jahresübersicht als CSV für Tabellenkalkulation (mit BOM) (*.csv)");
    const QString monthsBom = QStringLiteral("Monatsplan als CSV für Tabellenkalkulation (mit BOM) (*.csv)");
    const QString pdf = QStringLiteral("PDF-Dokument (*.pdf)");
    QString filter;
    const QString path = file_->Choose({QStringLiteral("Exportieren"),
                                        true,
                                        {pdf, years, months, yearsBom, monthsBom},
                                        QString(),
                                        QString()},
                                       &filter);
    if (path.isEmpty())
        return;
    ExportFile(path, filter == years       ? QStringLiteral("years")
                     : filter == months    ? QStringLiteral("months")
                     : filter == yearsBom  ? QStringLiteral("years-bom")
                     : filter == monthsBom ? QStringLiteral("months-bom")
                                           : QStringLiteral("pdf"));
}

bool TPlanForm::ExportFile(const QString& path, const QString& kind) {
    if (!RequireGoodPlan(QStringLiteral("Nicht exportiert")))
        return false;
    return ExportPlan(path, kind, {&*input_, plan_.get(), Seps(), QDate::currentDate()});
}

void TPlanForm::PrintClick() {
    if (RequireGoodPlan(QStringLiteral("Nicht gedruckt")))
        Charts().PrintPlan(this, {&*input_, plan_.get(), Seps(), QDate::currentDate()});
}

void TPlanForm::PrintPreviewClick() {
    if (RequireGoodPlan(QStringLiteral("Keine Druckvorschau")))
        Charts().PreviewPlan(this, *input_, plan_, Seps());
}

// ---------------------------------------------------------------------------------------------
// Window

void TPlanForm::showEvent(QShowEvent* e) {
    // A new plan follows the main window each time the window opens; an open file or changes
    // typed here are kept.
    if (!e->spontaneous() && file_->Path().isEmpty() && !Modified()) {
        TakeOverClick();
        SetBaseline();
    }
    QMainWindow::showEvent(e);
}

void TPlanForm::closeEvent(QCloseEvent* e) {
    if (!file_->MaybeSave()) {
        e->ignore();
        return;
    }
    // Discarded changes are gone: the next opening shows what was last opened or saved.
    if (Modified())
        Restore(baseline_.SavedTexts());
    file_->SavePlace();
    e->accept();
}

bool TPlanForm::eventFilter(QObject* watched, QEvent* e) {
    // The group's access key leads to its table, not back to the control last used in it.
    if (watched == specialGroup_ && e->type() == QEvent::Shortcut) {
        planSpecials->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TPlanForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

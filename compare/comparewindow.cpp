/*
 * Runs the window that compares loan offers side by side: it builds the controls, keeps the list
 * of offers, and copies or exports the result. The offers are the one source of truth. A change to
 * them or to the horizon ends in Recompute, which runs the core's comparison, hands the result to
 * the table's model and refreshes notes, height and buttons. Copy and export read that result back
 * from the model through ShownComparison, so they give what is on screen. The table's current
 * column is shared state too: it decides which offer is removed, and the methods that add an offer
 * clear it so that the new column becomes current.
 */
#include "compare/comparewindow.h"

#include "cells/planwidgets.h"
#include "pages/pageframe.h"
#include "platform/planfile.h"
#include "shell/savequestion.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace valtrin;
using namespace valtrin::plan;

namespace {

const char* const kSection = "Angebotsvergleich";
const QString kCaption = QStringLiteral("Valtrin - Angebote vergleichen");

// A label for texts of the program's, never taken for rich text.
QLabel* PlainLabel(const char* name, bool wrap) {
    auto* l = new QLabel;
    Name(l, name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The window

TCompareForm::TCompareForm(CompareHost host, QWidget* parent)
    : QMainWindow(parent), host_(std::move(host)), section_(this, kSection, host_.iniPath, false) {
    // section_ was given host_.iniPath and not the parameter's, which has been moved from by then.
    // This holds because the class declares host_ before section_; swapping the two would read a
    // member not yet constructed.
    Name(this, "CompareForm");
    setWindowTitle(kCaption);
    if (!host_.windowIcon.isNull())
        setWindowIcon(host_.windowIcon);
    // The controls must exist before Recompute, which writes to nearly all of them, and Recompute
    // must run before the place is restored, because it sets the table's minimum height that
    // minimumSizeHint then takes in.
    CreateControls();
    Recompute();
    // Room for four offers.
    section_.RestorePlace(minimumSizeHint().expandedTo(QSize(
        compareTable->minimumWidth() + 2 * compareTable->horizontalHeader()->minimumSectionSize() + 24, 0)));
}

TCompareForm::~TCompareForm() = default;

// The order matters: CreateTable comes before the label that takes the table as its buddy, and
// LayOut comes last because it uses the controls made by all the other steps.
void TCompareForm::CreateControls() {
    auto* client = new QWidget;
    Name(client, "CompareClient");
    setCentralWidget(client);

    auto button = [this](const char* name, const QString& text, const QString& tip,
                         void (TCompareForm::*handler)()) {
        return HandlerButton(this, name, text, tip, handler);
    };
    compareAdd = button("compareAdd", QStringLiteral("Plan&datei hinzufügen..."),
                        QStringLiteral("Eine oder mehrere Plandateien (.json) als Angebote hinzufügen"),
                        &TCompareForm::AddClick);
    compareAddPlan =
        button("compareAddPlan", QStringLiteral("&Aktuellen Plan hinzufügen"),
               QStringLiteral("Den Plan aus dem Fenster Finanzierungsplan als Angebot hinzufügen"),
               &TCompareForm::AddPlanClick);
    compareRemove = button("compareRemove", QStringLiteral("Angebot &entfernen"),
                           QStringLiteral("Das Angebot der gewählten Spalte aus dem Vergleich nehmen"),
                           &TCompareForm::RemoveClick);

    QLabel* horizonLabel = CreateHorizon();

    CreateTable();
    compareAmountsNote = PlainLabel("compareAmountsNote", true);
    compareAmountsNote->hide();
    auto* tableLabel = new QLabel(QStringLiteral("&Vergleich:"));
    Name(tableLabel, "compareTableLabel");
    tableLabel->setBuddy(compareTable);

    compareMessage = PlainLabel("compareMessage", true);
    // Two lines are reserved even while the text is empty, so a message appearing, or wrapping
    // onto a second line, does not push the table about.
    compareMessage->setMinimumHeight(compareMessage->fontMetrics().lineSpacing() * 2);
    compareMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    CreateActions();

    LayOut(client, horizonLabel, tableLabel);
}

QLabel* TCompareForm::CreateHorizon() {
    compareHorizon = new QSpinBox;
    Name(compareHorizon, "compareHorizon");
    compareHorizon->setRange(0, kCompareMaxHorizonYears);
    // Qt shows this text in place of the minimum, here 0. Recompute turns that 0 into "no horizon
    // given", so the range must go on starting at 0.
    compareHorizon->setSpecialValueText(QStringLiteral("automatisch"));
    compareHorizon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    compareHorizon->setAccessibleName(QStringLiteral("Gleicher Horizont (Jahre)"));
    compareHorizon->setToolTip(
        QStringLiteral("Nach wie vielen Jahren Restschuld und Zahlungen aller Angebote verglichen werden; "
                       "automatisch: die kürzeste Zinsbindung"));
    auto* horizonLabel = new QLabel(QStringLiteral("Gleicher &Horizont (Jahre):"));
    Name(horizonLabel, "compareHorizonLabel");
    horizonLabel->setBuddy(compareHorizon);
    compareHorizonNote = PlainLabel("compareHorizonNote", false);
    // With a spin box's default keyboard tracking this fires while the user types: entering 10
    // over the old value computes for 1 year and then for 10. It is connected after the range is
    // set, and model_ does not exist yet at this point, so nothing before CreateTable may change
    // the value.
    connect(compareHorizon, &QSpinBox::valueChanged, this, [this] { RunHandler([this] { Recompute(); }); });
    return horizonLabel;
}

void TCompareForm::CreateActions() {
    compareCopy = HandlerButton(this, "compareCopy", QStringLiteral("&Kopieren"),
                                QStringLiteral("Die Tabelle in die Zwischenablage kopieren (TAB zwischen den "
                                               "Zellen), auch mit Strg+C"),
                                &TCompareForm::CopyClick);
    compareExport = HandlerButton(this, "compareExport", QStringLiteral("PDF e&xportieren..."),
                                  QStringLiteral("Den Vergleich als eine Seite PDF speichern"),
                                  &TCompareForm::ExportClick);
    compareClose = new QPushButton(QStringLiteral("&Schließen"));
    Name(compareClose, "compareClose");
    compareClose->setAutoDefault(false);
    // Going through close() and not hide() brings the button to closeEvent, where the window's
    // place is saved.
    connect(compareClose, &QPushButton::clicked, this, &QWidget::close);
}

void TCompareForm::CreateTable() {
    model_ = new CompareModel(this);
    compareTable = new QTableView;
    Name(compareTable, "compareTable");
    compareTable->setAccessibleName(QStringLiteral("Vergleich der Angebote"));
    compareTable->setModel(model_);
    compareTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    compareTable->setSelectionMode(QAbstractItemView::SingleSelection);
    compareTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control in LayOut's order; the arrow keys still move
    // between cells.
    compareTable->setTabKeyNavigation(false);
    compareTable->setWordWrap(false);
    compareTable->installEventFilter(this);
    {
        const QFontMetrics fm = compareTable->fontMetrics();
        QHeaderView* rows = compareTable->verticalHeader();
        rows->setSectionResizeMode(QHeaderView::Fixed);
        rows->setDefaultSectionSize(fm.height() + 8);
        rows->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QHeaderView* heads = compareTable->horizontalHeader();
        // The columns share the width evenly and cannot be dragged. The minimum section size set
        // below keeps amounts readable when four offers meet a narrow window; the table then
        // scrolls sideways.
        heads->setSectionResizeMode(QHeaderView::Stretch);
        heads->setTextElideMode(Qt::ElideRight);
        // Wide enough for the widest figure, bold when it is the best.
        QFont bold = compareTable->font();
        bold.setBold(true);
        heads->setMinimumSectionSize(QFontMetrics(bold).horizontalAdvance(QStringLiteral("10.000.000,00 €")) +
                                     20);
        heads->setDefaultSectionSize(heads->minimumSectionSize());
        // The label column and two offers side by side; the height follows the rows (Recompute).
        const int labels =
            fm.horizontalAdvance(QStringLiteral("Zahlungen bis dahin (mit Sondertilgungen)")) + 24;
        compareTable->setMinimumWidth(labels + 2 * heads->minimumSectionSize() + 8);
    }
    // This has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one. The buttons depend on the current column because the
    // tooltip of the remove button names its offer.
    connect(compareTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateButtons(); });
}

void TCompareForm::LayOut(QWidget* client, QLabel* horizonLabel, QLabel* tableLabel) {
    auto* top = new QHBoxLayout;
    top->addWidget(compareAdd);
    top->addWidget(compareAddPlan);
    top->addWidget(compareRemove);
    top->addStretch(1);
    // The horizon on a line of its own: beside the buttons it made the window wider than a
    // 1024-pixel screen.
    auto* horizonRow = new QHBoxLayout;
    horizonRow->addWidget(horizonLabel);
    horizonRow->addWidget(compareHorizon);
    horizonRow->addWidget(compareHorizonNote);
    horizonRow->addStretch(1);
    compareHorizon->setMinimumWidth(
        compareHorizon->fontMetrics().horizontalAdvance(QStringLiteral("automatisch")) + 40);
    // Room for the longest note, so the buttons do not move when it changes.
    compareHorizonNote->setMinimumWidth(compareHorizonNote->fontMetrics().horizontalAdvance(QStringLiteral(
                                            "ohne Zinsbindung: kürzeste Laufzeit, 100 Jahre")) +
                                        4);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(compareCopy);
    bottom->addWidget(compareExport);
    bottom->addStretch(1);
    bottom->addWidget(compareClose);

    auto* note = new QLabel(HowMarkedText());
    Name(note, "compareNote");
    note->setWordWrap(true);
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::WindowText, notePalette.color(QPalette::Disabled, QPalette::WindowText));
    note->setPalette(notePalette);

    // The layout is installed on client, so adding the rows and widgets makes client the parent of
    // controls created without one, and they are deleted with it.
    auto* column = new QVBoxLayout(client);
    column->addLayout(top);
    column->addLayout(horizonRow);
    column->addWidget(compareAmountsNote);
    column->addWidget(tableLabel);
    // The table is the one entry with a stretch factor, so spare height goes to it and not to the
    // labels.
    column->addWidget(compareTable, 1);
    column->addWidget(compareMessage);
    column->addWidget(note);
    column->addLayout(bottom);

    // Must stay after the layouts: setTabOrder links only widgets of the same window, and a
    // control without a parent counts as a window of its own until it is laid out. The loop links
    // each entry to the one before it, so a new control only needs its place in this list.
    QWidget* order[] = {compareAdd,   compareAddPlan, compareRemove, compareHorizon,
                        compareTable, compareCopy,    compareExport, compareClose};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The model's comparison is not enough to go by, since a single offer is compared with itself and
// fills the model too; hence the count is checked first. The result is also null when the
// comparison failed. The pointer leads into the model and must not be kept across a Recompute.
const Comparison* TCompareForm::ShownComparison() const {
    return offers_.size() >= std::size_t(kCompareMinOffers) && model_->Get() ? &*model_->Get() : nullptr;
}

void TCompareForm::Recompute() {
    // Read before the model is replaced, as the table's current index belongs to the old contents.
    // The value may lie outside the new columns and is clamped further down.
    const int keep = CurrentColumn();
    std::vector<PlanInput> inputs;
    for (const Offer& o : offers_)
        inputs.push_back(o.input);
    // One offer is shown on its own: compared with itself it has its figures and no marks.
    if (inputs.size() == 1)
        inputs.push_back(inputs.front());
    const std::optional<int> horizon =
        compareHorizon->value() > 0 ? std::optional<int>(compareHorizon->value()) : std::nullopt;
    std::optional<valtrin::Comparison> cmp;
    QString message;
    if (inputs.size() >= std::size_t(kCompareMinOffers)) {
        // A CompareError leaves cmp empty and its text goes to the message line. The offers stay
        // in the list, so the user can change the horizon or remove the offer in the way; other
        // exceptions pass through to the caller.
        try {
            cmp = CompareOffers(inputs, horizon);
        } catch (const CompareError& e) {
            message = Text(e.what());
        }
    }
    if (cmp && offers_.size() == 1) {
        for (CompareRow& row : cmp->rows)
            for (CompareCell& cell : row.cells)
                cell.best = false;
        message = QStringLiteral("Zum Vergleich ein zweites Angebot hinzufügen.");
    }
    if (offers_.empty())
        message =
            QStringLiteral("Zwei bis vier Angebote hinzufügen: Plandateien oder den Plan aus dem Fenster "
                           "Finanzierungsplan.");
    compareMessage->setText(message);
    compareHorizonNote->setText(cmp ? HorizonText(*cmp) : QString());
    const QString amounts = cmp && offers_.size() > 1 ? Text(cmp->note) : QString();
    compareAmountsNote->setText(amounts);
    compareAmountsNote->setVisible(!amounts.isEmpty());
    // cmp is moved away here, so its texts have to be read above this line. The count is that of
    // offers_, not of inputs: with one offer the comparison was made from two inputs, and passing
    // 1 keeps the copy out of the grid.
    model_->SetComparison(std::move(cmp), static_cast<int>(offers_.size()));
    FitTableHeight();
    // The current column is the one "Angebot entfernen" takes; it is not selected, so its marks show.
    if (model_->columnCount() > 0 && model_->rowCount() > 0)
        compareTable->selectionModel()->setCurrentIndex(
            model_->index(0, std::clamp(keep, 0, model_->columnCount() - 1)), QItemSelectionModel::NoUpdate);
    // Needed although currentChanged calls it too: that signal stays silent when the current cell
    // is the same as before or there is no cell at all.
    UpdateButtons();
}

void TCompareForm::FitTableHeight() {
    // Every row without a scroll bar: the rows never change in number, and the style may make them
    // and the heads taller than asked.
    const QHeaderView* rows = compareTable->verticalHeader();
    const QHeaderView* heads = compareTable->horizontalHeader();
    const int rowHeight = std::max(rows->defaultSectionSize(), rows->minimumSectionSize());
    const int headHeight = std::max(heads->sizeHint().height(), heads->fontMetrics().height() + 8);
    compareTable->setMinimumHeight(rowHeight * static_cast<int>(CompareRowKind::HorizonPaid) + headHeight +
                                   2 * compareTable->frameWidth() + 2);
}

// Without a current cell the last offer counts, and with no offers the result is -1. As the
// fallback goes by offers_ and not by the model, it can name a column the grid does not have yet,
// so callers must check or clamp it.
int TCompareForm::CurrentColumn() const {
    const QModelIndex current = compareTable->currentIndex();
    return current.isValid() ? current.column() : static_cast<int>(offers_.size()) - 1;
}

void TCompareForm::UpdateButtons() {
    const bool room = offers_.size() < std::size_t(kCompareMaxOffers);
    compareAdd->setEnabled(room);
    // The host may have set no callback, so it is tested before the call. Only `open` is asked
    // here: a plan that is open but incomplete leaves the button enabled, and AddCurrentPlan then
    // reports what is missing.
    compareAddPlan->setEnabled(room && host_.currentPlan && host_.currentPlan().open);
    compareRemove->setEnabled(!offers_.empty());
    const bool compared = ShownComparison() != nullptr;
    compareCopy->setEnabled(compared);
    compareExport->setEnabled(compared);
    const int column = CurrentColumn();
    // The column is out of range with no offers, after a failed comparison, and for a moment while
    // an offer is being added, when offers_ is one ahead of the model. The tooltip then names no
    // offer.
    if (column >= 0 && column < model_->columnCount())
        compareRemove->setToolTip(QStringLiteral("„%1“ aus dem Vergleich nehmen")
                                      .arg(model_->headerData(column, Qt::Horizontal).toString()));
    else
        compareRemove->setToolTip(
            QStringLiteral("Das Angebot der gewählten Spalte aus dem Vergleich nehmen"));
    // A disabled button says why in its tooltip.
    compareAddPlan->setToolTip(
        compareAddPlan->isEnabled() || !room
            ? QStringLiteral("Den Plan aus dem Fenster Finanzierungsplan als Angebot "
                             "hinzufügen")
            : QStringLiteral("Erst das Fenster Finanzierungsplan öffnen (Menü Extras)"));
}

// ---------------------------------------------------------------------------------------------
// Offers

void TCompareForm::AddClick() {
    const QStringList paths =
        section_.Choose({QStringLiteral("Plandateien hinzufügen"), false,
                         OpenFilters(QStringLiteral("Finanzierungspläne")), QString(), QString(), true});
    for (const QString& path : paths) {
        // Checked here as well as in AddFile so that the message can name the file left out. With
        // three offers shown and three files chosen, the first fills the fourth place, the second
        // is named and the third is not tried.
        if (offers_.size() >= std::size_t(kCompareMaxOffers)) {
            ShowError(QStringLiteral("Höchstens %1 Angebote: %2 nicht hinzugefügt")
                          .arg(kCompareMaxOffers)
                          .arg(EscapedFileName(path)));
            break;
        }
        // AddFile has already told the user why. Files added before the failing one stay, and the
        // rest are not tried.
        if (!AddFile(path))
            break;
    }
}

// Nothing changes until the file has been read: a full list or an unreadable file is reported and
// returns false with offers_ and the grid as they were.
bool TCompareForm::AddFile(const QString& path) {
    if (offers_.size() >= std::size_t(kCompareMaxOffers)) {
        ShowError(QStringLiteral("Höchstens %1 Angebote; erst eines entfernen").arg(kCompareMaxOffers));
        return false;
    }
    PlanInput in;
    try {
        in = ReadPlanFile(LocalPath(path));
    } catch (const PlanFileError& e) {
        ShowError(EscapedFileName(path) + QStringLiteral(": ") + Text(e.what()));
        return false;
    }
    if (in.name.empty())
        in.name = OfferFileStem(path).toStdString();
    offers_.push_back({std::move(in), QFileInfo(path).absoluteFilePath()});
    section_.Used(path);
    // With no current cell, CurrentColumn falls back to the last offer. When a third offer joins
    // while column 0 is current, Recompute thus gets 3 - 1 = 2, the new column, and not 0.
    compareTable->setCurrentIndex(QModelIndex());
    Recompute();
    return true;
}

void TCompareForm::AddPlanClick() {
    AddCurrentPlan();
}

bool TCompareForm::AddCurrentPlan() {
    const CurrentPlanState current = host_.currentPlan ? host_.currentPlan() : CurrentPlanState{};
    if (!current.open) {
        ShowError(QStringLiteral("Das Fenster Finanzierungsplan ist nicht geöffnet"));
        return false;
    }
    if (!current.plan) {
        ShowError(QStringLiteral("Der Finanzierungsplan ist nicht vollständig: ") + current.problem);
        return false;
    }
    return AddPlan(*current.plan, current.file);
}

bool TCompareForm::AddPlan(PlanInput in, const QString& file) {
    // The name is filled in before the search for duplicates, by the same rule as in AddFile, so a
    // nameless plan already added from its file carries the same name when the two are compared.
    if (in.name.empty() && !file.isEmpty())
        in.name = OfferFileStem(file).toStdString();
    // The same plan twice compares nothing: its column is chosen instead, and the user told so.
    for (std::size_t k = 0; k < offers_.size(); ++k) {
        if (offers_[k].input == in) {
            // After a failed comparison the grid may have no cell to make current; the message
            // below still appears.
            if (model_->rowCount() > 0)
                compareTable->selectionModel()->setCurrentIndex(model_->index(0, static_cast<int>(k)),
                                                                QItemSelectionModel::NoUpdate);
            // This text lasts until the next Recompute, which rewrites the message line.
            compareMessage->setText(
                QStringLiteral("Dieser Plan ist schon im Vergleich (Spalte „%1“).")
                    .arg(model_->headerData(static_cast<int>(k), Qt::Horizontal).toString()));
            UpdateButtons();
            // True although nothing was added: the plan is among the offers, so the caller has no
            // failure to handle.
            return true;
        }
    }
    // Comes after the search for duplicates, so a full window that already holds the plan points
    // to its column and does not complain about the limit.
    if (offers_.size() >= std::size_t(kCompareMaxOffers)) {
        ShowError(QStringLiteral("Höchstens %1 Angebote; erst eines entfernen").arg(kCompareMaxOffers));
        return false;
    }
    offers_.push_back({std::move(in), QString()});
    compareTable->setCurrentIndex(QModelIndex());
    Recompute();
    return true;
}

void TCompareForm::RemoveClick() {
    const int column = CurrentColumn();
    if (column < 0 || column >= static_cast<int>(offers_.size()))
        return;
    // The grid still has its old current index when Recompute reads it. Removing column 1 of three
    // leaves 1, now the offer that moved up; removing column 2 gives 2, clamped to the new last
    // column 1.
    offers_.erase(offers_.begin() + column);
    Recompute();
}

// Ctrl+C gets here whether or not the button is enabled, so the check is needed; without a
// comparison the clipboard keeps its contents.
void TCompareForm::CopyClick() {
    if (const valtrin::Comparison* cmp = ShownComparison())
        QGuiApplication::clipboard()->setText(Text(CompareCopyText(*cmp)));
}

void TCompareForm::ExportClick() {
    if (!ShownComparison())
        return;
    const QStringList path = section_.Choose({QStringLiteral("PDF exportieren"),
                                              true,
                                              {QStringLiteral("PDF-Dokument (*.pdf)")},
                                              QString(),
                                              QString()});
    if (!path.isEmpty())
        ExportFile(path.front());
}

bool TCompareForm::ExportFile(const QString& path) {
    // Fetched afresh and not passed in by ExportClick, so no pointer into the model is held while
    // the file dialog is open. The check also serves callers that come without the dialog.
    const valtrin::Comparison* cmp = ShownComparison();
    if (!cmp) {
        ShowError(QStringLiteral("Nicht exportiert: mindestens zwei Angebote hinzufügen"));
        return false;
    }
    // toStdString on a byte array copies by length without any text conversion, so the PDF's
    // binary content, zero bytes included, arrives unchanged.
    return WriteExport(path, ComparisonPdf(*cmp, QDate::currentDate()).toStdString());
}

// ---------------------------------------------------------------------------------------------
// Window

bool TCompareForm::event(QEvent* e) {
    // The plan window may have opened, closed or changed while this one was in the background.
    if (e->type() == QEvent::WindowActivate)
        RunHandler([this] { UpdateButtons(); });
    // Activation is only observed, never consumed: the base class still has to see the event.
    return QMainWindow::event(e);
}

bool TCompareForm::eventFilter(QObject* watched, QEvent* e) {
    // Ctrl+C in the grid copies the whole comparison, as the button does.
    if (watched == compareTable && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
        // The filter sees the key before the table does. Left alone, the view would answer Ctrl+C
        // itself and put just the current cell on the clipboard; returning true keeps the event
        // from it.
        RunHandler([this] { CopyClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TCompareForm::keyPressEvent(QKeyEvent* e) {
    if (EscCloses(this, e))
        return;
    // Reached when the focused control has not taken the key, for instance on a button. The grid
    // is served by eventFilter, and the horizon field copies its own text.
    if (e->matches(QKeySequence::Copy)) {
        RunHandler([this] { CopyClick(); });
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TCompareForm::closeEvent(QCloseEvent* e) {
    // The offers stay for the next opening; only the place is kept across runs.
    section_.SavePlace();
    e->accept();
}

#include "compare/comparewindow.h"

#include "cells/planwidgets.h"
#include "pages/pageframe.h"
#include "platform/atomicfile.h"
#include "platform/planfile.h"
#include "platform/plansettings.h"
#include "shell/savequestion.h"
#include "ui/windowplace.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

using namespace valtrin;
using namespace valtrin::plan;

namespace {

const char* const kSection = "Angebotsvergleich";
const QString kCaption = QStringLiteral("Valtrin - Angebote vergleichen");

QString YearsText(int years) {
    return years == 1 ? QStringLiteral("1 Jahr") : QStringLiteral("%1 Jahre").arg(years);
}

// Where the common horizon came from, for the note beside its field and on the page.
QString HorizonText(const Comparison& c) {
    switch (c.horizonSource) {
    case HorizonSource::FixedPeriod:
        return QStringLiteral("kürzeste Zinsbindung: %1").arg(YearsText(c.horizonYears));
    case HorizonSource::Term:
        return QStringLiteral("ohne Zinsbindung: kürzeste Laufzeit, %1").arg(YearsText(c.horizonYears));
    case HorizonSource::User:
        break;
    }
    return QStringLiteral("gewählt: %1").arg(YearsText(c.horizonYears));
}

const QString kHowMarked = QStringLiteral("Der beste Wert jeder Zeile ist grün hinterlegt und fett; der "
                                          "Tooltip sagt, warum. Gleiche Werte werden nicht markiert.");
const QString kHowMarkedOnPaper = QStringLiteral("Der beste Wert jeder Zeile ist grün hinterlegt und fett. "
                                                 "Gleiche Werte werden nicht markiert.");

} // namespace

// ---------------------------------------------------------------------------------------------
// The grid

namespace valtrin::plan {

QColor CompareModel::BestColour() {
    return QColor(0xC8, 0xEB, 0xC8);
}

void CompareModel::SetComparison(std::optional<Comparison> comparison, int columns) {
    beginResetModel();
    comparison_ = std::move(comparison);
    columns_ = comparison_ ? columns : 0;
    endResetModel();
}

int CompareModel::rowCount(const QModelIndex& parent) const {
    // The first row, the names, are the column heads.
    return parent.isValid() || !comparison_ ? 0 : static_cast<int>(comparison_->rows.size()) - 1;
}

int CompareModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant CompareModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !comparison_)
        return {};
    const CompareRow& row = comparison_->rows[static_cast<std::size_t>(index.row()) + 1];
    const CompareCell& cell = row.cells[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return Text(cell.text);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        return cell.best ? QVariant(BestColour()) : QVariant();
    case Qt::ForegroundRole:
        // Dark on the light mark, also under a dark palette.
        return cell.best ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::FontRole:
        if (cell.best) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // The colour says "best" only to the eye: the reason goes to the tooltip and to a screen reader.
        return cell.best ? QVariant(Text(row.reason)) : QVariant();
    default:
        return {};
    }
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!comparison_)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columns_)
            return {};
        const QString name = Text(comparison_->rows[0].cells[static_cast<std::size_t>(section)].text);
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return name;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }
    if (section < 0 || section + 1 >= static_cast<int>(comparison_->rows.size()))
        return {};
    if (role == Qt::DisplayRole)
        return Text(comparison_->rows[static_cast<std::size_t>(section) + 1].label);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QString OfferFileStem(const QString& path) {
    QString stem = QFileInfo(path).fileName();
    for (const QLatin1String suffix : {QLatin1String(".valtrin.json"), QLatin1String(".json")}) {
        if (stem.size() > suffix.size() && stem.endsWith(suffix)) {
            stem.chop(suffix.size());
            break;
        }
    }
    return stem;
}

// ---------------------------------------------------------------------------------------------
// The page

namespace {

// The comparison as the page's HTML: the title, the table with the best values marked, the horizon.
QString ComparisonHtml(const Comparison& c, const QString& dateText) {
    auto esc = [](const std::string& s) { return Text(s).toHtmlEscaped(); };
    QString html = QStringLiteral("<h1 style='font-size:15pt'>Angebotsvergleich</h1>"
                                  "<p>Erstellt am %1 mit Valtrin</p>")
                       .arg(dateText);
    if (!c.note.empty())
        html += QStringLiteral("<p><b>%1</b></p>").arg(esc(c.note));
    html += QStringLiteral("<table width='100%' cellspacing='0' cellpadding='4' "
                           "style='border-collapse:collapse'><thead><tr>");
    const std::size_t offers = c.rows[0].cells.size();
    html += QStringLiteral("<th align='left' style='border-bottom:1px solid #808080'></th>");
    for (std::size_t k = 0; k < offers; ++k)
        html += QStringLiteral("<th align='right' style='border-bottom:1px solid #808080'>%1</th>")
                    .arg(esc(c.rows[0].cells[k].text));
    html += QStringLiteral("</tr></thead>");
    const QString best = CompareModel::BestColour().name();
    for (std::size_t r = 1; r < c.rows.size(); ++r) {
        const CompareRow& row = c.rows[r];
        // The horizon's rows set off by a line: they are the fair part of the comparison.
        const bool first = row.kind == CompareRowKind::HorizonBalance;
        const QString top = first ? QStringLiteral("border-top:1px solid #808080;") : QString();
        html += r % 2 ? QStringLiteral("<tr>") : QStringLiteral("<tr bgcolor='#F0F0F0'>");
        html += QStringLiteral("<td style='%1'>%2</td>").arg(top, esc(row.label));
        for (const CompareCell& cell : row.cells) {
            if (cell.best)
                html += QStringLiteral("<td align='right' bgcolor='%1' style='%2font-weight:bold'>%3</td>")
                            .arg(best, top, esc(cell.text));
            else
                html += QStringLiteral("<td align='right' style='%1'>%2</td>").arg(top, esc(cell.text));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p>Gleicher Horizont für alle Angebote: %1 (%2).</p>")
                .arg(YearsText(c.horizonYears), HorizonText(c).toHtmlEscaped());
    html += QStringLiteral("<p>%1</p>").arg(kHowMarkedOnPaper);
    return html;
}

} // namespace

QByteArray ComparisonPdf(const Comparison& c, const QDate& date) {
    const QString dateText = date.toString(QStringLiteral("dd.MM.yyyy"));
    const QString html = ComparisonHtml(c, dateText);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        SetUpPdf(pdf, QStringLiteral("Angebotsvergleich"));
        QPainter painter(&pdf);
        const PageFrame frame(painter);
        QFont font = QGuiApplication::font();
        font.setPointSizeF(9);
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&pdf);
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setPageSize(frame.Body());
        doc.setHtml(html);
        // Fourteen rows of four offers fit one page by far; the page is clipped to be sure.
        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), frame.Body()));
        doc.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
        painter.restore();
        frame.PaintFooter(painter, font, QStringLiteral("Angebotsvergleich"), dateText, 1, 1);
    }
    return bytes;
}

} // namespace valtrin::plan

// ---------------------------------------------------------------------------------------------
// The window

TCompareForm::TCompareForm(CompareHost host, QWidget* parent) : QMainWindow(parent), host_(std::move(host)) {
    Name(this, "CompareForm");
    setWindowTitle(kCaption);
    if (!host_.windowIcon.isNull())
        setWindowIcon(host_.windowIcon);
    CreateControls();
    Recompute();
    RestorePlace();
}

TCompareForm::~TCompareForm() = default;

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
    compareAmountsNote = new QLabel;
    Name(compareAmountsNote, "compareAmountsNote");
    compareAmountsNote->setTextFormat(Qt::PlainText);
    compareAmountsNote->setWordWrap(true);
    compareAmountsNote->hide();
    auto* tableLabel = new QLabel(QStringLiteral("&Vergleich:"));
    Name(tableLabel, "compareTableLabel");
    tableLabel->setBuddy(compareTable);

    compareMessage = new QLabel;
    Name(compareMessage, "compareMessage");
    compareMessage->setTextFormat(Qt::PlainText);
    compareMessage->setWordWrap(true);
    compareMessage->setMinimumHeight(compareMessage->fontMetrics().lineSpacing() * 2);
    compareMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    CreateActions();

    LayOut(client, horizonLabel, tableLabel);
}

QLabel* TCompareForm::CreateHorizon() {
    compareHorizon = new QSpinBox;
    Name(compareHorizon, "compareHorizon");
    compareHorizon->setRange(0, kCompareMaxHorizonYears);
    compareHorizon->setSpecialValueText(QStringLiteral("automatisch"));
    compareHorizon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    compareHorizon->setAccessibleName(QStringLiteral("Gleicher Horizont (Jahre)"));
    compareHorizon->setToolTip(
        QStringLiteral("Nach wie vielen Jahren Restschuld und Zahlungen aller Angebote verglichen werden; "
                       "automatisch: die kürzeste Zinsbindung"));
    auto* horizonLabel = new QLabel(QStringLiteral("Gleicher &Horizont (Jahre):"));
    Name(horizonLabel, "compareHorizonLabel");
    horizonLabel->setBuddy(compareHorizon);
    compareHorizonNote = new QLabel;
    Name(compareHorizonNote, "compareHorizonNote");
    compareHorizonNote->setTextFormat(Qt::PlainText);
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

    auto* note = new QLabel(kHowMarked);
    Name(note, "compareNote");
    note->setWordWrap(true);
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::WindowText, notePalette.color(QPalette::Disabled, QPalette::WindowText));
    note->setPalette(notePalette);

    auto* column = new QVBoxLayout(client);
    column->addLayout(top);
    column->addLayout(horizonRow);
    column->addWidget(compareAmountsNote);
    column->addWidget(tableLabel);
    column->addWidget(compareTable, 1);
    column->addWidget(compareMessage);
    column->addWidget(note);
    column->addLayout(bottom);

    QWidget* order[] = {compareAdd,   compareAddPlan, compareRemove, compareHorizon,
                        compareTable, compareCopy,    compareExport, compareClose};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

const Comparison* TCompareForm::ShownComparison() const {
    return offers_.size() >= std::size_t(kCompareMinOffers) && model_->Get() ? &*model_->Get() : nullptr;
}

void TCompareForm::Recompute() {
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
    model_->SetComparison(std::move(cmp), static_cast<int>(offers_.size()));
    FitTableHeight();
    // The current column is the one "Angebot entfernen" takes; it is not selected, so its marks show.
    if (model_->columnCount() > 0 && model_->rowCount() > 0)
        compareTable->selectionModel()->setCurrentIndex(
            model_->index(0, std::clamp(keep, 0, model_->columnCount() - 1)), QItemSelectionModel::NoUpdate);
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

int TCompareForm::CurrentColumn() const {
    const QModelIndex current = compareTable->currentIndex();
    return current.isValid() ? current.column() : static_cast<int>(offers_.size()) - 1;
}

void TCompareForm::UpdateButtons() {
    const bool room = offers_.size() < std::size_t(kCompareMaxOffers);
    compareAdd->setEnabled(room);
    compareAddPlan->setEnabled(room && host_.currentPlan && host_.currentPlan().open);
    compareRemove->setEnabled(!offers_.empty());
    const bool compared = ShownComparison() != nullptr;
    compareCopy->setEnabled(compared);
    compareExport->setEnabled(compared);
    const int column = CurrentColumn();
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

QStringList TCompareForm::ChooseFiles(bool save) {
    QFileDialog dialog(this,
                       save ? QStringLiteral("PDF exportieren") : QStringLiteral("Plandateien hinzufügen"));
    dialog.setObjectName(QStringLiteral("compareFileDialog"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFiles);
    dialog.setNameFilters(save ? QStringList{QStringLiteral("PDF-Dokument (*.pdf)")}
                               : QStringList{QStringLiteral("Finanzierungspläne (*.json)"),
                                             QStringLiteral("Alle Dateien (*)")});
    if (save)
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (!folder_.isEmpty())
        dialog.setDirectory(folder_);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    folder_ = dialog.directory().absolutePath();
    return dialog.selectedFiles();
}

void TCompareForm::AddClick() {
    for (const QString& path : ChooseFiles(false)) {
        if (offers_.size() >= std::size_t(kCompareMaxOffers)) {
            ShowError(QStringLiteral("Höchstens %1 Angebote: %2 nicht hinzugefügt")
                          .arg(kCompareMaxOffers)
                          .arg(EscapedFileName(path)));
            break;
        }
        if (!AddFile(path))
            break;
    }
}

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
    folder_ = QFileInfo(path).absolutePath();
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
    if (in.name.empty() && !file.isEmpty())
        in.name = OfferFileStem(file).toStdString();
    // The same plan twice compares nothing: its column is chosen instead, and the user told so.
    for (std::size_t k = 0; k < offers_.size(); ++k) {
        if (offers_[k].input == in) {
            if (model_->rowCount() > 0)
                compareTable->selectionModel()->setCurrentIndex(model_->index(0, static_cast<int>(k)),
                                                                QItemSelectionModel::NoUpdate);
            compareMessage->setText(
                QStringLiteral("Dieser Plan ist schon im Vergleich (Spalte „%1“).")
                    .arg(model_->headerData(static_cast<int>(k), Qt::Horizontal).toString()));
            UpdateButtons();
            return true;
        }
    }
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
    offers_.erase(offers_.begin() + column);
    Recompute();
}

void TCompareForm::CopyClick() {
    if (const valtrin::Comparison* cmp = ShownComparison())
        QGuiApplication::clipboard()->setText(Text(CompareCopyText(*cmp)));
}

void TCompareForm::ExportClick() {
    if (!ShownComparison())
        return;
    const QStringList path = ChooseFiles(true);
    if (!path.isEmpty())
        ExportFile(path.front());
}

bool TCompareForm::ExportFile(const QString& path) {
    const valtrin::Comparison* cmp = ShownComparison();
    if (!cmp) {
        ShowError(QStringLiteral("Nicht exportiert: mindestens zwei Angebote hinzufügen"));
        return false;
    }
    const QByteArray pdf = ComparisonPdf(*cmp, QDate::currentDate());
    try {
        WriteFileAtomically(LocalPath(path),
                            std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    } catch (const FileWriteError& e) {
        ShowError(Text(e.what()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Window

bool TCompareForm::event(QEvent* e) {
    // The plan window may have opened, closed or changed while this one was in the background.
    if (e->type() == QEvent::WindowActivate)
        RunHandler([this] { UpdateButtons(); });
    return QMainWindow::event(e);
}

bool TCompareForm::eventFilter(QObject* watched, QEvent* e) {
    // Ctrl+C in the grid copies the whole comparison, as the button does.
    if (watched == compareTable && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
        RunHandler([this] { CopyClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TCompareForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        RunHandler([this] { CopyClick(); });
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TCompareForm::closeEvent(QCloseEvent* e) {
    // The offers stay for the next opening; only the place is kept across runs.
    SavePlace();
    e->accept();
}

void TCompareForm::RestorePlace() {
    const PlanWindowSettings saved = Settings().Read();
    // Room for four offers; never larger than the screen.
    const QSize want = minimumSizeHint().expandedTo(QSize(
        compareTable->minimumWidth() + 2 * compareTable->horizontalHeader()->minimumSectionSize() + 24, 0));
    WindowPlaceRecord place = saved.place;
    place.maximized.reset();
    ApplyWindowPlace(this, want, place);
    folder_ = QString::fromStdString(saved.folder);
}

void TCompareForm::SavePlace() {
    PlanWindowSettings s;
    s.place = WindowPlaceOf(this, false);
    s.folder = folder_.toStdString();
    try {
        Settings().Write(s, PlanSettingsFile::Place | PlanSettingsFile::Folder);
    } catch (const std::exception&) {
        // The main window writes the same file at the program's end and reports a failure then.
    }
}

PlanSettingsFile TCompareForm::Settings() const {
    return PlanSettingsFile(host_.iniPath.isEmpty() ? std::string() : LocalPath(host_.iniPath), kSection);
}

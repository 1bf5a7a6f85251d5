/*
 * Makes the widgets, the file dialog and the export files that a document window is put together
 * from, as functions that keep no state between calls. Tables take a model that stays the caller's
 * and follow it through its signals. An export is built completely in memory, as CSV text or as
 * PDF bytes, and then handed to WriteExport, where a failed write turns into an error box and
 * false. ChooseFiles only picks paths and writes nothing, so a caller asks for the path first and
 * exports afterwards.
 */
#include "shell/windowparts.h"

#include "cells/planwidgets.h"
#include "core/financingtables.h"
#include "core/plancsv.h"
#include "paper/chartmodule.h"
#include "platform/atomicfile.h"
#include "shell/savequestion.h"
#include "ui/contrast.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace valtrin::plan {

namespace {

// Wide enough for what each column holds; the table sets the width of the inputs' column.
void SizeSpecialsTable(PlanTableView* table) {
    // One sample text for each column, in column order: the loop below indexes this array by
    // column number, so a new column in SpecialsModel needs its entry here too.
    const QFontMetrics fm = table->fontMetrics();
    const QString widest[] = {SpecialsModel::KindText(SpecialKind::Amount), QStringLiteral("100.000,00"),
                              QStringLiteral("ab Monat"), QStringLiteral("Wiederholung"),
                              QStringLiteral("Anzahl")};
    int total = table->verticalHeader()->sizeHint().width() + 2 * table->frameWidth();
    QHeaderView* head = table->horizontalHeader();
    for (int c = 0; c < SpecialsModel::kColumns; ++c) {
        // A list to pick from needs room for its arrow.
        const int w = fm.horizontalAdvance(widest[c]) + (c == SpecialsModel::Kind ? 34 : 14);
        head->resizeSection(c, w);
        total += w;
    }
    // The last column takes the width left over when the table is wider than its minimum, so no
    // empty strip shows at the right.
    head->setStretchLastSection(true);
    // Room for the row numbers and for a scroll bar once the rows outgrow the table.
    total += fm.horizontalAdvance(QStringLiteral("99")) + 12 +
             table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    table->setMinimumWidth(total);
    // The minimum width already covers the columns, so there is nothing to scroll to sideways, and
    // a bar would take height from the few rows.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two entries at least: the window fits a screen of 768 pixels with every field.
    table->setMinimumHeight(table->verticalHeader()->defaultSectionSize() * 2 +
                            table->horizontalHeader()->sizeHint().height() + 4);
}

// An event filter on a group box that turns the shortcut of its title into focus for `target_`.
// The group owns it as a child, so it goes when the group goes; `target_` is only pointed to and
// must live as long as the group can get shortcuts.
class KeyLead : public QObject {
public:
    KeyLead(QGroupBox* group, QWidget* target) : QObject(group), target_(target) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Shortcut)
            return QObject::eventFilter(watched, e);
        target_->setFocus(Qt::ShortcutFocusReason);
        // Swallowing the event keeps QGroupBox from handling it as well and moving the focus on to
        // another of its controls.
        return true;
    }

private:
    QWidget* target_;
};

} // namespace

bool EscCloses(QWidget* window, const QKeyEvent* e) {
    // Shift+Esc or Ctrl+Esc returns false and stays the caller's to handle.
    if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier)
        return false;
    // close() asks the window's closeEvent, which may refuse. The result is true even then,
    // because the key was used.
    window->close();
    return true;
}

void LeadKeyTo(QGroupBox* group, QWidget* target) {
    group->installEventFilter(new KeyLead(group, target));
}

PlanTableView* NewSpecialsTable(SpecialsModel* model) {
    PlanTableView* table = NewTypedTable("planSpecials", QStringLiteral("Sondertilgungen"), model);
    // A view does not own its delegate; the table as parent is what deletes it.
    table->setItemDelegate(new SpecialsDelegate(table));
    SizeSpecialsTable(table);
    return table;
}

// The view is returned without a parent, so the caller has to put it in a layout or own it. The
// model must be set before the header is configured, since the first section has to exist by then.
PlanTableView* NewResultTable(const char* name, QAbstractItemModel* model, const QString& accessibleName) {
    auto* view = new PlanTableView;
    Name(view, name);
    view->setAccessibleName(accessibleName);
    view->setModel(model);
    view->setItemDelegate(new PlanCellDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    // Row height follows the font: a font 15 pixels high gives rows of 21.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // After the call for all sections, which would otherwise set the first column back to Stretch.
    // Fixed leaves its width to FitFirstColumn, and the other columns share the rest.
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // Tab leaves the table for the next control instead of walking through every cell.
    view->setTabKeyNavigation(false);
    const auto fit = [view] {
        view->FitFirstColumn();
        view->FitHeads();
    };
    // With `view` as the context the connection ends when the view is destroyed, so a model that
    // lives longer does not call into a deleted view.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, fit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, fit);
    // `from` is the top left cell, so a change that touches the first column starts at column 0.
    // An empty role list means that anything may have changed and counts as a new text.
    QObject::connect(model, &QAbstractItemModel::dataChanged, view,
                     [view](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                         // Only the texts and fonts of the first column change its width.
                         if (from.column() == 0 && (roles.isEmpty() || roles.contains(Qt::DisplayRole) ||
                                                    roles.contains(Qt::FontRole)))
                             view->FitFirstColumn();
                     });
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, view, fit);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, view, fit);
    // The signals report later changes only; what the model already holds is fitted here.
    fit();
    return view;
}

void ElidedLabel::SetText(const QString& text) {
    // An unchanged text causes no new layout or repaint, so this can be called on every
    // recalculation.
    if (text == this->text())
        return;
    setText(text);
    setToolTip(text);
}

QSize ElidedLabel::minimumSizeHint() const {
    QSize s = QLabel::minimumSizeHint();
    // QLabel would ask for the width of its text and so hold the window open. Room for a short
    // word is enough here, while the height stays QLabel's.
    s.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("Wort…")));
    return s;
}

// Replaces QLabel's drawing: the text is cut anew for the present width at each paint, and text()
// keeps the whole of it. It is drawn as plain characters, an '&' included.
void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, room.width()), foregroundRole());
}

QLabel* NewNoteLabel(const char* name, QColor colour) {
    auto* l = new QLabel;
    Name(l, name);
    l->setWordWrap(true);
    QPalette palette = l->palette();
    // A colour of its own kept readable on the window's background.
    palette.setColor(QPalette::WindowText, colour.isValid()
                                               ? ReadableOn(colour, palette.color(QPalette::Window))
                                               : palette.color(QPalette::Disabled, QPalette::WindowText));
    l->setPalette(palette);
    return l;
}

QStringList OpenFilters(const QString& kind, const QString& patterns) {
    // "Finanzierungspläne" with "*.json" gives "Finanzierungspläne (*.json)", the form Qt reads
    // the patterns from.
    return {kind + QStringLiteral(" (") + patterns + QLatin1Char(')'), QStringLiteral("Alle Dateien (*)")};
}

QStringList ChooseFiles(QWidget* parent, const FileChoice& choice, QString* chosenFilter) {
    QFileDialog dialog(parent, choice.title);
    dialog.setObjectName(QStringLiteral("planFileDialog"));
    dialog.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(choice.save   ? QFileDialog::AnyFile
                       : choice.many ? QFileDialog::ExistingFiles
                                     : QFileDialog::ExistingFile);
    dialog.setNameFilters(choice.filters);
    if (!choice.directory.isEmpty())
        dialog.setDirectory(choice.directory);
    if (choice.save) {
        // The suffix follows the chosen kind of file.
        auto suffix = [&dialog](const QString& filter) {
            // With a "*.csv" filter a typed "plan" becomes "plan.csv"; a filter with neither
            // pattern gives "plan.valtrin.json".
            dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.pdf")) ? QStringLiteral("pdf")
                                    : filter.contains(QStringLiteral("*.csv"))
                                        ? QStringLiteral("csv")
                                        : QStringLiteral("valtrin.json"));
        };
        // filterSelected comes only when the user picks a filter, so the suffix of the first one
        // is set by hand.
        suffix(choice.filters.value(0));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffix);
        if (!choice.name.isEmpty())
            dialog.selectFile(choice.name);
    }
    // On cancel `chosenFilter` is left as it was; callers should look at the paths first.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles();
}

namespace {

// The tables with the program's decimal point, as valtrin-plan --decimal-point writes them.
char DecimalPoint(const Separators& seps) {
    // Anything but "." gives a comma.
    return seps.decimal == "." ? '.' : ',';
}

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// The size is passed along because a PDF can hold zero bytes, at which a plain C string would end.
std::string Bytes(const QByteArray& pdf) {
    return std::string(pdf.constData(), static_cast<std::size_t>(pdf.size()));
}

} // namespace

bool ExportPlan(const QString& path, ExportKind kind, const PlanPrint& print) {
    // The CSV kinds dereference `print.plan`, so it must not be null.
    switch (kind) {
    case ExportKind::Years:
        return WriteExport(path, YearTableCsv(*print.plan, DecimalPoint(print.seps)));
    case ExportKind::Months:
        return WriteExport(path, MonthTableCsv(*print.plan, DecimalPoint(print.seps)));
    case ExportKind::YearsBom:
        return WriteExport(path, kByteOrderMark + YearTableCsv(*print.plan, DecimalPoint(print.seps)));
    case ExportKind::MonthsBom:
        return WriteExport(path, kByteOrderMark + MonthTableCsv(*print.plan, DecimalPoint(print.seps)));
    // Pdf leaves the switch for the return below. Without a default, a compiler that checks
    // switches can point out a kind added later.
    case ExportKind::Pdf:
        break;
    }
    return WriteExport(path, Bytes(Charts().PlanPdf(print)));
}

bool ExportFinancing(const QString& path, ExportKind kind, const FinancingPrint& print) {
    switch (kind) {
    case ExportKind::Years:
        // The year table comes from the combined plan through the same writer as a single plan's;
        // the month table needs the input as well.
        return WriteExport(path, YearTableCsv(print.financing->combined, DecimalPoint(print.seps)));
    case ExportKind::Months:
        return WriteExport(path,
                           FinancingMonthTableCsv(*print.input, *print.financing, DecimalPoint(print.seps)));
    case ExportKind::YearsBom:
        return WriteExport(path, kByteOrderMark +
                                     YearTableCsv(print.financing->combined, DecimalPoint(print.seps)));
    case ExportKind::MonthsBom:
        return WriteExport(path, kByteOrderMark + FinancingMonthTableCsv(*print.input, *print.financing,
                                                                         DecimalPoint(print.seps)));
    case ExportKind::Pdf:
        break;
    }
    return WriteExport(path, Bytes(Charts().FinancingPdf(print)));
}

bool WriteExport(const QString& path, const std::string& bytes) {
    try {
        // Only FileWriteError becomes a message; any other exception goes on to the caller.
        WriteFileAtomically(LocalPath(path), bytes);
    } catch (const FileWriteError& e) {
        ShowError(Text(e.what()));
        return false;
    }
    return true;
}

void FillRecentMenu(QMenu* menu, const QStringList& files, const std::function<void(const QString&)>& open) {
    menu->clear();
    for (int i = 0; i < files.size(); ++i) {
        // "&1 name" in the menu, the whole path as its tip; '&' in a name is no access key.
        QString name = QFileInfo(files[i]).fileName();
        // Doubled before the access key is put in front: "R&D.json" as the second file becomes "&2
        // R&&D.json".
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The name goes in last, so a "%1" within it stays as it is.
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        a->setObjectName(QStringLiteral("planRecent%1").arg(i + 1));
        // A tip would read a path with '<' in it as markup.
        a->setToolTip(Qt::convertFromPlainText(files[i]));
        a->setData(files[i]);
        // The action outlives this call, so it keeps copies of the path and of `open`, not
        // references.
        const QString path = files[i];
        QObject::connect(a, &QAction::triggered, menu, [open, path] { RunHandler([&] { open(path); }); });
    }
    // Menus show no tips unless told to.
    menu->setToolTipsVisible(true);
    menu->setEnabled(!files.isEmpty());
}

} // namespace valtrin::plan

// Pieces of the plan window made apart from it: the special repayments' table, the result tables
// and note lines, the file dialog, the exports.
#pragma once

#include "cells/planmodels.h"
#include "paper/financingdocument.h"
#include "paper/plandocument.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

namespace valtrin::plan {

// The special repayments as typed: one row each, edited in place, sized for what its columns hold.
PlanTableView* NewSpecialsTable(SpecialsModel* model);

// A year or month table: read only, cells selectable for copying.
PlanTableView* NewResultTable(const char* name, QAbstractItemModel* model, const QString& accessibleName);

// The access key of `group`'s title leads to `target` (its table), not back to the control last
// used in the group.
void LeadKeyTo(QGroupBox* group, QWidget* target);

// Esc alone closes `window`, as it closes a dialog; true when it was that key.
bool EscCloses(QWidget* window, const QKeyEvent* e);

// A line of text under the results; without a colour in the greyed text's colour.
QLabel* NewNoteLabel(const char* name, QColor colour = QColor());

// A one-line label that never widens its window: cut with "…" where its room ends, the whole
// text as its tip.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void SetText(const QString& text);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

struct FileChoice {
    QString title;
    bool save = false;
    QStringList filters; // the first is chosen first; the suffix follows the chosen one
    QString directory;   // where the dialog opens, when not empty
    QString name;        // the name it proposes, when saving
    bool many = false;   // several files opened at once
};
// An open dialog's filters: the files of a kind ("Finanzierungspläne"), then all files.
QStringList OpenFilters(const QString& kind, const QString& patterns = QStringLiteral("*.json"));
// The chosen paths (none when cancelled) and, when asked for, the filter they were chosen with.
QStringList ChooseFiles(QWidget* parent, const FileChoice& choice, QString* chosenFilter = nullptr);

// What a document window exports: its year or month table as CSV, also with the byte-order mark
// spreadsheet programs need to take it for UTF-8 (valtrin-plan --bom), or its PDF.
enum class ExportKind { Pdf, Years, Months, YearsBom, MonthsBom };

// The export of `kind`, written whole or not at all; false, the reason in the error box, when it
// could not be written.
bool ExportPlan(const QString& path, ExportKind kind, const PlanPrint& print);
bool ExportFinancing(const QString& path, ExportKind kind, const FinancingPrint& print);

// Bytes of an export written whole or not at all; false, the reason in the error box, when not.
bool WriteExport(const QString& path, const std::string& bytes);

// The recently used files as items "&1 name", each handing its path to `open`.
void FillRecentMenu(QMenu* menu, const QStringList& files, const std::function<void(const QString&)>& open);

} // namespace valtrin::plan

// What every document window shares: its file (DocumentFile), the File menu with the recent
// files, the caption with its mark of changes, the question about unsaved changes when it closes
// or Esc is pressed, its place and size, the export, the printing. A window built on it (through
// shell/document.h) supplies only what is its own: its fields, its results, its paper.
#pragma once

#include "core/numtext.h"
#include "modules/hostinterface.h"
#include "shell/documentfile.h"
#include "shell/windowparts.h"

#include <QKeySequence>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;

namespace valtrin::plan {

class DocumentShell : public DocumentWindow {
    Q_OBJECT
public:
    // What tells the windows apart in the shell.
    struct Setup {
        const char* objectName; // "PlanForm"
        const char* prefix;     // of the menus' object names: "plan" gives planFileMenu, planOpen
        const char* title; // "Finanzierungsplan": the caption after "Valtrin - ", the section in valtrin.ini
        QString named;     // "Der Finanzierungsplan", in the unsaved-changes question
        QString files;     // "Finanzierungspläne", in the file dialogs
        QSize size;        // the first time it opens, before it has a place of its own
    };
    DocumentShell(PlanHost host, Setup setup, QWidget* parent);
    ~DocumentShell() override;

    QMenu* fileMenu = nullptr;
    QMenu* recentMenu = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* exportAction = nullptr;
    QAction* printPreviewAction = nullptr;
    QAction* printAction = nullptr;
    QAction* closeAction = nullptr;

    bool Open(const QString& path) override;
    void SavePlace() override;
    // Without a dialog: what the menu items do once a name is chosen.
    bool SaveFile(const QString& path);
    bool ExportFile(const QString& path, ExportKind kind);
    // The open file; empty for a new document.
    QString FilePath() const;
    // Whether the document differs from what was last opened or saved.
    virtual bool Modified() const = 0;
    // The one message the window shows about its inputs; empty when they compute.
    virtual QString Problem() const = 0;

    // Handlers.
    void OpenClick();
    bool SaveClick();
    bool SaveAsClick();
    void ExportClick();
    void PrintClick();
    void PrintPreviewClick();
    // Reads the inputs, computes and shows the result or what is wrong.
    virtual void Recompute() = 0;

signals:
    // After every reading of the inputs, good or bad.
    void documentChanged();

protected:
    // The window's own: its document read (what shows it is returned, called once the file is
    // taken; throws std::runtime_error with the reason) and written, its exports and paper.
    virtual std::function<void()> ReadDocument(const std::string& path) = 0;
    virtual void WriteDocument(const std::string& path) = 0;
    virtual bool Export(const QString& path, ExportKind kind) = 0;
    virtual void Print() = 0;
    virtual void Preview() = 0;
    // Whether the inputs compute, and the control of the first problem when not (or null).
    virtual bool Good() const = 0;
    virtual QWidget* ProblemPlace() const = 0;
    // What was last opened or saved: taken as the baseline, and back on screen.
    virtual void SetBaseline() = 0;
    virtual void RestoreBaseline() = 0;

    // The end of a window's construction: computes, takes the baseline, puts the window in place.
    void Start();
    // An item of `menu` named `prefix` + `name`, its handler run as the program's handlers are.
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption, QKeySequence key,
                     std::function<void()> handler);
    void UpdateCaption();
    // The focus moves through `order` with Tab, one after the other.
    void SetTabOrder(const QList<QWidget*>& order);
    // The window's caption, before the file's name.
    virtual QString Caption() const;
    // True when the inputs compute; else says why, `what` first, and goes to the problem.
    bool RequireGood(const QString& what);
    Separators Seps() const;
    DocumentFile& File() { return *file_; }

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    PlanHost host_;
    // True while the window fills its own fields: nothing is computed until it is done.
    bool filling_ = false;

private:
    void CreateFileMenu();

    Setup setup_;
    std::unique_ptr<DocumentFile> file_;
};

} // namespace valtrin::plan

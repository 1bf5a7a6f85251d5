/*
 * Runs the parts of a document window that don't depend on its content: the File menu, title,
 * export, printing and closing. Menu items lead to the file object, which calls back through hooks
 * into the virtual methods that read, write and compare the document. Whatever needs a computed
 * input passes RequireGood first, which reports the problem and stops the action. A concrete
 * window finishes its construction with Start, since only then can the virtual methods it supplies
 * be called.
 */
#include "shell/documentshell.h"

#include "cells/planwidgets.h"
#include "ui/handler.h"
#include "ui/stillbackground.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>

namespace valtrin::plan {

namespace {

// The export dialog's choices, the first chosen first.
struct ExportChoice {
    ExportKind kind;
    const char* filter;
};
// ExportClick offers the filters in this order and finds the kind again by position, so the texts
// must differ from one another: two equal ones would both give the first one's kind.
constexpr ExportChoice kExports[] = {
    {ExportKind::Pdf, "PDF-Dokument (*.pdf)"},
    {ExportKind::Years, "Jahresübersicht als CSV (*.csv)"},
    {ExportKind::Months, "Monatsplan als CSV (*.csv)"},
    {ExportKind::YearsBom, "Jahresübersicht als CSV für Tabellenkalkulation (mit BOM) (*.csv)"},
    {ExportKind::MonthsBom, "Monatsplan als CSV für Tabellenkalkulation (mit BOM) (*.csv)"},
};

// Runs once the events posted so far are handled, the window's repaint among them (which Qt
// posts at low priority, as this).
class AfterRepaint : public QObject {
public:
    // The parent owns it: if the window is destroyed first, this object goes too and Qt drops its
    // pending event, so `run_` is never called on a dead window.
    AfterRepaint(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        run_();
        // Not a plain delete, as Qt is still delivering the event to this object.
        deleteLater();
        return true;
    }

private:
    std::function<void()> run_;
};

} // namespace

// The hooks call virtual methods, which the derived window has not yet supplied while this
// constructor runs; here they are only stored.
DocumentShell::DocumentShell(PlanHost host, Setup setup, QWidget* parent)
    : DocumentWindow(parent), host_(std::move(host)), setup_(std::move(setup)) {
    Name(this, setup_.objectName);
    if (!host_.windowIcon.isNull())
        setWindowIcon(host_.windowIcon);
    DocumentFile::Hooks hooks;
    hooks.read = [this](const std::string& path) { return ReadDocument(path); };
    hooks.write = [this](const std::string& path) { WriteDocument(path); };
    hooks.canWrite = [this](const QString& what) { return RequireGood(what); };
    hooks.modified = [this] { return Modified(); };
    hooks.setBaseline = [this] { SetBaseline(); };
    DocumentFile::Kind kind{setup_.title, setup_.named, OpenFilters(setup_.files),
                            setup_.files + QStringLiteral(" (*.valtrin.json)")};
    // Must exist before CreateFileMenu, which hands it the recent files menu to fill.
    file_ = std::make_unique<DocumentFile>(this, std::move(kind), host_.iniPath, std::move(hooks));
    CreateFileMenu();
}

DocumentShell::~DocumentShell() = default;

void DocumentShell::Start() {
    // The figures change on every keystroke, the frames around them do not.
    KeepFieldsStill(this);
    // Computed before the baseline is taken, so that the baseline holds the input read as well as
    // the texts. With texts alone, a number merely written differently would count as a change.
    Recompute();
    SetBaseline();
    file_->RestorePlace(setup_.size);
}

// Asked of the host at each call, so other separators apply from the next reading on; a host
// without the function gets the defaults.
Separators DocumentShell::Seps() const {
    return host_.separators ? host_.separators() : Separators{};
}

// The object name is prefix and name joined: "plan" and "Open" give "planOpen".
QAction* DocumentShell::AddItem(QMenu* menu, const char* name, const QString& caption, QKeySequence key,
                                std::function<void()> handler) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(setup_.prefix) + QLatin1String(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { RunHandler(handler); });
    return a;
}

void DocumentShell::CreateFileMenu() {
    const QString prefix = QLatin1String(setup_.prefix);
    QMenuBar* bar = menuBar();
    bar->setObjectName(prefix + QStringLiteral("MenuBar"));
    fileMenu = bar->addMenu(QStringLiteral("&Datei"));
    fileMenu->setObjectName(prefix + QStringLiteral("FileMenu"));
    openAction =
        AddItem(fileMenu, "Open", QStringLiteral("Ö&ffnen..."), QKeySequence::Open, [this] { OpenClick(); });
    recentMenu = fileMenu->addMenu(QStringLiteral("&Zuletzt geöffnet"));
    recentMenu->setObjectName(prefix + QStringLiteral("RecentMenu"));
    recentMenu->menuAction()->setObjectName(prefix + QStringLiteral("RecentMenu"));
    fileMenu->addSeparator();
    saveAction =
        AddItem(fileMenu, "Save", QStringLiteral("&Speichern"), QKeySequence::Save, [this] { SaveClick(); });
    saveAsAction = AddItem(fileMenu, "SaveAs", QStringLiteral("Speichern &unter..."),
                           QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] { SaveAsClick(); });
    fileMenu->addSeparator();
    // No Ctrl+E: in a field on X11 it moves to the end of the line.
    exportAction = AddItem(fileMenu, "Export", QStringLiteral("&Exportieren..."), QKeySequence(),
                           [this] { ExportClick(); });
    printPreviewAction = AddItem(fileMenu, "PrintPreview", QStringLiteral("Druck&vorschau..."),
                                 QKeySequence(), [this] { PrintPreviewClick(); });
    printAction = AddItem(fileMenu, "Print", QStringLiteral("&Drucken..."), QKeySequence::Print,
                          [this] { PrintClick(); });
    fileMenu->addSeparator();
    // Connected to QWidget::close rather than to a handler, so the menu item passes through
    // closeEvent and its question about unsaved changes.
    closeAction = fileMenu->addAction(QStringLiteral("Schl&ießen"));
    closeAction->setObjectName(prefix + QStringLiteral("Close"));
    closeAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    file_->SetRecentMenu(recentMenu);
}

void DocumentShell::UpdateCaption() {
    // Each set goes to the window system, on every keystroke: only a change is set.
    const QString title = file_->Title(Caption());
    if (windowTitle() != title)
        setWindowTitle(title);
    const bool modified = Modified();
    if (modified == isWindowModified())
        return;
    // The mark holds at once; on screen it follows the keystroke's repaint. The window system
    // gets the whole title anew for it, twice and through Xlib's text conversion, which costs as
    // much as repainting a field.
    setAttribute(Qt::WA_WindowModified, modified);
    // The state is read when the event runs, not captured now. If a change is typed and undone
    // before then, both waiting events set the latest state, unmodified. A window not on screen
    // has no repaint to wait for.
    if (isVisible())
        new AfterRepaint(this, [this] { setWindowModified(isWindowModified()); });
    else
        setWindowModified(modified);
}

void DocumentShell::SetTabOrder(const QList<QWidget*>& order) {
    // Links neighbours: three fields give first to second and second to third. A list of none or
    // one links nothing.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QString DocumentShell::Caption() const {
    return QStringLiteral("Valtrin - ") + QString::fromUtf8(setup_.title);
}

// Stands before writing, exporting, printing and the preview, because WriteDocument and the plan's
// preview dereference the input, which is null while a problem is open.
bool DocumentShell::RequireGood(const QString& what) {
    if (Good())
        return true;
    ShowError(what + QStringLiteral(": ") + Problem());
    if (QWidget* place = ProblemPlace())
        place->setFocus();
    return false;
}

// ---------------------------------------------------------------------------------------------
// Files

QString DocumentShell::FilePath() const {
    return file_->Path();
}

void DocumentShell::OpenClick() {
    file_->OpenClick();
}

// Replaces the document without asking about unsaved changes; OpenClick and the recent files menu
// ask before they get here.
bool DocumentShell::Open(const QString& path) {
    return file_->Open(path);
}

void DocumentShell::SavePlace() {
    file_->SavePlace();
}

bool DocumentShell::SaveClick() {
    return file_->SaveClick();
}

bool DocumentShell::SaveAsClick() {
    return file_->SaveAsClick();
}

// Needs no check of its own: Save asks the canWrite hook, which is RequireGood.
bool DocumentShell::SaveFile(const QString& path) {
    return file_->Save(path);
}

// ---------------------------------------------------------------------------------------------
// Export and print

void DocumentShell::ExportClick() {
    // Checked before the dialog, so nobody picks a name for an export that can't be made.
    if (!RequireGood(QStringLiteral("Nicht exportiert")))
        return;
    QStringList filters;
    for (const ExportChoice& c : kExports)
        filters << QString::fromUtf8(c.filter);
    QString filter;
    const QString path =
        file_->Choose({QStringLiteral("Exportieren"), true, filters, QString(), QString()}, &filter);
    if (path.isEmpty())
        return;
    // The third filter has index 2 and gives Months. A filter not in the list gives -1, raised to
    // 0, so the PDF is taken.
    ExportFile(path, kExports[std::max<qsizetype>(0, filters.indexOf(filter))].kind);
}

// Checks again, as it can be called without ExportClick.
bool DocumentShell::ExportFile(const QString& path, ExportKind kind) {
    return RequireGood(QStringLiteral("Nicht exportiert")) && Export(path, kind);
}

void DocumentShell::PrintClick() {
    if (RequireGood(QStringLiteral("Nicht gedruckt")))
        Print();
}

void DocumentShell::PrintPreviewClick() {
    if (RequireGood(QStringLiteral("Keine Druckvorschau")))
        Preview();
}

// ---------------------------------------------------------------------------------------------
// Window

void DocumentShell::closeEvent(QCloseEvent* e) {
    // True when nothing was changed, the save succeeded or the changes were discarded. A save
    // takes a new baseline, so a document still modified after this was discarded.
    if (!file_->MaybeSave()) {
        e->ignore();
        return;
    }
    // Discarded changes are gone: the next opening shows what was last opened or saved.
    if (Modified())
        RestoreBaseline();
    // Only reached when the window really closes; a cancelled close leaves the saved place as it
    // was.
    file_->SavePlace();
    e->accept();
}

void DocumentShell::keyPressEvent(QKeyEvent* e) {
    // A key that EscCloses does not take goes on to Qt's usual handling.
    if (!EscCloses(this, e))
        QMainWindow::keyPressEvent(e);
}

} // namespace valtrin::plan

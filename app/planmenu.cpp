/*
 * Adds three commands to the main window's Extras menu and manages the windows behind them: plan,
 * financing and comparison. Each window is made on first use, by a maker set beforehand or else by
 * a factory from a plugin loaded at run time, and is then kept in a file-level pointer and shown
 * again. The windows reach the main window and each other through callbacks in the host structure
 * passed at creation. At the end, closing or saving places has to come before DestroyPlanWindow,
 * which deletes the windows and clears the pointers.
 */
#include "app/planmenu.h"

#include "app/forms.h"
#include "app/mainunit.h"
#include "platform/separators.h"
#include "ui/appearance.h"
#include "ui/handler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QPluginLoader>

namespace valtrin {

namespace {

DocumentWindow* gWindow = nullptr;
QMainWindow* gCompare = nullptr;
DocumentWindow* gFinancing = nullptr;
PlanWindowMaker gMaker;
CompareWindowMaker gCompareMaker;
PlanWindowMaker gFinancingMaker;
PlanWindowFactory* gFactory = nullptr;

// Only a successful load is remembered: when LoadPlanModule throws, gFactory stays null and the
// next command tries again.
PlanWindowFactory* Factory() {
    if (!gFactory)
        gFactory = LoadPlanModule(PlanModulePath());
    return gFactory;
}

// The ini path and the icon are fixed when the window is made, while the plan fields and
// separators are callbacks that read the current state at each call.
PlanHost Host() {
    PlanHost host;
    host.mainWindowPlan = MainWindowFields;
    host.separators = [] { return CurrentSeparators(); };
    host.iniPath = MainForm ? MainForm->IniPath() : QString();
    host.windowIcon = ProgramIcon();
    // Going through the menu command makes the window if needed and brings it to the front before
    // its pointer is returned.
    host.openCompare = [] {
        CompareMenuClick();
        return gCompare;
    };
    host.openPlan = [] {
        PlanMenuClick();
        return gWindow;
    };
    host.openFinancing = [] {
        FinancingMenuClick();
        return gFinancing;
    };
    return host;
}

CompareHost CompareWindowHost() {
    CompareHost host;
    host.iniPath = MainForm ? MainForm->IniPath() : QString();
    host.windowIcon = ProgramIcon();
    return host;
}

void ShowWindow(QMainWindow* w) {
    w->show();
    // show() alone leaves a minimized window minimized.
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

// Reads the file into the window; shows it only when the file was taken.
bool OpenInWindow(DocumentWindow* w, const QString& path) {
    const bool opened = w->Open(path);
    if (opened)
        ShowWindow(w);
    return opened;
}

} // namespace

void AddPlanMenu(TMainForm* form) {
    form->Extras1->addSeparator();
    QAction* item = form->Extras1->addAction(QStringLiteral("&Finanzierungsplan..."));
    item->setObjectName(QStringLiteral("Menu1Finanzplan"));
    // With the form as context object, the connection ends when the form is destroyed.
    QObject::connect(item, &QAction::triggered, form, [] { RunHandler(PlanMenuClick); });
    QAction* compare = form->Extras1->addAction(QStringLiteral("Angebote &vergleichen..."));
    compare->setObjectName(QStringLiteral("Menu1Vergleich"));
    QObject::connect(compare, &QAction::triggered, form, [] { RunHandler(CompareMenuClick); });
    QAction* financing = form->Extras1->addAction(QStringLiteral("&Gesamtfinanzierung..."));
    financing->setObjectName(QStringLiteral("Menu1Gesamtfinanzierung"));
    QObject::connect(financing, &QAction::triggered, form, [] { RunHandler(FinancingMenuClick); });
}

QString PlanModulePath() {
    // cleanPath folds any ".." in the configured relative part: "/opt/x/bin" with "../lib" gives
    // "/opt/x/lib/valtrin-planwindow.so".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                           QStringLiteral(VALTRIN_MODULE_FROM_PROGRAM) +
                           QStringLiteral("/valtrin-planwindow.so"));
}

PlanWindowFactory* LoadPlanModule(const QString& path) {
    if (!QFileInfo::exists(path))
        throw Error("Der Finanzierungsplan ist nicht installiert: " +
                    QDir::toNativeSeparators(path).toStdString() + " fehlt");
    // Kept loaded to the end: the window's code lives in it.
    auto* loader = new QPluginLoader(path, QCoreApplication::instance());
    // instance() is null when loading fails and the cast is null when the plugin has another
    // interface, so both cases end in the branch below.
    auto* factory = qobject_cast<PlanWindowFactory*>(loader->instance());
    if (!factory) {
        // The text is copied first because the loader that supplies it is deleted next.
        const std::string why = loader->errorString().toStdString();
        delete loader;
        throw Error("Der Finanzierungsplan kann nicht geladen werden: " + why);
    }
    return factory;
}

// Takes effect at the next creation only; a window that already exists is kept. An empty maker
// brings the factory back into use.
void SetPlanWindowMaker(PlanWindowMaker maker) {
    gMaker = std::move(maker);
}

void SetCompareWindowMaker(CompareWindowMaker maker) {
    gCompareMaker = std::move(maker);
}

void SetFinancingWindowMaker(PlanWindowMaker maker) {
    gFinancingMaker = std::move(maker);
}

DocumentWindow* PlanWindow() {
    return gWindow;
}

void PlanMenuClick() {
    if (!gWindow)
        gWindow = gMaker ? gMaker(Host()) : Factory()->CreatePlanWindow(Host());
    ShowWindow(gWindow);
}

// A refused file leaves a newly made window hidden but kept for the next command.
bool OpenPlanFile(const QString& path) {
    if (!gWindow)
        gWindow = gMaker ? gMaker(Host()) : Factory()->CreatePlanWindow(Host());
    return OpenInWindow(gWindow, path);
}

DocumentWindow* FinancingWindow() {
    return gFinancing;
}

// Made on first use; null when the maker a test set makes none.
DocumentWindow* MakeFinancingWindow() {
    if (!gFinancing)
        gFinancing = gFinancingMaker ? gFinancingMaker(Host()) : Factory()->CreateFinancingWindow(Host());
    // Callers can use the result without a null check.
    if (!gFinancing)
        throw Error("Das Fenster für eine Gesamtfinanzierung gibt es in dieser Version nicht");
    return gFinancing;
}

void FinancingMenuClick() {
    ShowWindow(MakeFinancingWindow());
}

bool OpenFinancingFile(const QString& path) {
    return OpenInWindow(MakeFinancingWindow(), path);
}

QMainWindow* CompareWindow() {
    return gCompare;
}

void CompareMenuClick() {
    if (!gCompare)
        gCompare = gCompareMaker ? gCompareMaker(CompareWindowHost())
                                 : Factory()->CreateCompareWindow(CompareWindowHost());
    ShowWindow(gCompare);
}

// False means a document window refused to close. The plan window is asked first, so it may
// already be closed when the financing window refuses; the compare window closes only after both
// agreed.
bool ClosePlanWindow() {
    if (gWindow && gWindow->isVisible() && !gWindow->close())
        return false;
    if (gFinancing && gFinancing->isVisible() && !gFinancing->close())
        return false;
    if (gCompare && gCompare->isVisible())
        gCompare->close();
    return true;
}

void SavePlanWindowPlaces() {
    for (DocumentWindow* w : {gWindow, gFinancing}) {
        // Hidden windows are skipped, so their places are not saved here.
        if (w && w->isVisible())
            w->SavePlace();
    }
    // Closing it asks nothing.
    if (gCompare && gCompare->isVisible())
        gCompare->close();
}

void DestroyPlanWindow() {
    // The compare window asks the plan window for its plan: it goes first.
    delete gCompare;
    // A cleared pointer makes a later command create a new window instead of using the deleted
    // one.
    gCompare = nullptr;
    delete gFinancing;
    gFinancing = nullptr;
    delete gWindow;
    gWindow = nullptr;
}

PlanTakeOver MainWindowFields() {
    return MainForm ? MainForm->PlanFields() : PlanTakeOver{};
}

} // namespace valtrin

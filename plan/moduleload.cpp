// Loading the chart, the print and the family module: each from the directory of the module (or program) this
// code is linked into, on first use, kept to the end. A program that links one in (the tests)
// takes that one: its entry is referenced weakly, so it is null where it is not linked.
#include "core/xfloat.h"
#include "plan/chartmodule.h"
#include "plan/familymodule.h"
#include "plan/printmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>

#include <dlfcn.h>

extern "C" __attribute__((weak)) valtrin::plan::ChartModule* valtrin_linked_charts();
extern "C" __attribute__((weak)) valtrin::plan::PrintDialogs* valtrin_linked_print();
extern "C" __attribute__((weak)) valtrin::plan::FamilyWindows* valtrin_linked_family();

namespace valtrin::plan {

namespace {

// Empty when this code's own file is unknown: a module is never looked for in the working
// directory, where anyone could have put one.
QString BesideThisCode(const char* file) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&BesideThisCode), &info) == 0 || !info.dli_fname ||
        !QFileInfo(QFile::decodeName(info.dli_fname)).isAbsolute())
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/') +
           QLatin1String(file);
}

// The plugin's instance, or Error naming `what` ("Die Grafik") and why.
template <class Source> Source& LoadModule(const char* file, const std::string& what) {
    const QString path = BesideThisCode(file);
    if (path.isEmpty())
        throw Error(what + " kann nicht geladen werden: der Ort des Programms ist unbekannt");
    if (!QFileInfo::exists(path))
        throw Error(what + " ist nicht installiert: " + QDir::toNativeSeparators(path).toStdString() +
                    " fehlt");
    // Kept as long as the application: the module stays loaded to the end.
    auto* loader = new QPluginLoader(path, QCoreApplication::instance());
    auto* source = qobject_cast<Source*>(loader->instance());
    if (!source) {
        const std::string why = loader->errorString().toStdString();
        delete loader;
        throw Error(what + " kann nicht geladen werden: " + why);
    }
    return *source;
}

} // namespace

ChartModule& Charts() {
    static ChartModule* module = nullptr;
    if (!module)
        module = valtrin_linked_charts
                     ? valtrin_linked_charts()
                     : &LoadModule<ChartModuleSource>("valtrin-plancharts.so", "Die Grafik").Module();
    return *module;
}

PrintDialogs& Printing() {
    static PrintDialogs* dialogs = nullptr;
    if (!dialogs)
        dialogs = valtrin_linked_print
                      ? valtrin_linked_print()
                      : &LoadModule<PrintDialogsSource>("valtrin-planprint.so", "Der Druck").Dialogs();
    return *dialogs;
}

FamilyWindows& Family() {
    static FamilyWindows* windows = nullptr;
    if (!windows)
        windows =
            valtrin_linked_family
                ? valtrin_linked_family()
                : &LoadModule<FamilyWindowsSource>("valtrin-planfamily.so",
                                                   "Das Modul für den Vergleich und die Gesamtfinanzierung")
                       .Windows();
    return *windows;
}

} // namespace valtrin::plan

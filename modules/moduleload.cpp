// Loading the print and the family module (the chart module: shell/chartload.cpp). A program that
// links one in (the tests) takes that one: its entry is referenced weakly, so it is null where it
// is not linked.
#include "modules/moduleload.h"

#include "modules/familymodule.h"
#include "modules/printmodule.h"

#include <QFile>

#include <dlfcn.h>

extern "C" __attribute__((weak)) valtrin::plan::PrintDialogs* valtrin_linked_print();
extern "C" __attribute__((weak)) valtrin::plan::FamilyWindows* valtrin_linked_family();

namespace valtrin::plan {

QString BesideThisCode(const char* file) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&BesideThisCode), &info) == 0 || !info.dli_fname ||
        !QFileInfo(QFile::decodeName(info.dli_fname)).isAbsolute())
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/') +
           QLatin1String(file);
}

// A module that failed to load is tried again the next time it is asked for.
PrintDialogs& Printing() {
    static PrintDialogs& dialogs = LinkedOrLoaded(valtrin_linked_print, "valtrin-planprint.so", "Der Druck");
    return dialogs;
}

FamilyWindows& Family() {
    static FamilyWindows& windows = LinkedOrLoaded(valtrin_linked_family, "valtrin-planfamily.so",
                                                   "Das Modul für den Vergleich und die Gesamtfinanzierung");
    return windows;
}

} // namespace valtrin::plan

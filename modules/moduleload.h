// Loading a module from the directory of the module (or program) this code is linked into, on
// first use, kept to the end.
#pragma once
#include "core/xfloat.h"
#include "modules/moduleentry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QString>

#include <string>

namespace valtrin::plan {

// `file` beside this code's own file; empty when that file is unknown: a module is never looked
// for in the working directory, where anyone could have put one.
QString BesideThisCode(const char* file);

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

// The module the program links in (the tests), when `linked` is not null, else the one loaded from
// `file`; kept to the end.
template <class Module>
Module& LinkedOrLoaded(Module* (*linked)(), const char* file, const std::string& what) {
    return linked ? *linked() : LoadModule<ModuleSource<Module>>(file, what).Get();
}

} // namespace valtrin::plan

// What a module's plugin entry is: the plugin loader makes one, and it hands out the module's one
// `Module`, the one the module links in. Each module names it for its interface id:
// `using PrintDialogsSource = ModuleSource<PrintDialogs>;` with Q_DECLARE_INTERFACE, and its entry
// is a ModuleEntry with Q_PLUGIN_METADATA.
#pragma once

#include <QObject>

namespace valtrin::plan {

template <class Module> class ModuleSource {
public:
    virtual ~ModuleSource() = default;
    virtual Module& Get() = 0;
};

template <class Module, Module* (*linked)()> class ModuleEntry : public QObject, public ModuleSource<Module> {
public:
    Module& Get() override { return *linked(); }
};

} // namespace valtrin::plan

// The print module's entry for the plugin loader. Built only into valtrin-planprint.so.
#include "modules/printmodule.h"

extern "C" valtrin::plan::PrintDialogs* valtrin_linked_print();

namespace valtrin::plan {

class PrintPlugin : public ModuleEntry<PrintDialogs, valtrin_linked_print> {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VALTRIN_PRINT_MODULE_IID)
    Q_INTERFACES(valtrin::plan::PrintDialogsSource)
};

} // namespace valtrin::plan

#include "printplugin.moc"

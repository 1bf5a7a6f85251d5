// The family module's entry for the plugin loader. Built only into valtrin-planfamily.so.
#include "modules/familymodule.h"

extern "C" valtrin::plan::FamilyWindows* valtrin_linked_family();

namespace valtrin::plan {

class FamilyPlugin : public ModuleEntry<FamilyWindows, valtrin_linked_family> {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VALTRIN_FAMILY_MODULE_IID)
    Q_INTERFACES(valtrin::plan::FamilyWindowsSource)
};

} // namespace valtrin::plan

#include "familyplugin.moc"

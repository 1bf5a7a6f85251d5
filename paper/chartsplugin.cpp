// The chart module's entry for the plugin loader. Built only into valtrin-plancharts.so.
#include "paper/chartmodule.h"

extern "C" valtrin::plan::ChartModule* valtrin_linked_charts();

namespace valtrin::plan {

class ChartsPlugin : public ModuleEntry<ChartModule, valtrin_linked_charts> {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VALTRIN_CHART_MODULE_IID)
    Q_INTERFACES(valtrin::plan::ChartModuleSource)
};

} // namespace valtrin::plan

#include "chartsplugin.moc"

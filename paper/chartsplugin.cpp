// The chart module's entry for the plugin loader. Built only into valtrin-plancharts.so.
#include "paper/chartmodule.h"

#include <QObject>

extern "C" valtrin::plan::ChartModule* valtrin_linked_charts();

namespace valtrin::plan {

class ChartsPlugin : public QObject, public ChartModuleSource {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VALTRIN_CHART_MODULE_IID)
    Q_INTERFACES(valtrin::plan::ChartModuleSource)
public:
    ChartModule& Module() override { return *valtrin_linked_charts(); }
};

} // namespace valtrin::plan

#include "chartsplugin.moc"

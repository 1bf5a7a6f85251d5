// Loading the chart module, as modules/moduleload.cpp loads the others; here because its interface
// speaks of the paper's types.
#include "modules/moduleload.h"
#include "paper/chartmodule.h"

extern "C" __attribute__((weak)) valtrin::plan::ChartModule* valtrin_linked_charts();

namespace valtrin::plan {

ChartModule& Charts() {
    static ChartModule& module = LinkedOrLoaded(valtrin_linked_charts, "valtrin-plancharts.so", "Die Grafik");
    return module;
}

} // namespace valtrin::plan

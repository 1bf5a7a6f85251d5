// The print module's entry for the plugin loader. Built only into valtrin-planprint.so.
#include "modules/printmodule.h"

#include <QObject>

extern "C" valtrin::plan::PrintDialogs* valtrin_linked_print();

namespace valtrin::plan {

class PrintPlugin : public QObject, public PrintDialogsSource {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VALTRIN_PRINT_MODULE_IID)
    Q_INTERFACES(valtrin::plan::PrintDialogsSource)
public:
    PrintDialogs& Dialogs() override { return *valtrin_linked_print(); }
};

} // namespace valtrin::plan

#include "printplugin.moc"

// The module's entry: the plugin loader makes one PlanModule, and the program asks it for the
// windows. Built only into valtrin-planwindow.so.
#include "modules/hostinterface.h"
#include "windows/planwindows.h"

#include <QObject>

namespace valtrin::plan {

class PlanModule : public QObject, public PlanWindowFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VALTRIN_PLAN_FACTORY_IID)
    Q_INTERFACES(valtrin::PlanWindowFactory)
public:
    DocumentWindow* CreatePlanWindow(const PlanHost& host) override {
        return windows_.CreatePlanWindow(host);
    }
    QMainWindow* CreateCompareWindow(const CompareHost& host) override {
        return windows_.CreateCompareWindow(host);
    }
    DocumentWindow* CreateFinancingWindow(const PlanHost& host) override {
        return windows_.CreateFinancingWindow(host);
    }

private:
    PlanWindows windows_;
};

} // namespace valtrin::plan

#include "windowplugin.moc"

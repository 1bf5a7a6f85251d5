// The family module's one FamilyWindows: the compare and the financing window.
#include "compare/comparewindow.h"
#include "financing/financingwindow.h"
#include "modules/familymodule.h"

namespace valtrin::plan {

namespace {

class LinkedFamily final : public FamilyWindows {
public:
    QMainWindow* CreateCompareWindow(const CompareHost& host) override { return new TCompareForm(host); }
    DocumentWindow* CreateFinancingWindow(const PlanHost& host) override { return new TFinancingForm(host); }
    void AddPlan(QMainWindow* compare, const PlanInput& plan, const QString& file) override {
        static_cast<TCompareForm*>(compare)->AddPlan(plan, file);
    }
};

} // namespace

} // namespace valtrin::plan

// As valtrin_linked_charts, for the compare and the financing window.
extern "C" valtrin::plan::FamilyWindows* valtrin_linked_family() {
    static valtrin::plan::LinkedFamily family;
    return &family;
}

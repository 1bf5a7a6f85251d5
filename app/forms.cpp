#include "app/forms.h"

#include "app/handler.h"
#include "app/mainunit.h"
#include "app/planmenu.h"
#include "dialogs/about.h"
#include "dialogs/convunit.h"
#include "dialogs/memounit.h"
#include "schedule/datunit.h"
#include "schedule/tableunit.h"

void CreateForms() {
    MainForm = new TMainForm;
    AboutForm = new TAboutForm;
    TableForm = new TTableForm;
    ConvForm = new TConvForm;
    DatForm = new TDatForm;
    MemoForm = new TMemoForm;
}

template <class T> static void Destroy(T*& form) {
    delete form;
    form = nullptr;
}

void DestroyForms() {
    valtrin::DestroyPlanWindow();
    Destroy(MemoForm);
    Destroy(DatForm);
    Destroy(ConvForm);
    Destroy(TableForm);
    Destroy(AboutForm);
    if (MainForm) {
        MainForm->hide();
        valtrin::RunHandler([] { MainForm->FormDestroy(); });
        Destroy(MainForm);
    }
}

/*
 * Builds the program's windows and tears them down. The main window comes first, as the others
 * take it for their parent or, like the table, read their inputs from it; teardown runs the other
 * way.
 */
#include "app/forms.h"

#include "app/mainunit.h"
#include "app/planmenu.h"
#include "dialogs/about.h"
#include "dialogs/convunit.h"
#include "dialogs/memounit.h"
#include "schedule/datunit.h"
#include "schedule/tableunit.h"
#include "ui/handler.h"

TAboutForm* AboutForm = nullptr;
TTableForm* TableForm = nullptr;
TConvForm* ConvForm = nullptr;
TDatForm* DatForm = nullptr;
TMemoForm* MemoForm = nullptr;

void CreateForms(const QString& iniDir) {
    MainForm = new TMainForm(iniDir);
    AboutForm = new TAboutForm(MainForm);
    TableForm = new TTableForm;
    TableForm->SetInputSource([] { return MainForm->CurrentScheduleInputs(); });
    ConvForm = new TConvForm(MainForm);
    DatForm = new TDatForm(MainForm);
    MemoForm = new TMemoForm(MainForm);
}

template <class T> static void Destroy(T*& form) {
    // Deleting null does nothing, so a repeated call is harmless.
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
        // An error here is shown, and the window is still deleted.
        valtrin::RunHandler([] { MainForm->FormDestroy(); });
        Destroy(MainForm);
    }
}

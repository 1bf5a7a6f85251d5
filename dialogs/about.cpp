#include "dialogs/about.h"

#include "app/handler.h"
#include "app/mainunit.h"

TAboutForm* AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    valtrin::NameControl(this, "AboutForm");
    setWindowTitle(QStringLiteral("Info"));
    resize(298, 168);
}

void TMainForm::Menu1AboutClick() {}

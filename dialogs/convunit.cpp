#include "dialogs/convunit.h"

#include "app/handler.h"
#include "app/mainunit.h"

TConvForm* ConvForm = nullptr;

TConvForm::TConvForm(QWidget* parent) : QDialog(parent) {
    valtrin::NameControl(this, "ConvForm");
    setWindowTitle(QStringLiteral("Euro-Konversion"));
    resize(226, 92);
}

void TMainForm::Menu1EuConvertClick() {}

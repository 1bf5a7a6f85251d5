#include "schedule/tableunit.h"

#include "app/handler.h"
#include "app/mainunit.h"

TTableForm* TableForm = nullptr;

TTableForm::TTableForm(QWidget* parent) : QDialog(parent) {
    valtrin::NameControl(this, "TableForm");
    setWindowTitle(QStringLiteral("Valtrin - Tilgungsverlauf"));
    resize(627, 307);
}

void TMainForm::TableButtonClick() {}

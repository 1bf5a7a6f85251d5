#include "dialogs/memounit.h"

#include "app/handler.h"
#include "app/mainunit.h"

TMemoForm* MemoForm = nullptr;

TMemoForm::TMemoForm(QWidget* parent) : QMainWindow(parent) {
    valtrin::NameControl(this, "MemoForm");
    setWindowTitle(QStringLiteral("Valtrin - Hilfe"));
    resize(512, 384);
}

void TMainForm::HelpMemoClick() {}

#include "schedule/datunit.h"

#include "app/handler.h"
#include "app/mainunit.h"

TDatForm* DatForm = nullptr;

TDatForm::TDatForm(QWidget* parent) : QDialog(parent) {
    valtrin::NameControl(this, "DatForm");
    setWindowTitle(QStringLiteral("Tilgungsbeginn"));
    resize(264, 74);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    valtrin::NameControl(ComboBox1, "ComboBox1");
    ComboBox2 = new QComboBox(this);
    ComboBox2->setEditable(true);
    valtrin::NameControl(ComboBox2, "ComboBox2");
}

void TMainForm::Menu1mTbeginnClick() {
    Menu1mTbeginn->setChecked(true);
    Menu1oTbeginn->setChecked(false);
}

void TMainForm::Menu1oTbeginnClick() {
    DatForm->ComboBox1->setCurrentText(QString());
    DatForm->ComboBox2->setCurrentText(QString());
    Menu1mTbeginn->setChecked(false);
    Menu1oTbeginn->setChecked(true);
}

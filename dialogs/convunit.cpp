#include "dialogs/convunit.h"

#include "ui/appearance.h"
#include "ui/handler.h"
#include "ui/placement.h"

#include <QEvent>
#include <QKeyEvent>

using namespace valtrin;

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int x) {
    auto* b = new QPushButton(caption, parent);
    NameControl(b, name);
    b->setGeometry(x, 56, 75, 25);
    // No default button: Enter in the entry must not confirm.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return b;
}

} // namespace

TConvForm::TConvForm(const QWidget* over, QWidget* parent) : QDialog(parent), over_(over) {
    NameControl(this, "ConvForm");
    setWindowTitle(QStringLiteral("Euro-Konversion"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(DialogFont());
    setFixedSize(226, 92);
}

void TConvForm::BuildControls() {
    Label1 = new QLabel(QStringLiteral("Betrag in DM:"), this);
    NameControl(Label1, "Label1");
    Label1->move(16, 8);
    Label1->resize(Label1->sizeHint().width(), 13);

    Edit1 = new QLineEdit(this);
    NameControl(Edit1, "Edit1");
    Edit1->setGeometry(16, 24, 193, 21);
    Label1->setBuddy(Edit1);
    Edit1->setAccessibleName(Label1->text());

    Button1 = Button(this, "Button1", QStringLiteral("&OK"), 32);
    Button2 = Button(this, "Button2", QStringLiteral("&Abbrechen"), 120);
    // Button2 is the cancel button: it, Esc and the close box all reject.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
}

void TConvForm::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        CentreFrame(this, WindowFrame(over_), over_);
    }
    QDialog::setVisible(visible);
}

void TConvForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Without a window manager nobody else makes the modal dialog the active window.
    activateWindow();
}

bool TConvForm::event(QEvent* e) {
    if (LazyEvent(e))
        return true;
    if (e->type() == QEvent::WindowActivate)
        RunHandler([this] { FormCreate(); });
    return QDialog::event(e);
}

void TConvForm::keyPressEvent(QKeyEvent* e) {
    // No default button: Enter presses only the button that has the focus, and in the entry
    // it confirms nothing. Esc is left to the dialog, which rejects.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TConvForm::FormCreate() {
    Edit1->clear();
    Edit1->setFocus();
}

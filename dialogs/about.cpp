#include "dialogs/about.h"

#include "ui/appearance.h"
#include "ui/handler.h"
#include "ui/placement.h"

#include <QEvent>

using namespace valtrin;

namespace {

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    NameControl(l, name);
    l->move(x, y);
    l->resize(l->sizeHint().width(), 13);
    return l;
}

} // namespace

TAboutForm::TAboutForm(const QWidget* over, QWidget* parent) : QDialog(parent), over_(over) {
    NameControl(this, "AboutForm");
    setWindowTitle(QStringLiteral("Info"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(DialogFont());
    setFixedSize(298, 168);
}

void TAboutForm::BuildControls() {
    // A sunken outer and a raised inner bevel: Qt draws that pair as a sunken box.
    Panel1 = new QFrame(this);
    NameControl(Panel1, "Panel1");
    Panel1->setGeometry(8, 8, 281, 113);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);

    ProgramIcon = new QLabel(Panel1);
    NameControl(ProgramIcon, "ProgramIcon");
    ProgramIcon->setGeometry(8, 8, 65, 57);
    // Drawn larger than shown, so stretching it to the control only ever scales down.
    ProgramIcon->setPixmap(::ProgramIcon().pixmap(QSize(128, 128)));
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setAccessibleName(QStringLiteral("Programmsymbol"));

    ProductName = Label(Panel1, "ProductName", QStringLiteral("VALTRIN"), 88, 16);
    QFont bold = ProductName->font();
    bold.setBold(true);
    ProductName->setFont(bold);
    ProductName->resize(ProductName->sizeHint().width(), 13);
    Version =
        Label(Panel1, "Version", QStringLiteral("Version %1").arg(QStringLiteral(VALTRIN_VERSION)), 88, 32);
    Copyright = Label(Panel1, "Copyright", QStringLiteral("© 2026 Valtrin-Entwickler"), 88, 48);

    Comments =
        new QLabel(QStringLiteral("Das Programm berechnet Hypothekendarlehen mit monatlicher Ermittlung "
                                  "von Zins und Tilgung."),
                   Panel1);
    NameControl(Comments, "Comments");
    Comments->setGeometry(8, 72, 256, 26);
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    NameControl(OKButton, "OKButton");
    OKButton->setGeometry(111, 132, 75, 25);
    OKButton->setAccessibleName(QStringLiteral("OK"));
    // Enter reaches it as the default button; Esc rejects the dialog, which closes it as well.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { RunHandler([this] { OKButtonClick(); }); });
    OKButton->setFocus();
}

bool TAboutForm::event(QEvent* e) {
    if (LazyEvent(e))
        return true;
    return QDialog::event(e);
}

void TAboutForm::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        CentreFrame(this, WindowFrame(over_), over_);
    }
    QDialog::setVisible(visible);
}

void TAboutForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Without a window manager nobody else makes the modal dialog the active window.
    activateWindow();
}

void TAboutForm::OKButtonClick() {
    close();
}

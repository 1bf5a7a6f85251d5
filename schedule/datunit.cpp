/*
 * Asks for a month and a year in two editable combo boxes, which themselves hold the answer that
 * StartMonth() and StartYear() hand out. The constructor sets up the window alone; the controls
 * are made in BuildControls(), so code that may run earlier asks ControlsBuilt() first. OK accepts
 * once both boxes hold a number in range. The other button fills in today's month and year and
 * accepts as well.
 */
#include "schedule/datunit.h"

#include "core/numtext.h"
#include "platform/today.h"
#include "ui/appearance.h"
#include "ui/handler.h"
#include "ui/placement.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace valtrin;

namespace {

std::string Text(const QComboBox* box) {
    return box->currentText().toStdString();
}

QComboBox* Combo(QWidget* parent, const char* name, int x, int width, const QStringList& items) {
    auto* box = new QComboBox(parent);
    NameControl(box, name);
    box->setEditable(true);
    // Typed text stays as typed: no completion ("1" must not become "10") and nothing
    // typed joins the list.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // Adding items to an empty combo box selects the first one. This and the next line undo that,
    // so the boxes open empty and no start is set until one is entered.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    box->setGeometry(x, 24, width, 21);
    return box;
}

} // namespace

TDatForm::TDatForm(const QWidget* over, QWidget* parent) : QDialog(parent), over_(over) {
    NameControl(this, "DatForm");
    setWindowTitle(QStringLiteral("Tilgungsbeginn"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(DialogFont());
    setFixedSize(264, 74);
}

void TDatForm::BuildControls() {
    GroupBox1 = new QGroupBox(this);
    NameControl(GroupBox1, "GroupBox1");
    GroupBox1->setGeometry(8, 0, 153, 65);
    auto label = [this](const char* name, const QString& text, int x) {
        auto* l = new QLabel(text, GroupBox1);
        NameControl(l, name);
        l->move(x, 8);
        l->resize(l->sizeHint().width(), 13);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Monat"), 8);
    Label2 = label("Label2", QStringLiteral("Jahr"), 72);

    QStringList months, years;
    for (int m = 1; m <= 12; ++m)
        months << QString::fromStdString(MonthText(m));
    for (int y = 2000; y <= 2015; ++y)
        years << QString::number(y);
    ComboBox1 = Combo(GroupBox1, "ComboBox1", 8, 57, months);
    ComboBox2 = Combo(GroupBox1, "ComboBox2", 72, 73, years);
    Label1->setBuddy(ComboBox1);
    Label2->setBuddy(ComboBox2);
    ComboBox1->setAccessibleName(Label1->text());
    ComboBox2->setAccessibleName(Label2->text());

    // Neither button is the default or the cancel button.
    auto button = [this](const char* name, const QString& caption, int y) {
        auto* b = new QPushButton(caption, this);
        NameControl(b, name);
        b->setGeometry(176, y, 75, 25);
        b->setAutoDefault(false);
        // The ampersand marks the shortcut letter and does not belong in the name a screen reader
        // speaks: "&OK" becomes "OK".
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        return b;
    };
    CancelButton = button("CancelButton", QStringLiteral("&Abbrechen"), 8);
    OKButton = button("OKButton", QStringLiteral("&OK"), 40);
    connect(OKButton, &QPushButton::clicked, this, [this] { RunHandler([this] { OKButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { RunHandler([this] { CancelButtonClick(); }); });

    // The chain begins at OK although the boxes are created first: OK, Abbrechen, month, year.
    // With the focus on OK, Enter right after the controls are built presses it.
    setTabOrder(OKButton, CancelButton);
    setTabOrder(CancelButton, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    OKButton->setFocus();
}

bool TDatForm::event(QEvent* e) {
    // LazyEvent() sees the event before the dialog does; when it returns true, the event is used
    // up.
    if (LazyEvent(e))
        return true;
    return QDialog::event(e);
}

void TDatForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimizing, and
    // must not move a window the user has placed. over_ turns null when its window is destroyed;
    // the dialog is then left where it is.
    if (e->spontaneous() || !over_)
        return;
    // Centred over the main window, kept on its screen.
    move(CentredOver(frameGeometry().size(), over_->frameGeometry(), DesktopArea(over_)));
}

void TDatForm::keyPressEvent(QKeyEvent* e) {
    // No cancel button: Esc does nothing. No default button: Enter presses only the
    // button that has the focus.
    if (e->matches(QKeySequence::Cancel))
        return;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // With the focus in a combo box the cast gives null, and the key ends here without closing
        // the dialog.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Checks the year, then the month, so when both are wrong the focus ends on the month. A number
// out of range is cleared, which makes the test at the end fail and keeps the dialog open: with
// month 13 and year 2010 the month box is emptied and focused, and the year stays.
void TDatForm::OKButtonClick() {
    if (ComboBox2->currentText().isEmpty()) {
        ComboBox2->setFocus();
    } else {
        const std::int32_t year = ParseInteger(Text(ComboBox2));
        // The limits are wider than the list, which offers 2000 to 2015: 1900 and 2499 can be
        // typed, 1899 and 2500 are cleared.
        if (year > 2499 || year < 1900) {
            ComboBox2->setEditText(QString());
            ComboBox2->setFocus();
        }
    }
    if (ComboBox1->currentText().isEmpty()) {
        ComboBox1->setFocus();
    } else {
        const std::int32_t month = ParseInteger(Text(ComboBox1));
        if (month < 1 || month > 12) {
            ComboBox1->setEditText(QString());
            ComboBox1->setFocus();
        }
    }
    if (!ComboBox1->currentText().isEmpty() && !ComboBox2->currentText().isEmpty())
        accept();
}

// Ends the dialog as accepted, not as rejected, so the caller gets the same result as after OK.
// Whatever was typed before is overwritten with today's month and year.
void TDatForm::CancelButtonClick() {
    const MonthYear today = Today();
    ComboBox1->setEditText(QString::fromStdString(MonthText(today.month)));
    ComboBox2->setEditText(QString::fromStdString(YearText(today.year)));
    // Shown from the first character, like every field the program writes.
    ComboBox1->lineEdit()->setCursorPosition(0);
    ComboBox2->lineEdit()->setCursorPosition(0);
    accept();
}

void TDatForm::ClearStart() {
    // Controls that are not built hold no start, so there is nothing to reset.
    if (!ControlsBuilt())
        return;
    ComboBox1->setEditText(QString());
    ComboBox2->setEditText(QString());
}

/*
 * Drives the main window of an annuity loan calculator: it lays out the fields, the mode selector
 * and the menus, and turns clicks into calculations or into other windows. A calculation copies
 * the ten field texts into a FieldTexts, lets Calculate work on them and writes the changed ones
 * back, so the line edits themselves hold the figures. Much of the other state lives in the check
 * marks of the menu actions, which the commands read directly. Controls come first, then the menu,
 * then the settings; the mode and the start marks are settled at the first activation. DatForm and
 * TableForm must exist by the time the user can click.
 */
#include "app/mainunit.h"

#include "app/forms.h"
#include "app/planmenu.h"
#include "core/calculation.h"
#include "core/loan.h"
#include "core/numtext.h"
#include "dialogs/about.h"
#include "dialogs/convunit.h"
#include "dialogs/memounit.h"
#include "platform/separators.h"
#include "schedule/datunit.h"
#include "schedule/tableunit.h"
#include "ui/appearance.h"
#include "ui/handler.h"
#include "ui/placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>

using namespace valtrin;

TMainForm* MainForm = nullptr;
// True from FormCreate() until the first WindowActivate event; showEvent() and FormActivate() both
// read it.
bool FirstActivation = false;

namespace valtrin {
std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}
void SetText(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    // A text longer than the field shows its beginning, not its last digits.
    edit->setCursorPosition(0);
}
} // namespace valtrin

namespace {

bool Empty(const QLineEdit* edit) {
    return edit->text().isEmpty();
}

// Fetched at each call, so a field is read with the decimal mark in force at that moment.
const std::string& Dec() {
    return CurrentSeparators().decimal;
}

// Euros per DM: the reciprocal of the official 1.95583, to nine places. We multiply by
// it; dividing by the rate gives other cents (100 000 000 DM: ...8,12 instead of ...8,10).
constexpr Extended kEuroPerDm = 0.511291881L;

} // namespace

// The parameter iniDir is moved from in the initialiser list; code in the body must use iniDir_.
// The menu has to be filled before the size is fixed, because the height adds the menu bar's size
// hint, and FormCreate() comes last because it needs the finished controls and marks.
TMainForm::TMainForm(QString iniDir, QWidget* parent) : QMainWindow(parent), iniDir_(std::move(iniDir)) {
    NameControl(this, "MainForm");
    setWindowTitle(QStringLiteral("Valtrin"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    SetProgramIconAfterFirstPaint(this);
    // Set before the controls exist: CreateControls() takes each label's width from its size hint,
    // which depends on the font inherited here.
    setFont(DialogFont());
    CreateControls();
    CreateMenu();
    // Client area 441 x 246 below the menu bar; the user cannot resize the window.
    setFixedSize(441, 246 + menuBar()->sizeHint().height());
    move(193, 106);
    FormCreate();
}

TMainForm::~TMainForm() = default;

// Builds the central widget with both group boxes and the three buttons. Positions are fixed
// pixels relative to the parent, so fields in a group box count from that box's corner, not from
// the window's.
void TMainForm::CreateControls() {
    Client = new QWidget(this);
    NameControl(Client, "MainClient");
    setCentralWidget(Client);

    // The width fits the text given here and does not follow a later setText(); a label that is
    // relabelled needs a width of its own, as Label4 gets below.
    auto label = [](QWidget* parent, const char* name, const QString& text, int x, int y) {
        auto* l = new QLabel(text, parent);
        NameControl(l, name);
        l->move(x, y);
        l->resize(l->sizeHint().width(), 13);
        return l;
    };
    // A read-only field refuses typing but still takes the focus, so results can be selected and
    // copied and have their place in the tab order.
    auto edit = [](QWidget* parent, const char* name, int x, int y, bool readOnly) {
        auto* e = new QLineEdit(parent);
        NameControl(e, name);
        e->setGeometry(x, y, 121, 21);
        e->setReadOnly(readOnly);
        return e;
    };
    // Uses Client as the parent, so Client must have been created before the first call.
    auto group = [this](const char* name, int x, int y, int w, int h) {
        auto* g = new QGroupBox(Client);
        NameControl(g, name);
        g->setGeometry(x, y, w, h);
        g->setFlat(false);
        // The panel shows the window's colour exactly, not shaded by the style.
        g->setStyle(PlainGroupBoxStyle());
        return g;
    };

    GroupBox1 = group("GroupBox1", 8, 0, 137, 193);
    Label1 = label(GroupBox1, "Label1", QStringLiteral("Darlehenbetrag (€)"), 8, 16);
    Edit1 = edit(GroupBox1, "Edit1", 8, 32, false);
    Label2 = label(GroupBox1, "Label2", QStringLiteral("Zins p.a. (%)"), 8, 56);
    Edit2 = edit(GroupBox1, "Edit2", 8, 72, false);
    Label3 = label(GroupBox1, "Label3", QStringLiteral("Tilgung p.a. (%)"), 8, 96);
    Edit3 = edit(GroupBox1, "Edit3", 8, 112, false);
    Label4 = label(GroupBox1, "Label4", QStringLiteral("Laufzeit"), 8, 144);
    // Wide enough for the longest caption the mask gives it.
    Label4->resize(121, 13);
    // Holds a term or, in mode GivenPayment, a monthly payment. Code that reads, clears or
    // reformats it has to ask for the mode first.
    Edit4 = edit(GroupBox1, "Edit4", 8, 160, false);

    GroupBox2 = group("GroupBox2", 152, 0, 281, 193);
    Label5 = label(GroupBox2, "Label5", QStringLiteral("Monatliche Rate (€)"), 8, 16);
    Edit5 = edit(GroupBox2, "Edit5", 8, 32, true);
    Label6 = label(GroupBox2, "Label6", QStringLiteral("Laufzeit"), 8, 56);
    Edit6 = edit(GroupBox2, "Edit6", 8, 72, true);
    // The position in this list is the item index. FormActivate() and NewCalculation() select
    // index 0 as the starting mode, so the captions cannot be reordered on their own.
    RadioGroup1 = new RadioGroup({QStringLiteral("Gesamtlaufzeit"), QStringLiteral("Laufzeitvorgabe"),
                                  QStringLiteral("Zahlungsvorgabe"), QStringLiteral("Laufzeitabfrage")},
                                 GroupBox2);
    NameControl(RadioGroup1, "RadioGroup1");
    RadioGroup1->setGeometry(8, 96, 121, 89);
    for (int i = 0; i < RadioGroup1->count(); ++i) {
        RadioGroup1->button(i)->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        RadioGroup1->button(i)->setAccessibleDescription(RadioGroup1->button(i)->objectName());
    }
    Label7 = label(GroupBox2, "Label7", QStringLiteral("Zinssumme (€)"), 152, 16);
    Edit7 = edit(GroupBox2, "Edit7", 152, 32, true);
    Label8 = label(GroupBox2, "Label8", QStringLiteral("Tilgungssumme (€)"), 152, 56);
    Edit8 = edit(GroupBox2, "Edit8", 152, 72, true);
    Label9 = label(GroupBox2, "Label9", QStringLiteral("Gesamtsumme (€)"), 152, 96);
    Edit9 = edit(GroupBox2, "Edit9", 152, 112, true);
    Label10 = label(GroupBox2, "Label10", QStringLiteral("Restschuld (€)"), 152, 144);
    Edit10 = edit(GroupBox2, "Edit10", 152, 160, true);

    const std::pair<QLabel*, QLineEdit*> buddies[] = {
        {Label1, Edit1}, {Label2, Edit2}, {Label3, Edit3}, {Label4, Edit4}, {Label5, Edit5},
        {Label6, Edit6}, {Label7, Edit7}, {Label8, Edit8}, {Label9, Edit9}, {Label10, Edit10}};
    // No fixed accessible name: the buddy's caption is announced, also after the mask relabels it.
    for (const auto& [l, e] : buddies)
        l->setBuddy(e);
    RadioGroup1->setAccessibleName(QStringLiteral("Berechnungsart"));

    // The ampersand marks the keyboard letter in the caption and is taken out of the accessible
    // name: "Be&enden" is announced as "Beenden".
    auto button = [this](const char* name, const QString& caption, const QIcon& icon, int x) {
        auto* b = new QPushButton(icon, caption, Client);
        NameControl(b, name);
        b->setGeometry(x, 208, 121, 25);
        b->setAutoDefault(false);
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        return b;
    };
    CalcButton =
        button("CalcButton", QStringLiteral("&Berechnen"), ButtonIcon(ButtonPicture::Calculator), 16);
    TableButton = button("TableButton", QStringLiteral("&Tabelle"), ButtonIcon(ButtonPicture::Table), 160);
    CloseButton = button("CloseButton", QStringLiteral("Be&enden"), ButtonIcon(ButtonPicture::RedCheck), 304);
    // Commands run inside RunHandler, so that an exception, such as the one CalcButtonClick()
    // passes on, is reported there and does not travel into Qt's event loop.
    connect(CalcButton, &QPushButton::clicked, this, [this] { RunHandler([this] { CalcButtonClick(); }); });
    connect(TableButton, &QPushButton::clicked, this, [this] { RunHandler([this] { TableButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { RunHandler([this] { CloseButtonClick(); }); });
    connect(RadioGroup1, &RadioGroup::clicked, this, [this] { RunHandler([this] { RadioGroup1Click(); }); });

    // Keyboard order: inputs, buttons, then the results and the mode selector.
    QWidget* order[] = {Edit1, Edit2, Edit3, Edit4, CalcButton, TableButton, CloseButton,
                        Edit5, Edit6, Edit7, Edit8, Edit9,      Edit10};
    QWidget* prev = nullptr;
    for (QWidget* w : order) {
        if (prev)
            setTabOrder(prev, w);
        prev = w;
        // setTabOrder() links two widgets at a time, with prev as the end of the chain. The radio
        // buttons are linked in after Edit6 and prev moves along with them, so Edit7 follows the
        // last radio button.
        if (w == Edit6) {
            for (int i = 0; i < RadioGroup1->count(); ++i) {
                setTabOrder(prev, RadioGroup1->button(i));
                prev = RadioGroup1->button(i);
            }
        }
    }
}

// Adds a checkable entry whose mark shows a setting. There is no QActionGroup behind the marks, so
// the handler must set its own mark and take away those of its alternatives.
QAction* TMainForm::AddMark(QMenu* menu, const char* name, const QString& caption,
                            void (TMainForm::*handler)()) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(true);
    // A click must not toggle the mark by itself: undo Qt's toggle, the handler sets the marks.
    connect(a, &QAction::triggered, this, [this, a, handler](bool checked) {
        // A click on an unmarked entry arrives with checked true and is put back to false before
        // the handler runs. The old marks therefore stay while a handler waits in a dialog, and
        // also when it throws before setting them. setChecked() does not emit triggered, so
        // nothing recurses.
        a->setChecked(!checked);
        RunHandler([this, handler] { (this->*handler)(); });
    });
    return a;
}

void TMainForm::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto sub = [](QMenu* parent, const char* name, const QString& caption) {
        QMenu* m = parent->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        // A submenu is also an action in its parent menu; both carry the name, so it can be found
        // as either object.
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    // Adds an entry that runs a command and carries no mark. Qt::Key_unknown stands for "no
    // shortcut".
    auto plain = [this](QMenu* menu, const char* name, const QString& caption, void (TMainForm::*handler)(),
                        Qt::Key key) {
        auto* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (key != Qt::Key_unknown) {
            a->setShortcut(QKeySequence(key));
            // Reaches the handler from any control of the main window and from the help window.
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        connect(a, &QAction::triggered, this,
                [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
        return a;
    };

    Einstellungen1 = bar->addMenu(QStringLiteral("Einstellungen"));
    Einstellungen1->setObjectName(QStringLiteral("Einstellungen1"));
    Laufzeit1 = sub(Einstellungen1, "Laufzeit1", QStringLiteral("Laufzeitangabe"));
    Menu1Jahre = AddMark(Laufzeit1, "Menu1Jahre", QStringLiteral("Jahre"), &TMainForm::Menu1JahreClick);
    Menu1Monate = AddMark(Laufzeit1, "Menu1Monate", QStringLiteral("Monate"), &TMainForm::Menu1MonateClick);
    Trennzeichen1 = sub(Einstellungen1, "Trennzeichen1", QStringLiteral("Trennzeichen"));
    Menu1mTzeichen = AddMark(Trennzeichen1, "Menu1mTzeichen", QStringLiteral("1.000er-Trennzeichen anzeigen"),
                             &TMainForm::Menu1mTzeichenClick);
    Menu1oTzeichen = AddMark(Trennzeichen1, "Menu1oTzeichen", QStringLiteral("Trennzeichen nicht anzeigen"),
                             &TMainForm::Menu1oTzeichenClick);

    Ansicht1 = bar->addMenu(QStringLiteral("Ansicht"));
    Ansicht1->setObjectName(QStringLiteral("Ansicht1"));
    Hintergrund1 = sub(Ansicht1, "Hintergrund1", QStringLiteral("Hintergrund"));
    Menu1clMenu = AddMark(Hintergrund1, "Menu1clMenu", QStringLiteral("Menu"), &TMainForm::Menu1clMenuClick);
    Menu1clMoneyGreen = AddMark(Hintergrund1, "Menu1clMoneyGreen", QStringLiteral("Grün"),
                                &TMainForm::Menu1clMoneyGreenClick);
    Menu1clBlue = AddMark(Hintergrund1, "Menu1clBlue", QStringLiteral("Blau"), &TMainForm::Menu1clBlueClick);
    Position1 = sub(Ansicht1, "Position1", QStringLiteral("Position"));
    Menu1SaveWindowPos = AddMark(Position1, "Menu1SaveWindowPos", QStringLiteral("Speichern"),
                                 &TMainForm::Menu1SaveWindowPosClick);
    Menu1DefaultPos = AddMark(Position1, "Menu1DefaultPos", QStringLiteral("Bildschirmmitte"),
                              &TMainForm::Menu1DefaultPosClick);

    Extras1 = bar->addMenu(QStringLiteral("Extras"));
    Extras1->setObjectName(QStringLiteral("Extras1"));
    Menu1EuConvert = plain(Extras1, "Menu1EuConvert", QStringLiteral("Euro-Konversion"),
                           &TMainForm::Menu1EuConvertClick, Qt::Key_unknown);
    MenuTilbeginn = sub(Extras1, "MenuTilbeginn", QStringLiteral("Tilgungsbeginn"));
    Menu1mTbeginn = AddMark(MenuTilbeginn, "Menu1mTbeginn", QStringLiteral("Tilgungsbeginn angeben"),
                            &TMainForm::Menu1mTbeginnClick);
    Menu1oTbeginn = AddMark(MenuTilbeginn, "Menu1oTbeginn", QStringLiteral("ohne Angabe"),
                            &TMainForm::Menu1oTbeginnClick);
    Neuberechnung1 = plain(Extras1, "Neuberechnung1", QStringLiteral("Neuberechnung"),
                           &TMainForm::Neuberechnung1Click, Qt::Key_F8);
    // Called before the help menu is added: a menu bar shows its menus in the order they were
    // added, so Hilfe stays behind whatever is appended here.
    AddPlanMenu(this);

    Hilfe1 = bar->addMenu(QStringLiteral("Hilfe"));
    Hilfe1->setObjectName(QStringLiteral("Hilfe1"));
    HelpMemo = plain(Hilfe1, "HelpMemo", QStringLiteral("Hilfe"), &TMainForm::HelpMemoClick, Qt::Key_F1);
    Menu1About =
        plain(Hilfe1, "Menu1About", QStringLiteral("Info..."), &TMainForm::Menu1AboutClick, Qt::Key_unknown);
}

// ---------------------------------------------------------------------------------------------
// Start and end

void TMainForm::FormCreate() {
    // Must be set before the window is shown, since showEvent() asks for activation only while it
    // is true.
    FirstActivation = true;
    LoadSettings();
}

// Both cases only add work; the event still goes on to QMainWindow, which needs it for its own
// handling.
bool TMainForm::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate:
        // Arrives each time the window becomes active, not just at the start; FormActivate() sorts
        // out the repeats.
        RunHandler([this] { FormActivate(); });
        break;
    case QEvent::LocaleChange:
        RefreshSeparators();
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

// Selects the starting mode once. Later activations return at the top, so switching to another
// window and back keeps the mode and the start marks the user has chosen.
void TMainForm::FormActivate() {
    if (!FirstActivation)
        return;
    FirstActivation = false;
    RadioGroup1->setItemIndex(0);
    SetStartGiven(false);
}

void TMainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The main window becomes the active window when it is shown, also without a window manager.
    if (FirstActivation)
        activateWindow();
    // A request to centre is honoured once, when the window is shown. The flag is cleared so that
    // hiding and showing the window again leaves it where the user has moved it.
    if (centrePending_) {
        centrePending_ = false;
        CentreOnDesktop(this);
    }
}

// Goes through close() and thus closeEvent(), so the button asks the same question as the title
// bar's close button.
void TMainForm::CloseButtonClick() {
    close();
}

// An ignored event leaves the window open and never reaches quit(). The call to quit() is needed
// because main() switches off Qt's habit of ending with the last window. An end signal calls
// QCoreApplication::exit() and does not pass through here.
void TMainForm::closeEvent(QCloseEvent* e) {
    // The plan window asks about its unsaved changes first; the user may stay.
    if (!ClosePlanWindow())
        return e->ignore();
    e->accept();
    // Closing the main window ends the program, also while the help window is open.
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------------------------
// The calculation

void TMainForm::CalcButtonClick() {
    // No mode is selected before the first activation; there is nothing to calculate then.
    const std::optional<Mode> mode = CalculationMode();
    if (!mode)
        return;
    FieldTexts fields;
    // Field numbers run from 1 to 10 and match Edit1 to Edit10; index 0 is not used. Result fields
    // are copied along with the inputs.
    for (int f = 1; f <= 10; ++f)
        fields.text[f] = Text(Field(f));
    const TermUnit unit = Menu1Monate->isChecked() ? TermUnit::Months : TermUnit::Years;
    CalcOutcome outcome;
    try {
        outcome = Calculate(*mode, fields, unit, Grouped(), CurrentSeparators());
    } catch (...) {
        // The error ends the command; what it had written stays.
        ShowFields(fields);
        // Passed on to RunHandler, after the fields show what was written up to the error.
        throw;
    }
    ShowFields(fields);
    // An outcome other than Done names the field the user has to look at. Only then is
    // outcome.field used, and it must be 1 to 10, because Field(0) is null.
    if (outcome.end != CalcOutcome::End::Done)
        Field(outcome.field)->setFocus();
}

// Translates the field numbers of FieldTexts, CalcOutcome and ThirdInputField() into line edits.
// The number must lie between 0 and 10, and 0 gives null. The controls must already exist, as the
// table is built from the members at each call.
QLineEdit* TMainForm::Field(int number) const {
    QLineEdit* const fields[] = {nullptr, Edit1, Edit2, Edit3, Edit4, Edit5,
                                 Edit6,   Edit7, Edit8, Edit9, Edit10};
    return fields[number];
}

// Touches only the fields marked as written or cleared; the others keep their text and cursor
// position.
void TMainForm::ShowFields(const FieldTexts& fields) {
    for (int f = 1; f <= 10; ++f) {
        if (fields.change[f] == FieldTexts::Change::Written)
            SetText(Field(f), fields.text[f]);
        else if (fields.change[f] == FieldTexts::Change::Cleared)
            Field(f)->clear();
    }
    // Can only switch the repayment field on. Switching it off belongs to RadioGroup1Click(),
    // which sets it by mode.
    if (fields.rateEnabled) {
        Label3->setEnabled(true);
        Edit3->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Input mask, term unit, reset

void TMainForm::ClearResults() {
    // Emptying Edit5 also withdraws the sign that a calculation was done, so TableButtonClick() no
    // longer opens the table.
    for (QLineEdit* e : {Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
        e->clear();
}

// Shared by RadioGroup1Click() and ApplyTermUnit(), so a change of mode and a change of unit give
// the same caption.
static QString TermCaption(bool months) {
    return months ? QStringLiteral("Laufzeit (Monate)") : QStringLiteral("Laufzeit (Jahre)");
}

// Prepares the input mask for the chosen mode. Amount and interest survive the change, while the
// term or payment and the results are emptied, since they belonged to the previous mode.
void TMainForm::RadioGroup1Click() {
    const std::optional<Mode> mode = CalculationMode();
    if (!mode)
        return;
    // The repayment rate is kept only when changing to the term query.
    if (mode != Mode::TermQuery)
        Edit3->clear();
    Edit4->clear();
    ClearResults();
    // ThirdInputField() tells which field is typed besides amount and interest: 3 for the
    // repayment rate. TableButtonClick() asks the same function, so the mask and the check for
    // empty inputs agree.
    const bool rateInput = ThirdInputField(*mode) == 3;
    Label3->setEnabled(rateInput);
    Edit3->setEnabled(rateInput);
    Label4->setText(mode == Mode::GivenPayment ? QStringLiteral("Monatliche Rate (€)")
                                               : TermCaption(Menu1Monate->isChecked()));
    Label4->setEnabled(mode != Mode::TotalTerm);
    Edit4->setEnabled(mode != Mode::TotalTerm);
    Label10->setEnabled(mode == Mode::TermQuery);
    Edit10->setEnabled(mode == Mode::TermQuery);
    // The focus is set after the fields have been enabled, because a disabled line edit does not
    // accept it. Edit4 was cleared above, so this loop always finds an empty field: with amount
    // and repayment filled in, the focus lands on Edit4.
    if (mode == Mode::TermQuery) {
        for (QLineEdit* e : {Edit1, Edit3, Edit4})
            if (Empty(e))
                return e->setFocus();
    } else if (Empty(Edit1)) {
        Edit1->setFocus();
    } else {
        (mode == Mode::TotalTerm ? Edit3 : Edit4)->setFocus();
    }
}

// What happens beyond the marks depends on what Edit4 means. A typed term has to go, because "12"
// entered as years would be read as 12 months; the results go with it, even when the unit already
// chosen is clicked again. For a total term Edit4 is disabled and only the caption changes. For a
// given payment it holds money, so it is left alone.
void TMainForm::ApplyTermUnit(bool months) {
    Menu1Monate->setChecked(months);
    Menu1Jahre->setChecked(!months);
    const std::optional<Mode> mode = CalculationMode();
    if (mode == Mode::TotalTerm) {
        Label4->setText(TermCaption(months));
    } else if (mode == Mode::GivenTerm || mode == Mode::TermQuery) {
        Label4->setText(TermCaption(months));
        Edit4->clear();
        Edit4->setFocus();
        ClearResults();
    }
}

void TMainForm::Menu1JahreClick() {
    ApplyTermUnit(false);
}
void TMainForm::Menu1MonateClick() {
    ApplyTermUnit(true);
}

// Returns to the first mode and empties inputs and results alike. Term unit, separators and colour
// are settings and stay as they are. DatForm is tested because the start dialog may not exist when
// this is called.
void TMainForm::NewCalculation() {
    RadioGroup1->setItemIndex(0);
    SetStartGiven(false);
    if (DatForm)
        DatForm->ClearStart();
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
        e->clear();
    Edit1->setFocus();
}

void TMainForm::Neuberechnung1Click() {
    NewCalculation();
}

// ---------------------------------------------------------------------------------------------
// Thousands separators

void TMainForm::Reformat(QLineEdit* edit, bool grouped) {
    // Dots are taken out before the text is parsed, so with a decimal comma "1.234,56" is read as
    // "1234,56". The field is written last: if parsing throws, it keeps its old text.
    const double value = ParseNumber(StripDots(Text(edit)), Dec());
    SetText(edit, FormatAmount(value, grouped, CurrentSeparators()));
}

// Rewrites the amounts already on screen in the chosen pattern. Empty fields are skipped, as they
// hold no number to parse.
void TMainForm::ApplySeparators(bool grouped) {
    Menu1mTzeichen->setChecked(grouped);
    Menu1oTzeichen->setChecked(!grouped);
    if (!Empty(Edit1))
        Reformat(Edit1, grouped);
    // In the other modes Edit4 is a term, not an amount, and gets no separators.
    if (CalculationMode() == Mode::GivenPayment && !Empty(Edit4))
        Reformat(Edit4, grouped);
    // A filled Edit5 stands for a finished calculation, whose sums are rewritten together. Edit6
    // is missing from the list because it shows a term. The remaining debt in Edit10 is tested on
    // its own below, as that field is enabled only for the term query.
    if (!Empty(Edit5))
        for (QLineEdit* e : {Edit5, Edit7, Edit8, Edit9})
            Reformat(e, grouped);
    if (!Empty(Edit10))
        Reformat(Edit10, grouped);
}

void TMainForm::Menu1mTzeichenClick() {
    ApplySeparators(true);
}
void TMainForm::Menu1oTzeichenClick() {
    ApplySeparators(false);
}

// ---------------------------------------------------------------------------------------------
// Colour and position

void TMainForm::SetColour(std::int32_t value) {
    // Keeps the stored encoding, not the resolved QColor, so a system colour stays recognisable as
    // one.
    colour_ = value;
    const QColor c = ColourOf(value);
    // The casts give the list a single element type; group boxes and a plain widget would not
    // deduce one.
    for (QWidget* w : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(GroupBox2), Client}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
        // Without this a child widget leaves its background to the parent, and the Window colour
        // set above need not be painted.
        w->setAutoFillBackground(true);
    }
}

// Sets the colour and moves the mark in one step. A mark that is none of the three leaves them all
// unset.
void TMainForm::SetColourChoice(std::int32_t value, QAction* mark) {
    SetColour(value);
    for (QAction* a : {Menu1clMenu, Menu1clMoneyGreen, Menu1clBlue})
        a->setChecked(a == mark);
}

void TMainForm::Menu1clMenuClick() {
    SetColourChoice(kClMenu, Menu1clMenu);
}
void TMainForm::Menu1clMoneyGreenClick() {
    SetColourChoice(kClMoneyGreen, Menu1clMoneyGreen);
}
void TMainForm::Menu1clBlueClick() {
    SetColourChoice(kClBlue, Menu1clBlue);
}

// Only records the choice in the two marks; the window does not move and nothing is written at
// this point.
void TMainForm::Menu1SaveWindowPosClick() {
    Menu1SaveWindowPos->setChecked(true);
    Menu1DefaultPos->setChecked(false);
}

void TMainForm::Menu1DefaultPosClick() {
    Menu1SaveWindowPos->setChecked(false);
    Menu1DefaultPos->setChecked(true);
}

// ---------------------------------------------------------------------------------------------
// The commands that open another window

ScheduleInputs TMainForm::CurrentScheduleInputs() const {
    // Takes the inputs as typed, without checking them, and ignores the calculated results.
    // DatForm must exist. Its texts are passed on even when no start is claimed, so startGiven
    // decides whether they count.
    ScheduleInputs in;
    in.amount = Text(Edit1);
    in.interest = Text(Edit2);
    in.repayment = Text(Edit3);
    in.startGiven = Menu1mTbeginn->isChecked();
    in.startMonth = DatForm->StartMonth().toStdString();
    in.startYear = DatForm->StartYear().toStdString();
    // Needs both: no start claimed and the term unit set to months. A claimed start therefore
    // overrides the unit.
    in.runningMonths = Menu1oTbeginn->isChecked() && Menu1Monate->isChecked();
    in.grouped = Grouped();
    in.seps = CurrentSeparators();
    return in;
}

// Keeps the two marks opposite to each other. The texts in DatForm are not touched; a caller that
// wants them gone calls ClearStart() as well.
void TMainForm::SetStartGiven(bool given) {
    Menu1mTbeginn->setChecked(given);
    Menu1oTbeginn->setChecked(!given);
}

// Opens the table once a calculation has been done, and otherwise leads the user to the first
// empty input.
void TMainForm::TableButtonClick() {
    // A start with only one of its two texts counts as no start at all.
    if (DatForm->StartMonth().isEmpty() || DatForm->StartYear().isEmpty()) {
        // A month without a year is removed here, and so is the claim that Menu1mTbeginnClick()
        // makes after a dialog left empty.
        DatForm->ClearStart();
        SetStartGiven(false);
    }
    // Edit5 only tells that a calculation was done; the fill reads the inputs.
    if (!Edit1->text().isEmpty() && !Edit2->text().isEmpty() && !Edit3->text().isEmpty() &&
        !Edit5->text().isEmpty()) {
        // Modal: the main window takes no input until the table is closed, so the inputs cannot
        // change underneath it.
        TableForm->exec();
        return;
    }
    const std::optional<Mode> mode = CalculationMode();
    // Nothing is selected only before the first activation; Edit4 is asked for then.
    QLineEdit* third = Field(mode ? ThirdInputField(*mode) : 4);
    // Checks in the order amount, interest, then the field the mode asks for. If all three are
    // filled and only the calculation is missing, the focus stays where it is.
    for (QLineEdit* e : {Edit1, Edit2, third}) {
        if (e->text().isEmpty()) {
            e->setFocus();
            return;
        }
    }
}

// The claim may rest on empty texts. TableButtonClick() takes it back in that case, and
// PlanFields() checks the texts itself.
void TMainForm::Menu1mTbeginnClick() {
    DatForm->exec();
    // Whichever way the dialog closed, a start is now claimed.
    SetStartGiven(true);
}

void TMainForm::Menu1oTbeginnClick() {
    DatForm->ClearStart();
    SetStartGiven(false);
}

void TMainForm::Menu1EuConvertClick() {
    // A cancelled dialog or an empty entry leaves the amount as it was.
    if (ConvForm->exec() != QDialog::Accepted)
        return;
    const std::string entry = Text(ConvForm->Edit1);
    if (entry.empty())
        return;
    const std::string& dec = Dec();
    // The entry is DM, never grouped: a full stop in it is an error, not a separator.
    const double dm = ParseNumber(entry, dec);
    // The product stays in Extended until it has been rounded to cents and is narrowed to double
    // only then: 100 DM give 51.1291881 and thus 51.13 euros.
    const double euro = StoreDouble(CentRound(Extended(dm) * kEuroPerDm));
    // The general number text, whatever pattern is selected; the next calculation formats it.
    SetText(Edit1, NumberText(euro, dec));
    if (Edit2->text().isEmpty())
        Edit2->setFocus();
}

// Shown without exec(), so the main window stays usable beside it. Raising and activating bring a
// help window that is already open to the front.
void TMainForm::HelpMemoClick() {
    MemoForm->show();
    MemoForm->raise();
    MemoForm->activateWindow();
}

void TMainForm::Menu1AboutClick() {
    AboutForm->exec();
}

// Collects what a plan can take over from the mask, as typed or shown. Either the payment or the
// repayment rate is filled in, never both, because the mode decides which of them describes the
// loan.
valtrin::PlanTakeOver TMainForm::PlanFields() const {
    valtrin::PlanTakeOver t;
    t.principal = Edit1->text();
    t.interest = Edit2->text();
    // Without a selected mode the fields are read as for a total term. With a given term the
    // payment is a result, so it is empty until a calculation has been done.
    switch (CalculationMode().value_or(Mode::TotalTerm)) {
    case Mode::GivenTerm: // the payment the term gives
        t.payment = Edit5->text();
        break;
    case Mode::GivenPayment: // the payment typed
        t.payment = Edit4->text();
        break;
    case Mode::TotalTerm:
    case Mode::TermQuery: // the repayment rate typed
        t.repayment = Edit3->text();
        break;
    }
    // A start counts when both its texts read as a month and a year.
    if (Menu1mTbeginn->isChecked() && DatForm) {
        // The amounts are handed over whatever the start looks like. A month of 13 or a year
        // outside the plan's range leaves firstPayment unset, and a text that is no integer ends
        // in the catch with the same effect.
        try {
            const std::int32_t month = ParseInteger(DatForm->StartMonth().toStdString());
            const std::int32_t year = ParseInteger(DatForm->StartYear().toStdString());
            if (month >= 1 && month <= 12 && year >= kPlanFirstYear && year <= kPlanLastYear)
                t.firstPayment = YearMonth{year, month};
        } catch (const std::exception&) {
            // No start that reads: none is taken over.
        }
    }
    return t;
}

#include "app/mainunit.h"

#include "app/appearance.h"
#include "app/handler.h"
#include "app/planmenu.h"
#include "core/loan.h"
#include "core/numtext.h"
#include "platform/separators.h"
#include "schedule/datunit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>

using namespace valtrin;

TMainForm* MainForm = nullptr;
bool FirstActivation = false;
QString IniDir;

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

void Reject(QLineEdit* edit) {
    edit->clear();
    edit->setFocus();
}

const std::string& Dec() {
    return CurrentSeparators().decimal;
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    NameControl(this, "MainForm");
    setWindowTitle(QStringLiteral("Valtrin"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(ProgramIcon());
    setFont(DialogFont());
    CreateControls();
    CreateMenu();
    // Client area 441 x 246 below the menu bar; the user cannot resize the window.
    setFixedSize(441, 246 + menuBar()->sizeHint().height());
    move(193, 106);
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateControls() {
    Client = new QWidget(this);
    NameControl(Client, "MainClient");
    setCentralWidget(Client);

    auto label = [](QWidget* parent, const char* name, const QString& text, int x, int y) {
        auto* l = new QLabel(text, parent);
        NameControl(l, name);
        l->move(x, y);
        l->resize(l->sizeHint().width(), 13);
        return l;
    };
    auto edit = [](QWidget* parent, const char* name, int x, int y, bool readOnly) {
        auto* e = new QLineEdit(parent);
        NameControl(e, name);
        e->setGeometry(x, y, 121, 21);
        e->setReadOnly(readOnly);
        return e;
    };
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
    Edit4 = edit(GroupBox1, "Edit4", 8, 160, false);

    GroupBox2 = group("GroupBox2", 152, 0, 281, 193);
    Label5 = label(GroupBox2, "Label5", QStringLiteral("Monatliche Rate (€)"), 8, 16);
    Edit5 = edit(GroupBox2, "Edit5", 8, 32, true);
    Label6 = label(GroupBox2, "Label6", QStringLiteral("Laufzeit"), 8, 56);
    Edit6 = edit(GroupBox2, "Edit6", 8, 72, true);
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
        if (w == Edit6) {
            for (int i = 0; i < RadioGroup1->count(); ++i) {
                setTabOrder(prev, RadioGroup1->button(i));
                prev = RadioGroup1->button(i);
            }
        }
    }
}

QAction* TMainForm::AddMark(QMenu* menu, const char* name, const QString& caption,
                            void (TMainForm::*handler)()) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(true);
    // A click must not toggle the mark by itself: undo Qt's toggle, the handler sets the marks.
    connect(a, &QAction::triggered, this, [this, a, handler](bool checked) {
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
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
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
    AddPlanMenu(this);

    Hilfe1 = bar->addMenu(QStringLiteral("Hilfe"));
    Hilfe1->setObjectName(QStringLiteral("Hilfe1"));
    HelpMemo = plain(Hilfe1, "HelpMemo", QStringLiteral("Hilfe"), &TMainForm::HelpMemoClick, Qt::Key_F1);
    Menu1About =
        plain(Hilfe1, "Menu1About", QStringLiteral("Info..."), &TMainForm::Menu1AboutClick, Qt::Key_unknown);
}

std::string TMainForm::Amount(Extended value) const {
    return FormatAmount(value, Grouped(), CurrentSeparators());
}

// ---------------------------------------------------------------------------------------------
// Start and end

void TMainForm::FormCreate() {
    FirstActivation = true;
    IniDir = QDir::currentPath();
    LoadSettings();
}

bool TMainForm::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate:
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

void TMainForm::FormActivate() {
    if (!FirstActivation)
        return;
    FirstActivation = false;
    RadioGroup1->setItemIndex(0);
    Menu1mTbeginn->setChecked(false);
    Menu1oTbeginn->setChecked(true);
}

void TMainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The main window becomes the active window when it is shown, also without a window manager.
    if (FirstActivation)
        activateWindow();
    if (centrePending_) {
        centrePending_ = false;
        if (QScreen* s = screen()) {
            const QRect desk = s->availableGeometry();
            const QSize frame = frameGeometry().size();
            move(desk.x() + std::max(0, (desk.width() - frame.width()) / 2),
                 desk.y() + std::max(0, (desk.height() - frame.height()) / 2));
        }
    }
}

void TMainForm::CloseButtonClick() {
    close();
}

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
    const int mode = CalculationMode();
    if (mode < 0)
        return;
    const TermUnit unit = Menu1Monate->isChecked() ? TermUnit::Months : TermUnit::Years;
    const std::string& dec = Dec();

    // Required fields: the topmost empty one ends up with the focus.
    QLineEdit* third = (mode == 1 || mode == 2) ? Edit4 : Edit3;
    if (Empty(Edit1) || Empty(Edit2) || Empty(third)) {
        for (QLineEdit* e : {third, Edit2, Edit1})
            if (Empty(e))
                e->setFocus();
        return;
    }
    if (mode == 3 && Empty(Edit4)) {
        Edit4->setFocus();
        return;
    }

    const double principal = ParseNumber(StripDots(Text(Edit1)), dec);
    if (!(principal >= 100))
        return Reject(Edit1);
    SetText(Edit1, Amount(principal));

    const double interest = ParseNumber(Text(Edit2), dec);
    if (interest < 0)
        return Reject(Edit2);

    std::optional<LoanRun> run;
    MonthBudget budget;
    switch (mode) {
    case 0:
    case 3: {
        const double repayment = ParseNumber(Text(Edit3), dec);
        if (Extended(repayment) < 0.1L)
            return Reject(Edit3);
        if (mode == 0) {
            run = RunToPayoff(principal, interest, CalcPayment(interest, repayment, principal), unit, budget);
            // A loan that would never be paid off is treated like a repayment below the bound.
            if (!run)
                return Reject(Edit3);
        } else {
            const double term = ParseNumber(Text(Edit4), dec);
            run = RunToTerm(principal, interest, repayment, term, unit, budget);
            if (!run)
                return Reject(Edit3);
        }
        break;
    }
    case 1: {
        const double term = ParseNumber(Text(Edit4), dec);
        // No loan runs less than one month, so a term below one month cannot be met.
        if (Extended(term) < 0.1L || (unit == TermUnit::Months && term < 1))
            return Reject(Edit4);
        SetText(Edit4, NumberText(term, dec));
        run = SearchRepayment(
            principal, interest, term, unit,
            [this, &dec](Extended shownRate) {
                Label3->setEnabled(true);
                Edit3->setEnabled(true);
                SetText(Edit3, NumberText(shownRate, dec));
            },
            budget);
        if (!run)
            return Reject(Edit4);
        break;
    }
    case 2: {
        const double payment = ParseNumber(StripDots(Text(Edit4)), dec);
        if (payment > principal || payment < 1)
            return Reject(Edit4);
        SetText(Edit4, Amount(payment));
        const double repayment = RepaymentForPayment(principal, interest, payment);
        if (Extended(repayment) < 0.1L)
            return Reject(Edit4);
        SetText(Edit3, NumberText(repayment, dec));
        run = RunToPayoff(principal, interest, payment, unit, budget);
        if (!run)
            return Reject(Edit4);
        Label3->setEnabled(true);
        Edit3->setEnabled(true);
        break;
    }
    default:
        return;
    }

    SetText(Edit6, TermText(run->monthCount, run->yearCount, dec));
    if (mode == 0)
        Edit4->clear();
    SetText(Edit5, Amount(run->payment));
    if (mode == 3) {
        SetText(Edit7, Amount(TermInterestSum(*run)));
        SetText(Edit8, Amount(CentRound(run->repaidSum)));
        SetText(Edit9, Amount(TermTotalSum(*run)));
        SetText(Edit10, Amount(CentRound(run->balance)));
    } else {
        SetText(Edit7, Amount(InterestSum(*run, principal)));
        SetText(Edit8, Amount(CentRound(principal)));
        SetText(Edit9, Amount(TotalSum(*run)));
        Edit10->clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Input mask, term unit, reset

void TMainForm::ClearResults() {
    for (QLineEdit* e : {Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
        e->clear();
}

static QString TermCaption(bool months) {
    return months ? QStringLiteral("Laufzeit (Monate)") : QStringLiteral("Laufzeit (Jahre)");
}

void TMainForm::RadioGroup1Click() {
    const int mode = CalculationMode();
    if (mode < 0 || mode > 3)
        return;
    if (mode != 3)
        Edit3->clear();
    Edit4->clear();
    ClearResults();
    const bool rateInput = mode == 0 || mode == 3;
    Label3->setEnabled(rateInput);
    Edit3->setEnabled(rateInput);
    Label4->setText(mode == 2 ? QStringLiteral("Monatliche Rate (€)")
                              : TermCaption(Menu1Monate->isChecked()));
    Label4->setEnabled(mode != 0);
    Edit4->setEnabled(mode != 0);
    Label10->setEnabled(mode == 3);
    Edit10->setEnabled(mode == 3);
    if (mode == 3) {
        for (QLineEdit* e : {Edit1, Edit3, Edit4})
            if (Empty(e))
                return e->setFocus();
    } else if (Empty(Edit1)) {
        Edit1->setFocus();
    } else {
        (mode == 0 ? Edit3 : Edit4)->setFocus();
    }
}

void TMainForm::ApplyTermUnit(bool months) {
    Menu1Monate->setChecked(months);
    Menu1Jahre->setChecked(!months);
    const int mode = CalculationMode();
    if (mode == 0) {
        Label4->setText(TermCaption(months));
    } else if (mode == 1 || mode == 3) {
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

void TMainForm::NewCalculation() {
    RadioGroup1->setItemIndex(0);
    Menu1mTbeginn->setChecked(false);
    Menu1oTbeginn->setChecked(true);
    if (DatForm) {
        DatForm->ComboBox1->setCurrentText(QString());
        DatForm->ComboBox2->setCurrentText(QString());
    }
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
    const double value = ParseNumber(StripDots(Text(edit)), Dec());
    SetText(edit, FormatAmount(value, grouped, CurrentSeparators()));
}

void TMainForm::ApplySeparators(bool grouped) {
    Menu1mTzeichen->setChecked(grouped);
    Menu1oTzeichen->setChecked(!grouped);
    if (!Empty(Edit1))
        Reformat(Edit1, grouped);
    if (CalculationMode() == 2 && !Empty(Edit4))
        Reformat(Edit4, grouped);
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
    colour_ = value;
    const QColor c = ColourOf(value);
    for (QWidget* w : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(GroupBox2), Client}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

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

void TMainForm::Menu1SaveWindowPosClick() {
    Menu1SaveWindowPos->setChecked(true);
    Menu1DefaultPos->setChecked(false);
}

void TMainForm::Menu1DefaultPosClick() {
    Menu1SaveWindowPos->setChecked(false);
    Menu1DefaultPos->setChecked(true);
}

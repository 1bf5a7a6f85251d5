// What a screen reader and a keyboard user get from the six windows: every control is
// found by its name and announced by a caption, and the windows work without a mouse.
#include "common/guitest.h"
#include "dialogs/about.h"
#include "dialogs/convunit.h"
#include "dialogs/memounit.h"
#include "schedule/datunit.h"
#include "schedule/tableunit.h"
#include "ui/appearance.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTextEdit>

namespace {

// A window that was never shown builds its controls when it is first polished.
QWidget* Window(const QString& name) {
    // The list is built at each call, so it holds the window pointers as they are at that moment.
    // A name that fits none of them gives nullptr.
    for (QWidget* w :
         std::initializer_list<QWidget*>{MainForm, AboutForm, TableForm, ConvForm, DatForm, MemoForm})
        if (w->objectName() == name) {
            w->ensurePolished();
            return w;
        }
    return nullptr;
}

// QAbstractButton takes in push, radio and check buttons alike. Plain containers and scroll bars
// are not counted, so they need no name.
bool IsControl(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w);
}

// The inner widgets of a compound control are Qt's: a combo box's line edit and list, a
// view's viewport, headers and scroll bars (and the schedule's pinned first column, a
// second view over the same model), a text control's viewport, a menu bar's overflow
// button. The compound control itself carries the name and the caption.
bool InsideCompound(const QWidget* w, const QWidget* window) {
    // Starts at the parent, so a combo box is not inside itself, and stops before the window. The
    // line edit of a combo box gives true; an input in a group box gives false, as a group box is
    // no compound control.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractScrollArea*>(p) ||
            qobject_cast<const QMenuBar*>(p))
            return true;
    return false;
}

// The search goes through the whole object tree, so controls that are hidden or disabled are
// checked too.
QList<QWidget*> Controls(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (IsControl(w) && !InsideCompound(w, window))
            out << w;
    return out;
}

QString AccessibleName(QObject* o) {
    // Qt keeps and deletes the interface; it is not freed here. An object without one reads as an
    // empty name, which the callers then report.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString Caption(QString text) {
    // Takes its own copy, as remove() changes the string in place: "&Speichern" becomes
    // "Speichern".
    return text.remove(QLatin1Char('&'));
}

QString Describe(const QWidget* w) {
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

QLabel* LabelOf(QWidget* window, const QWidget* control) {
    // The buddy is the link that counts, not where the label stands in the window.
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == control)
            return l;
    return nullptr;
}

// The widget a Tab stop stands for: a mode item stands for its group.
QString StopName(QWidget* w) {
    if (!w)
        return QStringLiteral("(none)");
    // Tab may land on whichever radio button is the current one. Giving the group's name for all
    // of them lets one expected order serve every mode.
    if (qobject_cast<QRadioButton*>(w) && w->parentWidget() == MainForm->RadioGroup1)
        return MainForm->RadioGroup1->objectName();
    return w->objectName();
}

void AddWindowRows() {
    QTest::addColumn<QString>("window");
    // These must be the windows' object names, as Window() looks them up by it; each also names
    // its row in the test's output.
    for (const char* name : {"MainForm", "AboutForm", "TableForm", "ConvForm", "DatForm", "MemoForm"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Walks every menu item below `menu` with the accessible interface a reader gets for it.
void CheckMenu(QWidget* menu, const QString& path, QStringList& faults) {
    // Faults are collected and not raised here, so one run lists every bad item, each with its
    // path through the menus.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
    if (!iface) {
        faults << path + QStringLiteral(": no accessible interface");
        return;
    }
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        QAction* a = actions[i];
        // Separators are skipped here and not taken out beforehand: `i` must stay the index in the
        // full list of actions, because child(i) below counts by it.
        if (a->isSeparator())
            continue;
        const QString where = path + QLatin1Char('/') + a->text();
        QAccessibleInterface* item = iface->child(i);
        const QString name = item ? item->text(QAccessible::Name) : QString();
        // A menu title's name is that of the menu it opens.
        if (a->objectName().isEmpty() && !(a->menu() && !a->menu()->objectName().isEmpty()))
            faults << where + QStringLiteral(": no object name");
        // What is spoken must be the visible text without its access key mark; an item without an
        // accessible interface arrives here with an empty name and is reported as well.
        if (name.isEmpty() || name.contains(QLatin1Char('&')) || name != Caption(a->text()))
            faults << where + QStringLiteral(": accessible name '%1'").arg(name);
        if (QMenu* sub = a->menu())
            CheckMenu(sub, where, faults);
    }
}

} // namespace

// Qt runs init and cleanup around each data row as well as each plain test, so the fixture is
// started and stopped for every window or mode tried. A slot ending in _data supplies the rows of
// the slot it is named after. Most tests gather their faults in a list and fail once at the end,
// which shows all of them in one run.
class TestAccessibility : public QObject {
    Q_OBJECT
    GuiFixture fx;

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() { fx.Start(); }
    void cleanup() { fx.Stop(); }

    void controlsAreNamed_data() { AddWindowRows(); }
    void controlsAreNamed();
    void inputsTakeTheirLabelsText_data() { AddWindowRows(); }
    void inputsTakeTheirLabelsText();
    void menuItemsAreNamed();
    void termFieldFollowsItsCaption();
    void mainTabOrder_data();
    void mainTabOrder();
    void accessKeysReachTheirButtons_data();
    void accessKeysReachTheirButtons();
    void mainWindowTakesTheProgramIcon();
};

void TestAccessibility::controlsAreNamed() {
    QFETCH(QString, window);
    QWidget* w = Window(window);
    QVERIFY(w);
    // The window carries its object name as its accessible description, and the loop below asks
    // the same of each control. A tool that sees only the accessible tree can then find it by
    // name.
    QCOMPARE(w->accessibleDescription(), window);

    QStringList faults;
    QSet<QString> seen;
    const QList<QWidget*> controls = Controls(w);
    // With no controls the loop would check nothing and the test would pass.
    QVERIFY(!controls.isEmpty());
    for (QWidget* c : controls) {
        const QString name = c->objectName();
        // The remaining checks report by name, so an unnamed control is described by its class and
        // spoken text and then left.
        if (name.isEmpty()) {
            faults << QStringLiteral("unnamed %1 '%2'").arg(c->metaObject()->className(), AccessibleName(c));
            continue;
        }
        if (seen.contains(name))
            faults << Describe(c) + QStringLiteral(": name used twice");
        seen.insert(name);
        if (c->accessibleDescription() != name)
            faults << Describe(c) + QStringLiteral(": description '%1'").arg(c->accessibleDescription());
        const QString spoken = AccessibleName(c);
        if (spoken.contains(QLatin1Char('&')))
            faults << Describe(c) + QStringLiteral(": '&' in accessible name '%1'").arg(spoken);
        // Only what Tab can reach has to say something; the policy is a set of bits, so
        // StrongFocus counts too. A name of blanks alone is as bad as none.
        if ((c->focusPolicy() & Qt::TabFocus) && spoken.trimmed().isEmpty())
            faults << Describe(c) + QStringLiteral(": focusable without an accessible name");
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && spoken != Caption(b->text()))
            faults << Describe(c) + QStringLiteral(": announced as '%1'").arg(spoken);
        // A label has to lead to a control of the window itself. A buddy such as the line edit
        // within a combo box is not in the list and is reported.
        if (auto* l = qobject_cast<QLabel*>(c); l && l->buddy() && !controls.contains(l->buddy()))
            faults << Describe(c) + QStringLiteral(": buddy outside the window's controls");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestAccessibility::inputsTakeTheirLabelsText() {
    QFETCH(QString, window);
    QWidget* w = Window(window);
    QStringList faults;
    for (QWidget* c : Controls(w)) {
        // Line edits and combo boxes have no caption of their own, so a label must supply it;
        // buttons are compared with their own text in controlsAreNamed.
        if (!qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c))
            continue;
        QLabel* label = LabelOf(w, c);
        if (!label) {
            faults << Describe(c) + QStringLiteral(": no label has it as its buddy");
            continue;
        }
        // A label "&Rate" must have its field announced as "Rate".
        if (AccessibleName(c) != Caption(label->text()))
            faults << Describe(c) + QStringLiteral(": announced as '%1', its label reads '%2'")
                                        .arg(AccessibleName(c), label->text());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestAccessibility::menuItemsAreNamed() {
    QStringList faults;
    // The string only begins the paths shown in fault messages.
    CheckMenu(MainForm->menuBar(), QStringLiteral("MainMenu1"), faults);
    CheckMenu(MemoForm->MainMenu2, QStringLiteral("MainMenu2"), faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestAccessibility::termFieldFollowsItsCaption() {
    // Label4 changes with the mode and the term unit; what is announced for Edit4 must too.
    QStringList announced;
    for (bool months : {false, true}) {
        (months ? MainForm->Menu1Monate : MainForm->Menu1Jahre)->trigger();
        // With both units this makes eight combinations. Mode 0 comes last, so the second round
        // starts with a real change to 1.
        for (int mode : {1, 2, 3, 0}) {
            MainForm->RadioGroup1->setItemIndex(mode);
            QCOMPARE(AccessibleName(MainForm->Edit4), MainForm->Label4->text());
            announced << AccessibleName(MainForm->Edit4);
        }
    }
    // The comparison in the loop would also hold if the caption never changed; these two texts
    // prove that it followed the mode and the unit.
    QVERIFY(announced.contains(QStringLiteral("Monatliche Rate (€)")));
    QVERIFY(announced.contains(QStringLiteral("Laufzeit (Monate)")));
}

void TestAccessibility::mainTabOrder_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("order");
    const QStringList all{"Edit1",       "Edit2",       "Edit3", "Edit4", "CalcButton",
                          "TableButton", "CloseButton", "Edit5", "Edit6", "RadioGroup1",
                          "Edit7",       "Edit8",       "Edit9", "Edit10"};
    QTest::newRow("Laufzeitabfrage: every field open") << 3 << all;
    // Two of the fourteen stops drop out in mode 0, which leaves twelve. The test presses Tab once
    // per expected stop, so the length of the list matters as much as its order.
    QStringList base = all;
    base.removeAll("Edit4");
    base.removeAll("Edit10");
    QTest::newRow("Gesamtlaufzeit: disabled fields skipped") << 0 << base;
}

void TestAccessibility::mainTabOrder() {
    QFETCH(int, mode);
    QFETCH(QStringList, order);
    MainForm->RadioGroup1->setItemIndex(mode);
    // Both walks start here, and the expected lists begin with the same field.
    MainForm->Edit1->setFocus();
    QStringList forward, backward;
    for (int i = 0; i < order.size(); ++i) {
        // Noted before the key is pressed, so the first entry is Edit1 itself and the last Tab
        // leads from the final stop back to it.
        forward << StopName(MainForm->focusWidget());
        QTest::keyClick(MainForm->focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(StopName(MainForm->focusWidget()), QStringLiteral("Edit1")); // round and back to the start
    for (int i = 0; i < order.size(); ++i) {
        // Here the key comes first: from Edit1 it goes back to the last stop, Edit10 in mode 3,
        // and the final press reaches Edit1 again. Prepending turns the walk round, so both lists
        // can be compared with the same order.
        QTest::keyClick(MainForm->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(StopName(MainForm->focusWidget()));
    }
    QCOMPARE(forward, order);
    QCOMPARE(backward, order);
}

void TestAccessibility::accessKeysReachTheirButtons_data() {
    QTest::addColumn<QString>("window");
    // The about box and the help window have no access keys; their keys are Enter, Esc and Alt+X.
    for (const char* name : {"MainForm", "TableForm", "ConvForm", "DatForm"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAccessibility::accessKeysReachTheirButtons() {
    QFETCH(QString, window);
    QWidget* w = Window(window);
    // A schedule fill needs inputs; their values do not matter here.
    MainForm->Edit1->setText("1200");
    MainForm->Edit2->setText("0");
    MainForm->Edit3->setText("100");
    // Qt delivers shortcuts only within the active window, so another window has to be shown and
    // become active before any key is sent.
    if (w != MainForm) {
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    // The shortcut events are caught before the buttons see them, so no handler runs.
    struct Catcher : QObject {
        // The objects that got a shortcut since the last clear, in the order of arrival.
        QList<QObject*> hit;
        bool eventFilter(QObject* o, QEvent* e) override {
            // Everything else passes through, so focus and painting go on as usual.
            if (e->type() != QEvent::Shortcut)
                return false;
            hit << o;
            return true;
        }
    } catcher;
    QMap<int, QAbstractButton*> byKey;
    QStringList faults;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        // "&Speichern" gives Alt+S; a text without an access key gives an empty sequence and its
        // button is left out.
        const QKeySequence key = QKeySequence::mnemonic(b->text());
        if (key.isEmpty())
            continue;
        // Key and modifiers together make the map's key. On a clash both names go into the
        // message, and the insert below then puts the later button in place of the earlier one.
        if (byKey.contains(key[0].toCombined()))
            faults << QStringLiteral("%1 and %2 share %3")
                          .arg(byKey[key[0].toCombined()]->objectName(), b->objectName(), key.toString());
        byKey.insert(key[0].toCombined(), b);
        b->installEventFilter(&catcher);
    }
    // No access key at all would leave the next loop with nothing to check.
    QVERIFY(!byKey.isEmpty());
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        catcher.hit.clear();
        const QKeyCombination key = QKeyCombination::fromCombined(it.key());
        // Keys go to the focused control, as they do for a user, or to the window when nothing in
        // it has the focus.
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        // Exactly one hit, on the expected button, passes: no hit, a second one or another button
        // is a fault.
        if (catcher.hit != QList<QObject*>{it.value()})
            faults << QStringLiteral("%1 does not reach %2")
                          .arg(QKeySequence(key).toString(), it.value()->objectName());
    }
    // The buttons live on after this function and the catcher does not, so from here their
    // shortcuts work normally again.
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        b->removeEventFilter(&catcher);
    // Tidied up before the verdict, as QVERIFY2 returns from the function when it fails.
    if (w != MainForm)
        w->hide();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The window switcher shows the program icon; it is set once the first frame is painted.
void TestAccessibility::mainWindowTakesTheProgramIcon() {
    // Keeps the event loop running while it waits, which the first paint needs to happen at all.
    QTRY_VERIFY(!MainForm->windowIcon().isNull());
    // QIcon has no comparison of its own, so both icons are drawn at 32 by 32 pixels and compared
    // as images.
    QCOMPARE(MainForm->windowIcon().pixmap(QSize(32, 32)).toImage(),
             ProgramIcon().pixmap(QSize(32, 32)).toImage());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

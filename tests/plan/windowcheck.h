// What a keyboard and a screen-reader user get from a window: every control named and announced,
// access keys used once, and the Tab stops in order.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace windowcheck {

inline bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w);
}

// A spin box's line edit, a view's headers and scroll bars, a tab bar's scroll buttons are Qt's;
// the compound carries the name.
inline bool InsideCompound(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        // A window that scrolls on a small screen holds its controls in a scroll area of its own.
        if (qobject_cast<const QAbstractSpinBox*>(p) ||
            (qobject_cast<const QAbstractScrollArea*>(p) &&
             p->objectName() != QLatin1String("ScrolledClient")) ||
            qobject_cast<const QMenuBar*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

inline QString Spoken(QObject* o) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Unnamed controls, descriptions that are not the name, focusable controls a reader cannot name.
inline QStringList NameFaults(QWidget* window) {
    QStringList faults;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !IsControl(c) || InsideCompound(c, window))
            continue;
        const QString what = QStringLiteral("%1 (%2)").arg(c->objectName(), c->metaObject()->className());
        if (c->objectName().isEmpty())
            faults << what + QStringLiteral(": no object name");
        else if (c->accessibleDescription() != c->objectName())
            faults << what + QStringLiteral(": description '%1'").arg(c->accessibleDescription());
        const QString spoken = Spoken(c);
        if ((c->focusPolicy() & Qt::TabFocus) &&
            (spoken.trimmed().isEmpty() || spoken.contains(QLatin1Char('&'))))
            faults << what + QStringLiteral(": announced as '%1'").arg(spoken);
    }
    return faults;
}

// Access keys used by more than one caption of the window (menu titles, buttons, labels).
inline QStringList AccessKeyClashes(QWidget* window) {
    QMap<QChar, QStringList> keys;
    auto add = [&keys](const QString& text) {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] != QLatin1Char('&'))
                keys[text[i + 1].toLower()] << text;
            ++i;
        }
    };
    for (QWidget* c : window->findChildren<QWidget*>()) {
        // A dialog the window owns is a window of its own.
        if (c->window() != window)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            add(b->text());
        else if (auto* l = qobject_cast<QLabel*>(c))
            add(l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            add(g->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(c))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
    }
    if (auto* bar = window->findChild<QMenuBar*>())
        for (QAction* a : bar->actions())
            add(a->text());
    QStringList clashes;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (it->size() > 1)
            clashes << QStringLiteral("%1: %2").arg(it.key(), it->join(QStringLiteral(", ")));
    return clashes;
}

// The object names of the Tab stops from `first` on, until the focus comes back to it.
inline QStringList TabStops(QWidget* first, int most = 40) {
    QStringList stops;
    first->setFocus(Qt::TabFocusReason);
    QWidget* window = first->window();
    for (int i = 0; i < most; ++i) {
        QWidget* w = QApplication::focusWidget();
        stops << (w ? w->objectName() : QStringLiteral("(none)"));
        QTest::keyClick(w ? w : window, Qt::Key_Tab);
        if (QApplication::focusWidget() == first)
            break;
    }
    return stops;
}

// While it lives, every message box that comes up is read and closed with OK (the plan fixture
// shows the real boxes).
class BoxCatcher {
public:
    BoxCatcher() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
        timer_.start();
    }
    QStringList texts;

private:
    QTimer timer_;
};

} // namespace windowcheck

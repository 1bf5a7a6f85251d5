// Small pieces the plan windows share.
#pragma once

#include "ui/handler.h"
#include "ui/shown.h"

#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QString>

#include <string>

namespace valtrin::plan {

inline void Name(QWidget* w, const char* name) {
    NameControl(w, name);
}

inline QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

inline std::string LocalPath(const QString& path) {
    return FileNameBytes(path).toStdString();
}

// Return and Enter press the focused button, as Space does: a window is no dialog with a
// default button to press instead.
class ReturnPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            auto* b = qobject_cast<QAbstractButton*>(watched);
            if (b && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                b->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

// A button of the plan windows: named, with a tip, never the default, its click run as a handler;
// Return presses it while it has the focus.
template <class Owner>
QPushButton* HandlerButton(Owner* owner, const char* name, const QString& text, const QString& tip,
                           void (Owner::*handler)()) {
    auto* b = new QPushButton(text);
    Name(b, name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->installEventFilter(new ReturnPresses(b));
    QObject::connect(b, &QPushButton::clicked, owner,
                     [owner, handler] { RunHandler([owner, handler] { (owner->*handler)(); }); });
    return b;
}

} // namespace valtrin::plan

// Small pieces the plan windows share.
#pragma once

#include "ui/handler.h"
#include "ui/shown.h"

#include <QFile>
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

// A button of the plan windows: named, with a tip, never the default, its click run as a handler.
template <class Owner>
QPushButton* HandlerButton(Owner* owner, const char* name, const QString& text, const QString& tip,
                           void (Owner::*handler)()) {
    auto* b = new QPushButton(text);
    Name(b, name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, owner,
                     [owner, handler] { RunHandler([owner, handler] { (owner->*handler)(); }); });
    return b;
}

} // namespace valtrin::plan

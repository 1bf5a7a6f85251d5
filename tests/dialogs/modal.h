// Drives a modal window from inside its own event loop, so no test can hang on one.
#pragma once

#include "common/guitest.h"

#include <QDialog>

#include <memory>

struct ModalRun {
    bool shown = false;    // the modal window came up and `act` ran on it
    bool leftOpen = false; // `act` did not close it; it was rejected for the test
};

// Calls `open`, which shows a modal window and waits for it, and runs `act` on that
// window once it is the active one.
inline ModalRun DriveModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act) {
    auto run = std::make_shared<ModalRun>();
    GuiFixture::WhenModal([run, act](QWidget* w) {
        run->shown = true;
        if (!QTest::qWaitForWindowActive(w))
            qWarning("modal window %s did not become active", qPrintable(w->objectName()));
        act(w);
        if (w->isVisible()) {
            run->leftOpen = true;
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        }
    });
    open();
    return *run;
}

// A key as the user types it: to the focused control of the window.
inline void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, mods);
}

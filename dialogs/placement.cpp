/*
 * Computes the first position of a secondary window from the main window's geometry, with the
 * desktop standing in while the main window is missing or hidden.
 */
#include "dialogs/placement.h"

#include "app/mainunit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace valtrin {

namespace {

QSize FrameExtra() {
    if (!MainForm || !MainForm->isVisible())
        return {};
    return MainForm->frameGeometry().size() - MainForm->size();
}

} // namespace

void CentreFrame(QWidget* window, const QRect& area) {
    const QSize frame = window->size() + FrameExtra();
    int x = area.x() + (area.width() - frame.width()) / 2;
    int y = area.y() + (area.height() - frame.height()) / 2;
    // Keep the caption on the desktop, so the window can always be moved.
    const QRect desk = DesktopArea();
    // QRect::right() is left + width - 1, hence the + 1. The outer max wins when the frame is
    // larger than the desktop, so the left and top edges stay in view.
    x = std::max(desk.left(), std::min(x, desk.right() + 1 - frame.width()));
    y = std::max(desk.top(), std::min(y, desk.bottom() + 1 - frame.height()));
    window->move(x, y);
}

QRect MainWindowFrame() {
    if (MainForm && MainForm->isVisible())
        return MainForm->frameGeometry();
    return DesktopArea();
}

QRect DesktopArea() {
    QScreen* screen = MainForm ? MainForm->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace valtrin

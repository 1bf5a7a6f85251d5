/*
 * Computes window positions in frame coordinates, title bar and borders included. CentredOver does
 * the arithmetic; CentreOnDesktop and CentreFrame feed it sizes and rectangles and move the
 * window. DesktopArea supplies the limits, and WindowFrame falls back on it.
 */
#include "ui/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace valtrin {

namespace {

QSize FrameExtra(const QWidget* over) {
    if (!over || !over->isVisible())
        return {};
    // A 640x480 window in a 656x519 frame gives 16x39.
    return over->frameGeometry().size() - over->size();
}

} // namespace

QPoint CentredOver(const QSize& frame, const QRect& area, const QRect& desk) {
    // On a desk from 0 to 1919, a frame 400 wide over an area at 1700, 200 wide, gets 1600 here
    // and 1520 after the clamp.
    const int x = area.x() + (area.width() - frame.width()) / 2;
    const int y = area.y() + (area.height() - frame.height()) / 2;
    // Keep the caption on the desktop, so the window can always be moved.
    return {std::max(desk.left(), std::min(x, desk.right() + 1 - frame.width())),
            std::max(desk.top(), std::min(y, desk.bottom() + 1 - frame.height()))};
}

void CentreOnDesktop(QWidget* window) {
    if (QScreen* s = window->screen()) {
        const QRect desk = s->availableGeometry();
        window->move(CentredOver(window->frameGeometry().size(), desk, desk));
    }
}

void CentreFrame(QWidget* window, const QRect& area, const QWidget* over) {
    window->move(CentredOver(window->size() + FrameExtra(over), area, DesktopArea(over)));
}

QRect WindowFrame(const QWidget* over) {
    if (over && over->isVisible())
        return over->frameGeometry();
    return DesktopArea(over);
}

QRect DesktopArea(const QWidget* over) {
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace valtrin

#include "ui/windowplace.h"

#include "ui/placement.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace valtrin {

namespace {

// The frame around a window that has never been shown is not known yet; room for a window
// manager's borders and title bar.
constexpr QSize kFrameRoom(16, 48);

// The caption's strip of a frame at `frame`: what must be on a screen for the window to be moved.
bool CaptionOnAScreen(const QRect& frame) {
    const QRect caption(frame.topLeft(), QSize(frame.width(), 40));
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* s) { return s->availableGeometry().intersects(caption); });
}

// A window that needs more than the screen (a large font) scrolls its contents instead of
// reaching past the screen's edges.
void ScrollWhenTooLarge(QWidget* window, QSize room) {
    auto* main = qobject_cast<QMainWindow*>(window);
    if (!main || !main->centralWidget() || qobject_cast<QScrollArea*>(main->centralWidget()))
        return;
    const QSize least = main->minimumSizeHint();
    if (least.width() <= room.width() && least.height() <= room.height())
        return;
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("ScrolledClient"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(main->takeCentralWidget());
    main->setCentralWidget(area);
}

} // namespace

void ApplyWindowPlace(QWidget* window, QSize wanted, const WindowPlaceRecord& saved) {
    const QRect desk = DesktopArea(nullptr);
    ScrollWhenTooLarge(window, desk.size() - kFrameRoom);
    if (saved.width > 0 && saved.height > 0)
        wanted = QSize(saved.width, saved.height);
    window->resize(wanted.boundedTo(desk.size() - kFrameRoom).expandedTo(window->minimumSize()));
    window->move(CentredOver(window->size() + kFrameRoom, desk, desk));
    if (saved.left && saved.top) {
        const QPoint at(*saved.left, *saved.top);
        if (CaptionOnAScreen(QRect(at, window->size())))
            window->move(at);
    }
    if (saved.maximized.value_or(false))
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

WindowPlaceRecord WindowPlaceOf(const QWidget* window, bool withMaximized) {
    const bool maximized = window->isMaximized();
    const QRect normal = maximized ? window->normalGeometry() : QRect(window->pos(), window->size());
    WindowPlaceRecord place;
    place.left = normal.x();
    place.top = normal.y();
    place.width = normal.width();
    place.height = normal.height();
    if (withMaximized)
        place.maximized = maximized;
    return place;
}

} // namespace valtrin

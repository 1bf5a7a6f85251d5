// Where windows are placed. The secondary windows appear centred the first time; later showings
// keep the place the user left them at, which Qt does by itself for a hidden window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace valtrin {

// The one rule: a frame of that size centred over `area`, then moved into `desk` so that its
// caption stays on the desktop (the top left wins for a frame larger than the desktop).
QPoint CentredOver(const QSize& frame, const QRect& area, const QRect& desk);

// Centres a shown window's frame on the work area of its screen.
void CentreOnDesktop(QWidget* window);

// Moves a window that has never been shown so that its frame is centred over `area`.
// Its frame is not known before the first showing, so the frame of `over` is taken.
void CentreFrame(QWidget* window, const QRect& area, const QWidget* over);

// The frame of `over`; the desktop while it is hidden.
QRect WindowFrame(const QWidget* over);

// The work area of the screen `over` is on (the primary screen without it).
QRect DesktopArea(const QWidget* over);

} // namespace valtrin

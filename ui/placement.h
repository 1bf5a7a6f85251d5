// Where the secondary windows appear the first time; later showings keep the place
// the user left them at, which Qt does by itself for a hidden window.
#pragma once

#include <QRect>

class QWidget;

namespace valtrin {

// Moves a window that has never been shown so that its frame is centred over `area`.
// Its frame is not known before the first showing, so the frame of `over` is taken.
void CentreFrame(QWidget* window, const QRect& area, const QWidget* over);

// The frame of `over`; the desktop while it is hidden.
QRect WindowFrame(const QWidget* over);

// The work area of the screen `over` is on (the primary screen without it).
QRect DesktopArea(const QWidget* over);

} // namespace valtrin

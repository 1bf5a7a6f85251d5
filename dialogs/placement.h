// Where the secondary windows appear the first time; later showings keep the place
// the user left them at, which Qt does by itself for a hidden window.
#pragma once

#include <QRect>

class QWidget;

namespace valtrin {

// Moves a window that has never been shown so that its frame is centred over `area`.
// Its frame is not known before the first showing, so the main window's is taken.
void CentreFrame(QWidget* window, const QRect& area);

// The main window's frame; the desktop while the main window is hidden.
QRect MainWindowFrame();

// The work area of the screen the main window is on.
QRect DesktopArea();

} // namespace valtrin

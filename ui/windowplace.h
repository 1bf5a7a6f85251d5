// A window's place kept across runs, on top of CentredOver: the first time centred on the desktop,
// later where the user left it, if that is on a screen that is there now.
#pragma once

#include "platform/plansettings.h"

#include <QSize>

class QWidget;

namespace valtrin {

// For a window not yet shown: `wanted` (the saved size when there is one), never larger than the
// desktop with a frame around it, centred there; then the saved position where its caption lies on
// a screen, and the saved maximized state.
void ApplyWindowPlace(QWidget* window, QSize wanted, const WindowPlaceRecord& saved);

// The window's place to keep: its normal geometry when maximized; `withMaximized` for windows
// that keep that state too.
WindowPlaceRecord WindowPlaceOf(const QWidget* window, bool withMaximized);

} // namespace valtrin

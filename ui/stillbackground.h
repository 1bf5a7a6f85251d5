// A control that repaints on every keystroke over parents that stay as they are (a result field
// in a group box): what the parents draw under it is kept, so that its own repaint is all that is
// drawn, not the window's background, the group box's frame and every widget in between again.
#pragma once

class QWidget;

namespace valtrin {

// From its second paint on the widget paints the kept picture of its parents first and counts as
// opaque. The picture is drawn anew when the widget or a parent moves, changes size, palette,
// style or enabled state, or the window its active state. Nothing for a widget that fills its own
// background.
void KeepParentsStill(QWidget* widget);
// The same for every field and label of a window's controls, but those of a table, a list or a
// spin box.
void KeepFieldsStill(QWidget* root);

} // namespace valtrin

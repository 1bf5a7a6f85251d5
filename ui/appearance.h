// Fonts, colours and pictures shared by the windows.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

#include <cstdint>

// The dialog font: the nearest sans-serif at the 8-point pixel height.
QFont DialogFont();

// A colour in the stored encoding: RGB in the low three bytes, or a system colour
// (top bit set, index in the low byte).
QColor ColourOf(std::int32_t value);

class QStyle;

// For the main window's group boxes: the application's style, with the frame drawn as a line
// only. The style would shade the panel inside it, and the panel must show the chosen colour
// exactly. One instance for the whole run, owned by the application.
QStyle* PlainGroupBoxStyle();

enum class ButtonPicture { Calculator, Table, RedCheck, GreenTick, Copy };
QIcon ButtonIcon(ButtonPicture picture);
QIcon ProgramIcon();
// The program icon on `window` once its first frame is painted: the window system takes the icon
// in four sizes, each decoded for it, and nothing of that is on the first frame.
void SetProgramIconAfterFirstPaint(QWidget* window);

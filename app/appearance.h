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

enum class ButtonPicture { Calculator, Table, RedCheck, GreenTick, Copy };
QIcon ButtonIcon(ButtonPicture picture);
QIcon ProgramIcon();

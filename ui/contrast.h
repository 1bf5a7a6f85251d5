// Colours that stay readable on the palette in use. On the light palettes the program was drawn
// for its own colours are kept as they are; on a dark one (qt6ct "darker", a dark desktop theme)
// they are moved until text reaches the contrast of 4.5 : 1 that WCAG asks of body text.
#pragma once

#include <QColor>
#include <QPalette>

namespace valtrin {

inline constexpr double kReadableContrast = 4.5;

// WCAG 2's contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// Whether the palette's fields are dark (their text light).
bool IsDarkPalette(const QPalette& palette);

// `wanted` when it is readable on `background`, else the same hue made lighter (on a dark
// background) or darker until it is.
QColor ReadableOn(const QColor& wanted, const QColor& background, double ratio = kReadableContrast);

// The background that marks a field, cell or line (an error, a difference), under the palette's
// text: `light` itself on a light palette, a dark shade of its hue on a dark one.
QColor MarkedBase(const QPalette& palette, const QColor& light);

// The error mark: #FFD6D6 on light palettes.
inline QColor ErrorBase(const QPalette& palette) {
    return MarkedBase(palette, QColor(0xFF, 0xD6, 0xD6));
}

} // namespace valtrin

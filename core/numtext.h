// Reading numbers from field texts and writing them back.
#pragma once

#include "core/xfloat.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace valtrin {

// The user's regional separators, each one character (UTF-8 encoded).
struct Separators {
    std::string decimal = ",";
    std::string thousands = ".";
    bool operator==(const Separators&) const = default;
};

// The text without any '.' (always the full stop, whatever the locale says).
std::string StripDots(std::string_view text);

// The number grammar of the field texts; throws ConversionError
// "'<text>' is not a valid floating point value", or FloatError overflow when the
// valid value lies beyond the double range.
double ParseNumber(std::string_view text, std::string_view decimalSep);

// Decimal with sign, or hexadecimal after '$', 'x', 'X', '0x', '0X' as a 32-bit pattern;
// throws ConversionError "'<text>' is not a valid integer value".
std::int32_t ParseInteger(std::string_view text);

// Amount with exactly two decimals, halves away from zero on the 18-digit expansion,
// grouped (",###.00") or plain ("###.00"); no leading zero, no "-" on a zero;
// from 1E18 on the NumberText.
std::string FormatAmount(Extended value, bool grouped, const Separators& seps);

// General number text: 15 significant digits, fixed form from 0.0001 to below 1E15,
// else the exponent form.
std::string NumberText(Extended value, std::string_view decimalSep);

std::string IntegerText(std::int32_t value);

// A finite, non-zero magnitude as 0.d1…d18 × 10^exponent: the exact value rounded to
// 18 significant digits, ties to even; `digits` holds d1…d18 as one integer.
// The common ground of FormatAmount and NumberText.
struct DecimalDigits {
    std::uint64_t digits;
    int exponent;
};
DecimalDigits DecimalExpansion(Extended value);
// The same from the library's exact printing: DecimalExpansion's slow path for magnitudes its
// integer arithmetic does not cover, and the yardstick its fast paths are tested against.
DecimalDigits LibraryDecimalExpansion(Extended value);

// "01".."12" and the four-digit year.
std::string MonthText(int month);
std::string YearText(int year);

} // namespace valtrin

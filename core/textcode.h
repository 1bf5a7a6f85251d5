// Text as files bring it: UTF-8, or Windows-1252 as spreadsheets save CSV files. One decoder for
// every reader, so a byte reads the same in the check and on screen.
#pragma once

#include <string>
#include <string_view>

namespace valtrin {

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view s);

// Windows-1252 to UTF-8; the five bytes Windows leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become U+FFFD.
std::string Windows1252ToUtf8(std::string_view s);

// The bytes unchanged when they are UTF-8, else read as Windows-1252.
std::string TextAsUtf8(std::string_view bytes);

} // namespace valtrin

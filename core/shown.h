// Texts from outside (file contents, file names, the command line) as a terminal, a window title
// or a message box shows them: nothing in them may move the cursor, retitle a terminal, break a
// line or hide behind a byte that is no character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace valtrin {

// C0 controls, DEL and C1 controls (U+0080 to U+009F) as "\u00XX"; a byte that is not part of a
// well-formed UTF-8 character as "\xNN". Everything else stays as it is.
std::string Shown(std::string_view text);
void AppendShown(std::string& out, std::string_view text);
// The same, but a line feed stays: a message's own line breaks.
std::string ShownKeepingLines(std::string_view text);

// The length of the well-formed UTF-8 character that starts at text[i], or 0 where none does.
std::size_t Utf8CharLength(std::string_view text, std::size_t i);

// The longest quotation a message holds, in characters.
inline constexpr std::size_t kQuoteMaxChars = 200;

// A key or value quoted in a message: shown as above, and one longer than kQuoteMaxChars cut to
// that many characters, "…" and its length after the closing quote:
// "abc…" (3.000.000 Zeichen).
std::string QuotedShown(std::string_view text, std::string_view open = "\"", std::string_view close = "\"");

} // namespace valtrin

/*
 * Turns arbitrary bytes into text that is fit to display, by walking it one UTF-8 character at a
 * time. Utf8CharLength decides where a character ends or that none starts; Append copies or
 * escapes accordingly, and the public functions wrap it. QuotedShown walks the text once to count
 * and find the cut, then has Append escape only the part it keeps, so its limit counts input
 * characters, not the longer escapes.
 */
#include "core/shown.h"

#include <algorithm>
#include <cstdio>

namespace valtrin {

// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t Utf8CharLength(std::string_view text, std::size_t i) {
    // The index must lie inside the text; an empty text has no valid one.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = at(i);
    if (c < 0x80)
        return 1;
    std::size_t n;
    // Narrowed below for four lead bytes: after 0xe0 and 0xf0 a lower second byte would be an
    // overlong form, after 0xed a higher one a surrogate, after 0xf4 a higher one beyond U+10FFFF.
    unsigned char lo = 0x80, hi = 0xbf; // the second byte's range
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0)
            lo = 0xa0;
        else if (c == 0xed)
            hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0)
            lo = 0x90;
        else if (c == 0xf4)
            hi = 0x8f;
    } else {
        return 0;
    }
    // The length test comes first, so a character cut off by the end of the text is never read
    // past it.
    if (i + n > text.size() || at(i + 1) < lo || at(i + 1) > hi)
        return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xbf)
            return 0;
    }
    return n;
}

namespace {

void Append(std::string& out, std::string_view text, bool keepLines) {
    // Most texts need nothing done.
    if (std::all_of(text.begin(), text.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u >= 0x20 && u < 0x7f;
        })) {
        out += text;
        return;
    }
    out.reserve(out.size() + text.size());
    char code[8];
    for (std::size_t i = 0; i < text.size();) {
        // A run of plain characters at once (a summary's amounts have a "€" in each).
        std::size_t plain = i;
        while (plain < text.size() && static_cast<unsigned char>(text[plain]) >= 0x20 &&
               static_cast<unsigned char>(text[plain]) < 0x7f)
            ++plain;
        out.append(text, i, plain - i);
        i = plain;
        if (i == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = Utf8CharLength(text, i);
        if (n == 0) {
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
            ++i;
            continue;
        }
        const bool c1 = n == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        // Even with keepLines a tab or carriage return is escaped.
        if ((n == 1 && (c < 0x20 || c == 0x7f) && !(keepLines && c == '\n')) || c1) {
            std::snprintf(code, sizeof code, "\\u%04x", c1 ? static_cast<unsigned char>(text[i + 1]) : c);
            out += code;
        } else {
            out.append(text, i, n);
        }
        i += n;
    }
}

std::string Grouped(std::size_t n) {
    std::string digits = std::to_string(n);
    // Works from the right, so earlier positions stay valid: 1234567, 1234.567, 1.234.567.
    for (std::size_t k = digits.size(); k > 3; k -= 3)
        digits.insert(k - 3, 1, '.');
    return digits;
}

} // namespace

std::string Shown(std::string_view text) {
    std::string out;
    Append(out, text, false);
    return out;
}

void AppendShown(std::string& out, std::string_view text) {
    Append(out, text, false);
}

std::string ShownKeepingLines(std::string_view text) {
    std::string out;
    Append(out, text, true);
    return out;
}

std::string QuotedShown(std::string_view text, std::string_view open, std::string_view close) {
    // Characters counted as shown: a stray byte is one.
    std::size_t chars = 0, cut = 0;
    for (std::size_t i = 0; i < text.size(); ++chars) {
        // Reached only when a 201st character exists; cut is then its first byte, so no character
        // is split.
        if (chars == kQuoteMaxChars)
            cut = i;
        i += std::max<std::size_t>(Utf8CharLength(text, i), 1);
    }
    std::string out(open);
    if (chars <= kQuoteMaxChars) {
        Append(out, text, false);
        return out.append(close);
    }
    Append(out, text.substr(0, cut), false);
    out += "…";
    out += close;
    return out + " (" + Grouped(chars) + " Zeichen)";
}

} // namespace valtrin

// Shared by the fuzz targets: a failed property aborts, so libFuzzer keeps the input as a crash.
#pragma once

#include "core/numtext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzcheck {

[[noreturn]] inline void Fail(const char* file, int line, const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n  %s\n", file, line, what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzzcheck

#define FUZZ_CHECK(cond, detail)                                                                             \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::fuzzcheck::Fail(__FILE__, __LINE__, #cond, (detail));                                          \
    } while (0)

namespace fuzzcheck {

// Printable form of a text, so a report shows blanks, control bytes and separators plainly.
inline std::string Show(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out + "\"";
}

// The separator pairs the program meets: German, English, and a locale whose separators are
// several bytes long (Arabic decimal mark, narrow no-break space).
inline const valtrin::Separators& SeparatorsFor(unsigned choice) {
    static const valtrin::Separators kChoices[] = {
        {",", "."},
        {".", ","},
        {"\xD9\xAB", "\xE2\x80\xAF"},
    };
    return kChoices[choice % 3];
}

// An error's message as the error box gets it: what() ends at the first NUL byte of the text.
inline std::string Message(const std::string& full) {
    return full.substr(0, full.find('\0'));
}

inline std::string ShowValue(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", v);
    return buf;
}

// Close to the largest double, the 15-digit text (1.79769313486232E308) can round beyond the double
// range; reading it back then overflows, as a typed 1.8E308 would.
inline constexpr long double kNearDoubleMax = 1.79769313486231e308L;

// A value shown by NumberText and read back gives the same text: 15 digits survive a double.
inline void CheckNumberTextReadsBack(long double v, const valtrin::Separators& seps) {
    const std::string text = valtrin::NumberText(v, seps.decimal);
    double back = 0;
    try {
        back = valtrin::ParseNumber(text, seps.decimal);
    } catch (const valtrin::FloatError&) {
        FUZZ_CHECK(std::fabs(v) >= kNearDoubleMax, ShowValue(v) + " -> " + Show(text) + " overflows");
        return;
    } catch (const valtrin::ConversionError& e) {
        FUZZ_CHECK(false, ShowValue(v) + " -> " + Show(text) + ": " + e.what());
    }
    const std::string again = valtrin::NumberText(back, seps.decimal);
    FUZZ_CHECK(again == text, ShowValue(v) + " -> " + Show(text) + " -> " + Show(again));
}

// An amount the program writes, read again as the program reads amounts (full stops removed, then
// parsed), writes the same text. That holds where a full stop can only be a thousands separator: with
// '.' as the decimal separator the plain text is read without StripDots, and a grouped text whose
// thousands separator is no full stop cannot be read at all.
inline void CheckAmountReadsBack(double v, bool grouped, const valtrin::Separators& seps) {
    const std::string text = valtrin::FormatAmount(v, grouped, seps);
    const bool pointDecimal = seps.decimal == ".";
    const bool hasGroups = grouped && text.find(seps.thousands) != std::string::npos;
    if (hasGroups && seps.thousands != ".") {
        if (seps.thousands == ",") {
            // The English grouped text is refused outright, never misread.
            bool refused = false;
            try {
                valtrin::ParseNumber(valtrin::StripDots(text), seps.decimal);
            } catch (const valtrin::ConversionError&) {
                refused = true;
            }
            FUZZ_CHECK(refused, ShowValue(v) + " -> " + Show(text) + " was read");
        }
        return;
    }
    const std::string read = pointDecimal ? text : valtrin::StripDots(text);
    double back = 0;
    try {
        back = valtrin::ParseNumber(read, seps.decimal);
    } catch (const valtrin::FloatError&) {
        FUZZ_CHECK(std::fabs(v) >= kNearDoubleMax, ShowValue(v) + " -> " + Show(text) + " overflows");
        return;
    } catch (const valtrin::ConversionError& e) {
        FUZZ_CHECK(false, ShowValue(v) + " -> " + Show(text) + ": " + e.what());
    }
    const std::string again = valtrin::FormatAmount(back, grouped, seps);
    FUZZ_CHECK(again == text, ShowValue(v) + " -> " + Show(text) + " -> " + Show(again));
}

// Two readers of one text: both give the same value, or both refuse it (Error) with the same message.
template <class Error, class Read, class ReadToo>
void CheckSameOutcome(const std::string& text, const Read& read, const ReadToo& readToo) {
    std::string refusal, refusalToo;
    decltype(read()) value{}, valueToo{};
    try {
        value = read();
    } catch (const Error& e) {
        refusal = e.what();
    }
    try {
        valueToo = readToo();
    } catch (const Error& e) {
        refusalToo = e.what();
    }
    FUZZ_CHECK(refusal == refusalToo && value == valueToo,
               Show(text) + ": " + Show(refusal) + " / " + Show(refusalToo));
}

} // namespace fuzzcheck

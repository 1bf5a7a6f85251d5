// ParseNumber on any text: it accepts exactly the field grammar, its value is the correctly rounded one
// (checked against the C library's strtod), its errors carry the right message, and what it reads
// survives the program's own number texts.
#include "fuzzcheck.h"

#include "core/numtext.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using namespace valtrin;
using fuzzcheck::Show;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The grammar again, written for clarity rather than speed: on a valid text, the equivalent C-locale
// text for strtod ("-0123.45e-6").
std::optional<std::string> Normalised(const std::string& t, const std::string& sep) {
    // Only blanks are skipped, so a leading tab is refused.
    std::size_t i = t.find_first_not_of(' ');
    if (i == std::string::npos)
        return std::nullopt;
    std::string out;
    if (t[i] == '+' || t[i] == '-')
        out += t[i++];
    // The zero gives strtod a digit where the field grammar needs none, and changes no value: with
    // a comma as separator, "-,5e" becomes "-0.5e0".
    out += '0';
    bool mantissa = false;
    for (; i < t.size() && IsDigit(t[i]); ++i, mantissa = true)
        out += t[i];
    if (t.compare(i, sep.size(), sep) == 0) {
        // The separator alone counts as a mantissa, so with a comma "," is read as "0." while "e5"
        // is refused.
        mantissa = true;
        out += '.';
        for (i += sep.size(); i < t.size() && IsDigit(t[i]); ++i)
            out += t[i];
    }
    if (!mantissa)
        return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            out += t[i++];
        out += '0';
        int value = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i) {
            // The limit is tested before each digit is added: "1e4999" passes, since value is 499
            // when the last digit comes, but "1e5000" is refused at its fourth digit. Leading
            // zeros keep value at 0, so they pass in any number.
            if (value >= 500)
                return std::nullopt; // a digit left over
            value = value * 10 + (t[i] - '0');
            out += t[i];
        }
    }
    while (i < t.size() && t[i] == ' ')
        ++i;
    if (i != t.size())
        return std::nullopt;
    return out;
}

enum class Kind { Value, Conversion, Overflow };

struct Outcome {
    Kind kind;
    // Stays 0 for both errors, so two failed outcomes of the same kind also agree in their bits.
    double value = 0;
};

// Only the two expected error types become an outcome; any other exception escapes and ends the
// fuzz run as a crash.
Outcome Parse(const std::string& text, const std::string& sep) {
    try {
        return {Kind::Value, ParseNumber(text, sep)};
    } catch (const ConversionError& e) {
        const std::string expected = "'" + text + "' is not a valid floating point value";
        FUZZ_CHECK(e.what() == fuzzcheck::Message(expected), Show(e.what()));
        return {Kind::Conversion};
    } catch (const FloatError& e) {
        FUZZ_CHECK(std::strcmp(e.what(), kOverflowMessage) == 0, Show(text) + ": " + e.what());
        return {Kind::Overflow};
    }
}

// Comparing bits tells -0 from 0, which == would not.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte serves twice: its value modulo 3 picks the separators, its top bit the
    // grouping for the amount check at the end. 0x80 is 128, so it gives the third pair, grouped.
    const Separators& seps = fuzzcheck::SeparatorsFor(data[0]);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const Outcome got = Parse(text, seps.decimal);
    const std::optional<std::string> normal = Normalised(text, seps.decimal);
    // An overflow counts as accepted here: the text fits the grammar and only its value is too
    // large.
    FUZZ_CHECK((got.kind == Kind::Conversion) == !normal, Show(text) + " accepted differently");

    // Blanks around a number never change it.
    const Outcome padded = Parse("  " + text + " ", seps.decimal);
    FUZZ_CHECK(padded.kind == got.kind && SameBits(padded.value, got.value), Show(text) + " padded differs");
    if (!normal)
        return 0;

    // strtod leaves errno alone on success, so an old value has to be cleared first.
    errno = 0;
    char* end = nullptr;
    const double expected = std::strtod(normal->c_str(), &end);
    FUZZ_CHECK(*end == '\0', *normal);
    if (got.kind == Kind::Overflow) {
        // ERANGE can also mean underflow, so the infinity is what proves the overflow.
        FUZZ_CHECK(errno == ERANGE && std::isinf(expected), Show(text) + " overflows, strtod " + *normal);
        return 0;
    }
    FUZZ_CHECK(SameBits(got.value, expected), Show(text) + " read as " + fuzzcheck::ShowValue(got.value) +
                                                  ", strtod " + fuzzcheck::ShowValue(expected));

    fuzzcheck::CheckNumberTextReadsBack(got.value, seps);
    fuzzcheck::CheckAmountReadsBack(got.value, data[0] & 0x80, seps);
    return 0;
}

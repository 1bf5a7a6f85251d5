// ParseInteger (the start-of-repayment entries) against the settings file's integer reader, which
// reads the same grammar after trimming blanks and tabs on both sides: without such blanks the two
// must agree. Every integer read is written back by IntegerText and reads again as itself.
#include "fuzzcheck.h"

#include "core/numtext.h"
#include "platform/inifile.h"

#include <cstdint>
#include <optional>
#include <string>

using namespace valtrin;
using fuzzcheck::Show;

namespace {

std::optional<std::int32_t> Parse(const std::string& text) {
    try {
        return ParseInteger(text);
    } catch (const ConversionError& e) {
        const std::string expected = "'" + text + "' is not a valid integer value";
        FUZZ_CHECK(e.what() == fuzzcheck::Message(expected), Show(e.what()));
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> got = Parse(text);

    const bool trimmedDiffers = text.find('\t') != std::string::npos || (!text.empty() && text.back() == ' ');
    if (!trimmedDiffers) {
        const std::optional<std::int32_t> profile = ParseProfileInteger(text);
        FUZZ_CHECK(got == profile, Show(text) + ": ParseInteger " + (got ? std::to_string(*got) : "fails") +
                                       ", settings reader " + (profile ? std::to_string(*profile) : "fails"));
    }
    if (!got)
        return 0;

    const std::string written = IntegerText(*got);
    FUZZ_CHECK(Parse(written) == got, Show(text) + " -> " + written);
    FUZZ_CHECK(Parse("   " + text) == got, Show(text) + " with leading blanks");
    FUZZ_CHECK(!Parse(text + " "), Show(text) + " with a trailing blank was accepted");
    return 0;
}

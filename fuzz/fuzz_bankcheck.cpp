// A bank's plan pasted as any bytes: a refusal is a BankPasteError with a message and nothing else;
// an accepted paste gives a report that agrees with itself, and a text the dialog can show.
#include "fuzzcheck.h"

#include "core/bankcheck.h"

#include <cstdint>
#include <string>

using fuzzcheck::Show;
using namespace valtrin;

namespace {

bool IsUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow: 0xC3 >> 5 is 6, so one; a stray
        // 0x80 fits no pattern and gives -1.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the string is refused here, which keeps s[i + k] below
        // in range.
        if (extra < 0 || (extra > 0 && i + extra >= s.size()))
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the plan's side: a first payment month (days counted from it) and a fitted rate.
    const std::uint8_t how = data[0];
    // The early return for size 0 keeps size - 1 from wrapping; a single byte gives an empty
    // paste.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    PlanInput plan;
    plan.principal = 2'000'000; // 20 000,00
    plan.interest = Rate{3'000'000};
    plan.payment = 150'000;
    // The low three bits act independently: 5 sets a first payment month and fits the rate, but
    // leaves the plan without a fixed period.
    if (how & 1)
        plan.firstPayment = YearMonth{2027, 1};
    if (how & 2) {
        plan.fixedYears = 1;
        plan.followInterest = Rate{5'000'000};
    }
    BankCheckOptions options;
    options.fitRate = (how & 4) != 0;

    BankCheckReport r;
    try {
        // Only BankPasteError is caught, so any other exception escapes and the fuzzer reports it
        // as a crash.
        r = CheckBankPlan(text, plan, options);
    } catch (const BankPasteError& e) {
        const std::string m = e.what();
        FUZZ_CHECK(!m.empty() && m.back() == '.' && IsUtf8(m), Show(text) + ": " + Show(m));
        return 0;
    }

    FUZZ_CHECK(r.rows >= 2 && r.rows <= kPlanMaxMonths, Show(text));
    FUZZ_CHECK(r.skipped == static_cast<int>(r.skippedLines.size()), Show(text));
    FUZZ_CHECK(r.columns.size() >= 3 && r.columns.size() <= 6, Show(text));
    FUZZ_CHECK(r.consistent == r.inconsistent.empty(), Show(text));
    FUZZ_CHECK(r.interestDifference == r.interestBank - r.interestComputed, Show(text));
    FUZZ_CHECK(r.matchingRows >= 0 && r.matchingRows <= r.rows, Show(text));
    if (r.convention) {
        // A named convention must explain the whole plan: every row matches, and the interest
        // totals agree exactly.
        FUZZ_CHECK(r.measured == *r.convention && !r.firstDifference && r.matchingRows == r.rows &&
                       r.interestDifference == 0,
                   Show(text));
        for (const Convention& c : r.otherConventions)
            FUZZ_CHECK(!(c == *r.convention), Show(text));
    } else {
        FUZZ_CHECK(r.otherConventions.empty() && r.firstDifference, Show(text));
        // Months count from 1 and matchingRows is the run before the first mismatch: after 4
        // matching rows the difference is in month 5.
        FUZZ_CHECK(r.firstDifference->month == r.matchingRows + 1, Show(text));
    }
    // With no day counts tried, the measurement can only have used twelfths of a year.
    if (!r.dayCountsTried)
        FUZZ_CHECK(r.measured.dayCount == DayCount::Twelfth, Show(text));
    const std::string report = BankCheckReportText(r);
    FUZZ_CHECK(!report.empty() && report.back() == '\n' && IsUtf8(report),
               Show(text) + " -> " + Show(report));
    return 0;
}

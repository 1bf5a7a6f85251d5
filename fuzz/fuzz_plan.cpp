// Plan files on any content: a refusal is a PlanFileError and nothing else, the same one from the
// tree reader alone; an accepted plan adds up to the cent (every month, every year, the totals)
// and writes back as the same plan.
#include "fuzzcheck.h"

#include "core/plan.h"
#include "core/plancsv.h"
#include "platform/planfile.h"
#include "platform/planobject.h"

#include <cstdint>
#include <string>

using fuzzcheck::Show;
using namespace valtrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The one-pass reader, which ParsePlanText tries first, reads as the tree reader does.
    fuzzcheck::CheckSameOutcome<PlanFileError>(
        text, [&] { return ParsePlanText(text); },
        [&] { return ComputePlanFile(planobject::ParseTree(text)).input; });
    PlanInput in;
    try {
        in = ParsePlanText(text);
    } catch (const PlanFileError& e) {
        const std::string m = e.what();
        FUZZ_CHECK(!m.empty() && m.back() == '.', Show(text) + ": " + Show(m));
        // Keys from the file are escaped: no control character reaches a message raw.
        for (const char c : m)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, Show(text) + ": " + Show(m));
        return 0;
    }

    const PlanResult p = ComputePlan(in);
    FUZZ_CHECK(p.months >= 1 && p.months <= kPlanMaxMonths && p.rows.size() == std::size_t(p.months),
               Show(text));
    Cents before = in.principal, interest = 0, repayment = 0, special = 0, paid = 0;
    for (const PlanRow& r : p.rows) {
        FUZZ_CHECK(r.balanceBefore == before && r.balanceBefore - r.repayment - r.special == r.balance,
                   Show(text) + " month " + std::to_string(r.month));
        FUZZ_CHECK(r.paid == r.interest + r.repayment && r.repayment >= 0 && r.special >= 0, Show(text));
        before = r.balance;
        interest += r.interest;
        repayment += r.repayment;
        special += r.special;
        paid += r.paid;
    }
    FUZZ_CHECK(p.rows.back().balance == 0, Show(text));
    FUZZ_CHECK(interest == p.interestTotal && repayment == p.repaymentTotal && special == p.specialTotal,
               Show(text));
    FUZZ_CHECK(p.paidTotal == in.principal + p.interestTotal && p.paidTotal == paid + special, Show(text));
    Cents yi = 0, yr = 0, ys = 0, yp = 0;
    for (const PlanYear& y : p.years) {
        yi += y.interest;
        yr += y.repayment;
        ys += y.special;
        yp += y.paid;
    }
    FUZZ_CHECK(yi == interest && yr == repayment && ys == special && yp == paid, Show(text));

    // One header and one line per row, whatever the labels.
    const std::string csv = MonthTableCsv(p);
    std::size_t lines = 0;
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
        ++lines;
    FUZZ_CHECK(lines == p.rows.size() + 1, Show(text));

    const std::string written = PlanFileText(in);
    PlanInput back;
    try {
        back = ParsePlanText(written);
    } catch (const PlanFileError& e) {
        FUZZ_CHECK(false, Show(text) + " -> " + Show(written) + ": " + e.what());
    }
    FUZZ_CHECK(back == in, Show(text) + " -> " + Show(written));
    return 0;
}

// Financing files on any content: a refusal is a PlanFileError with a full sentence and nothing
// else, the same one from the tree reader alone; an accepted financing computes, its months are the parts'
// months added up, its burden covers every month once, and it writes back as the same financing.
#include "fuzzcheck.h"

#include "core/financing.h"
#include "platform/financingfile.h"
#include "platform/planfile.h"
#include "platform/planobject.h"

#include <cstdint>
#include <string>

using fuzzcheck::Show;
using namespace valtrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The one-pass reader, which ParseFinancingText tries first, reads as the tree reader does.
    fuzzcheck::CheckSameOutcome<PlanFileError>(
        text, [&] { return ParseFinancingText(text); },
        [&] { return ComputeFinancingFile(planobject::ParseTree(text)).input; });
    FinancingInput in;
    try {
        in = ParseFinancingText(text);
    } catch (const PlanFileError& e) {
        const std::string m = e.what();
        FUZZ_CHECK(!m.empty() && m.back() == '.', Show(text) + ": " + Show(m));
        return 0;
    }

    const Financing f = ComputeFinancing(in);
    const CombinedMonths& c = f.combined;
    FUZZ_CHECK(f.parts.size() == in.parts.size() && c.rows.size() == std::size_t(c.months), Show(text));
    Cents paid = 0, special = 0;
    for (const PlanRow& row : c.rows) {
        Cents sum = 0, balance = 0;
        for (const PlanResult& p : f.parts) {
            if (row.month <= p.months) {
                sum += p.rows[row.month - 1].paid;
                balance += p.rows[row.month - 1].balance;
            }
        }
        FUZZ_CHECK(row.paid == sum && row.balance == balance,
                   Show(text) + " month " + std::to_string(row.month));
        paid += row.paid;
        special += row.special;
    }
    FUZZ_CHECK(c.paidTotal == paid + special && c.paidTotal == f.partsTotal + c.interestTotal, Show(text));
    int covered = 0;
    for (const BurdenSegment& s : f.burden) {
        FUZZ_CHECK(s.from == covered + 1 && s.to >= s.from, Show(text));
        covered = s.to;
    }
    FUZZ_CHECK(covered == c.months, Show(text));
    FUZZ_CHECK(f.gap == f.need - f.partsTotal, Show(text));

    const std::string written = FinancingFileText(in);
    FinancingInput back;
    try {
        back = ParseFinancingText(written);
    } catch (const PlanFileError& e) {
        FUZZ_CHECK(false, Show(text) + " -> " + Show(written) + ": " + e.what());
    }
    FUZZ_CHECK(back == in, Show(text) + " -> " + Show(written));
    return 0;
}

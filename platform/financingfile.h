// The financing file: one JSON object (UTF-8) with the purchase, the loans as plan objects and
// the household budget.
//
//   {"format": "valtrin-financing", "version": 1, "price": 400000, "state": "NW", …,
//    "parts": [{"kind": "bank", "name": "Hausbank", "principal": 268280, …}], "budget": {…}}
//
// Read by the plan file's rules; a refusal is a PlanFileError naming the key ("parts[2].interest",
// parts counted from 1).
#pragma once

#include "core/financing.h"
#include "platform/planfile.h"
#include "platform/planobject.h"

#include <string>
#include <string_view>

namespace valtrin {

inline constexpr const char* kFinancingFormat = "valtrin-financing";

// The "format" of a JSON file's text when it names one, else empty (also for text that is no JSON).
std::string FileFormatOf(std::string_view text);
// The same of a parsed file, so that it is parsed once.
std::string FileFormatOf(const planobject::JsonTree& tree);

// Reads and checks a financing: syntax, keys, types, decimals, ranges, and that it can be
// computed (ComputeFinancing succeeds). Throws PlanFileError.
FinancingInput ParseFinancingText(std::string_view text);
FinancingInput ReadFinancingFile(const std::string& path);

// The same with the financing its check computed, so a caller computes it once.
struct ComputedFinancingFile {
    FinancingInput input;
    Financing financing;
};
// None leaves out the year tables (ComputeFinancingSummary).
ComputedFinancingFile ParseAndComputeFinancingText(std::string_view text,
                                                   PlanTables tables = PlanTables::All);
ComputedFinancingFile ComputeFinancingFile(const planobject::JsonTree& tree,
                                           PlanTables tables = PlanTables::All);

// The financing as file text; reads back through ParseFinancingText as the same input.
std::string FinancingFileText(const FinancingInput& input);

// Checks as ParseFinancingText would (PlanFileError), then writes atomically (FileWriteError);
// nothing is written when the financing is refused.
void WriteFinancingFile(const std::string& path, const FinancingInput& input);

// Where an input stands in the file, for a FinancingError: "budget.net_income", "parts[2].interest".
std::string FinancingFileKey(const FinancingError& e);

} // namespace valtrin

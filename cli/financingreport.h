// What valtrin-plan prints for a financing file: the German summary, the whole as JSON, and the
// combined year and month tables.
#pragma once

#include "core/financing.h"
#include "platform/planfile.h"
#include "platform/planobject.h"

#include <optional>
#include <string>

namespace valtrin {

enum class FinancingOutput { Summary, Json, Years, Months };

std::string FinancingSummaryText(const FinancingInput& input, const Financing& f);

// Amounts as decimal strings ("368280.00"), rates as the plan's JSON writes them.
std::string FinancingJson(const FinancingInput& input, const Financing& f);

struct FinancingRun {
    std::string text;
    std::optional<std::string> error; // the file's refusal, a bad input
};

// A file that is no financing file, for the plan reader: its text, its tree where the format had
// to be looked up in it, or why its text is no JSON.
struct OtherFile {
    std::string text;
    std::optional<planobject::JsonTree> tree;
    std::optional<PlanFileError> refusal;
};
// Its plan, read once (PlanFileError).
ComputedPlanFile ComputeOtherFile(const OtherFile& other, PlanTables tables);

// The output of the file at `path` when it is a financing file (or cannot be read), else none:
// then `other` holds the file for the plan reader. The file is read and parsed once, so a pipe
// works too.
std::optional<FinancingRun> RunFinancingFile(const std::string& path, FinancingOutput output,
                                             char decimalPoint, OtherFile& other);

} // namespace valtrin

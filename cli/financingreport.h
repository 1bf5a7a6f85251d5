// What valtrin-plan prints for a financing file: the German summary, the whole as JSON, and the
// combined year and month tables.
#pragma once

#include "core/financing.h"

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

// The output of the file at `path` when it is a financing file (or cannot be read), else none:
// then `otherText` holds the file's text for the plan reader. The file is read once, so a pipe
// works too.
std::optional<FinancingRun> RunFinancingFile(const std::string& path, FinancingOutput output,
                                             char decimalPoint, std::string& otherText);

} // namespace valtrin

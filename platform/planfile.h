// The plan file: one JSON object (UTF-8) with the inputs of a financing plan.
//
//   {"format": "valtrin-plan", "version": 1, "principal": 200000, "interest": 2.75, "repayment": 2, …}
//
// Numbers are taken from their own text, never through a double, so 0.1 stays 0.1.
#pragma once

#include "core/plan.h"
#include "platform/planobject.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace valtrin {

inline constexpr const char* kPlanFormat = "valtrin-plan";
inline constexpr int kPlanFileVersion = 1;

// A plan file that is refused. The message is German, names the key and ends with a full stop.
class PlanFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads and checks a plan: syntax, keys, types, decimals, ranges, and that the plan ends
// (ComputePlan succeeds). Throws PlanFileError.
PlanInput ParsePlanText(std::string_view text);

// The file's text through ParsePlanText; a file that cannot be read is a PlanFileError too.
PlanInput ReadPlanFile(const std::string& path);

// The same, keeping the plan the check computed, for callers that need it: no plan is computed twice.
struct ComputedPlanFile {
    PlanInput input;
    PlanResult plan;
};
// None leaves the plan's month rows and year table empty, for the printed summary
// (ComputePlanFigures).
enum class PlanTables { All, None };
ComputedPlanFile ParseAndComputePlanText(std::string_view text, PlanTables tables = PlanTables::All);
// The same of a file already parsed (planobject::ParseTree).
ComputedPlanFile ComputePlanFile(const planobject::JsonTree& tree, PlanTables tables = PlanTables::All);
ComputedPlanFile ReadAndComputePlanFile(const std::string& path);

// The plan as file text, keys in a fixed order, values that are not set left out. Reads back
// through ParsePlanText as the same input.
std::string PlanFileText(const PlanInput& input);

// Checks the plan as ParsePlanText would (PlanFileError), then writes it with
// WriteFileAtomically (FileWriteError); nothing is written when the plan is refused.
void WritePlanFile(const std::string& path, const PlanInput& input);

// Where a field stands in the file: "principal", or "special_repayments", Eintrag 2, "month"
// for the month of the second special repayment.
// Under a prefix ("parts[2].") for a plan inside another file.
std::string PlanFileKey(PlanField field, int specialIndex = -1, const std::string& prefix = {});

} // namespace valtrin

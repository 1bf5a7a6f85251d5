// The plan and financing files read in one pass over their JSON text, straight into the input:
// no tree of members, no string for each key and number. Many files at once are mostly reading.
//
// It takes a file as the program writes one: "format" its first member, strings without escapes,
// numbers in plain decimals. Anything else, and every file that is refused, is left to the tree
// reader (planobject::ParseTree and the readers over it), which says why. What this reader takes,
// the tree reader reads as the same input.
#pragma once

#include "core/financing.h"
#include "core/plan.h"

#include <optional>
#include <string_view>

namespace valtrin::planreader {

// The value of "format" when it is the object's first member, a plain string; else empty.
std::string_view LeadingFormat(std::string_view text);

// The file's input, or none when the tree reader is to read it. While a reader's known keys are
// observed (planobject::ObserveKnownKeys), none: the tree reader tells them.
std::optional<PlanInput> ReadPlan(std::string_view text);
std::optional<FinancingInput> ReadFinancing(std::string_view text);

} // namespace valtrin::planreader

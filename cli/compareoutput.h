// valtrin-plan --compare and --check as JSON; the text forms come from the core as the windows show them.
#pragma once

#include "core/bankcheck.h"
#include "core/compare.h"

#include <string>

namespace valtrin {

// The comparison table: the horizon, the offers' names and every row with its cell texts, values
// (amounts and rates as decimal strings, months and years as integers), best marks and reason.
std::string CompareJson(const Comparison& comparison);

// The bank-plan check's report; amounts as decimal strings ("-0.01").
std::string BankCheckJson(const BankCheckReport& report);

} // namespace valtrin

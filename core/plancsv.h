// The plan's year and month tables as CSV: semicolons, CR LF, a header row, no thousands separator.
// The plan window's export and valtrin-plan write the same bytes through these.
#pragma once

#include "core/plan.h"

#include <string>

namespace valtrin {

// The heads and cells of YearColumns (without the sum row)
std::string YearTableCsv(const PlanResult& plan, char decimalPoint = ',');

// The heads and cells of MonthColumns.
std::string MonthTableCsv(const PlanResult& plan, char decimalPoint = ',');

} // namespace valtrin

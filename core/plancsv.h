// The plan's year and month tables as CSV: semicolons, CR LF, a header row, no thousands separator.
// The plan window's export and valtrin-plan write the same bytes through these.
#pragma once

#include "core/plan.h"

#include <string>

namespace valtrin {

// Jahr;Zinsen;Tilgung;Sondertilgung;Raten;Restschuld
std::string YearTableCsv(const PlanResult& plan, char decimalPoint = ',');

// Mo - Jahr (or Monat);Restschuld vorher;Rate;Zinsen;Tilgung;Sondertilgung;Restschuld
std::string MonthTableCsv(const PlanResult& plan, char decimalPoint = ',');

} // namespace valtrin

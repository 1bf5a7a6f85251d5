// The years a plan's chart shows: the plan's own years, and for a plan paid out in tranches the
// construction months in the calendar year they are paid, as the year table has them (a year of
// construction months only with a bar of its own, its debt what was paid out by then).
#pragma once

#include "core/plan.h"

#include <vector>

namespace valtrin::plan {

struct ChartYear {
    int year = 0;
    int firstMonth = 0; // the regular payments in it; both 0 in a year of construction months only
    int lastMonth = 0;
    Cents interest = 0;   // with the construction months' interest and commitment interest
    Cents commitment = 0; // of that, commitment interest
    Cents repayment = 0;
    Cents special = 0;
    Cents balance = 0;         // at the year's end
    bool construction = false; // construction months are paid in it
    bool onlyConstruction = false;
};

std::vector<ChartYear> ChartYears(const PlanResult& plan);

} // namespace valtrin::plan

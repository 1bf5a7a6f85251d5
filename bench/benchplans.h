// Plans the benchmarks share.
#pragma once

#include "core/plan.h"

namespace valtrin::bench {

// 300 000 at 3.5 % with the 30-year annuity payment, first payment 01/2027: 360 months.
inline PlanInput ThirtyYears() {
    PlanInput in;
    in.principal = 30'000'000;
    in.interest = Rate{3'500'000};
    in.payment = 134'714;
    in.firstPayment = YearMonth{2027, 1};
    return in;
}

} // namespace valtrin::bench

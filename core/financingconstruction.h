// A financing whose loans are paid out in tranches: the parts' construction months summed by
// calendar month before month 1, and the effective rate of all parts' real cash flows.
#pragma once

#include "core/financing.h"

namespace valtrin {

// Sets f.combined.construction when a part is dated (the parts' plans computed, f.combined made); the
// construction months' payments count in f.maxPayment like every month's.
void AddFinancingConstruction(const FinancingInput& input, Financing& f);

} // namespace valtrin

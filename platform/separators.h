// The regional decimal and thousands separators, as the core functions take them.
#pragma once

#include "core/numtext.h"

namespace valtrin {

// Read from the system locale at start and again on every locale change.
const Separators& CurrentSeparators();
void RefreshSeparators();
// Fixed separators, for tests; RefreshSeparators() returns to the system's.
void SetSeparators(const Separators& seps);

} // namespace valtrin

/*
 * Throws the arithmetic's range errors and divides after testing the divisor.
 */
#include "core/xfloat.h"

#include <cfenv>
#include <cmath>

namespace valtrin {

void ThrowInvalidOp() {
    throw FloatError(kInvalidOpMessage);
}
void ThrowOverflow() {
    throw FloatError(kOverflowMessage);
}
void ThrowDivZero() {
    throw FloatError(kDivZeroMessage);
}

void ThrowStoreError(Extended x) {
    if (std::isnan(x))
        ThrowInvalidOp();
    // What is left is infinite or, like 1e400, too large for a double.
    ThrowOverflow();
}

Extended Divide(Extended a, Extended b) {
    if (b == 0) {
        // 0/0 is invalid, 5/0 a division by zero.
        if (a == 0 || std::isnan(a))
            ThrowInvalidOp();
        ThrowDivZero();
    }
    return a / b;
}

} // namespace valtrin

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
    ThrowOverflow();
}

std::int64_t RoundInt64(Extended x) {
    // -2^63 is representable; 2^63 is the first value out of range.
    constexpr Extended kLimit = 9223372036854775808.0L;
    if (std::isnan(x))
        ThrowInvalidOp();
    // The current rounding mode stays round-to-nearest-even; rint is the fast form of it.
    const Extended r = std::rint(x);
    if (r >= kLimit || r < -kLimit)
        ThrowInvalidOp();
    return static_cast<std::int64_t>(r);
}

Extended CentRound(Extended x) {
    return static_cast<Extended>(RoundInt64(x * 100)) / 100;
}

Extended Divide(Extended a, Extended b) {
    if (b == 0) {
        if (a == 0 || std::isnan(a))
            ThrowInvalidOp();
        ThrowDivZero();
    }
    return a / b;
}

} // namespace valtrin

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
    // The range is judged before rounding. -2^63 is the lowest value in range; the next one
    // down is -2^63 - 1. Upwards, 2^63 - 1 is the highest: the next value, 2^63 - 0.5, is a
    // tie that goes to the even 2^63. A NaN fails both comparisons.
    constexpr Extended kLowest = -9223372036854775808.0L;
    constexpr Extended kHighest = 9223372036854775807.0L;
    if (!(x >= kLowest && x <= kHighest)) [[unlikely]]
        ThrowInvalidOp();
    // The program keeps the default rounding mode, to nearest with ties to even, which is what
    // llrint rounds by; without errno (see CMakeLists.txt) it is a single fistp, where a cast
    // would switch the control word to truncation and back around it.
    return std::llrint(x);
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

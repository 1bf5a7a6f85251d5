// Extended-precision arithmetic helpers and the program's error types.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace valtrin {

// Every formula is evaluated in the 80-bit x87 format; the figures depend on it.
using Extended = long double;
static_assert(
    std::numeric_limits<Extended>::digits == 64,
    "Valtrin needs an 80-bit long double with a 64-bit significand (x86 / x86-64 with g++ or clang)");

// Base of every error a handler can meet; its message is shown in the error box.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is no number.
class ConversionError : public Error {
public:
    using Error::Error;
};

// Range errors of the arithmetic.
class FloatError : public Error {
public:
    using Error::Error;
};

inline constexpr const char* kInvalidOpMessage = "Invalid floating point operation";
inline constexpr const char* kOverflowMessage = "Floating point overflow";
inline constexpr const char* kDivZeroMessage = "Floating point division by zero";

[[noreturn]] void ThrowInvalidOp();
[[noreturn]] void ThrowOverflow();
[[noreturn]] void ThrowDivZero();

[[noreturn]] void ThrowStoreError(Extended x);

// Stores an extended result in a named (double) quantity: beyond the double range is
// an overflow, a NaN an invalid operation. Inline: it sits in every month step.
inline double StoreDouble(Extended x) {
    const double d = static_cast<double>(x);
    if (!std::isfinite(d)) [[unlikely]]
        ThrowStoreError(x);
    return d;
}

// Rounds to the nearest signed 64-bit integer, ties to even; outside the range (or NaN)
// is an invalid operation. Inline, as the schedule rounds five amounts a month.
inline std::int64_t RoundInt64(Extended x) {
    // The range is judged before rounding. Upwards, 2^63 - 1 is the highest value in range:
    // the next one, 2^63 - 0.5, is a tie that goes to the even 2^63. Downwards the range goes
    // one further, to -2^63 (reached from -2^63 + 0.5 as well); the next value is -2^63 - 1.
    // A NaN fails every comparison.
    constexpr Extended kLowest = -9223372036854775808.0L;
    constexpr Extended kHighest = 9223372036854775807.0L;
    if (!(std::fabs(x) <= kHighest)) [[unlikely]] {
        if (!(x >= kLowest && x < 0))
            ThrowInvalidOp();
    }
    // fistp rounds by the control word, which keeps the default: to nearest, ties to even.
    // A cast would switch it to truncation and back around the instruction.
    std::int64_t r;
    asm("fistpll %0" : "=m"(r) : "t"(x) : "st");
    return r;
}

// Whole cents, ties to even: RoundInt64(x * 100) / 100, all in extended precision.
inline Extended CentRound(Extended x) {
    return static_cast<Extended>(RoundInt64(x * 100)) / 100;
}

// Quotient in extended precision; a zero divisor is a division by zero.
Extended Divide(Extended a, Extended b);

} // namespace valtrin

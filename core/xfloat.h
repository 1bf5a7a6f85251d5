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
// is an invalid operation.
std::int64_t RoundInt64(Extended x);

// Whole cents, ties to even: RoundInt64(x * 100) / 100, all in extended precision.
Extended CentRound(Extended x);

// Quotient in extended precision; a zero divisor is a division by zero.
Extended Divide(Extended a, Extended b);

} // namespace valtrin

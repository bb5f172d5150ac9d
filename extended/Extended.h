#pragma once
// The number the conversions and the calculation compute in: the x87's 80-bit
// extended format, 64-bit significand, rounding to nearest. The arithmetic
// of calc/ is written once over the names below, for either of two types:
// - on x86, `long double` on the x87 itself, the fastest;
// - elsewhere, or where the build asks for it (QUORVEL_SOFT_EXTENDED=1), the
//   software type of SoftExtended.h, which gives the same bits with integer
//   arithmetic alone. (A `long double` that is not the x87's, as the 128-bit
//   one of 64-bit ARM, would round differently: no substitute.)
// Besides this header, two files branch on the type, where the types differ in
// state or in cost rather than in results: ExtendedScope.h (the x87 has a
// control word and flags to set and hand back; the software type has none)
// and calc/ReadNumber.cpp (the software type reads long mantissas on integers
// first, where the x87's own multiply and add is quicker).
//
// Conversions are explicit everywhere, so that the code reads the same for
// both types: Extended(x) from a double or an integer, exactly.

#include <cstdint>
#include <cstring>

#if !defined(QUORVEL_SOFT_EXTENDED)
#if defined(__i386__) || defined(__x86_64__)
#define QUORVEL_SOFT_EXTENDED 0
#else
#define QUORVEL_SOFT_EXTENDED 1
#endif
#endif

#if !QUORVEL_SOFT_EXTENDED && !defined(__i386__) && !defined(__x86_64__)
#error "the x87 extended type needs an x86 processor: build with QUORVEL_SOFT_EXTENDED=1"
#endif

#include "extended/SoftExtended.h"

namespace quorvel {

#if QUORVEL_SOFT_EXTENDED

// The software type as a value with the usual operators. The calculation
// finds its faults from operands and results, so the flags each operation
// raises are not kept. Nothing here throws, and says so.
class Extended {
 public:
  Extended() = default;
  constexpr explicit Extended(soft::Extended bits) : bits_(bits) {}
  explicit Extended(double value) {
    unsigned flags = 0;
    bits_ = soft::FromDouble(value, flags);
  }
  constexpr explicit Extended(std::uint64_t value) : bits_(soft::FromUint64(value)) {}
  constexpr explicit Extended(int value) : bits_(soft::FromInt64(value)) {}

  constexpr soft::Extended Bits() const { return bits_; }

  // Always inline. Left to itself the compiler keeps the operators out of
  // line, and on WebAssembly a call passes both operands and the result
  // through memory: inline, ComputeOptics takes 7 to 13% fewer instructions
  // there, and 4 to 9% fewer again with division inline too.
  [[gnu::always_inline]] friend Extended operator+(Extended a, Extended b) noexcept { return Apply(soft::Add, a, b); }
  [[gnu::always_inline]] friend Extended operator-(Extended a, Extended b) noexcept {
    return Apply(soft::Subtract, a, b);
  }
  [[gnu::always_inline]] friend Extended operator*(Extended a, Extended b) noexcept {
    return Apply(soft::Multiply, a, b);
  }
  [[gnu::always_inline]] friend Extended operator/(Extended a, Extended b) noexcept {
    return Apply(soft::Divide, a, b);
  }
  friend Extended operator-(Extended a) noexcept { return Extended(soft::Negate(a.bits_)); }

  [[gnu::always_inline]] friend bool operator==(Extended a, Extended b) noexcept {
    return Order(a, b) == soft::Order::Equal;
  }
  [[gnu::always_inline]] friend bool operator!=(Extended a, Extended b) noexcept { return !(a == b); }
  [[gnu::always_inline]] friend bool operator<(Extended a, Extended b) noexcept {
    return Order(a, b) == soft::Order::Less;
  }
  [[gnu::always_inline]] friend bool operator>(Extended a, Extended b) noexcept {
    return Order(a, b) == soft::Order::Greater;
  }

 private:
  template <class Operation>
  [[gnu::always_inline]] static Extended Apply(Operation operation, Extended a, Extended b) noexcept {
    unsigned flags = 0;
    return Extended(operation(a.bits_, b.bits_, flags));
  }
  [[gnu::always_inline]] static soft::Order Order(Extended a, Extended b) noexcept {
    unsigned flags = 0;
    return soft::Compare(a.bits_, b.bits_, flags);
  }

  soft::Extended bits_;
};

inline Extended Sqrt(Extended value) noexcept {
  unsigned flags = 0;
  return Extended(soft::SquareRoot(value.Bits(), flags));
}
inline double ToDouble(Extended value) noexcept {
  unsigned flags = 0;
  return soft::ToDouble(value.Bits(), flags);
}
inline Extended Abs(Extended value) { return Extended(soft::Abs(value.Bits())); }
inline bool IsInf(Extended value) { return soft::IsInfinite(value.Bits()); }
inline bool IsNaN(Extended value) { return soft::IsNaN(value.Bits()); }
// The nearest integral value, ties to even.
inline Extended RoundToIntegral(Extended value) noexcept {
  unsigned flags = 0;
  return Extended(soft::RoundToIntegral(value.Bits(), flags));
}
// The nearest integer, ties to even, of a value below 2^63 in magnitude.
inline std::int64_t RoundToInt64(Extended value) {
  unsigned flags = 0;
  return soft::ToInt64(value.Bits(), flags);
}
// significand x 2^exponent, exactly (a normal result or zero).
constexpr Extended MakeExtended(std::uint64_t significand, int exponent) {
  return Extended(soft::FromParts(significand, exponent));
}
// The stored bits: the significand with its integer bit, sign and exponent.
constexpr soft::Extended BitsOf(Extended value) { return value.Bits(); }
constexpr Extended FromBits(soft::Extended bits) { return Extended(bits); }
// Nothing to pin: the software type's results are plain integers.
inline void Settle(Extended&) noexcept {}

#else

using Extended = long double;

inline Extended Sqrt(Extended value) { return __builtin_sqrtl(value); }
inline double ToDouble(Extended value) { return static_cast<double>(value); }
inline Extended Abs(Extended value) { return __builtin_fabsl(value); }
inline bool IsInf(Extended value) { return __builtin_isinf(value); }
inline bool IsNaN(Extended value) { return __builtin_isnan(value); }
inline Extended RoundToIntegral(Extended value) { return __builtin_rintl(value); }
// One x87 store under the scope's rounding to nearest: no library call and no
// switch of the control word, as a C++ conversion (which truncates) would need.
inline std::int64_t RoundToInt64(Extended value) {
  std::int64_t integer;
  asm("fistpll %0" : "=m"(integer) : "t"(value) : "st");
  return integer;
}
// By powers of two, each product exact, so that every compiler folds it
// (ldexpl is a constant only to some).
constexpr Extended MakeExtended(std::uint64_t significand, int exponent) {
  Extended value = static_cast<Extended>(significand);
  Extended factor = exponent < 0 ? 0.5L : 2.0L;
  for (unsigned n = exponent < 0 ? -static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent); n != 0;
       n >>= 1) {
    if ((n & 1) != 0) value *= factor;
    if (n > 1) factor *= factor;
  }
  return value;
}
inline soft::Extended BitsOf(Extended value) {
  soft::Extended bits;
  std::memcpy(&bits.significand, &value, sizeof bits.significand);
  std::memcpy(&bits.signExponent, reinterpret_cast<const char*>(&value) + 8, sizeof bits.signExponent);
  return bits;
}
inline Extended FromBits(soft::Extended bits) {
  Extended value = 0;
  std::memcpy(&value, &bits.significand, sizeof bits.significand);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.signExponent, sizeof bits.signExponent);
  return value;
}
// Pins a result to the instructions that compute it: the compiler may not move
// the arithmetic below this point, in particular not past the end of the scope
// that set the x87 precision it needs.
inline void Settle(Extended& value) noexcept { asm volatile("" : "+t"(value)); }

#endif

}  // namespace quorvel

#pragma once
// The common path of the software extended type's hot operations, inline:
// normal operands whose result stays a normal number, which is nearly every
// operation the conversions and the calculation perform. Zeros, infinities,
// NaNs, subnormals and results at the edges of the range go out of line to
// SoftExtended.cpp, which holds the rest of the arithmetic. Included by
// SoftExtended.h only.

#include <bit>
#include <cstdint>
#include <tuple>
#include <utility>

#include "extended/BitCast.h"

namespace quorvel::soft {

// The portable 128-bit steps, inline: on WebAssembly they are the
// arithmetic's innermost work, and a call would pass every result through
// memory.
namespace portable {

inline Product Multiply(std::uint64_t a, std::uint64_t b) noexcept {
  // Four products of 32-bit halves. The middle column adds three 32-bit
  // parts, so it cannot overflow; its carry goes to the high word.
  const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xFFFFFFFF)};
}

// One 32-bit digit of long division: (remainder x 2^32 + digit) / divisor,
// for remainder < divisor and a divisor with its top bit set. The estimate
// from the divisor's high half alone is never too small and, the divisor's
// top bit being set, at most two too large (Knuth's algorithm D). Its own
// remainder is (rest x 2^32 + digit) - estimate x divisorLow, so the amount
// by which that falls below zero says at once whether one or two are too
// many: a loop of trial corrections would cost a multiply and compare each.
inline Quotient DivideDigit(std::uint64_t remainder, std::uint64_t digit, std::uint64_t divisor) {
  const std::uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & 0xFFFFFFFF;
  std::uint64_t quotient = remainder / divisorHigh;  // at most 2^32 + 1
  const std::uint64_t rest = remainder - quotient * divisorHigh;
  // Both fit 64 bits: the estimate is at most 2^32 + 1, rest below 2^32.
  const std::uint64_t owed = quotient * divisorLow, held = (rest << 32) | digit;
  if (owed > held) quotient -= owed - held > divisor ? 2 : 1;
  // The true remainder is below the divisor, so arithmetic modulo 2^64 gives it.
  return {quotient, ((remainder << 32) | digit) - quotient * divisor};
}

inline Quotient Divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) noexcept {
  const Quotient first = DivideDigit(high, low >> 32, divisor);
  const Quotient second = DivideDigit(first.remainder, low & 0xFFFFFFFF, divisor);
  return {(first.quotient << 32) | second.quotient, second.remainder};
}

}  // namespace portable

namespace detail {

// WebAssembly has no 64 x 64 -> 128-bit multiply and no 128 / 64 divide: its
// 128-bit integers are library calls, and the portable steps above take
// fewer instructions.
#if defined(__SIZEOF_INT128__) && !defined(__wasm__)
__extension__ typedef unsigned __int128 Native128;

inline portable::Product WideMultiply(std::uint64_t a, std::uint64_t b) {
  const Native128 product = static_cast<Native128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

// high < divisor, so the quotient fits 64 bits. x86-64 divides 128 by 64 bits
// in one instruction, which the compiler will not use for a 128-bit division
// (it calls a library routine for the general case).
inline portable::Quotient WideDivide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
#if defined(__x86_64__)
  std::uint64_t quotient, remainder;
  asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
  return {quotient, remainder};
#else
  const auto quotient = static_cast<std::uint64_t>(((static_cast<Native128>(high) << 64) | low) / divisor);
  return {quotient, low - quotient * divisor};
#endif
}
#else
inline portable::Product WideMultiply(std::uint64_t a, std::uint64_t b) { return portable::Multiply(a, b); }
inline portable::Quotient WideDivide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
  return portable::Divide(high, low, divisor);
}
#endif

inline constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kDoubleExponentField = std::uint64_t{0x7FF} << 52;
inline constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;

// ---- Normal numbers, taken apart ----

// A normal number: exponent field neither 0 nor all ones, integer bit set.
constexpr bool IsNormal(Extended a) {
  // Adding one takes the field's two excluded values, 0 and all ones, to 1 and 0.
  return ((a.signExponent + 1u) & kExponentField) > 1 && (a.significand & kIntegerBit) != 0;
}

// A finite non-zero value: significand x 2^(exponent - 63), the
// significand's top bit set.
struct Finite {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

constexpr Finite PartsOf(Extended normal) {
  return {(normal.signExponent & kSign) != 0, (normal.signExponent & kExponentField) - kBias, normal.significand};
}

// ---- Rounding ----

// An exact result: (high + low / 2^64) x 2^(exponent - 63), high's top bit
// set. The lowest bit of low may stand for further non-zero bits below it,
// which is all that rounding needs to know of them.
struct Unrounded {
  bool negative;
  int exponent;
  std::uint64_t high, low;
};

inline Unrounded Normalized(bool negative, int exponent, std::uint64_t high, std::uint64_t low) {
  if (high == 0) {
    high = std::exchange(low, 0);
    exponent -= 64;
  }
  if (const int shift = std::countl_zero(high); shift != 0) {
    high = (high << shift) | (low >> (64 - shift));
    low <<= shift;
    exponent -= shift;
  }
  return {negative, exponent, high, low};
}

// The exponents of the normal numbers.
inline constexpr int kMinExponent = 1 - kBias, kMaxExponent = kBias;

// What a step out of line hands back: its result and the flags it raised.
// The common path hands such a step plain numbers and takes the flags back
// with the result, never an address: on WebAssembly whatever has an address
// lives in the program's memory, so every operation stored its operands and
// flags there for a call it seldom makes (ComputeOptics on random texts took
// 4% more instructions so, and 6% more time in a browser).
template <class Value>
struct Flagged {
  Value value;
  unsigned flags;
};

template <class Value>
[[gnu::always_inline]] inline Value Collect(Flagged<Value> step, unsigned& flags) {
  flags |= step.flags;
  return step.value;
}

// A result that may underflow or overflow: the general rounding.
Flagged<Extended> RoundAtTheEdges(bool negative, int exponent, std::uint64_t high, std::uint64_t low) noexcept;

// Results well inside the normal range round at the low word alone.
[[gnu::always_inline]] inline Extended RoundToExtended(const Unrounded& x, unsigned& flags) {
  if (x.exponent < kMinExponent || x.exponent >= kMaxExponent) [[unlikely]] {
    return Collect(RoundAtTheEdges(x.negative, x.exponent, x.high, x.low), flags);
  }
  if (x.low != 0) flags |= kInexact;
  // Up when low is above one half, or at one half with high odd: exactly
  // when low + (one half - 1) + (high's last bit) carries out of 64 bits.
  std::uint64_t ignored;
  const bool up = __builtin_add_overflow(x.low, (kIntegerBit - 1) + (x.high & 1), &ignored);
  const std::uint64_t significand = x.high + up;
  const int exponent = x.exponent + (significand == 0 ? 1 : 0);  // carried up to 2^64
  const std::uint16_t sign = x.negative ? kSign : 0;
  return {significand == 0 ? kIntegerBit : significand, static_cast<std::uint16_t>(sign | (exponent + kBias))};
}

constexpr Extended FromMagnitude(bool negative, std::uint64_t magnitude) {
  const std::uint16_t sign = negative ? kSign : 0;
  if (magnitude == 0) return {0, sign};
  const int shift = std::countl_zero(magnitude);
  return {magnitude << shift, static_cast<std::uint16_t>(sign | (63 - shift + kBias))};
}

// ---- Addition ----

// significand x 2^128 / 2^shift as 128 bits, any bits shifted out kept as
// the lowest bit (sticky).
inline portable::Product ShiftRightSticky(std::uint64_t significand, int shift) {
  if (shift == 0) return {significand, 0};
  if (shift < 64) return {significand >> shift, significand << (64 - shift)};
  if (shift == 64) return {0, significand};
  if (shift < 128) return {0, (significand >> (shift - 64)) | ((significand << (128 - shift)) != 0)};
  return {0, 1};
}

inline Unrounded AddMagnitudes(Finite x, Finite y) {
  if (x.exponent < y.exponent) std::swap(x, y);
  const portable::Product aligned = ShiftRightSticky(y.significand, x.exponent - y.exponent);
  const std::uint64_t high = x.significand + aligned.high;
  if (high >= x.significand) return {x.negative, x.exponent, high, aligned.low};
  // Carried out of the top: one bit to the right. A carry needs a shift
  // below 64, which leaves the low word exact with its last bit clear.
  const std::uint64_t low = (aligned.low >> 1) | (high << 63);
  return {x.negative, x.exponent + 1, (high >> 1) | kIntegerBit, low};
}

// For magnitudes that differ. With an exponent difference of two or more the
// result loses at most one leading bit, so the sticky bit stays far below
// the rounding position; with less, nothing was shifted out at all.
inline Unrounded SubtractMagnitudes(Finite x, Finite y) {
  if (std::tie(x.exponent, x.significand) < std::tie(y.exponent, y.significand)) std::swap(x, y);
  const portable::Product aligned = ShiftRightSticky(y.significand, x.exponent - y.exponent);
  const std::uint64_t low = 0 - aligned.low;
  const std::uint64_t high = x.significand - aligned.high - (aligned.low != 0);
  return Normalized(x.negative, x.exponent, high, low);
}

// The sum of two finite non-zero values, y with the sign it is added with.
[[gnu::always_inline]] inline Extended AddFinite(Finite x, Finite y, unsigned& flags) {
  if (x.negative == y.negative) return RoundToExtended(AddMagnitudes(x, y), flags);
  // x - x is +0 when rounding to nearest.
  if (x.exponent == y.exponent && x.significand == y.significand) return {0, 0};
  return RoundToExtended(SubtractMagnitudes(x, y), flags);
}

// ---- Products and quotients ----

[[gnu::always_inline]] inline Extended MultiplyFinite(Finite x, Finite y, unsigned& flags) {
  const portable::Product product = WideMultiply(x.significand, y.significand);
  // The product of two significands from 2^63 has its top bit at 127 or 126.
  const bool carried = (product.high & kIntegerBit) != 0;
  const std::uint64_t high = carried ? product.high : (product.high << 1) | (product.low >> 63);
  const std::uint64_t low = carried ? product.low : product.low << 1;
  return RoundToExtended({x.negative != y.negative, x.exponent + y.exponent + carried, high, low}, flags);
}

// A remainder r of a division by d as the bits after the quotient's last,
// for rounding: above, at or below one half, or nothing.
inline std::uint64_t RemainderBits(std::uint64_t remainder, std::uint64_t divisor) {
  if (remainder == 0) return 0;
  const std::uint64_t rest = divisor - remainder;  // 2r > d exactly when r > d - r
  if (remainder == rest) return kIntegerBit;
  return remainder > rest ? kIntegerBit | 1 : 1;
}

// A dividend below the divisor gives a quotient of 64 bits; one that is not
// is halved first (the bit shifted out goes into the low word).
[[gnu::always_inline]] inline Extended DivideFinite(Finite x, Finite y, unsigned& flags) {
  const bool halve = x.significand >= y.significand;
  const std::uint64_t high = halve ? x.significand >> 1 : x.significand;
  const std::uint64_t low = halve ? x.significand << 63 : 0;
  const portable::Quotient division = WideDivide(high, low, y.significand);
  return RoundToExtended({x.negative != y.negative, x.exponent - y.exponent - (halve ? 0 : 1), division.quotient,
                          RemainderBits(division.remainder, y.significand)},
                         flags);
}

// ---- Everything else, out of line ----

// Where an operand is not a normal number: zeros, subnormals, infinities,
// NaNs and the encodings nothing computes with. Each operand comes as its
// two fields.
Flagged<Extended> AddOther(std::uint64_t aSignificand, std::uint16_t aSignExponent, std::uint64_t bSignificand,
                           std::uint16_t bSignExponent, bool subtract) noexcept;
Flagged<Extended> MultiplyOther(std::uint64_t aSignificand, std::uint16_t aSignExponent, std::uint64_t bSignificand,
                                std::uint16_t bSignExponent) noexcept;
Flagged<Extended> DivideOther(std::uint64_t aSignificand, std::uint16_t aSignExponent, std::uint64_t bSignificand,
                              std::uint16_t bSignExponent) noexcept;
Flagged<Order> CompareOther(std::uint64_t aSignificand, std::uint16_t aSignExponent, std::uint64_t bSignificand,
                            std::uint16_t bSignExponent) noexcept;
// A double's zero, subnormal, infinity or NaN.
Flagged<Extended> FromOtherDouble(std::uint64_t bits) noexcept;
// Anything but a normal number inside the normal range of doubles.
Flagged<double> ToDoubleOther(std::uint64_t significand, std::uint16_t signExponent) noexcept;

// A normal number or a true zero: what the common path compares directly.
constexpr bool IsOrdinary(Extended a) { return IsNormal(a) || IsZero(a); }

}  // namespace detail

constexpr Extended FromUint64(std::uint64_t value) { return detail::FromMagnitude(false, value); }

constexpr Extended FromInt64(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  return detail::FromMagnitude(value < 0, value < 0 ? 0 - bits : bits);
}

[[gnu::always_inline]] inline Extended FromDouble(double value, unsigned& flags) noexcept {
  using namespace detail;
  const auto bits = BitCast<std::uint64_t>(value);
  const auto field = static_cast<int>((bits & kDoubleExponentField) >> 52);
  if (field == 0 || field == 0x7FF) [[unlikely]]
    return Collect(FromOtherDouble(bits), flags);
  const std::uint16_t sign = (bits & kDoubleSign) != 0 ? kSign : 0;
  return {kIntegerBit | ((bits & kDoubleFraction) << 11), static_cast<std::uint16_t>(sign | (field - 1023 + kBias))};
}

// A value in the normal range of doubles loses its low 11 bits. A carry out
// of the fraction raises the exponent field, as it should.
[[gnu::always_inline]] inline double ToDouble(Extended value, unsigned& flags) noexcept {
  using namespace detail;
  const int exponent = (value.signExponent & kExponentField) - kBias;
  if (!IsNormal(value) || exponent < -1022 || exponent >= 1023) [[unlikely]]
    return Collect(ToDoubleOther(value.significand, value.signExponent), flags);
  const std::uint64_t dropped = value.significand & 0x7FF, kept = value.significand >> 11;
  if (dropped != 0) flags |= kInexact;
  // Up past one half, or at one half with kept odd: the carry out of 11 bits.
  const std::uint64_t up = (dropped + 0x3FF + (kept & 1)) >> 11;
  const std::uint64_t sign = (value.signExponent & kSign) != 0 ? kDoubleSign : 0;
  // kept's integer bit (bit 52) adds the one the exponent field lacks.
  return BitCast<double>(sign | ((static_cast<std::uint64_t>(exponent + 1022) << 52) + kept + up));
}

[[gnu::always_inline]] inline Extended Add(Extended a, Extended b, unsigned& flags) noexcept {
  if (!detail::IsNormal(a) || !detail::IsNormal(b)) [[unlikely]]
    return detail::Collect(detail::AddOther(a.significand, a.signExponent, b.significand, b.signExponent, false),
                           flags);
  return detail::AddFinite(detail::PartsOf(a), detail::PartsOf(b), flags);
}

[[gnu::always_inline]] inline Extended Subtract(Extended a, Extended b, unsigned& flags) noexcept {
  if (!detail::IsNormal(a) || !detail::IsNormal(b)) [[unlikely]]
    return detail::Collect(detail::AddOther(a.significand, a.signExponent, b.significand, b.signExponent, true), flags);
  return detail::AddFinite(detail::PartsOf(a), detail::PartsOf(Negate(b)), flags);
}

[[gnu::always_inline]] inline Extended Multiply(Extended a, Extended b, unsigned& flags) noexcept {
  if (!detail::IsNormal(a) || !detail::IsNormal(b)) [[unlikely]]
    return detail::Collect(detail::MultiplyOther(a.significand, a.signExponent, b.significand, b.signExponent), flags);
  return detail::MultiplyFinite(detail::PartsOf(a), detail::PartsOf(b), flags);
}

[[gnu::always_inline]] inline Extended Divide(Extended a, Extended b, unsigned& flags) noexcept {
  if (!detail::IsNormal(a) || !detail::IsNormal(b)) [[unlikely]]
    return detail::Collect(detail::DivideOther(a.significand, a.signExponent, b.significand, b.signExponent), flags);
  return detail::DivideFinite(detail::PartsOf(a), detail::PartsOf(b), flags);
}

// Ordinary operands order by sign, then by exponent field and significand
// together, zeros of either sign being equal.
[[gnu::always_inline]] inline Order Compare(Extended a, Extended b, unsigned& flags) noexcept {
  using namespace detail;
  if (!IsOrdinary(a) || !IsOrdinary(b)) [[unlikely]]
    return Collect(CompareOther(a.significand, a.signExponent, b.significand, b.signExponent), flags);
  if (IsZero(a) && IsZero(b)) return Order::Equal;
  const bool negativeA = (a.signExponent & kSign) != 0, negativeB = (b.signExponent & kSign) != 0;
  if (negativeA != negativeB) return negativeA ? Order::Less : Order::Greater;
  const auto magnitudeA = std::tuple(a.signExponent & kExponentField, a.significand);
  const auto magnitudeB = std::tuple(b.signExponent & kExponentField, b.significand);
  if (magnitudeA == magnitudeB) return Order::Equal;
  return (magnitudeA < magnitudeB) != negativeA ? Order::Less : Order::Greater;
}

}  // namespace quorvel::soft

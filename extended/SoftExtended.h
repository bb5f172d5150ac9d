#pragma once
// The x87's 80-bit extended arithmetic in integers alone, bit for bit as the
// x87 computes it with control word 0x037F: a 64-bit significand, rounding to
// nearest even, every exception masked. Processors without an x87 compute in
// this; their own long double, where it is wider, would round differently.
//
// What the x87 does at the edges, and so what this does too:
// - results too small for a normal number become subnormals (gradual
//   underflow); underflow is flagged when a result is tiny after rounding to
//   64 bits with an unbounded exponent, and inexact;
// - a denormal operand is flagged only when the operation gets as far as
//   using it: not when the other operand is a NaN, the operation is invalid
//   or a division is by zero, and never by the stores to an integer or a
//   double;
// - of two NaN operands the one with the larger significand wins, the
//   positive one on a tie; a signalling one is returned quiet;
// - encodings that no operation of the x87 produces are read as it reads
//   them: a pseudo-denormal (exponent field 0, integer bit set) as the normal
//   number of the same value; an unnormal, a pseudo-infinity or a pseudo-NaN
//   (integer bit clear, exponent field not 0) as an invalid operand.
// Results are always canonical encodings.

#include <bit>
#include <cstdint>

namespace quorvel::soft {

// An 80-bit extended value as the x87 stores it.
struct Extended {
  std::uint64_t significand = 0;                               // bit 63 is the explicit integer bit
  std::uint16_t signExponent = 0;                              // bit 15: sign; bits 0-14: biased exponent (bias 16383)
  constexpr bool operator==(const Extended&) const = default;  // bit equality
};

// The encoding's fields.
inline constexpr std::uint16_t kSign = 0x8000;
inline constexpr std::uint16_t kExponentField = 0x7FFF;
inline constexpr int kBias = 16383;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// The x87 status word's exception flags, at their bit positions there.
inline constexpr unsigned kInvalid = 0x01, kDenormal = 0x02, kZeroDivide = 0x04, kOverflow = 0x08, kUnderflow = 0x10,
                          kInexact = 0x20;

// Every operation ORs the flags it raises into `flags` (sticky; never clears).
// The ones the conversions and the calculation run all the time are inline
// (their common path is below): they are the hot path of both.
constexpr Extended FromUint64(std::uint64_t value);
constexpr Extended FromInt64(std::int64_t value);
// Exact, as the x87 loads a double: a subnormal double raises the denormal
// flag, a signalling NaN the invalid flag and is made quiet.
inline Extended FromDouble(double value, unsigned& flags) noexcept;

// significand x 2^exponent, exactly: the result must be a normal number (a
// significand of 0 gives +0).
constexpr Extended FromParts(std::uint64_t significand, int exponent) {
  if (significand == 0) return {};
  const int shift = std::countl_zero(significand);
  return {significand << shift, static_cast<std::uint16_t>(exponent - shift + 63 + kBias)};
}

// Rounds to nearest even into the double's precision and range, as the x87
// stores to a double: overflow to infinity, gradual underflow.
inline double ToDouble(Extended value, unsigned& flags) noexcept;

inline Extended Add(Extended a, Extended b, unsigned& flags) noexcept;
inline Extended Subtract(Extended a, Extended b, unsigned& flags) noexcept;
inline Extended Multiply(Extended a, Extended b, unsigned& flags) noexcept;
inline Extended Divide(Extended a, Extended b, unsigned& flags) noexcept;
Extended SquareRoot(Extended a, unsigned& flags) noexcept;
// The nearest integral value, ties to even, keeping the sign of a zero.
Extended RoundToIntegral(Extended a, unsigned& flags) noexcept;
// The nearest integer, ties to even; a NaN, an infinity or a value that rounds
// outside the int64_t range raises the invalid flag and gives INT64_MIN.
std::int64_t ToInt64(Extended a, unsigned& flags) noexcept;

enum class Order { Less, Equal, Greater, Unordered };
// As the x87's unordered compare: only a signalling NaN (or an invalid
// encoding) raises the invalid flag; -0 equals +0.
inline Order Compare(Extended a, Extended b, unsigned& flags) noexcept;

constexpr Extended Negate(Extended a) { return {a.significand, static_cast<std::uint16_t>(a.signExponent ^ kSign)}; }
constexpr Extended Abs(Extended a) { return {a.significand, static_cast<std::uint16_t>(a.signExponent & ~kSign)}; }
// What the x87 takes for not a number, unordered even with itself: the NaNs,
// and every encoding it refuses as an invalid operand (integer bit clear,
// exponent field not 0: an unnormal, a pseudo-infinity or a pseudo-NaN), which
// each operation turns into a NaN. A pseudo-denormal is a number.
constexpr bool IsNaN(Extended a) {
  const int field = a.signExponent & kExponentField;
  if (field == kExponentField) return a.significand != kIntegerBit;
  return field != 0 && (a.significand & kIntegerBit) == 0;
}
constexpr bool IsInfinite(Extended a) {
  return (a.signExponent & kExponentField) == kExponentField && a.significand == kIntegerBit;
}
constexpr bool IsZero(Extended a) { return (a.signExponent & kExponentField) == 0 && a.significand == 0; }

// The 128-bit steps the arithmetic is built on. Where the compiler has
// unsigned __int128 in hardware the arithmetic uses it; these are what it uses
// elsewhere (WebAssembly's __int128 is library calls), here so that the tests
// can hold them against __int128.
namespace portable {

struct Product {
  std::uint64_t high, low;
};
inline Product Multiply(std::uint64_t a, std::uint64_t b) noexcept;

struct Quotient {
  std::uint64_t quotient, remainder;
};
// (high x 2^64 + low) / divisor, for a divisor with its top bit set and
// high < divisor, so that the quotient fits in 64 bits.
inline Quotient Divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) noexcept;

}  // namespace portable

}  // namespace quorvel::soft

#include "extended/SoftExtendedInline.h"

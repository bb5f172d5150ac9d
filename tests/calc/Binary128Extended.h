#pragma once
// IEEE binary128 as the reference for the extended format where no MPFR is
// built (WebAssembly, whose long double it is: 113 bits, in the compiler's and
// the C library's software, not ours). The two formats share their exponent
// range, subnormals included, and every point halfway between two extended
// values is a binary128 number; so a binary128 result, rounded once more to
// 64 bits, is the extended value nearest the exact one, unless that result
// is itself such a midpoint: then which side of it the exact value lies
// decides, and only a caller that knows can say.

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <optional>

#include "extended/SoftExtended.h"

namespace quorvel::test {

static_assert(LDBL_MANT_DIG == 113 && LDBL_MIN_EXP == -16381 && LDBL_MAX_EXP == 16384,
              "long double must be IEEE binary128");

// Where the exact value lies from the binary128 result that stands for it,
// in magnitude.
enum class ExactValue { Below, Equal, Above, Unknown };

// The extended value nearest the exact one, ties to even; nothing when
// `result` is halfway between two extended values and `exact` is Unknown.
// Any NaN is the invalid operation's.
inline std::optional<soft::Extended> NarrowToExtended(long double result, ExactValue exact) {
  std::uint64_t words[2];  // little-endian: the low 64 fraction bits; sign, exponent and the top 48
  std::memcpy(words, &result, sizeof words);
  const auto sign = static_cast<std::uint16_t>((words[1] >> 48) & soft::kSign);
  int field = static_cast<int>((words[1] >> 48) & soft::kExponentField);
  constexpr std::uint64_t kTop48 = (std::uint64_t{1} << 48) - 1;
  if (field == soft::kExponentField) {
    if ((words[1] & kTop48) != 0 || words[0] != 0)
      return soft::Extended{soft::kIntegerBit | soft::kIntegerBit >> 1, soft::kSign | soft::kExponentField};
    return soft::Extended{soft::kIntegerBit, static_cast<std::uint16_t>(sign | soft::kExponentField)};
  }
  // The 113-bit significand (the integer bit implicit in normal numbers): its
  // top 64 bits are the extended significand, the 49 below are rounded off.
  const std::uint64_t top49 = (words[1] & kTop48) | (field != 0 ? std::uint64_t{1} << 48 : 0);
  std::uint64_t significand = top49 << 15 | words[0] >> 49;
  const std::uint64_t roundedOff = words[0] & ((std::uint64_t{1} << 49) - 1);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 48;
  bool up = roundedOff > kHalf;
  if (roundedOff == kHalf) {
    if (exact == ExactValue::Unknown) return std::nullopt;
    up = exact == ExactValue::Above || (exact == ExactValue::Equal && (significand & 1) != 0);
  }
  if (up && ++significand == 0) {  // carried out of 64 bits: the next binade
    significand = soft::kIntegerBit;
    ++field;
  }
  if (field == 0 && (significand & soft::kIntegerBit) != 0) field = 1;  // a subnormal up to the smallest normal
  if (field == soft::kExponentField) significand = soft::kIntegerBit;   // past the largest finite: infinity
  return soft::Extended{significand, static_cast<std::uint16_t>(sign | field)};
}

}  // namespace quorvel::test

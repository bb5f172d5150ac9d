#pragma once
// Exact powers of ten as big integers, rounded to extended by hand: the
// reference that the conversion tables and scaled results are checked against.

#include <cstdint>
#include <vector>

#include "extended/Extended.h"

namespace quorvel::test {

// 10^k (k >= 0) rounded to the nearest extended value, ties to even.
inline Extended NearestPowerOfTen(int k) {
  std::vector<std::uint32_t> limbs{1};  // little-endian base 2^32
  for (int i = 0; i < k; ++i) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  auto bit = [&](long i) { return i < 0 ? 0u : (limbs[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u; };
  const long top = static_cast<long>(limbs.size()) * 32 - 1 - __builtin_clz(limbs.back());
  std::uint64_t significand = 0;
  for (long i = top; i > top - 64; --i) significand = significand << 1 | bit(i);
  const long shift = top - 63;  // value = significand x 2^shift, before rounding
  bool sticky = false;
  for (long i = top - 65; i >= 0 && !sticky; --i) sticky = bit(i) != 0;
  const bool roundBit = bit(top - 64) != 0;
  long exponent = shift;
  if (roundBit && (sticky || (significand & 1))) {
    if (++significand == 0) {  // carried out of 64 bits
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return MakeExtended(significand, static_cast<int>(exponent));
}

}  // namespace quorvel::test

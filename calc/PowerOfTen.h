#pragma once
// Scaling by a power of ten, shared by reading and writing numbers.
//
// Any power from 10^-5119 to 10^5119 is reached with at most three table
// operations, smallest power first, each rounded to extended: the units entry
// for n mod 32, the middle entry for (n div 32) mod 16, the high entry for
// n div 512. Every entry is the extended value nearest to the exact power (a
// test checks them against exact integers); 10^0 to 10^27 are exact.

#include <cstdint>

#include "extended/Extended.h"

namespace quorvel::detail {

// 10^k, k = 0..31
// clang-format off
inline constexpr Extended kUnitPowers[32] = {
    MakeExtended(0x8000000000000000, -63), MakeExtended(0xA000000000000000, -60),
    MakeExtended(0xC800000000000000, -57), MakeExtended(0xFA00000000000000, -54),
    MakeExtended(0x9C40000000000000, -50), MakeExtended(0xC350000000000000, -47),
    MakeExtended(0xF424000000000000, -44), MakeExtended(0x9896800000000000, -40),
    MakeExtended(0xBEBC200000000000, -37), MakeExtended(0xEE6B280000000000, -34),
    MakeExtended(0x9502F90000000000, -30), MakeExtended(0xBA43B74000000000, -27),
    MakeExtended(0xE8D4A51000000000, -24), MakeExtended(0x9184E72A00000000, -20),
    MakeExtended(0xB5E620F480000000, -17), MakeExtended(0xE35FA931A0000000, -14),
    MakeExtended(0x8E1BC9BF04000000, -10), MakeExtended(0xB1A2BC2EC5000000, -7),
    MakeExtended(0xDE0B6B3A76400000, -4), MakeExtended(0x8AC7230489E80000, 0),
    MakeExtended(0xAD78EBC5AC620000, 3), MakeExtended(0xD8D726B7177A8000, 6),
    MakeExtended(0x878678326EAC9000, 10), MakeExtended(0xA968163F0A57B400, 13),
    MakeExtended(0xD3C21BCECCEDA100, 16), MakeExtended(0x84595161401484A0, 20),
    MakeExtended(0xA56FA5B99019A5C8, 23), MakeExtended(0xCECB8F27F4200F3A, 26),
    MakeExtended(0x813F3978F8940984, 30), MakeExtended(0xA18F07D736B90BE5, 33),
    MakeExtended(0xC9F2C9CD04674EDF, 36), MakeExtended(0xFC6F7C4045812296, 39),
};
// clang-format on

// 10^(32k), k = 1..15 (index 0 unused)
// clang-format off
inline constexpr Extended kMiddlePowers[16] = {
    Extended(), MakeExtended(0x9DC5ADA82B70B59E, 43),
    MakeExtended(0xC2781F49FFCFA6D5, 149), MakeExtended(0xEFB3AB16C59B14A3, 255),
    MakeExtended(0x93BA47C980E98CE0, 362), MakeExtended(0xB616A12B7FE617AA, 468),
    MakeExtended(0xE070F78D3927556B, 574), MakeExtended(0x8A5296FFE33CC930, 681),
    MakeExtended(0xAA7EEBFB9DF9DE8E, 787), MakeExtended(0xD226FC195C6A2F8C, 893),
    MakeExtended(0x81842F29F2CCE376, 1000), MakeExtended(0x9FA42700DB900AD2, 1106),
    MakeExtended(0xC4C5E310AEF8AA17, 1212), MakeExtended(0xF28A9C07E9B09C59, 1318),
    MakeExtended(0x957A4AE1EBF7F3D4, 1425), MakeExtended(0xB83ED8DC0795A262, 1531),
};
// clang-format on

// 10^(512k), k = 1..9 (index 0 unused)
// clang-format off
inline constexpr Extended kHighPowers[10] = {
    Extended(), MakeExtended(0xE319A0AEA60E91C7, 1637),
    MakeExtended(0xC976758681750C17, 3338), MakeExtended(0xB2B8353B3993A7E4, 5039),
    MakeExtended(0x9E8B3B5DC53D5DE5, 6740), MakeExtended(0x8CA554C020A1F0A6, 8441),
    MakeExtended(0xF9895D25D88B5A8B, 10141), MakeExtended(0xDD5DC8A2BF27F3F8, 11842),
    MakeExtended(0xC46052028A20979B, 13543), MakeExtended(0xAE3511626ED559F0, 15244),
};
// clang-format on

// Below this the result is zero without any arithmetic (10^-5120 is far under
// the smallest extended subnormal for any value the conversions scale).
inline constexpr std::int64_t kZeroPowerLimit = -5120;

// y x 10^n for n other than 0. n must be below 5120.
inline Extended ScaleByNonZeroPowerOfTen(Extended y, std::int64_t n) noexcept {
  if (n <= kZeroPowerLimit) return Extended(0);
  const bool divide = n < 0;
  const std::uint32_t magnitude = static_cast<std::uint32_t>(divide ? -n : n);
  const Extended units = kUnitPowers[magnitude % 32];
  y = divide ? y / units : y * units;
  if (const std::uint32_t middle = (magnitude / 32) % 16; middle != 0) {
    y = divide ? y / kMiddlePowers[middle] : y * kMiddlePowers[middle];
  }
  if (const std::uint32_t high = magnitude / 512; high != 0) {
    y = divide ? y / kHighPowers[high] : y * kHighPowers[high];
  }
  return y;
}

// y x 10^n. n must be below 5120. Most texts and results need no scaling at
// all: that case costs one comparison where it is used. A text with fewer
// than 32 decimals, the usual kind, needs the units step alone: one division
// where it is used, in place of a call that chooses the steps.
[[gnu::always_inline]] inline Extended ScaleByPowerOfTen(Extended y, std::int64_t n) noexcept {
  if (n == 0) return y;
  if (n < 0 && n > -32) return y / kUnitPowers[-n];
  return ScaleByNonZeroPowerOfTen(y, n);
}

}  // namespace quorvel::detail

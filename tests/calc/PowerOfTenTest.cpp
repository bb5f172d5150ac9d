// The scaling tables must hold the extended value nearest to each exact power
// of ten; a wrong last bit in one entry would shift results for every number
// that uses it, so each entry is checked against exact big-integer powers.

#include "calc/PowerOfTen.h"

#include <gtest/gtest.h>

#include "BigPower.h"
#include "Extended.h"

namespace quorvel::test {
namespace {

using detail::kHighPowers;
using detail::kMiddlePowers;
using detail::kUnitPowers;

TEST(PowerOfTenTables, UnitEntriesAreNearestToTheExactPowers) {
  for (int k = 0; k < 32; ++k) EXPECT_EQ(Bits(kUnitPowers[k]), Bits(NearestPowerOfTen(k))) << "10^" << k;
}

TEST(PowerOfTenTables, MiddleEntriesAreNearestToTheExactPowers) {
  for (int k = 1; k < 16; ++k) {
    EXPECT_EQ(Bits(kMiddlePowers[k]), Bits(NearestPowerOfTen(32 * k))) << "10^" << 32 * k;
  }
}

TEST(PowerOfTenTables, HighEntriesAreNearestToTheExactPowers) {
  for (int k = 1; k < 10; ++k) {
    EXPECT_EQ(Bits(kHighPowers[k]), Bits(NearestPowerOfTen(512 * k))) << "10^" << 512 * k;
  }
}

TEST(PowerOfTenTables, UnitEntriesUpToTenToTheTwentySevenAreExact) {
  // 5^27 < 2^64 <= 5^28: from 10^28 on the entries are rounded.
  Extended exact = Runtime(Extended(1));
  for (int k = 0; k <= 27; ++k, exact = exact * Extended(10))
    EXPECT_EQ(Bits(kUnitPowers[k]), Bits(exact)) << "10^" << k;
}

TEST(ScaleByPowerOfTen, UsesAtMostThreeTableStepsSmallestFirst) {
  const Extended y = Runtime(Extended(3));  // the expected values are computed at run time
  struct Case {
    std::int64_t power;
    Extended expected;
    const char* why;
  } const cases[] = {
      {0, y, "no power leaves the value alone"},
      {5, y * Extended(1e5), "units only"},
      {-5, y / Extended(1e5), "a negative power divides"},
      {-31, y / kUnitPowers[31], "the largest fraction the units entry divides alone"},
      {-32, y / Extended(1) / kMiddlePowers[1], "from 32 decimals on, units entry 10^0 first, then the middle entry"},
      {32, y * Extended(1) * kMiddlePowers[1], "units entry 10^0 first, then the middle entry"},
      {4999, y * kUnitPowers[4999 % 32] * kMiddlePowers[(4999 / 32) % 16] * kHighPowers[9],
       "the largest power a text can ask for uses all three"},
      {-4941, y / kUnitPowers[13] / kMiddlePowers[10] / kHighPowers[9], "all three, dividing"},
      {-5119, y / kUnitPowers[31] / kMiddlePowers[15] / kHighPowers[9], "the last power that is computed"},
      {-5120, Extended(0), "from 10^-5120 on the result is zero without arithmetic"},
      {-100000, Extended(0), "however many fraction digits a text has"},
  };
  for (const Case& c : cases) EXPECT_EQ(Bits(detail::ScaleByPowerOfTen(y, c.power)), Bits(c.expected)) << c.why;
}

}  // namespace
}  // namespace quorvel::test

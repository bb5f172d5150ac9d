// Whatever floating-point settings a caller has, every conversion and every
// calculation, successful or not, hands them back exactly: x87 control word,
// x87 exception flags and the SSE control/status register. The results do not
// depend on those settings either.

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "FloatEnvironment.h"
#include "errors/Exception.h"
#include "calc/NumberText.h"
#include "calc/Optics.h"

namespace quorvel::test {
namespace {

// A random caller: any precision and rounding, any exception flags already
// raised, and any unmasked exceptions whose flag is not pending (a pending
// unmasked one would trap in the caller's own next instruction).
FloatEnvironment RandomEnvironment(std::mt19937_64& random) {
  static constexpr std::uint16_t kPrecisions[] = {0x0000, 0x0200, 0x0300};  // 24, 53, 64 bits (01 is reserved)
  const std::uint16_t precision = kPrecisions[random() % 3];
  const std::uint16_t rounding = static_cast<std::uint16_t>((random() % 4) << 10);
  const std::uint16_t masks = static_cast<std::uint16_t>(random() & 0x3F);
  const std::uint16_t flags = static_cast<std::uint16_t>(random() & masks);  // only masked ones pending
  const std::uint32_t sseMasks = static_cast<std::uint32_t>(random() & 0x3F) << 7;
  const std::uint32_t sseFlags = static_cast<std::uint32_t>(random() & 0x3F) & (sseMasks >> 7);
  const std::uint32_t sseRounding = static_cast<std::uint32_t>(random() % 4) << 13;
  return {static_cast<std::uint16_t>(0x0040 | precision | rounding | masks), flags,
          sseMasks | sseFlags | sseRounding};
}

std::string RandomText(std::mt19937_64& random) {
  static const char* const pieces[] = {"0", "1", "9", "5", ".", "e", "-", "+", " ", "x", "400", "1e4000", "1e-400"};
  std::string text;
  for (int n = static_cast<int>(random() % 6); n > 0; --n) text += pieces[random() % std::size(pieces)];
  return text;
}

TEST(FloatEnvironment, EveryCallLeavesTheCallersSettingsUnchanged) {
  std::mt19937_64 random(7);
  const FloatEnvironment original = ReadFloatEnvironment();
  const OpticsResult plainResult = ComputeOptics({"200", "100", "100", "400", "500", "2", "30", "9", "9"});
  for (int i = 0; i < 30000; ++i) {
    const FloatEnvironment caller = RandomEnvironment(random);
    const std::string texts[9] = {RandomText(random), RandomText(random), RandomText(random),
                                  RandomText(random), RandomText(random), RandomText(random),
                                  RandomText(random), RandomText(random), RandomText(random)};
    // volatile: computed here, under the test's own settings, not moved past the load
    const volatile long double value = static_cast<long double>(random()) / static_cast<long double>(random() | 1);
    // Doubles across the range, subnormals and values from 1e18 on included,
    // which take the extended way.
    static constexpr double kDoubles[] = {6187.95, 4.9e-324, 2.2e-310, 1e-300, 1e300, 0.0, -0.04, 1.5e20};
    const volatile double doubleValue = kDoubles[random() % std::size(kDoubles)];
    const bool plain = random() % 8 == 0;

    LoadFloatEnvironment(caller);
    bool threw = false;
    OpticsResult result;
    try {
      switch (random() % 4) {
        case 0: ParseNumberText(texts[0]); break;
        case 1: FormatFixed(value, 3, 1); break;
        case 2: FormatFixed(doubleValue, 3, 0); break;
        default:
          result = plain ? ComputeOptics({"200", "100", "100", "400", "500", "2", "30", "9", "9"})
                         : ComputeOptics({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5],
                                          texts[6], texts[7], texts[8]});
      }
    } catch (const Exception&) {
      threw = true;
    }
    const FloatEnvironment after = ReadFloatEnvironment();
    LoadFloatEnvironment(original);

    ASSERT_EQ(after, caller) << "call " << i << (threw ? " (failed)" : "");
    if (plain && !result.FocalLength.empty()) {
      ASSERT_EQ(result.FocalLength, plainResult.FocalLength) << "results must not depend on the caller's settings";
      ASSERT_EQ(result.Ratio, plainResult.Ratio);
    }
  }
}

}  // namespace
}  // namespace quorvel::test

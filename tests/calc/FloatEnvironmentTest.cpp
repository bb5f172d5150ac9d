// Whatever floating-point settings a caller has, every conversion and every
// calculation, successful or not, hands them back exactly (on x86: x87 control
// word, x87 exception flags and the SSE control/status register; on 64-bit
// ARM: FPCR and FPSR). The results do not depend on those settings either.

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "FloatEnvironment.h"
#include "calc/NumberText.h"
#include "calc/Optics.h"
#include "errors/Exception.h"
#include "tests/calc/PlainOpticsInput.h"

namespace quorvel::test {
namespace {

[[maybe_unused]] std::string RandomText(std::mt19937_64& random) {  // unused where the test skips
  static const char* const pieces[] = {"0", "1", "9", "5", ".", "e", "-", "+", " ", "x", "400", "1e4000", "1e-400"};
  std::string text;
  for (int n = static_cast<int>(random() % 6); n > 0; --n) text += pieces[random() % std::size(pieces)];
  return text;
}

TEST(FloatEnvironment, EveryCallLeavesTheCallersSettingsUnchanged) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "WebAssembly has no floating-point settings for a caller to change: one rounding mode, no "
                  "exception flags";
#elif !defined(QUORVEL_TEST_FLOAT_ENVIRONMENT)
  GTEST_SKIP() << "no reading of this processor's floating-point settings here";
#else
  std::mt19937_64 random(7);
  const FloatEnvironment original = ReadFloatEnvironment();
  const OpticsResult plainResult = ComputeOptics(PlainOpticsInput());
  for (int i = 0; i < 30000; ++i) {
    const FloatEnvironment caller = RandomFloatEnvironment(random);
    const std::string texts[9] = {RandomText(random), RandomText(random), RandomText(random),
                                  RandomText(random), RandomText(random), RandomText(random),
                                  RandomText(random), RandomText(random), RandomText(random)};
    // Computed here, under the test's own settings, and not moved past the load.
    Extended value = Extended(static_cast<double>(random())) / Extended(static_cast<double>(random() | 1));
    asm volatile("" : "+m"(value));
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
        default: result = plain ? ComputeOptics(PlainOpticsInput()) : ComputeOptics(OpticsInputInTabOrder(texts));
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
#endif
}

}  // namespace
}  // namespace quorvel::test

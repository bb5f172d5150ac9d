// Writing the results: 18 significant digits, then halves away from zero at
// the requested decimals, no minus on a zero, scientific form from 10^18 on.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "Extended.h"
#include "calc/DecimalForm.h"
#include "calc/NumberText.h"
#include "extended/ExtendedScope.h"
#include "tests/calc/DecimalMarkScope.h"

namespace quorvel::test {
namespace {

struct Case {
  double value;
  const char* noDecimals;  // width 3, 0 decimals: the focal length's format
  const char* oneDecimal;  // width 3, 1 decimal: the focal ratio's format
  const char* why;
};

// The values are doubles widened, as the calculation passes them.
TEST(FormatFixed, TheTwoResultFormats) {
  const Case cases[] = {
      {5.0, "  5", "5.0", "padded to three"},
      {122.5, "123", "122.5", "a half goes away from zero"},
      {2.5, "  3", "2.5", "not to even"},
      {0.5, "  1", "0.5", "a half rounds up to one"},
      {-0.5, " -1", "-0.5", "and down to minus one"},
      {-0.4, "  0", "-0.4", "a negative value that rounds to zero shows no sign"},
      {0.25, "  0", "0.3", "the half is judged on 18 digits"},
      {0.05, "  0", "0.1", "the double just above 0.05"},
      {0.04, "  0", "0.0", "rounds to zero"},
      {-0.04, "  0", "0.0", "without a minus"},
      {9.96, " 10", "10.0", "the carry lengthens the integer part"},
      {12.25, " 12", "12.3", ""},
      {0.0, "  0", "0.0", "zero"},
      {-0.0, "  0", "0.0", "negative zero has no sign"},
      {1e18, "1E18", "1E18", "10^18 switches to scientific form"},
      {1e20, "1E20", "1E20", ""},
      {-1.5e20, "-1.5E20", "-1.5E20", "the decimals play no part there"},
      {999999999999999872.0, "999999999999999872", "999999999999999872.0",
       "the largest double below 10^18 keeps fixed form"},
      {1e25, "1.00000000000000009E25", "1.00000000000000009E25", "the 18th digit of the double"},
      {DBL_MAX, "1.79769313486231571E308", "1.79769313486231571E308", "the largest double"},
      {DBL_TRUE_MIN, "  0", "0.0", "the smallest subnormal double"},
      {6187.95, "6188", "6187.9", "the double of 6187.95 is just below it"},
      {30.93975, " 31", "30.9", "and its focal ratio"},
      {-30.93975, "-31", "-30.9", "a negative ratio"},
      {0.96, "  1", "1.0", "a carry from the fraction into the integer"},
      {99.95, "100", "100.0", "the carry runs through every digit"},
  };
  DecimalMarkScope mark('.');
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(Extended(c.value), 3, 0), c.noDecimals) << c.why;
    EXPECT_EQ(FormatFixed(Extended(c.value), 3, 1), c.oneDecimal) << c.why;
    // Doubles have a way of their own (integers only) that must agree.
    EXPECT_EQ(FormatFixed(c.value, 3, 0), c.noDecimals) << c.why << " (as a double)";
    EXPECT_EQ(FormatFixed(c.value, 3, 1), c.oneDecimal) << c.why << " (as a double)";
  }
}

TEST(FormatFixed, WritesTheCurrentDecimalMark) {
  DecimalMarkScope mark(',');
  EXPECT_EQ(FormatFixed(12.25, 3, 1), "12,3");
  EXPECT_EQ(FormatFixed(-1.5e20, 3, 1), "-1,5E20");
  EXPECT_EQ(FormatFixed(7.0, 3, 0), "  7") << "no mark without decimals";
}

TEST(FormatFixed, WidthAndDecimals) {
  DecimalMarkScope mark('.');
  struct {
    double value;  // widened to extended
    int width, decimals;
    const char* text;
    const char* why;
  } const cases[] = {
      {5.0, 0, 0, "5", "no padding"},
      {5.0, 8, 2, "    5.00", "padding to any width"},
      {123456.0, 3, 0, "123456", "a longer text is never cut"},
      {0.001234, 3, 5, "0.00123", "zeros between the mark and the digits"},
      {0.0001234, 3, 3, "0.000", "all of the decimals are zeros"},
      {1.0 / 3.0, 0, 18, "0.333333333333333315", "eighteen decimals, all significant"},
      {2.0 / 3.0, 0, 18, "0.666666666666666630", "the 19th position is filled with 0"},
      {123.0, 0, 18, "123.000000000000000000", "zeros once the digits run out"},
      {0.5, 0, 25, "0.500000000000000000", "more than 18 decimals are treated as 18"},
      {2.5, 0, -3, "3", "fewer than 0 decimals are treated as 0"},
      {7.0, -5, 0, "7", "a negative width is no width"},
      {-2.5e-10, 4, 9, "0.000000000", "nothing left at nine decimals: no minus"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(Extended(c.value), c.width, c.decimals), c.text) << c.why;
}

TEST(FormatFixed, InfinitiesAndNaNHaveAText) {
  EXPECT_EQ(FormatFixed(Extended(HUGE_VAL), 5, 0), "  INF");
  EXPECT_EQ(FormatFixed(-Extended(HUGE_VAL), 0, 1), "-INF");
  EXPECT_EQ(FormatFixed(Extended(NAN), 3, 1), "NAN");
}

// Every class of the 80-bit encoding, as a library user can make it with
// FromBits, means the same in both extended types: the x87 build's answers are
// the hardware's, and the software build must give the very same. The x87
// refuses an encoding with the integer bit clear and an exponent field other
// than 0 as an invalid operand, which every operation turns into a NaN, so
// those are NaNs here too; a pseudo-denormal (field 0, integer bit set) is a
// number, the normal one of its value, too small for any of the decimals.
TEST(FormatFixed, EveryClassOfEncodingAsTheX87ReadsIt) {
  constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
  constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
  const struct {
    std::uint16_t signExponent;
    std::uint64_t significand;
    bool nan, infinite;
    const char* atNoDecimals;   // width 0, 0 decimals
    const char* atOneDecimal;   // width 3, 1 decimal
    const char* atAllDecimals;  // width 6, 18 decimals
    const char* why;
  } cases[] = {
      {0x0000, 0, false, false, "0", "0.0", "0.000000000000000000", "zero"},
      {0x8000, 0, false, false, "0", "0.0", "0.000000000000000000", "negative zero"},
      {0x0000, 1, false, false, "0", "0.0", "0.000000000000000000", "the smallest subnormal"},
      {0x3FFF, kIntegerBit, false, false, "1", "1.0", "1.000000000000000000", "one"},
      {0xC000, 0xC000000000000000, false, false, "-3", "-3.0", "-3.000000000000000000", "minus three"},
      {0x7FFE, kAllOnes, false, false, "1.18973149535723176E4932", "1.18973149535723176E4932",
       "1.18973149535723176E4932", "the largest finite"},
      {0x7FFF, kIntegerBit, false, true, "INF", "INF", "   INF", "infinity"},
      {0xFFFF, kIntegerBit, false, true, "-INF", "-INF", "  -INF", "minus infinity"},
      {0x7FFF, 0xC000000000000000, true, false, "NAN", "NAN", "   NAN", "a quiet NaN"},
      {0x7FFF, kIntegerBit | 1, true, false, "NAN", "NAN", "   NAN", "a signalling NaN"},
      {0xFFFF, 0xC000000000000000, true, false, "NAN", "NAN", "   NAN", "the indefinite NaN: no sign shown"},
      {0x0000, kIntegerBit, false, false, "0", "0.0", "0.000000000000000000",
       "a pseudo-denormal: 2^-16382, the smallest normal number"},
      {0x8000, kAllOnes, false, false, "0", "0.0", "0.000000000000000000",
       "the largest negative pseudo-denormal: a tiny number, no minus on its zeros"},
      {0x3FFF, 0x4000000000000000, true, false, "NAN", "NAN", "   NAN",
       "an unnormal: was written 922.3, the digits of 2^63 that an invalid integer store gives"},
      {0x56AE, 0x7B5778C74DB2D350, true, false, "NAN", "NAN", "   NAN",
       "an unnormal far above 10^18: was written 9.22337203685477581E1750"},
      {0x0001, 0x4000000000000000, true, false, "NAN", "NAN", "   NAN", "an unnormal of the lowest field"},
      {0x7FFE, kAllOnes >> 1, true, false, "NAN", "NAN", "   NAN", "an unnormal of the highest field"},
      {0xBFFF, 1, true, false, "NAN", "NAN", "   NAN", "a negative unnormal: no sign shown"},
      {0x1234, 0, true, false, "NAN", "NAN", "   NAN", "a pseudo-zero (an unnormal of no bits) is no zero"},
      {0x7FFF, 0, true, false, "NAN", "NAN", "   NAN", "a pseudo-infinity is no infinity"},
      {0xFFFF, 0, true, false, "NAN", "NAN", "   NAN", "nor a negative one"},
      {0x7FFF, 0x4000000000000000, true, false, "NAN", "NAN", "   NAN", "a pseudo-NaN with the quiet bit alone"},
      {0xFFFF, 1, true, false, "NAN", "NAN", "   NAN", "a pseudo-NaN with the lowest bit alone"},
  };
  DecimalMarkScope mark('.');
  for (const auto& c : cases) {
    // From memory, so that the compiler cannot fold the encoding into a value
    // of its own idea.
    const Extended value = Runtime(FromBits(soft::Extended{c.significand, c.signExponent}));
    EXPECT_EQ(IsNaN(value), c.nan) << c.why;
    EXPECT_EQ(IsInf(value), c.infinite) << c.why;
    EXPECT_EQ(value == value, !c.nan) << c.why << ": the arithmetic's own comparison";
    EXPECT_EQ(FormatFixed(value, 0, 0), c.atNoDecimals) << c.why;
    EXPECT_EQ(FormatFixed(value, 3, 1), c.atOneDecimal) << c.why;
    EXPECT_EQ(FormatFixed(value, 6, 18), c.atAllDecimals) << c.why;
  }
}

TEST(FormatFixed, ExtendedValuesBeyondTheDoubleRange) {
  DecimalMarkScope mark('.');
  EXPECT_EQ(FormatFixed(ParseNumberText("1.5e4000"), 0, 0), "1.5E4000");
  EXPECT_EQ(FormatFixed(ParseNumberText("1e-4940"), 0, 1), "0.0") << "an extended subnormal";
}

// Tenths are exact at 18 significant digits, so their texts follow from
// integer arithmetic: one decimal shows them as they are; none rounds the
// half away from zero and drops the sign of a zero.
TEST(FormatFixed, TenthsAgreeWithIntegerArithmetic) {
  DecimalMarkScope mark('.');
  std::mt19937_64 random(42);
  for (int i = 0; i < 100000; ++i) {
    const std::int64_t tenths = static_cast<std::int64_t>(random() % 20000001) - 10000000;
    const double value = static_cast<double>(tenths) / 10.0;
    const std::int64_t magnitude = std::llabs(tenths);
    const std::string sign = tenths < 0 ? "-" : "";
    const std::string oneDecimal = sign + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
    const std::int64_t rounded = (magnitude + 5) / 10;
    const std::string noDecimals = (rounded == 0 ? "" : sign) + std::to_string(rounded);
    ASSERT_EQ(FormatFixed(value, 0, 1), oneDecimal) << tenths;
    ASSERT_EQ(FormatFixed(value, 0, 0), noDecimals) << tenths;
  }
}

// The decimal form on its own: digits, exponent and sign before any text.
TEST(DecimalForm, DigitsExponentAndSign) {
  struct {
    double value;  // widened to extended
    int decimals;
    const char* digits;
    int exponent;
    bool negative;
    const char* why;
  } const cases[] = {
      {0.0, 1, "", 0, false, "zero is empty"},
      {-0.5, 0, "1", 1, true, "the half rounds to a new leading digit"},
      {-0.04, 1, "", -1, false, "nothing kept: not negative, exponent unchanged"},
      {1e-5, 1, "", 0, false, "far below the decimals: the form is reset"},
      {9.96, 1, "1", 2, false, "the carry runs past the first digit"},
      {1e25, 0, "100000000000000009", 26, false, "all 18 digits stay"},
      {1e20, 0, "1", 21, false, "the exponent estimate was one short"},
      {123.456, 2, "12346", 3, false, "kept to two decimals"},
  };
  for (const auto& c : cases) {
    detail::DecimalForm form;
    {
      detail::ExtendedScope scope;
      form = detail::ToDecimalForm(Extended(c.value), c.decimals);
    }
    EXPECT_EQ(std::string(form.digits, form.count), c.digits) << c.why;
    EXPECT_EQ(form.exponent, c.exponent) << c.why;
    EXPECT_EQ(form.negative, c.negative) << c.why;
  }
}

// The one writer on forms made by hand: every text comes from it, whichever
// way the value was rounded.
TEST(DecimalForm, TheWriterAlone) {
  using Kind = detail::DecimalForm::Kind;
  struct {
    Kind kind;
    bool negative;
    const char* digits;
    int exponent;
    int width, decimals;
    char mark;
    const char* text;
    const char* why;
  } const cases[] = {
      {Kind::Number, true, "999999999999999999", 18, 0, 18, '.', "-999999999999999999.000000000000000000",
       "the longest text: the buffer holds it"},
      {Kind::Number, false, "1", -17, 0, 18, '.', "0.000000000000000001", "the most zeros ahead of a digit"},
      {Kind::Number, false, "", -18, 0, 18, '.', "0.000000000000000000", "no digits at the lowest exponent"},
      {Kind::Number, false, "1", 18, 0, 0, '.', "100000000000000000", "zeros fill the integer part"},
      {Kind::Number, false, "25", 1, 0, 3, ',', "2,500", "the mark given; zeros after the digits"},
      {Kind::Number, false, "12", 0, 5, 2, '.', " 0.12", "no integer digits: a zero stands in"},
      {Kind::Number, false, "1", 19, 0, 2, '.', "1E18", "scientific from 10^18: no decimals"},
      {Kind::Number, true, "123", 21, 9, 1, ',', " -1,23E20", "scientific with the mark, a sign and padding"},
      {Kind::Number, false, "5", 1, 40, 0, '.', "                                       5",
       "padding past the room kept in front of the text"},
      {Kind::Infinity, true, "", 0, 6, 1, '.', "  -INF", "an infinity keeps its sign and is padded"},
      {Kind::Infinity, false, "", 0, 0, 18, '.', "INF", "no decimals on an infinity"},
      {Kind::NaN, false, "", 0, 4, 1, ',', " NAN", "nor on a NaN"},
  };
  for (const auto& c : cases) {
    detail::DecimalForm form{.kind = c.kind,
                             .negative = c.negative,
                             .exponent = static_cast<std::int16_t>(c.exponent),
                             .count = static_cast<std::uint8_t>(std::string(c.digits).size())};
    std::string(c.digits).copy(form.digits, form.count);
    EXPECT_EQ(detail::WriteDecimalForm(form, c.width, c.decimals, c.mark), c.text) << c.why;
  }
}

// A double's own routes (from the bits, or its digits in integers) give the
// form its extended value gives, not only the same text. A form without
// digits is a zero whatever its exponent, which then differs by route.
TEST(DecimalForm, TheRoutesOfADoubleGiveTheFormOfItsExtendedValue) {
  std::mt19937_64 random(77);
  int compared = 0;
  for (int i = 0; i < 200000; ++i) {
    // The results' sizes, from the bits at 0 to 3 decimals and through the
    // digits beyond, with halves close by; and values over the whole range of
    // the integer digits.
    const int decimals = static_cast<int>(random() % 19);
    double value =
        i % 2 == 0 ? (static_cast<double>(random() % 2000000) + 0.5) / std::pow(10.0, static_cast<int>(random() % 4))
                   : std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 114) - 84);
    if (i % 3 == 0) value = -value;
    detail::DecimalForm viaDouble;
    if (!detail::ToDecimalForm(value, decimals, viaDouble)) continue;
    detail::DecimalForm viaExtended;
    {
      detail::ExtendedScope scope;
      viaExtended = detail::ToDecimalForm(Extended(value), decimals);
    }
    const std::string digits(viaDouble.digits, viaDouble.count);
    ASSERT_EQ(digits, std::string(viaExtended.digits, viaExtended.count)) << value << " at " << decimals;
    ASSERT_EQ(viaDouble.negative, viaExtended.negative) << value << " at " << decimals;
    ASSERT_TRUE(viaDouble.kind == viaExtended.kind) << value << " at " << decimals;
    if (!digits.empty()) {
      ASSERT_EQ(viaDouble.exponent, viaExtended.exponent) << value << " at " << decimals;
    }
    ++compared;
  }
#if defined(__SIZEOF_INT128__)
  constexpr int kLeastCompared = 150000;  // both routes: nearly every value
#else
  constexpr int kLeastCompared = 25000;  // no integer digits: the bits' route alone, 0 to 3 decimals
#endif
  EXPECT_GT(compared, kLeastCompared) << "most values within their reach must take a double's own routes";
}

// Doubles get their digits in integer arithmetic; that must give the very
// digits the extended scaling and rounding give, on every double it takes.
TEST(DecimalForm, IntegerDigitsOfDoublesMatchTheExtendedArithmetic) {
#if !defined(__SIZEOF_INT128__)
  GTEST_SKIP() << "only where the compiler has 128-bit integers (not on 32-bit targets): without them there is "
                  "no integer path, and every value takes the extended one";
#endif
  std::mt19937_64 random(1215);
  int compared = 0;
  for (int i = 0; i < 400000; ++i) {
    // Random bits over the decimal exponents the integer path covers (about
    // 1e-9 to 1e18), plus values right at powers of ten and halves.
    double value;
    switch (i % 3) {
      case 0: value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 114) - 84); break;
      case 1:
        value = std::pow(10.0, static_cast<int>(random() % 28) - 9) *
                (1.0 + 0x1p-52 * (static_cast<int>(random() % 5) - 2));
        break;
      default: value = static_cast<double>(random() % 2000001) / 2.0 + 0.5; break;
    }
    if (value <= 0.0) continue;
    detail::SignificantDigits viaIntegers;
    if (!detail::DoubleDigits(value, viaIntegers)) continue;
    detail::SignificantDigits viaExtended;
    {
      detail::ExtendedScope scope;
      viaExtended = detail::ExtendedDigits(Extended(value));
    }
    ASSERT_EQ(viaIntegers.integer, viaExtended.integer) << value;
    ASSERT_EQ(viaIntegers.exponent, viaExtended.exponent) << value;
    ++compared;
  }
  EXPECT_GT(compared, 300000) << "most values must take the integer path";
}

// The results' formats are rounded straight from a double's bits; wherever
// that decides, it must give the text the 18 digits give. Near a half the
// roundings of the 18 digits can lift a value just below it, most of all where
// a unit of the 18th digit is largest beside the value (leading digits 100...),
// so the values crowd around halves there, where a margin too small shows.
TEST(FormatFixed, RoundingFromTheBitsAgreesWithTheEighteenDigits) {
  DecimalMarkScope mark('.');
  std::mt19937_64 random(2026);
  int decided = 0, leftNearAHalf = 0;
  for (int i = 0; i < 300000; ++i) {
    const int decimals = static_cast<int>(random() % 6);  // two beyond the three decided from the bits
    const double scale = std::pow(10.0, decimals);
    double value;
    if (i % 2 == 0) {
      // A half at `decimals` places and a few doubles on either side of it;
      // the whole part random up to 2^53, or just above a power of ten up to
      // 10^16, past the limit of the rounding from the bits.
      const double whole =
          i % 4 == 0 ? std::floor(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 54)))
                     : std::pow(10.0, static_cast<int>(random() % 17)) + static_cast<double>(random() % 1000);
      value = (whole + 0.5) / scale;
      for (int step = static_cast<int>(random() % 41) - 20; step != 0; step += step > 0 ? -1 : 1) {
        value = std::nextafter(value, step > 0 ? HUGE_VAL : 0.0);
      }
    } else {
      value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 80) - 70);
    }
    if (i % 3 == 0) value = -value;
    const int width = static_cast<int>(random() % 8);
    std::uint64_t rounded;
    if (!detail::RoundToFixed(value, decimals, rounded)) {
      // Left to the digits although the bits could have been used: only the
      // margin below a half does that.
      const double scaled = std::fabs(value) * scale;
      if (decimals <= 3 && std::fabs(value) >= 0x1p-10 && std::fabs(value) < 0x1p52 && scaled < 1e15) ++leftNearAHalf;
      continue;
    }
    ++decided;
    const std::string direct =
        detail::WriteDecimalForm(detail::RoundedForm(rounded, std::signbit(value), decimals), width, decimals, '.');
    ASSERT_EQ(direct, FormatFixed(Extended(value), width, decimals))
        << std::hexfloat << value << " at " << decimals << " decimals, width " << width;
  }
  EXPECT_GT(decided, 150000) << "the results' formats must mostly be decided from the bits";
  EXPECT_GT(leftNearAHalf, 100) << "the values must reach the margin below a half";
}

}  // namespace
}  // namespace quorvel::test

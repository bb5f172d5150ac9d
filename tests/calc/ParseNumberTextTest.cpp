// Reading the numbers users type: the accepted syntax, the rejections with
// their exact message, and the extended arithmetic of the value.

#include <algorithm>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "BigPower.h"
#include "Extended.h"
#include "ReferenceReading.h"
#include "calc/NumberText.h"
#include "errors/Exception.h"
#include "tests/calc/DecimalMarkScope.h"

namespace quorvel::test {
namespace {

// Run-time arithmetic, so the expected values come from the extended type
// under test and not from the compiler's constant folding.
Extended Divide(Extended a, Extended b) { return Runtime(a) / Runtime(b); }
Extended Multiply(Extended a, Extended b) { return Runtime(a) * Runtime(b); }

// The plain definition of the mantissa: A = A x 10 + d, each step rounded.
Extended AccumulateDigits(const std::string& digits) {
  Extended a = Runtime(Extended(0));
  for (char c : digits) {
    a = Runtime(a * Extended(10));
    a = Runtime(a + Extended(c - '0'));
  }
  return a;
}

struct Accepted {
  const char* text;
  char mark;
  Extended value;
  const char* why;
};

TEST(ParseNumberText, AcceptsTheDocumentedSyntax) {
  const Accepted cases[] = {
      {"12.5", '.', Extended(12.5), "plain decimal"},
      {"  -12.5e1  ", '.', Extended(-125.0), "spaces, sign, exponent, spaces"},
      {"+7", '.', Extended(7.0), "explicit plus"},
      {"5.", '.', Extended(5.0), "mark without fraction digits"},
      {".5", '.', Extended(0.5), "mark without integer digits"},
      {".", '.', Extended(0.0), "a lone mark is zero"},
      {"-.", '.', Extended(-0.0), "a signed lone mark is a signed zero"},
      {"-0", '.', Extended(-0.0), "negative zero keeps its sign"},
      {"1e", '.', Extended(1.0), "no exponent digits needed"},
      {"1e+", '.', Extended(1.0), "exponent sign without digits"},
      {"1E2", '.', Extended(100.0), "upper-case E"},
      {".e5", '.', Extended(0.0), "zero with an exponent"},
      {"007", '.', Extended(7.0), "leading zeros"},
      {"1,5", ',', Extended(1.5), "comma as the mark"},
      {"100", '.', Extended(100.0), "as users type it"},
      {"512.5", '.', Extended(512.5), "as users type it"},
      {"1e-3", '.', Divide(Extended(1.0), Extended(1000.0)), "a negative exponent divides once"},
      {"6.8", '.', Divide(Extended(68.0), Extended(10.0)), "the fraction digits join the mantissa"},
      {"99999999999999999999", '.', Extended(1e20), "twenty 9s: the accumulator rounds to 10^20"},
      {"1e500", '.', Multiply(Extended(1e20), NearestPowerOfTen(480)), "beyond the double range"},
      {"1e0500", '.', Multiply(Extended(1e20), NearestPowerOfTen(480)), "a leading exponent zero costs nothing"},
      {"1e-4999", '.', Extended(0.0), "below the extended range: zero, no error"},
      {"-1e-4999", '.', Extended(-0.0), "and negative zero with a sign"},
      {"1e4932", '.', Multiply(Multiply(NearestPowerOfTen(4), NearestPowerOfTen(320)), NearestPowerOfTen(4608)),
       "close to the largest extended value"},
  };
  for (const Accepted& c : cases) {
    DecimalMarkScope mark(c.mark);
    EXPECT_EQ(Bits(ParseNumberText(c.text)), Bits(c.value)) << c.why << ": '" << c.text << "'";
  }
}

TEST(ParseNumberText, LongMantissasRoundAtEachStep) {
  // Past 19 digits the accumulator is no longer exact; the value must be the
  // one that step-by-step extended rounding gives.
  for (const std::string digits : {"12345678901234567890123", "18446744073709551615999",
                                   "98765432109876543210987654321", "10000000000000000000000000001"}) {
    EXPECT_EQ(Bits(ParseNumberText(digits)), Bits(AccumulateDigits(digits))) << digits;
    EXPECT_EQ(Bits(ParseNumberText(digits.substr(0, 10) + "." + digits.substr(10))),
              Bits(Divide(AccumulateDigits(digits), NearestPowerOfTen(static_cast<int>(digits.size()) - 10))))
        << digits;
  }
}

TEST(ParseNumberText, RandomLongMantissasRoundAtEachStep) {
  // Lengths up to 60 digits, and every 16th up to 4,900, cross every stage of
  // the reader (a 64-bit integer, then past 2^64 a wide one, past 2^68 where
  // a digit no longer changes the value, and far up the range extended);
  // runs of nines carry into a new binade; a mark after 19 or more digits
  // makes the fraction continue from the value the integer part left.
  std::mt19937_64 random(12);
  for (int i = 0; i < 20000; ++i) {
    const int count = 19 + static_cast<int>(random() % (i % 16 == 0 ? 4882 : 42));
    const int nines = i % 4 == 0 ? static_cast<int>(random() % count) : 0;
    std::string digits(1, static_cast<char>('1' + random() % 9));
    while (static_cast<int>(digits.size()) < count)
      digits += static_cast<int>(digits.size()) < count - nines ? static_cast<char>('0' + random() % 10) : '9';
    // at most 27 fraction digits, so that the scaling is one exact division
    const int mark = count - static_cast<int>(random() % std::min(28, count - 18));
    ASSERT_EQ(Bits(ParseNumberText(digits)), Bits(AccumulateDigits(digits))) << digits;
    if (mark < count) {
      const std::string text = digits.substr(0, mark) + "." + digits.substr(mark);
      ASSERT_EQ(Bits(ParseNumberText(text)), Bits(Divide(AccumulateDigits(digits), NearestPowerOfTen(count - mark))))
          << text;
    }
  }
}

struct Rejected {
  std::string text;
  char mark;
  const char* why;
};

TEST(ParseNumberText, RejectsWithTheWholeTextQuoted) {
  const Rejected cases[] = {
      {"", '.', "an empty box"},
      {"+", '.', "a lone sign"},
      {"e5", '.', "an exponent needs a mantissa"},
      {"1e4999", '.', "overflow is a conversion error"},
      {"1e5000", '.', "a digit is left once the exponent reaches 500"},
      {"- 1", '.', "no space after the sign"},
      {"1 2", '.', "no space inside"},
      {"\t1", '.', "a tab is not a space"},
      {"1\t", '.', "nor at the end"},
      {"1,5", '.', "comma when the mark is a point"},
      {"1.5", ',', "point when the mark is a comma"},
      {"1,000", '.', "no thousands separator"},
      {"1.2.3", '.', "one mark only"},
      {"0x10", '.', "no hexadecimal"},
      {"++5", '.', "one sign only"},
      {"inf", '.', "no words"},
      {"nan", '.', "no words"},
      {"1e5e5", '.', "one exponent only"},
      {"1e--5", '.', "one exponent sign only"},
      {std::string("1\0", 2), '.', "a NUL byte is an ordinary character"},
      {std::string(5000, '9'), '.', "the mantissa overflows"},
      {"  4OO  ", '.', "the spaces are quoted too"},
  };
  for (const Rejected& c : cases) {
    DecimalMarkScope mark(c.mark);
    try {
      ParseNumberText(c.text);
      ADD_FAILURE() << c.why << ": accepted";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), "'" + c.text + "' is not a valid floating point value") << c.why;
    }
  }
}

TEST(ParseNumberText, HugeFractionsScaleToZeroButStillCountOverflow) {
  // 6000 fraction digits push the power below 10^-5120: the value is zero...
  EXPECT_EQ(Bits(ParseNumberText("." + std::string(5999, '0') + "1")), Bits(Extended(0)));
  // ...but a mantissa that overflowed on the way still rejects the text.
  EXPECT_THROW(ParseNumberText("." + std::string(6000, '9')), EConvertError);
}

// Up to 19 significant digits and powers of ten up to 27 the value is one
// correctly rounded operation on exact operands, so it must agree bit for bit
// with the C library's correctly rounded reader.
TEST(ParseNumberText, AgreesWithACorrectlyRoundingReaderWhereOneRoundingIsExpected) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200000; ++i) {
    const int digitCount = 1 + static_cast<int>(random() % 19);
    std::string digits;
    for (int d = 0; d < digitCount; ++d) digits += static_cast<char>('0' + random() % 10);
    const int fraction = static_cast<int>(random() % (digitCount + 1));
    const int exponent = static_cast<int>(random() % 55) - 27 + fraction;  // power stays in [-27, 27]
    std::string text = (random() & 1 ? "-" : "") + digits.substr(0, digitCount - fraction) + "." +
                       digits.substr(digitCount - fraction) + "e" + std::to_string(exponent);
    ASSERT_EQ(Bits(ParseNumberText(text)), Bits(ReferenceReading(text))) << text;
  }
}

}  // namespace
}  // namespace quorvel::test

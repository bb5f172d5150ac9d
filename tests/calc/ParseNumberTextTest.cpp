// Reading the numbers users type: the accepted syntax, the rejections with
// their exact message, and the extended arithmetic of the value.

#include <locale.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "BigPower.h"
#include "Extended.h"
#include "errors/Exception.h"
#include "calc/NumberText.h"

namespace quorvel::test {
namespace {

// Run-time arithmetic, so the expected values come from the hardware and not
// from the compiler's constant folding.
long double Divide(long double a, long double b) {
  volatile long double x = a, y = b;
  return x / y;
}
long double Multiply(long double a, long double b) {
  volatile long double x = a, y = b;
  return x * y;
}

// The plain definition of the mantissa: A = A x 10 + d, each step rounded.
long double AccumulateDigits(const std::string& digits) {
  volatile long double a = 0.0L;
  for (char c : digits) {
    a = a * 10.0L;
    a = a + (c - '0');
  }
  return a;
}

struct Accepted {
  const char* text;
  char mark;
  long double value;
  const char* why;
};

TEST(ParseNumberText, AcceptsTheDocumentedSyntax) {
  const Accepted cases[] = {
      {"12.5", '.', 12.5L, "plain decimal"},
      {"  -12.5e1  ", '.', -125.0L, "spaces, sign, exponent, spaces"},
      {"+7", '.', 7.0L, "explicit plus"},
      {"5.", '.', 5.0L, "mark without fraction digits"},
      {".5", '.', 0.5L, "mark without integer digits"},
      {".", '.', 0.0L, "a lone mark is zero"},
      {"-.", '.', -0.0L, "a signed lone mark is a signed zero"},
      {"-0", '.', -0.0L, "negative zero keeps its sign"},
      {"1e", '.', 1.0L, "no exponent digits needed"},
      {"1e+", '.', 1.0L, "exponent sign without digits"},
      {"1E2", '.', 100.0L, "upper-case E"},
      {".e5", '.', 0.0L, "zero with an exponent"},
      {"007", '.', 7.0L, "leading zeros"},
      {"1,5", ',', 1.5L, "comma as the mark"},
      {"100", '.', 100.0L, "as users type it"},
      {"512.5", '.', 512.5L, "as users type it"},
      {"1e-3", '.', Divide(1.0L, 1000.0L), "a negative exponent divides once"},
      {"6.8", '.', Divide(68.0L, 10.0L), "the fraction digits join the mantissa"},
      {"99999999999999999999", '.', 1e20L, "twenty 9s: the accumulator rounds to 10^20"},
      {"1e500", '.', Multiply(1e20L, NearestPowerOfTen(480)), "beyond the double range"},
      {"1e0500", '.', Multiply(1e20L, NearestPowerOfTen(480)), "a leading exponent zero costs nothing"},
      {"1e-4999", '.', 0.0L, "below the extended range: zero, no error"},
      {"-1e-4999", '.', -0.0L, "and negative zero with a sign"},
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
  for (const std::string digits : {"12345678901234567890123", "18446744073709551615999", "98765432109876543210987654321",
                                   "10000000000000000000000000001"}) {
    EXPECT_EQ(Bits(ParseNumberText(digits)), Bits(AccumulateDigits(digits))) << digits;
    EXPECT_EQ(Bits(ParseNumberText(digits.substr(0, 10) + "." + digits.substr(10))),
              Bits(Divide(AccumulateDigits(digits), NearestPowerOfTen(static_cast<int>(digits.size()) - 10))))
        << digits;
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
  EXPECT_EQ(Bits(ParseNumberText("." + std::string(5999, '0') + "1")), Bits(0.0L));
  // ...but a mantissa that overflowed on the way still rejects the text.
  EXPECT_THROW(ParseNumberText("." + std::string(6000, '9')), EConvertError);
}

// Up to 19 significant digits and powers of ten up to 27 the value is one
// correctly rounded operation on exact operands, so it must agree bit for bit
// with the C library's correctly rounded reader.
TEST(ParseNumberText, AgreesWithTheCLibraryWhereOneRoundingIsExpected) {
#ifndef _WIN32
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  ASSERT_NE(c, static_cast<locale_t>(nullptr));
#endif
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200000; ++i) {
    const int digitCount = 1 + static_cast<int>(random() % 19);
    std::string digits;
    for (int d = 0; d < digitCount; ++d) digits += static_cast<char>('0' + random() % 10);
    const int fraction = static_cast<int>(random() % (digitCount + 1));
    const int exponent = static_cast<int>(random() % 55) - 27 + fraction;  // power stays in [-27, 27]
    std::string text = (random() & 1 ? "-" : "") + digits.substr(0, digitCount - fraction) + "." +
                       digits.substr(digitCount - fraction) + "e" + std::to_string(exponent);
#ifdef _WIN32
    // Windows has no POSIX locale objects; mingw-w64's own strtold is a
    // correctly rounded reader too, and this process never leaves "C".
    const long double reference = std::strtold(text.c_str(), nullptr);
#else
    const long double reference = strtold_l(text.c_str(), nullptr, c);
#endif
    ASSERT_EQ(Bits(ParseNumberText(text)), Bits(reference)) << text;
  }
#ifndef _WIN32
  freelocale(c);
#endif
}

}  // namespace
}  // namespace quorvel::test

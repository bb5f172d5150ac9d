// The golden file's writer: its escaping, its first line, that a seed makes
// one file, and that its cases reach the faults and rounding halves the file
// is there for.

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "calc/Optics.h"
#include "tests/PlainCase.h"
#include "tests/web/GoldenCases.h"

namespace quorvel::golden {
namespace {

struct Escape {
  std::string_view text;
  std::string_view escaped;
  const char* why;
};

TEST(EscapeField, EachSpecialByteHasOneForm) {
  using namespace std::string_view_literals;
  // clang-format off
  const Escape cases[] = {
      {"6188",            "6188",            "a plain field is left alone"},
      {" 1,5 ",           " 1,5 ",           "spaces and both marks are ordinary bytes"},
      {"\\",              "\\\\",            "the escape character itself"},
      {"\\t",             "\\\\t",           "a backslash before a t is not a tab"},
      {"1\t2",            "1\\t2",           "a tab would split the field"},
      {"1\n2",            "1\\n2",           "a line feed would end the line"},
      {"1\r",             "1\\r",            "a carriage return would vanish in some readers"},
      {"\0"sv,            "\\x00",           "NUL, the lowest byte"},
      {"\x01\x1B\x1F",    "\\x01\\x1B\\x1F", "other control bytes, hex digits in upper case"},
      {"\x7F",            "\\x7F",           "DEL"},
      {" ~",              " ~",              "the printable ends of ASCII"},
      {"\u00A01\u00E9",   "\u00A01\u00E9",   "UTF-8 passes as it is: its bytes are 0x80 and above"},
      {"\uFF11\u2212\u066B", "\uFF11\u2212\u066B", "three-byte characters too"},
  };
  // clang-format on
  for (const Escape& c : cases) EXPECT_EQ(EscapeField(c.text), c.escaped) << c.why;
}

std::string Written(std::uint64_t seed, std::size_t count) {
  std::ostringstream out;
  WriteCases(seed, count, out);
  return out.str();
}

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.emplace_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

TEST(WriteCases, TheFirstLineIsThePlainCase) {
  std::string plainLine = ".";
  for (std::string_view input : test::kPlainInputs) (plainLine += '\t') += input;
  ((((plainLine += "\t=\t") += test::kPlainFocalLength) += '\t') += test::kPlainRatio) += '\n';
  EXPECT_EQ(Written(1, 1), plainLine);
  EXPECT_TRUE(Written(2, 50).starts_with(plainLine)) << "whatever the seed";
  EXPECT_EQ(Written(1, 0), "");
}

TEST(WriteCases, ASeedMakesOneFileOfCountLines) {
  constexpr std::size_t kCount = 3000;
  const std::string file = Written(42, kCount);
  EXPECT_EQ(Written(42, kCount), file);
  EXPECT_NE(Written(43, kCount), file);
  EXPECT_EQ(Written(42, kCount / 2), file.substr(0, Written(42, kCount / 2).size())) << "a shorter file is a prefix";
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), kCount);
  EXPECT_EQ(file.back(), '\n');
}

// Every line splits into its fields at its tabs, whatever the texts held:
// the mark, nine texts, then "=" and two results or "!" and a message.
TEST(WriteCases, EveryLineSplitsIntoItsFields) {
  std::istringstream file(Written(7, 5000));
  for (std::string line; std::getline(file, line);) {
    ASSERT_EQ(line.find_first_of("\r\x7F"), std::string::npos) << line;
    const std::vector<std::string> fields = Fields(line);
    ASSERT_TRUE(fields[0] == "." || fields[0] == ",") << line;
    ASSERT_GE(fields.size(), 12u) << line;
    if (fields[10] == "=") {
      EXPECT_EQ(fields.size(), 13u) << line;
    } else {
      EXPECT_EQ(fields[10], "!") << line;
      EXPECT_EQ(fields.size(), 12u) << line;
    }
  }
}

bool IsUtf8(std::string_view text) {
  const iconv_t check = iconv_open("UTF-8", "UTF-8");
  std::string in(text), out(4 * text.size() + 4, '\0');
  char* inPointer = in.data();
  char* outPointer = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const bool valid = iconv(check, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(check);
  return valid;
}

// A box's text read back in long double, the mark made a point; for the
// distance from a half, not for the calculation's own bits.
long double Value(std::string text, char mark) {
  std::replace(text.begin(), text.end(), mark, '.');
  return std::strtold(text.c_str(), nullptr);
}

// How far `value` is from the nearest half of `step` (0.5 for whole numbers,
// 0.05 for one decimal), in ulps of a double there; and whether `shown`, the
// text the calculation wrote, took it up or down.
struct NearHalf {
  long double ulps;
  bool roundedUp;
};
NearHalf FromHalf(long double value, long double step, std::string shown, char mark) {
  const long double below = std::floor(value / step) * step;
  const long double half = below + step / 2;
  const double halfAsDouble = static_cast<double>(half);
  const long double ulp = std::nextafter(halfAsDouble, HUGE_VAL) - halfAsDouble;
  return {(value - half) / ulp, Value(shown, mark) > half};
}

// A sample the size the web page's own test may run: it has every kind of
// fault, both marks in about equal shares, only texts JavaScript can hold, and
// results a few ulps on both sides of the halves of both results, rounded
// each way.
TEST(CaseMaker, TheSampleHasWhatTheFileIsFor) {
  constexpr int kSample = 20000;
  constexpr long double kFewUlps = 4;
  CaseMaker maker(2026);
  std::map<std::string_view, int> errors;
  int pointMarks = 0;
  int focalDown = 0, focalUp = 0, ratioDown = 0, ratioUp = 0;
  for (int i = 0; i < kSample; ++i) {
    const GoldenCase golden = maker.Next();
    for (const std::string& text : golden.texts) ASSERT_TRUE(IsUtf8(text)) << EscapeField(text);
    pointMarks += golden.mark == '.';
    const Outcome outcome = Calculate(golden);
    if (!outcome.errorKind.empty()) {
      ++errors[outcome.errorKind];
      continue;
    }
    if (outcome.focalLength.find('E') != std::string::npos) continue;
    const auto value = [&](Box box) { return Value(golden.texts[box], golden.mark); };
    const long double distance = std::hypot(value(kX2) - value(kX1), value(kY2) - value(kY1));
    const long double focalLength = kArcSecondsPerRadian * ((value(kPixX) + value(kPixY)) / 2000) * distance /
                                    (value(kSepMin) * 60 + value(kSepSec));
    const NearHalf focal = FromHalf(focalLength, 1, outcome.focalLength, golden.mark);
    if (std::fabs(focal.ulps) <= kFewUlps) ++(focal.roundedUp ? focalUp : focalDown);
    const NearHalf ratio = FromHalf(focalLength / value(kAperture), 0.1L, outcome.ratio, golden.mark);
    if (std::fabs(ratio.ulps) <= kFewUlps) ++(ratio.roundedUp ? ratioUp : ratioDown);
  }
  for (const std::string_view kind : {"EConvertError", "EZeroDivide", "EInvalidOp", "EOverflow"}) {
    EXPECT_GT(errors[kind], 0) << kind;
  }
  EXPECT_EQ(errors.size(), 4u) << "no other kind of error";
  EXPECT_NEAR(pointMarks, kSample / 2, kSample / 20);
  constexpr int kSome = kSample / 200;
  EXPECT_GT(focalDown, kSome);
  EXPECT_GT(focalUp, kSome);
  EXPECT_GT(ratioDown, kSome);
  EXPECT_GT(ratioUp, kSome);
}

}  // namespace
}  // namespace quorvel::golden

// The drawing of cases. Realistic inputs are drawn as decimal numbers held in
// integers (a value scaled by a power of ten), so their texts are exact; the
// cases aimed at a rounding half work out the one input that lands the result
// there in long double, which is the x87's extended type on the build that
// writes the file.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "calc/Optics.h"
#include "tests/PlainCase.h"
#include "tests/web/GoldenCases.h"

namespace quorvel::golden {
namespace {

// The engine's raw output made into the few draws the cases need.
class Draw {
 public:
  explicit Draw(std::mt19937_64& engine) : engine_(engine) {}
  // 0 to n - 1; n is small, so the remainder's bias is far below anything a
  // share of cases could show.
  std::uint64_t Below(std::uint64_t n) { return engine_() % n; }
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low) + 1));
  }
  bool Percent(unsigned percent) { return Below(100) < percent; }
  template <typename Items>
  const auto& Pick(const Items& items) {
    return items[Below(std::size(items))];
  }

 private:
  std::mt19937_64& engine_;
};

std::int64_t PowerOfTen(int exponent) {
  std::int64_t power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

// scaled / 10^decimals, written exactly.
struct Fixed {
  std::int64_t scaled = 0;
  int decimals = 0;

  long double Value() const { return static_cast<long double>(scaled) / PowerOfTen(decimals); }

  std::string Text(char mark) const {
    std::string digits = std::to_string(scaled < 0 ? -scaled : scaled);
    if (digits.size() <= static_cast<std::size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - decimals, 1, mark);
    return scaled < 0 ? "-" + digits : digits;
  }
};

// A value from low to high with up to maxDecimals decimals.
Fixed DrawFixed(Draw& draw, std::int64_t low, std::int64_t high, int maxDecimals) {
  const int decimals = static_cast<int>(draw.Below(maxDecimals + 1));
  const std::int64_t scale = PowerOfTen(decimals);
  return {draw.Between(low * scale, high * scale), decimals};
}

// The value a box's text gives as the calculation holds it: the nearest
// extended value, then the nearest double.
double Held(long double value) { return static_cast<double>(value); }

// A long double written with many digits: enough to pin its double, and
// more, as a user's computed number might have.
std::string ManyDigits(long double value, char mark) {
  char buffer[128];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 22);
  if (error != std::errc()) std::terminate();
  std::string text(buffer, end);
  std::replace(text.begin(), text.end(), '.', mark);
  return text;
}

double StepUlps(double value, std::int64_t ulps) {
  for (; ulps > 0; --ulps) value = std::nextafter(value, HUGE_VAL);
  for (; ulps < 0; ++ulps) value = std::nextafter(value, -HUGE_VAL);
  return value;
}

// A camera on a telescope: apertures of 50 to 400 mm, stars on an image 4096
// pixels wide, a separation of arc minutes and seconds (never none), pixels of
// 2 to 24 micrometres, mostly square.
std::array<Fixed, kBoxCount> DrawRealistic(Draw& draw) {
  std::array<Fixed, kBoxCount> values;
  values[kAperture] = DrawFixed(draw, 50, 400, 1);
  for (const Box box : {kX1, kY1, kX2, kY2}) values[box] = DrawFixed(draw, 0, 4095, 3);
  values[kSepMin] = DrawFixed(draw, 0, 30, 0);
  values[kSepSec] = DrawFixed(draw, values[kSepMin].scaled == 0 ? 1 : 0, 59, 2);
  values[kPixX] = DrawFixed(draw, 2, 24, 2);
  values[kPixY] = draw.Percent(70) ? values[kPixX] : DrawFixed(draw, 2, 24, 2);
  return values;
}

GoldenCase Written(CaseKind kind, char mark, const std::array<Fixed, kBoxCount>& values) {
  GoldenCase golden{kind, mark, {}};
  for (std::size_t box = 0; box < kBoxCount; ++box) golden.texts[box] = values[box].Text(mark);
  return golden;
}

// A number's digits and where they stand: (-1)^negative x digits x 10^power.
struct Digits {
  bool negative = false;
  std::string digits;
  std::int64_t power = 0;
};

// The same number in a form drawn from all the reader accepts: the mark
// anywhere in the digits (".5", "5."), an exponent to make up for it ("E",
// "e+007"), leading zeros, a "+", spaces before and after.
std::string Spell(Draw& draw, const Digits& number, char mark) {
  const auto split = static_cast<std::int64_t>(draw.Below(number.digits.size() + 1));
  const std::int64_t exponent = number.power + static_cast<std::int64_t>(number.digits.size()) - split;
  std::string text(draw.Percent(15) ? draw.Below(3) + 1 : 0, ' ');
  if (number.negative) {
    text += '-';
  } else if (draw.Percent(15)) {
    text += '+';
  }
  if (draw.Percent(10)) text.append(draw.Below(3) + 1, '0');
  text.append(number.digits, 0, split);
  if (split < static_cast<std::int64_t>(number.digits.size())) {
    (text += mark).append(number.digits, split);
  } else if (draw.Percent(30)) {
    text += mark;
  }
  if (exponent != 0 || draw.Percent(10)) {
    text += draw.Percent(50) ? 'E' : 'e';
    if (exponent < 0) {
      text += '-';
    } else if (draw.Percent(30)) {
      text += '+';
    }
    if (draw.Percent(10)) text += '0';
    text += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  text.append(draw.Percent(15) ? draw.Below(3) + 1 : 0, ' ');
  return text;
}

std::string RandomDigits(Draw& draw, std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + draw.Below(10));
  return digits;
}

// Realistic values written the long way: most boxes keep their value with
// digits added after it, up to 40 significant ones; some take a mantissa of
// their own, now and then with an exponent near or beyond the extended range.
GoldenCase LongMantissa(Draw& draw, char mark) {
  const std::array<Fixed, kBoxCount> values = DrawRealistic(draw);
  GoldenCase golden = Written(CaseKind::LongMantissa, mark, values);
  for (std::size_t box = 0; box < kBoxCount; ++box) {
    if (!draw.Percent(70)) continue;
    Digits number;
    if (draw.Percent(88)) {
      const Fixed value = values[box];  // drawn positive
      number.digits = std::to_string(value.scaled);
      const std::size_t extra = draw.Below(41 - std::min<std::size_t>(number.digits.size(), 40));
      number.digits += RandomDigits(draw, extra);
      number.power = -value.decimals - static_cast<std::int64_t>(extra);
    } else {
      number.negative = draw.Percent(10);
      number.digits = std::to_string(draw.Between(1, 9)) + RandomDigits(draw, draw.Below(40));
      number.power = draw.Percent(80) ? draw.Between(-40, 10) : draw.Between(-4990, 4950);
    }
    golden.texts[box] = Spell(draw, number, mark);
  }
  return golden;
}

// A realistic case whose pixel size is worked out so that the focal length
// lands a few ulps from k + 0.5, below or above it, k being the whole number
// under the focal length the case had. The pixel size is the knob because the
// focal length is proportional to it and it is read to a double alone.
GoldenCase FocalLengthHalf(Draw& draw, char mark) {
  const std::array<Fixed, kBoxCount> values = DrawRealistic(draw);
  const auto held = [&values](Box box) { return static_cast<long double>(Held(values[box].Value())); };
  const long double dx = held(kX2) - held(kX1);
  const long double dy = held(kY2) - held(kY1);
  const long double distance = Held(std::sqrt(dx * dx + dy * dy));
  const long double separation = Held(held(kSepMin) * 60 + held(kSepSec));
  if (distance == 0) return Written(CaseKind::FocalLengthHalf, mark, values);

  const long double pixelSize = Held((held(kPixX) + held(kPixY)) / 2000);
  const long double drawnFocalLength = kArcSecondsPerRadian * pixelSize * distance / separation;
  const double half = std::floor(static_cast<double>(drawnFocalLength)) + 0.5;
  const double wanted = StepUlps(half, draw.Between(-4, 4));
  const long double wantedPixelSize = wanted * separation / (kArcSecondsPerRadian * distance);

  GoldenCase golden = Written(CaseKind::FocalLengthHalf, mark, values);
  golden.texts[kPixX] = golden.texts[kPixY] = ManyDigits(wantedPixelSize * 1000, mark);
  return golden;
}

// A case whose focal length is known exactly, with the aperture worked out so
// that the focal ratio lands a few ulps from a half of its last decimal (x.x5),
// below or above it. Exact because every factor is: pixels of 2^-k mm, a
// separation of 2^j arc seconds and stars a whole number of pixels apart (a
// Pythagorean triple), so the focal length is 206265 x distance / 2^(j+k).
GoldenCase RatioHalf(Draw& draw, char mark) {
  struct Triple {
    int a, b, c;
  };
  static constexpr Triple kTriples[] = {{3, 4, 5}, {5, 12, 13}, {8, 15, 17}, {7, 24, 25}, {1, 0, 1}, {0, 1, 1}};
  const Triple triple = draw.Pick(kTriples);
  const std::int64_t times = draw.Between(std::max(1, 10 / triple.c), 3000 / triple.c);
  const auto sign = [&draw] { return draw.Percent(50) ? 1 : -1; };

  std::array<Fixed, kBoxCount> values;
  values[kX1] = {draw.Between(0, 4095), 0};
  values[kY1] = {draw.Between(0, 4095), 0};
  values[kX2] = {values[kX1].scaled + sign() * triple.a * times, 0};
  values[kY2] = {values[kY1].scaled + sign() * triple.b * times, 0};
  const int pixelPower = static_cast<int>(draw.Between(6, 8));        // 15.625, 7.8125 or 3.90625 um
  const int separationPower = static_cast<int>(draw.Between(4, 11));  // 16" to 34' 8"
  const std::int64_t separation = std::int64_t{1} << separationPower;
  values[kSepMin] = {separation / 60, 0};
  values[kSepSec] = {separation % 60, 0};
  // Five decimals hold 1000 / 2^k exactly; an unequal pair keeps the mean.
  const std::int64_t pixel = 100'000'000 >> pixelPower;
  const std::int64_t unequal = draw.Pick(std::array<std::int64_t, 4>{0, 0, 50'000, 125'000});
  values[kPixX] = {pixel + unequal, 5};
  values[kPixY] = {pixel - unequal, 5};

  const long double focalLength =
      std::ldexp(static_cast<long double>(kArcSecondsPerRadian) * (triple.c * times), -(pixelPower + separationPower));
  const long double drawnRatio = focalLength / DrawFixed(draw, 50, 400, 1).Value();
  const double half = (std::floor(drawnRatio * 10) * 2 + 1) / 20;
  const double wanted = StepUlps(half, draw.Between(-4, 4));

  GoldenCase golden = Written(CaseKind::RatioHalf, mark, values);
  golden.texts[kAperture] = ManyDigits(focalLength / wanted, mark);
  return golden;
}

// A text that is not a number, written for the case's mark.
std::string NotANumber(Draw& draw, const std::string& number, char mark) {
  const std::string otherMark(1, mark == '.' ? ',' : '.');
  const std::string ownMark(1, mark);
  // clang-format off
  const std::string texts[] = {
      number + "a", "abc", "x" + number, "1O0",                  // letters
      "12" + otherMark + "5",                                    // the other decimal mark
      "1" + ownMark + "2" + ownMark + "3",                       // two marks
      number + "\t", "\t" + number, "1\t2",                      // a tab is not a space
      "\u00A0" + number, number + "\u00A0",                      // nor a non-breaking one
      "", " ", "   ",                                            // nothing
      "1e", "e5", "1e+", "--1", "+-1", "1 2", "+", "-", ownMark, // a part missing or doubled
      "\uFF11\uFF12", "1\uFF15", "\u0661\u0662",                 // digits of other scripts
      "\u22125", "\u2212" + number,                              // the typographic minus
      "1\u066B5", "12\u00E9",                                    // an Arabic mark, an accent
      number + "\r", "1\n2", "\x01" + number, number + "\x7F",   // control bytes
      "1e5000", "-1e5000", "1e4933", "9" + ownMark + "9e4932",   // beyond the extended range
      "0x10", "1e-", "inf", "NaN",
  };
  // clang-format on
  return draw.Pick(texts);
}

// A realistic case with one fault: a text that is not a number in any box, or
// values that make the arithmetic fail or reach its edges.
GoldenCase Fault(Draw& draw, char mark) {
  std::array<Fixed, kBoxCount> values = DrawRealistic(draw);
  GoldenCase golden = Written(CaseKind::Fault, mark, values);
  auto& t = golden.texts;
  const std::string zero =
      draw.Pick(std::array<std::string, 5>{"0", "-0", "0" + std::string(1, mark) + "000", "0e7", "00"});
  switch (draw.Below(14)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
      const auto box = static_cast<Box>(draw.Below(kBoxCount));
      t[box] = NotANumber(draw, t[box], mark);
      break;
    }
    case 6:  // no separation: a division by zero
      if (draw.Percent(70)) {
        t[kSepMin] = t[kSepSec] = zero;
      } else {
        t[kSepSec] = "-" + std::to_string(60 * values[kSepMin].scaled);  // minutes and seconds cancel
      }
      if (draw.Percent(35)) t[kX2] = t[kX1], t[kY2] = t[kY1];  // and no distance: 0 / 0
      if (draw.Percent(20)) t[kPixX] = "5", t[kPixY] = "-5";   // or no pixel size: 0 / 0
      break;
    case 7:  // no aperture
      t[kAperture] = zero;
      if (draw.Percent(40)) t[kX2] = t[kX1], t[kY2] = t[kY1];  // and no focal length: 0 / 0
      break;
    case 8:  // no distance, no pixel size, or one too small for a double: zero results
      if (draw.Percent(50)) {
        t[kX2] = t[kX1], t[kY2] = t[kY1];
      } else {
        t[kPixX] = draw.Percent(50) ? "1e-400" : zero;
        t[kPixY] = draw.Percent(50) ? "1e-330" : zero;
      }
      break;
    case 9:  // a box beyond the double range, which it is held in
    {
      const auto box = static_cast<Box>(1 + draw.Below(kBoxCount - 1));  // the aperture stays extended
      t[box] = draw.Pick(std::array<std::string, 3>{"1e309", "-2e308", "1e4000"});
    } break;
    case 10:  // a distance beyond the double range; pixels near its top, whose mean is not
      if (draw.Percent(50)) {
        t[kX1] = t[kY1] = "-9e307";
        t[kX2] = t[kY2] = "9e307";
      } else {
        t[kPixX] = t[kPixY] = "1.7e308";                         // the focal length overflows
        if (draw.Percent(50)) t[kX2] = t[kX1], t[kY2] = t[kY1];  // unless there is no distance
      }
      break;
    case 11:  // a focal length beyond the double range, or the extended
      t[kPixX] = t[kPixY] = draw.Pick(std::array<std::string, 3>{"1e300", "1e200", "1e150"});
      t[kSepSec] = draw.Pick(std::array<std::string, 3>{"1e-300", "4e-324", "1e-100"});
      t[kSepMin] = "0";
      break;
    case 12:  // a ratio beyond the double range, or the extended
      t[kAperture] = draw.Pick(std::array<std::string, 4>{"1e-310", "1e-4940", "-1e-300", "1e-305"});
      break;
    default:  // negative values: signed results
      for (const Box box : {kAperture, kSepMin, kPixX, kX2}) {
        if (draw.Percent(40) && values[box].scaled != 0) t[box] = "-" + t[box];
      }
      if (draw.Percent(40)) t[kSepSec] = "-" + t[kSepSec];
      break;
  }
  return golden;
}

GoldenCase PlainCase() {
  GoldenCase golden{CaseKind::Plain, '.', {}};
  for (std::size_t box = 0; box < kBoxCount; ++box) golden.texts[box] = test::kPlainInputs[box];
  return golden;
}

}  // namespace

GoldenCase CaseMaker::Next() {
  if (!plainGiven_) {
    plainGiven_ = true;
    return PlainCase();
  }
  Draw draw(engine_);
  const char mark = draw.Percent(50) ? '.' : ',';
  const auto share = draw.Below(100);
  if (share < 20) return Written(CaseKind::Realistic, mark, DrawRealistic(draw));
  if (share < 40) return LongMantissa(draw, mark);
  if (share < 55) return FocalLengthHalf(draw, mark);
  if (share < 70) return RatioHalf(draw, mark);
  return Fault(draw, mark);
}

}  // namespace quorvel::golden

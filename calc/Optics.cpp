#include "calc/Optics.h"

#include <iterator>
#include <string>
#include <string_view>

#include "calc/NumberText.h"
#include "calc/ReadNumber.h"
#include "errors/Exception.h"
#include "extended/ExtendedScope.h"

namespace quorvel {
namespace {

// The constants are whole numbers, exact in any binary format.
constexpr Extended kArcSecondsPerRadianExtended = Extended(kArcSecondsPerRadian);
constexpr Extended kMicrometresPerMillimetreTimesTwo = Extended(2000);  // mean of two sizes, um -> mm
constexpr Extended kArcSecondsPerMinute = Extended(60);

// Every arithmetic fault is found by testing operands and results rather than
// by traps: the checks below run in the order the quantities are formed, so
// the first fault in that order is the one reported.

// A quantity the calculation holds as a double: the extended value rounded to
// the nearest double, once.
[[gnu::always_inline]] inline double Hold(Extended value) {
  const double held = ToDouble(value);
  if (__builtin_isinf(held)) throw EOverflow();
  return held;
}

[[gnu::always_inline]] inline Extended Read(std::string_view text) {
  Extended value;
  if (!detail::ReadNumber(text, DecimalMark, value)) detail::ThrowNotANumber(text);
  return value;
}

// A box's value held as a double. Whole numbers are common in these boxes
// (pixel coordinates, minutes and seconds, pixel sizes); such a number is its
// own double and skips the extended value, which could not change it.
[[gnu::always_inline]] inline double ReadHeld(std::string_view text) {
  detail::ScannedNumber number;
  if (!detail::ScanNumber(text, DecimalMark, number)) detail::ThrowNotANumber(text);
  if (number.IsSmallWholeNumber()) {
    const auto whole = static_cast<double>(number.mantissa.exact);
    return number.negative ? -whole : whole;
  }
  Extended value;
  if (!detail::ToExtended(number, value)) detail::ThrowNotANumber(text);
  return Hold(value);
}

// numerator / denominator in extended, with the faults of a division. The
// operands are finite, so the quotient overflows only to an infinity.
Extended Divide(Extended numerator, Extended denominator) {
  if (denominator == Extended(0)) {
    if (numerator == Extended(0)) throw EInvalidOp();
    throw EZeroDivide();
  }
  Extended quotient = numerator / denominator;
  Settle(quotient);
  if (IsInf(quotient)) throw EOverflow();
  return quotient;
}

}  // namespace

OpticsResult ComputeOptics(const OpticsInput& boxes) {
  detail::ExtendedScopeWithSse scope;

  // One loop over the boxes, in the order their faults are reported, so that
  // the reader is inlined once and its set-up is paid once.
  const std::string_view texts[] = {boxes.X1e,     boxes.X2e,     boxes.Y1e,   boxes.Y2e,
                                    boxes.SepMine, boxes.SepSece, boxes.PixXe, boxes.PixYe};
  double values[std::size(texts)];
  for (std::size_t i = 0; i < std::size(texts); ++i) values[i] = ReadHeld(texts[i]);
  const auto [x1, x2, y1, y2, sepMin, sepSec, pixX, pixY] = values;

  // Only the quantities of the relation are held as doubles; the squares,
  // sums and partial products between them stay extended.
  const Extended dx = Extended(x2) - Extended(x1);
  const Extended dy = Extended(y2) - Extended(y1);
  const Extended squaredX = dx * dx;
  const Extended squaredSum = dy * dy + squaredX;
  const double distance = Hold(Sqrt(squaredSum));
  const double pixelSize = Hold((Extended(pixX) + Extended(pixY)) / kMicrometresPerMillimetreTimesTwo);
  const double separation = Hold(Extended(sepMin) * kArcSecondsPerMinute + Extended(sepSec));
  const Extended scaledLength = kArcSecondsPerRadianExtended * Extended(pixelSize) * Extended(distance);
  const double focalLength = Hold(Divide(scaledLength, Extended(separation)));

  const Extended aperture = Read(boxes.Aperture);
  const double ratio = Hold(Divide(Extended(focalLength), aperture));
  return {FormatFixed(focalLength, 3, 0), FormatFixed(ratio, 3, 1)};
}

}  // namespace quorvel

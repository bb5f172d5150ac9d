#include "calc/Optics.h"

#include "calc/ExtendedScope.h"
#include "calc/NumberText.h"
#include "calc/ReadNumber.h"
#include "errors/Exception.h"

namespace quorvel {
namespace {

// Seconds of arc in one radian, as a whole number; it and the other two
// constants are exact in any binary format.
const Extended kArcSecondsPerRadian = Extended(206265);
const Extended kMicrometresPerMillimetreTimesTwo = Extended(2000);  // mean of two sizes, um -> mm
const Extended kArcSecondsPerMinute = Extended(60);

// Every arithmetic fault is found by testing operands and results rather than
// by traps: the checks below run in the order the quantities are formed, so
// the first fault in that order is the one reported.

// A quantity the calculation holds as a double: the extended value rounded to
// the nearest double, once.
double Hold(Extended value) {
  const double held = ToDouble(value);
  if (__builtin_isinf(held)) throw EOverflow();
  return held;
}

Extended Read(std::string_view text) {
  Extended value;
  if (!detail::ReadNumber(text, DecimalMark, value)) detail::ThrowNotANumber(text);
  return value;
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

  const double x1 = Hold(Read(boxes.X1e));
  const double x2 = Hold(Read(boxes.X2e));
  const double y1 = Hold(Read(boxes.Y1e));
  const double y2 = Hold(Read(boxes.Y2e));
  const double sepMin = Hold(Read(boxes.SepMine));
  const double sepSec = Hold(Read(boxes.SepSece));
  const double pixX = Hold(Read(boxes.PixXe));
  const double pixY = Hold(Read(boxes.PixYe));

  // Only the quantities of the relation are held as doubles; the squares,
  // sums and partial products between them stay extended.
  const Extended dx = Extended(x2) - Extended(x1);
  const Extended dy = Extended(y2) - Extended(y1);
  const Extended squaredX = dx * dx;
  const Extended squaredSum = dy * dy + squaredX;
  const double distance = Hold(Sqrt(squaredSum));
  const double pixelSize = Hold((Extended(pixX) + Extended(pixY)) / kMicrometresPerMillimetreTimesTwo);
  const double separation = Hold(Extended(sepMin) * kArcSecondsPerMinute + Extended(sepSec));
  const Extended scaledLength = kArcSecondsPerRadian * Extended(pixelSize) * Extended(distance);
  const double focalLength = Hold(Divide(scaledLength, Extended(separation)));

  const Extended aperture = Read(boxes.Aperture);
  const double ratio = Hold(Divide(Extended(focalLength), aperture));

  OpticsResult result;
  result.FocalLength = FormatFixed(focalLength, 3, 0);
  result.Ratio = FormatFixed(ratio, 3, 1);
  return result;
}

}  // namespace quorvel

#include "calc/Optics.h"

#include "calc/ExtendedScope.h"
#include "calc/NumberText.h"
#include "calc/ReadNumber.h"
#include "errors/Exception.h"

namespace quorvel {
namespace {

// Seconds of arc in one radian, as a whole number; it and the other two
// constants are exact in any binary format.
constexpr long double kArcSecondsPerRadian = 206265.0L;
constexpr long double kMicrometresPerMillimetreTimesTwo = 2000.0L;  // mean of two sizes, um -> mm
constexpr long double kArcSecondsPerMinute = 60.0L;

// Every arithmetic fault is found by testing operands and results rather than
// by traps: the checks below run in the order the quantities are formed, so
// the first fault in that order is the one reported.

// A quantity the calculation holds as a double: the extended value rounded to
// the nearest double, once.
double Hold(long double value) {
  const double held = static_cast<double>(value);
  if (__builtin_isinf(held)) throw EOverflow();
  return held;
}

long double Read(std::string_view text) {
  long double value;
  if (!detail::ReadNumber(text, DecimalMark, value)) detail::ThrowNotANumber(text);
  return value;
}

// numerator / denominator in extended, with the faults of a division. The
// operands are finite, so the quotient overflows only to an infinity.
long double Divide(long double numerator, long double denominator) {
  if (denominator == 0.0L) {
    if (numerator == 0.0L) throw EInvalidOp();
    throw EZeroDivide();
  }
  long double quotient = numerator / denominator;
  detail::Settle(quotient);
  if (__builtin_isinf(quotient)) throw EOverflow();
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
  const long double dx = static_cast<long double>(x2) - x1;
  const long double dy = static_cast<long double>(y2) - y1;
  const long double squaredX = dx * dx;
  const long double squaredSum = dy * dy + squaredX;
  const double distance = Hold(__builtin_sqrtl(squaredSum));
  const double pixelSize = Hold((static_cast<long double>(pixX) + pixY) / kMicrometresPerMillimetreTimesTwo);
  const double separation = Hold(static_cast<long double>(sepMin) * kArcSecondsPerMinute + sepSec);
  const long double scaledLength = kArcSecondsPerRadian * pixelSize * distance;
  const double focalLength = Hold(Divide(scaledLength, separation));

  const long double aperture = Read(boxes.Aperture);
  const double ratio = Hold(Divide(focalLength, aperture));

  OpticsResult result;
  result.FocalLength = FormatFixed(focalLength, 3, 0);
  result.Ratio = FormatFixed(ratio, 3, 1);
  return result;
}

}  // namespace quorvel

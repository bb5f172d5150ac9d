/*
 * Converts two stars' separation and pixel distance into arc seconds per pixel, then into a field
 * of view in arc minutes and a focal length.
 */
#include "measure/ImageScale.h"

#include "calc/Optics.h"

namespace quorvel::measure {

namespace {
constexpr double kArcSecondsPerArcMinute = 60;
constexpr double kMicrometresPerMillimetre = 1000;
}  // namespace

double ArcSecondsPerPixel(double separationArcSeconds, double distancePixels) {
  // A distance of 0 gives infinity, or NaN when the separation is also 0.
  return separationArcSeconds / distancePixels;
}

FieldOfView FieldOfViewOf(int width, int height, double arcSecondsPerPixel) {
  // For example, 4000 px at 1.5"/px is 6000", which is 100 arc minutes.
  return {width * arcSecondsPerPixel / kArcSecondsPerArcMinute, height * arcSecondsPerPixel / kArcSecondsPerArcMinute};
}

double FocalLengthMillimetres(double pixelMicrometres, double arcSecondsPerPixel) {
  // A pixel's size over the focal length is its angle in radians. For example, 3.76 µm at 1"/px
  // gives 206265 × 0.00376 ≈ 775.6 mm.
  return kArcSecondsPerRadian * (pixelMicrometres / kMicrometresPerMillimetre) / arcSecondsPerPixel;
}

}  // namespace quorvel::measure

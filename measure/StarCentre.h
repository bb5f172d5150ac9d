#pragma once
// The centre of a star near a position the user pointed at, to a small
// fraction of a pixel.

#include <string>

#include "measure/Image.h"

namespace quorvel::measure {

struct StarMeasurement {
  // False when nothing near the position stands out of the noise; then only
  // Why is set.
  bool Found = false;
  std::string Why;
  // The centre, in the FITS convention (Image.h).
  double X = 0;
  double Y = 0;
  // The star's peak above the background, in standard deviations of the
  // background.
  double PeakSignalToNoise = 0;
  // Full width at half maximum, in pixels.
  double Fwhm = 0;
  // Measured, but less to be trusted: a pixel of the star reaches the image's
  // ceiling (clipped), or the star's window is cut by the image's edge.
  bool Saturated = false;
  bool AtEdge = false;
  // Refined by a 2-D Gaussian fit; false when the fit did not converge and the
  // centroid stands.
  bool Fitted = false;
};

// The star is looked for within this distance of (x, y): a click may be 3 px
// off the star's centre, the star's brightest pixel lies up to 0.71 px from
// that centre, and the smoothed maximum may sit beside that pixel.
inline constexpr double kStarSearchRadius = 4.5;
// A caller whose clicks are coarser (an image shown smaller than one screen
// pixel per image pixel) may look further, up to this: beyond it the search
// would find another star more often than the one meant.
inline constexpr double kLargestStarSearchRadius = 30;

// Measures the star near (x, y) (FITS convention; a click may be a few pixels
// off the star): the brightest star within `searchRadius` (kStarSearchRadius
// at least, kLargestStarSearchRadius at most), the background from a ring
// around it (median), an iterated background-subtracted intensity-weighted
// centroid in a window sized to the star, refined by a 2-D Gaussian fit where
// that converges.
StarMeasurement MeasureStar(const Image& image, double x, double y, double searchRadius = kStarSearchRadius);

}  // namespace quorvel::measure

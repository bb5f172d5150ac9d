#include "measure/StarCentre.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "calc/NumberText.h"
#include "measure/RobustStatistics.h"

// Internally positions are in pixels from the centre of the first pixel
// (column c, row r is at (c, r)); FITS positions are one more.

namespace quorvel::measure {

namespace {

// Below this many standard deviations of the background, the brightest pixel
// could be noise: 5 sigma happens by chance about once in 3.5 million pixels,
// and the search looks at about 60.
constexpr double kDetectionSigma = 5;

// The background ring starts twice the star's width out, where a Gaussian
// star's light is 1.5e-5 of its peak, a tenth of the noise even for a star
// 6000 sigma bright; one pixel more for the coarseness of the width's first
// estimate. Never closer than 6 px, which keeps it clear of the smallest
// window (3 px) with a gap.
constexpr double kRingInnerPerFwhm = 2;
constexpr double kRingGap = 1;
constexpr double kMinRingInner = 6;
// 5 px wide: at least 260 pixels, so that the median's own error is under a
// tenth of the noise (1.25 / sqrt(260) = 0.08 sigma).
constexpr double kRingWidth = 5;
// Fewer values than this (blanks, the image's corner) give no usable median.
constexpr std::size_t kMinRingPixels = 20;

// The first width estimate looks no further than this from the brightest pixel,
// so that a bright nebula or a large saturated blob costs a bounded time.
constexpr int kMaxStarRadius = 30;

// The centroid's and the fit's window: 1.5 FWHM (3.5 sigma) holds 99.8% of a
// Gaussian star's light; a wider window adds only noise. At least 3 px, so
// that a star whose first width estimate is too small (one bright pixel) still
// gets the pixels around it.
constexpr double kWindowRadiusPerFwhm = 1.5;
constexpr double kMinWindowRadius = 3;
// The centroid is recentred until it moves less than this, a small part of
// the errors that matter (0.02 px). The accuracy test's 1200 stars take 3 or
// 4 steps, 7 at most; after 30 the last position stands, as the fit's start.
constexpr double kCentroidTolerance = 1e-3;
constexpr int kMaxCentroidSteps = 30;

// The fit has seven parameters (FitParameter): three pixels for each at
// least, or it follows the noise.
constexpr int kMinFitPixels = 3 * 7;
// The fit moves the centre by about the centroid's error (2 / SNR px per axis,
// measured, so 0.4 px at 5 sigma); more than half the star's FWHM is a fit
// that went after something else.
constexpr double kMaxFitShiftPerFwhm = 0.5;
// Narrower than half a pixel is a hot pixel, not a star; wider than the
// window's diameter is a slope, not a star.
constexpr double kMinFittedFwhm = 0.5;
// The fit is done when a step moves the centre less than this, a few
// hundredths of the 0.003 px the noise leaves even at a peak of 150 to 1000
// sigma. The accuracy test's 1200 stars take 3 or 4 steps, 10 at most; a fit
// still moving after 20 is going nowhere.
constexpr double kFitTolerance = 1e-4;
constexpr int kMaxFitSteps = 20;
// A step that still makes the fit worse when halved 10 times (to a
// thousandth) points the wrong way.
constexpr int kMaxStepHalvings = 10;

const double kFwhmPerSigma = 2 * std::sqrt(2 * std::numbers::ln2);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PixelPosition {
  int Column = 0;
  int Row = 0;
};

struct Point {
  double X = 0;
  double Y = 0;
};

struct Background {
  double Level = 0;
  double Noise = 0;
  // Some of the ring lies beyond the image's edge.
  bool Cut = false;
};

// The pixels whose centres lie within `radius` of `centre`, within the image.
template <typename Visit>
void ForEachPixelWithin(const Image& image, Point centre, double radius, Visit visit) {
  const int firstRow = std::max(0, static_cast<int>(std::ceil(centre.Y - radius)));
  const int lastRow = std::min(image.Height - 1, static_cast<int>(std::floor(centre.Y + radius)));
  for (int row = firstRow; row <= lastRow; ++row) {
    const double dy = row - centre.Y;
    const double halfChord = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    const int firstColumn = std::max(0, static_cast<int>(std::ceil(centre.X - halfChord)));
    const int lastColumn = std::min(image.Width - 1, static_cast<int>(std::floor(centre.X + halfChord)));
    for (int column = firstColumn; column <= lastColumn; ++column) visit(column, row, column - centre.X, dy);
  }
}

bool DiskLeavesImage(const Image& image, Point centre, double radius) {
  return centre.X - radius < 0 || centre.Y - radius < 0 || centre.X + radius > image.Width - 1 ||
         centre.Y + radius > image.Height - 1;
}

bool Inside(const Image& image, int column, int row) {
  return column >= 0 && row >= 0 && column < image.Width && row < image.Height;
}

// The median of up to three values, blanks (NaN) left out: the mean of two,
// the one, or NaN when all three are blank.
double MedianOf3(double a, double b, double c) {
  if (std::isnan(a)) return std::isnan(b) ? c : std::isnan(c) ? b : (b + c) / 2;
  if (std::isnan(b)) return std::isnan(c) ? a : (a + c) / 2;
  if (std::isnan(c)) return (a + b) / 2;
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The brightest local maximum of the smoothed image within the search radius
// of the click: a brighter star's slope reaching into the circle is no local
// maximum, so the star nearer the click wins. Where no pixel in the circle is
// one (a slope all across), its brightest pixel.
//
// The smoothing is the median of the three column medians of each 3x3: like
// the 3x3 median it is not raised by a hot pixel or cosmic-ray hit however
// bright (nor by two), while a star's peak, several pixels wide, stays; and
// neighbouring pixels share their column medians, which makes it several
// times cheaper.
struct SmoothedPeak {
  PixelPosition Pixel;
  double Level = 0;  // the smoothed value there
};

std::optional<SmoothedPeak> FindStarNear(const Image& image, Point click, double searchRadius) {
  // The circle around the click, which lies up to half a pixel from the
  // pixel it rounds to, and one pixel more for the neighbours.
  const int reach = static_cast<int>(std::ceil(searchRadius + 0.5)) + 1;
  const int size = 2 * reach + 1;
  const int left = static_cast<int>(std::lround(click.X)) - reach;
  const int top = static_cast<int>(std::lround(click.Y)) - reach;
  const auto pixel = [&](int column, int row) {
    return Inside(image, column, row) ? static_cast<double>(image.At(column, row)) : kNaN;
  };
  // Column medians one column wider on each side than the smoothed grid.
  std::vector<double> columnMedians(static_cast<std::size_t>(size + 2) * size);
  for (int row = top; row < top + size; ++row) {
    for (int column = left - 1; column <= left + size; ++column) {
      columnMedians[static_cast<std::size_t>(row - top) * (size + 2) + (column - left + 1)] =
          MedianOf3(pixel(column, row - 1), pixel(column, row), pixel(column, row + 1));
    }
  }
  std::vector<double> smoothed(static_cast<std::size_t>(size) * size);
  for (int row = 0; row < size; ++row) {
    const double* medians = &columnMedians[static_cast<std::size_t>(row) * (size + 2)];
    for (int column = 0; column < size; ++column) {
      smoothed[static_cast<std::size_t>(row) * size + column] =
          MedianOf3(medians[column], medians[column + 1], medians[column + 2]);
    }
  }
  const auto at = [&](int column, int row) {
    return smoothed[static_cast<std::size_t>(row - top) * size + (column - left)];
  };
  const auto isLocalMaximum = [&](int column, int row) {
    for (int r = row - 1; r <= row + 1; ++r) {
      for (int c = column - 1; c <= column + 1; ++c) {
        if (at(c, r) > at(column, row)) return false;  // NaN neighbours compare false
      }
    }
    return true;
  };
  std::optional<SmoothedPeak> best, brightest;
  ForEachPixelWithin(image, click, searchRadius, [&](int column, int row, double, double) {
    const double value = at(column, row);
    if (std::isnan(value)) return;
    if (!brightest || value > brightest->Level) brightest = SmoothedPeak{{column, row}, value};
    if ((!best || value > best->Level) && isLocalMaximum(column, row)) best = SmoothedPeak{{column, row}, value};
  });
  return best ? best : brightest;
}

// The star's brightest pixel: the brightest among the 3x3 around the smoothed
// maximum, which lies at or next to it, other than a lone spike (a hot pixel
// or cosmic-ray hit), which would make a star of nothing or take the place of
// the star's own peak.
//
// A pixel is a lone spike when it outshines the brightest of its neighbours by
// more than kSpikeRatio times that neighbour's own excess over the smoothed
// level. A pixel-integrated Gaussian star of FWHM 1 px centred on a pixel
// gives a ratio of 6.5; one of 0.8 px, 12; a hot pixel on blank sky, its
// height over the noise of its neighbours.
constexpr double kSpikeRatio = 10;

bool IsLoneSpike(const Image& image, int column, int row, double smoothedLevel) {
  const double value = image.At(column, row);
  double brightestNeighbour = -HUGE_VAL;
  for (int r = row - 1; r <= row + 1; ++r) {
    for (int c = column - 1; c <= column + 1; ++c) {
      if ((c != column || r != row) && Inside(image, c, r) && image.At(c, r) > brightestNeighbour)
        brightestNeighbour = image.At(c, r);
    }
  }
  return value - brightestNeighbour > kSpikeRatio * (brightestNeighbour - smoothedLevel);
}

PixelPosition BrightestPixelAround(const Image& image, const SmoothedPeak& peak) {
  PixelPosition brightest = peak.Pixel;
  double brightestValue = -HUGE_VAL;
  for (int row = peak.Pixel.Row - 1; row <= peak.Pixel.Row + 1; ++row) {
    for (int column = peak.Pixel.Column - 1; column <= peak.Pixel.Column + 1; ++column) {
      if (!Inside(image, column, row)) continue;
      const double value = image.At(column, row);
      if (value > brightestValue && !IsLoneSpike(image, column, row, peak.Level))
        brightestValue = value, brightest = {column, row};
    }
  }
  return brightest;
}

// The background and its noise from the ring between `inner` and `inner` +
// kRingWidth around `centre`: the median, which a neighbouring star or a hot
// pixel in the ring hardly moves, and the median absolute deviation scaled to
// a standard deviation. Where more than half the ring holds one value (8-bit
// data with little noise), the deviation is 0; the root mean square deviation
// from the median then stands in. Nothing when the ring has too few values.
std::optional<Background> MeasureBackground(const Image& image, Point centre, double inner) {
  const double outer = inner + kRingWidth;
  std::vector<float> values;
  values.reserve(static_cast<std::size_t>(std::numbers::pi * (outer * outer - inner * inner) + 4 * outer));
  ForEachPixelWithin(image, centre, outer, [&](int column, int row, double dx, double dy) {
    const float value = image.At(column, row);
    if (dx * dx + dy * dy >= inner * inner && !std::isnan(value)) values.push_back(value);
  });
  if (values.size() < kMinRingPixels) return std::nullopt;
  Background background;
  background.Level = MedianOf(values);
  background.Cut = DiskLeavesImage(image, centre, outer);
  background.Noise = SigmaFromMad(values, background.Level);
  if (background.Noise == 0) {
    double sumOfSquares = 0;
    for (const float deviation : values) sumOfSquares += static_cast<double>(deviation) * deviation;
    background.Noise = std::sqrt(sumOfSquares / static_cast<double>(values.size()));
  }
  return background;
}

// A first background, for the first estimate of the star's width: the
// median of the 48 pixels on the square 6 px around the brightest pixel, a
// sixth of the ring's and enough for a level to take half the peak from.
// Nothing when they are all blank.
std::optional<double> FirstBackground(const Image& image, PixelPosition brightest) {
  constexpr int kDistance = 6;
  std::vector<float> values;
  values.reserve(8 * kDistance);
  const auto take = [&](int column, int row) {
    if (Inside(image, column, row) && !std::isnan(image.At(column, row))) values.push_back(image.At(column, row));
  };
  for (int k = -kDistance; k < kDistance; ++k) {
    take(brightest.Column + k, brightest.Row - kDistance);
    take(brightest.Column + kDistance, brightest.Row + k);
    take(brightest.Column - k, brightest.Row + kDistance);
    take(brightest.Column - kDistance, brightest.Row - k);
  }
  if (values.empty()) return std::nullopt;
  return MedianOf(values);
}

// A first estimate of the star's FWHM: the area of the connected pixels at or
// above half its peak, taken as a disk. Coarse (whole pixels), but it needs
// only to size the window and the ring.
double HalfMaximumWidth(const Image& image, PixelPosition brightest, double halfLevel) {
  const int size = 2 * kMaxStarRadius + 1;
  std::vector<char> seen(static_cast<std::size_t>(size) * size, 0);
  std::vector<PixelPosition> pending{brightest};
  int area = 0;
  while (!pending.empty()) {
    const PixelPosition pixel = pending.back();
    pending.pop_back();
    const int dc = pixel.Column - brightest.Column, dr = pixel.Row - brightest.Row;
    if (std::abs(dc) > kMaxStarRadius || std::abs(dr) > kMaxStarRadius || !Inside(image, pixel.Column, pixel.Row))
      continue;
    char& visited = seen[static_cast<std::size_t>(dr + kMaxStarRadius) * size + (dc + kMaxStarRadius)];
    if (visited || !(image.At(pixel.Column, pixel.Row) >= halfLevel)) continue;  // blanks stop it too
    visited = 1;
    ++area;
    pending.push_back({pixel.Column + 1, pixel.Row});
    pending.push_back({pixel.Column - 1, pixel.Row});
    pending.push_back({pixel.Column, pixel.Row + 1});
    pending.push_back({pixel.Column, pixel.Row - 1});
  }
  return 2 * std::sqrt(area / std::numbers::pi);
}

double WindowRadius(double fwhm) { return std::max(kMinWindowRadius, kWindowRadiusPerFwhm * fwhm); }

double RingInner(double fwhm) { return std::max(kMinRingInner, kRingInnerPerFwhm * fwhm + kRingGap); }

// The background-subtracted, intensity-weighted centroid, recentred on itself
// until it settles. Pixels within the last pixel of the window's edge count in
// proportion to how far inside they are, so that pixels do not jump in and out
// of the window as it moves by fractions of a pixel. Nothing when the window
// holds no light or the centroid leaves it.
std::optional<Point> IteratedCentroid(const Image& image, Point start, double radius, double background) {
  Point centre = start;
  for (int step = 0; step < kMaxCentroidSteps; ++step) {
    double sum = 0, sumX = 0, sumY = 0;
    ForEachPixelWithin(image, centre, radius + 0.5, [&](int column, int row, double dx, double dy) {
      const double value = image.At(column, row);
      if (std::isnan(value)) return;
      const double weight = std::min(1.0, radius + 0.5 - std::sqrt(dx * dx + dy * dy));
      const double light = weight * (value - background);
      sum += light;
      sumX += light * dx;
      sumY += light * dy;
    });
    if (!(sum > 0)) return std::nullopt;
    const Point next{centre.X + sumX / sum, centre.Y + sumY / sum};
    if (std::hypot(next.X - start.X, next.Y - start.Y) > radius) return std::nullopt;
    const double moved = std::hypot(next.X - centre.X, next.Y - centre.Y);
    centre = next;
    if (moved < kCentroidTolerance) break;
  }
  return centre;
}

// A 2-D Gaussian on a flat background over the window's pixels:
//   model = B + A exp(-(a dx^2 + 2 b dx dy + c dy^2) / 2), dx = x - x0, dy = y - y0
// with the pixels' values in standard deviations of the noise above the ring's
// background, so that the parameters are of order one to a few hundred.
enum FitParameter { kAmplitude, kX, kY, kA, kB, kC, kBackground, kFitParameters };
using FitVector = std::array<double, kFitParameters>;
using FitMatrix = std::array<FitVector, kFitParameters>;

FitVector Plus(FitVector p, const FitVector& change) {
  for (int i = 0; i < kFitParameters; ++i) p[i] += change[i];
  return p;
}

// Solves `matrix` x = `right` for a symmetric positive definite matrix, by
// its Cholesky factor (matrix = L L'), in place of `right`; false when the
// matrix is not positive definite (the fit's parameters are not all
// determined by the pixels). Seven unknowns are too few for a linear algebra
// library to pay for itself: it took a quarter of a minute to compile for
// every build tree, against microseconds of solving.
bool SolvePositiveDefinite(FitMatrix matrix, FitVector& right) {
  constexpr int n = kFitParameters;
  for (int j = 0; j < n; ++j) {
    double diagonal = matrix[j][j];
    for (int k = 0; k < j; ++k) diagonal -= matrix[j][k] * matrix[j][k];
    if (!(diagonal > 0)) return false;
    matrix[j][j] = std::sqrt(diagonal);
    for (int i = j + 1; i < n; ++i) {
      double below = matrix[i][j];
      for (int k = 0; k < j; ++k) below -= matrix[i][k] * matrix[j][k];
      matrix[i][j] = below / matrix[j][j];
    }
  }
  for (int i = 0; i < n; ++i) {  // L y = right
    for (int k = 0; k < i; ++k) right[i] -= matrix[i][k] * right[k];
    right[i] /= matrix[i][i];
  }
  for (int i = n - 1; i >= 0; --i) {  // L' x = y
    for (int k = i + 1; k < n; ++k) right[i] -= matrix[k][i] * right[k];
    right[i] /= matrix[i][i];
  }
  return true;
}

class GaussianModel {
 public:
  // The model at one point of the parameters: each pixel's exponential, kept
  // for the derivatives there, and its residual.
  struct Evaluation {
    std::vector<double> Shapes;
    std::vector<double> Residuals;
    double SumOfSquares = 0;
  };

  // Each pixel's offset from the centroid and value in noise units above the
  // ring's background.
  GaussianModel(std::vector<double> offsetsX, std::vector<double> offsetsY, std::vector<double> values)
      : offsetsX_(std::move(offsetsX)), offsetsY_(std::move(offsetsY)), values_(std::move(values)) {}

  void Evaluate(const FitVector& p, Evaluation& at) const {
    const std::size_t count = values_.size();
    at.Shapes.resize(count);
    at.Residuals.resize(count);
    at.SumOfSquares = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const double dx = offsetsX_[i] - p[kX], dy = offsetsY_[i] - p[kY];
      at.Shapes[i] = std::exp(-(p[kA] * dx * dx + 2 * p[kB] * dx * dy + p[kC] * dy * dy) / 2);
      at.Residuals[i] = p[kBackground] + p[kAmplitude] * at.Shapes[i] - values_[i];
      at.SumOfSquares += at.Residuals[i] * at.Residuals[i];
    }
  }

  // The Gauss-Newton normal equations at the point evaluated: J'J and J'r, J
  // the residuals' derivatives by the parameters, one row per pixel.
  void Linearise(const FitVector& p, const Evaluation& at, FitMatrix& normal, FitVector& gradient) const {
    normal = {};
    gradient = {};
    for (std::size_t i = 0; i < values_.size(); ++i) {
      const double dx = offsetsX_[i] - p[kX], dy = offsetsY_[i] - p[kY];
      const double light = p[kAmplitude] * at.Shapes[i];
      const FitVector row = {at.Shapes[i],
                             light * (p[kA] * dx + p[kB] * dy),
                             light * (p[kB] * dx + p[kC] * dy),
                             -light * dx * dx / 2,
                             -light * dx * dy,
                             -light * dy * dy / 2,
                             1};
      for (int r = 0; r < kFitParameters; ++r) {
        gradient[r] += row[r] * at.Residuals[i];
        for (int c = 0; c <= r; ++c) normal[r][c] += row[r] * row[c];
      }
    }
    for (int r = 0; r < kFitParameters; ++r)
      for (int c = r + 1; c < kFitParameters; ++c) normal[r][c] = normal[c][r];
  }

 private:
  std::vector<double> offsetsX_, offsetsY_, values_;
};

// Gauss-Newton steps, each solved on the 7x7 normal equations; a step that
// makes the fit worse is halved until it does not, as a full step can
// overshoot while the start is still far off. Done when the centre moves less
// than kFitTolerance; nothing when it does not get there.
std::optional<FitVector> MinimiseSumOfSquares(const GaussianModel& model, FitVector p) {
  GaussianModel::Evaluation here, there;
  FitMatrix normal;
  FitVector gradient;
  model.Evaluate(p, here);
  for (int step = 0; step < kMaxFitSteps; ++step) {
    model.Linearise(p, here, normal, gradient);
    FitVector change;
    for (int i = 0; i < kFitParameters; ++i) change[i] = -gradient[i];
    if (!SolvePositiveDefinite(normal, change)) return std::nullopt;
    const bool settled = std::hypot(change[kX], change[kY]) < kFitTolerance;
    model.Evaluate(Plus(p, change), there);
    for (int halving = 0; halving < kMaxStepHalvings && !(there.SumOfSquares <= here.SumOfSquares); ++halving) {
      for (double& part : change) part /= 2;
      model.Evaluate(Plus(p, change), there);
    }
    // Within the tolerance rounding may make no step an improvement: settled.
    if (!(there.SumOfSquares <= here.SumOfSquares)) return settled ? std::optional(p) : std::nullopt;
    p = Plus(p, change);
    std::swap(here, there);
    if (settled) return p;
  }
  return std::nullopt;
}

struct GaussianFit {
  Point Centre;
  double Fwhm = 0;
};

// Fits the Gaussian over the window around the centroid, clipped pixels and
// blanks left out. Nothing when it fails or wanders: too few pixels, no
// convergence, a centre far from the centroid, no peak, or widths no star has.
std::optional<GaussianFit> FitGaussian(const Image& image, Point centroid, double radius, const Background& background,
                                       double peak, double fwhmEstimate, double ceiling) {
  // Noiseless data is fitted in its own units.
  const double noise = background.Noise > 0 ? background.Noise : 1;
  std::vector<double> offsetsX, offsetsY, values;
  ForEachPixelWithin(image, centroid, radius, [&](int column, int row, double dx, double dy) {
    const double value = image.At(column, row);
    if (std::isnan(value) || value >= ceiling) return;
    offsetsX.push_back(dx);
    offsetsY.push_back(dy);
    values.push_back((value - background.Level) / noise);
  });
  if (values.size() < static_cast<std::size_t>(kMinFitPixels)) return std::nullopt;

  const double sigma = fwhmEstimate / kFwhmPerSigma;
  const FitVector start = {(peak - background.Level) / noise, 0, 0, 1 / (sigma * sigma), 0, 1 / (sigma * sigma), 0};
  const std::optional<FitVector> fitted =
      MinimiseSumOfSquares(GaussianModel(std::move(offsetsX), std::move(offsetsY), std::move(values)), start);
  if (!fitted || !std::all_of(fitted->begin(), fitted->end(), [](double part) { return std::isfinite(part); }))
    return std::nullopt;

  const FitVector& p = *fitted;
  const double a = p[kA], b = p[kB], c = p[kC];
  const double determinant = a * c - b * b;
  if (!(p[kAmplitude] > 0 && a > 0 && c > 0 && determinant > 0)) return std::nullopt;
  // The ellipse's axes are the inverse square roots of the inverse
  // covariance's eigenvalues.
  const double mean = (a + c) / 2, spread = std::hypot((a - c) / 2, b);
  const double narrowest = kFwhmPerSigma / std::sqrt(mean + spread);
  const double widest = kFwhmPerSigma / std::sqrt(mean - spread);
  const double shift = std::hypot(p[kX], p[kY]);
  if (narrowest < kMinFittedFwhm || widest > 2 * radius || shift > kMaxFitShiftPerFwhm * fwhmEstimate)
    return std::nullopt;
  // The FWHM of a round star of the same area.
  return GaussianFit{{centroid.X + p[kX], centroid.Y + p[kY]}, kFwhmPerSigma / std::sqrt(std::sqrt(determinant))};
}

// Noiseless data (a flat ring) makes any light above it infinitely
// significant.
double SignalToNoise(double signal, double noise) {
  if (noise > 0) return signal / noise;
  return signal > 0 ? HUGE_VAL : 0;
}

StarMeasurement NotFound(std::string why) {
  StarMeasurement measurement;
  measurement.Why = std::move(why);
  return measurement;
}

// A ceiling at or below the background is no limit of the data (an image
// made without one): then nothing counts as clipped.
double EffectiveCeiling(const Image& image, double background) {
  return image.Ceiling > background ? image.Ceiling : HUGE_VAL;
}

bool AnyPixelAtCeiling(const Image& image, Point centre, double radius, double ceiling) {
  bool clipped = false;
  ForEachPixelWithin(image, centre, radius, [&](int column, int row, double, double) {
    clipped = clipped || image.At(column, row) >= ceiling;
  });
  return clipped;
}

}  // namespace

StarMeasurement MeasureStar(const Image& image, double x, double y, double searchRadius) {
  const Point click{x - 1, y - 1};
  searchRadius = std::clamp(searchRadius, kStarSearchRadius, kLargestStarSearchRadius);
  // Far off the image (or not a number) nothing is near; this also keeps the
  // search's pixel arithmetic within int.
  const double margin = searchRadius + 1;
  const bool nearImage = click.X > -margin && click.Y > -margin && click.X < image.Width - 1 + margin &&
                         click.Y < image.Height - 1 + margin;
  const std::optional<SmoothedPeak> found = nearImage ? FindStarNear(image, click, searchRadius) : std::nullopt;
  if (!found) return NotFound("There is no image here to measure.");
  const PixelPosition brightest = BrightestPixelAround(image, *found);
  const Point peakCentre{static_cast<double>(brightest.Column), static_cast<double>(brightest.Row)};
  const double peak = image.At(brightest.Column, brightest.Row);

  // The ring's size depends on the star's width, and the width's estimate on
  // the background: a first width from a first background, the ring sized by
  // it, and the width again with the ring's background. A big star raises the
  // first background, which makes its first width too small, but still
  // several pixels, so that the ring lies far enough out for the second.
  const std::optional<double> firstBackground = FirstBackground(image, brightest);
  const double firstFwhm = firstBackground ? HalfMaximumWidth(image, brightest, (peak + *firstBackground) / 2) : 0;
  const std::optional<Background> background = MeasureBackground(image, peakCentre, RingInner(firstFwhm));
  if (!background) return NotFound("Too few pixels around here have a value to measure the background.");
  const double fwhm = HalfMaximumWidth(image, brightest, (peak + background->Level) / 2);

  const double signalToNoise = SignalToNoise(peak - background->Level, background->Noise);
  if (!(signalToNoise >= kDetectionSigma))
    return NotFound("No star stands out of the noise here (peak " + FormatFixed(signalToNoise, 0, 1) + " sigma).");

  StarMeasurement star;
  star.Found = true;
  star.PeakSignalToNoise = signalToNoise;
  const double radius = WindowRadius(fwhm);
  const double ceiling = EffectiveCeiling(image, background->Level);
  const Point centroid = IteratedCentroid(image, peakCentre, radius, background->Level).value_or(peakCentre);
  star.AtEdge = background->Cut || DiskLeavesImage(image, centroid, radius);
  star.Saturated = AnyPixelAtCeiling(image, centroid, radius, ceiling);
  const std::optional<GaussianFit> fit = FitGaussian(image, centroid, radius, *background, peak, fwhm, ceiling);
  const Point centre = fit ? fit->Centre : centroid;
  star.Fitted = fit.has_value();
  star.Fwhm = fit ? fit->Fwhm : fwhm;
  star.X = centre.X + 1;
  star.Y = centre.Y + 1;
  return star;
}

}  // namespace quorvel::measure

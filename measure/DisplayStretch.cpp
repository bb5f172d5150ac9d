#include "measure/DisplayStretch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "measure/RobustStatistics.h"

namespace quorvel::measure {

namespace {

// About as many pixels as a 256 x 256 grid: the median and the MAD of that
// many are within a fraction of a per cent of the whole image's, and taking
// them costs about a millisecond whatever the image's size.
constexpr double kSamplePixels = 65536;
// Black three sigma below the sky: the sky's noise shows in full as a dark
// texture, only 0.13 % of its pixels are black, so black marks what is truly
// below the sky (a dead pixel, a dust shadow) and not noise.
constexpr double kBlackSigmas = 3;
// White a thousand sigma above the sky (or at the ceiling, when that is
// lower): the asinh curve keeps a range of a thousand times the noise
// readable, so a star's core is graded until it is that bright rather than
// every star being a white disc.
constexpr double kWhiteSigmas = 1000;
// The sky's grey level, as a fraction of white: dark grey (51 of 255), bright
// enough that its noise shows (one sigma either side is 39 to 60) and a star
// 5 sigma above it stands out (84), dark enough to read as night sky. With
// the constants above, 100 sigma is 174 and 500 sigma 231.
constexpr double kSkyGrey = 0.2;

struct SkyLevel {
  double Median = 0;
  double Sigma = 0;
};

// The finite values on a regular grid. The grid's step is odd so that it
// meets both columns and both rows of every 2 x 2 pattern: on an undebayered
// colour sensor an even step would see one colour only.
std::vector<float> SamplePixels(const Image& image) {
  const double pixels = static_cast<double>(image.Width) * image.Height;
  const int step = std::max(1, static_cast<int>(std::sqrt(pixels / kSamplePixels))) | 1;
  std::vector<float> sample;
  sample.reserve(static_cast<std::size_t>(pixels / (static_cast<double>(step) * step)) + 1);
  for (int row = step / 2; row < image.Height; row += step) {
    for (int column = step / 2; column < image.Width; column += step) {
      const float value = image.At(column, row);
      if (std::isfinite(value)) sample.push_back(value);
    }
  }
  return sample;
}

// The sky as the median of the sample and its noise from the MAD. Integer
// data with a very quiet sky can have a MAD of 0 (more than half the values
// equal); then the mean absolute deviation gives sigma, and a perfectly flat
// image a small one of its own so that Black and White stay apart.
SkyLevel MeasureSky(std::vector<float> sample) {
  SkyLevel sky;
  sky.Median = MedianOf(sample);
  sky.Sigma = SigmaFromMad(sample, sky.Median);
  if (sky.Sigma <= 0) {
    constexpr double kMeanDeviationToSigma = 1.2533;  // sqrt(pi / 2)
    double deviationSum = 0;
    for (const float deviation : sample) deviationSum += deviation;
    sky.Sigma = kMeanDeviationToSigma * deviationSum / static_cast<double>(sample.size());
  }
  if (sky.Sigma <= 0) sky.Sigma = 1e-3 * std::max(std::fabs(sky.Median), 1.0);
  return sky;
}

double AsinhCurve(double t, double strength) {
  return strength > 0 ? std::asinh(strength * t) / std::asinh(strength) : t;
}

// The curve's strength that puts `t` (the sky's place between Black and
// White) at the grey level `grey`. The curve's value at t grows with the
// strength from t (a straight line) towards 1, so halving on the strength's
// logarithm finds it; a sky already that bright needs the straight line.
double StrengthPlacing(double t, double grey) {
  if (t >= grey) return 0;
  double low = std::log(1e-6), high = std::log(1e6);
  for (int step = 0; step < 60; ++step) {
    const double middle = (low + high) / 2;
    (AsinhCurve(t, std::exp(middle)) < grey ? low : high) = middle;
  }
  return std::exp(high);
}

}  // namespace

DisplayStretch ChooseDisplayStretch(const Image& image) {
  std::vector<float> sample = SamplePixels(image);
  if (sample.empty()) return {};
  const SkyLevel sky = MeasureSky(std::move(sample));

  DisplayStretch stretch;
  stretch.Black = static_cast<float>(sky.Median - kBlackSigmas * sky.Sigma);
  double white = sky.Median + kWhiteSigmas * sky.Sigma;
  if (image.Ceiling > sky.Median) white = std::min(white, image.Ceiling);
  stretch.White = static_cast<float>(white);
  if (!(stretch.White > stretch.Black)) {
    stretch.White = std::nextafter(stretch.Black, std::numeric_limits<float>::infinity());
  }

  const double skyPlace = (sky.Median - stretch.Black) / (static_cast<double>(stretch.White) - stretch.Black);
  stretch.Asinh = static_cast<float>(StrengthPlacing(skyPlace, kSkyGrey));
  return stretch;
}

void RenderGrey(const Image& image, const DisplayStretch& stretch, bool firstRowAtBottom, std::uint8_t* grey,
                std::ptrdiff_t bytesPerRow) {
  // The curve tabulated over Black..White, one more entry for White and
  // above. At 65536 steps neighbouring entries differ by less than one grey
  // level even at the strongest curve ChooseDisplayStretch picks; below Black
  // (and NaN) is entry 0, which is black.
  constexpr int kSteps = 65536;
  std::vector<std::uint8_t> levels(kSteps + 1);
  for (int step = 1; step <= kSteps; ++step) {
    const double t = std::min(1.0, (step + 0.5) / kSteps);
    levels[step] = static_cast<std::uint8_t>(std::lround(255 * AsinhCurve(t, stretch.Asinh)));
  }
  const float black = stretch.Black;
  // A White at or below Black makes a threshold at Black.
  const float stepsPerValue =
      stretch.White > black ? kSteps / (stretch.White - black) : std::numeric_limits<float>::infinity();
  const std::uint8_t* table = levels.data();
  // Written so that NaN fails the first test and lands on black, and so that
  // every operation runs for every value (a select, not a branch, which the
  // compiler may then do in vector registers).
  const auto stepOf = [black, stepsPerValue](float value) {
    const float above = (value - black) * stepsPerValue;
    const float step = value > black ? above : 0.0f;
    return static_cast<std::int32_t>(step < kSteps ? step : kSteps);
  };
  // In chunks of a fixed length, so that the compiler computes a chunk's
  // steps in vector registers (at -O2 it does so only for loops of a known
  // length, and only with -fno-trapping-math, which measure/CMakeLists.txt
  // gives this file); the table is then read one pixel at a time, unrolled.
  // 16 megapixels take about 35 ms here, against 43 ms pixel by pixel.
  constexpr int kChunk = 16;
  const int width = image.Width, height = image.Height;
  for (int row = 0; row < height; ++row) {
    const float* values = image.Pixels.data() + static_cast<std::size_t>(row) * width;
    std::uint8_t* out = grey + (firstRowAtBottom ? height - 1 - row : row) * bytesPerRow;
    int column = 0;
    for (; column + kChunk <= width; column += kChunk) {
      std::int32_t steps[kChunk];
      for (int i = 0; i < kChunk; ++i) steps[i] = stepOf(values[column + i]);
#pragma GCC unroll 16
      for (int i = 0; i < kChunk; ++i) out[column + i] = table[steps[i]];
    }
    for (; column < width; ++column) out[column] = table[stepOf(values[column])];
  }
}

}  // namespace quorvel::measure

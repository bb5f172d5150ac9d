// Star centres measured on synthetic skies whose stars' centres are known
// exactly: the accuracy by signal-to-noise, and the cases a click meets
// (nothing there, faint, clipped, at the edge, crowded, blanks).

#include "measure/StarCentre.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/measure/SyntheticSky.h"

namespace quorvel::test {
namespace {

using measure::Image;
using measure::MeasureStar;
using measure::StarMeasurement;

constexpr double kNoise = 10;  // the skies' read noise: a peak of N sigma is 10 N above the sky

// ---------------------------------------------------------------------------
// Accuracy: many stars of random width (FWHM 2.5 to 5 px), sub-pixel position
// and click offset (up to 3 px), each on its own small sky, in bands of peak
// signal-to-noise.

struct Band {
  double lowSnr, highSnr;  // the peak's signal-to-noise, drawn evenly in its logarithm
  double maxRms;           // per axis, in px; 0 where no limit holds
  double maxBias;          // |mean error| per axis, in px; 0 where no limit holds
  const char* why;
};

struct BandResult {
  int count = 0, found = 0, fitted = 0;
  double sumX = 0, sumY = 0, sumX2 = 0, sumY2 = 0;  // of the errors, over the stars found
  double sumFwhmRatio = 0;                          // measured / true, over the stars fitted

  double BiasX() const { return sumX / found; }
  double BiasY() const { return sumY / found; }
  double RmsX() const { return std::sqrt(sumX2 / found); }
  double RmsY() const { return std::sqrt(sumY2 / found); }
};

// 400 stars a band measure the bias to about 0.001 px (RMS / 20) and take
// about 0.1 s a band natively.
constexpr int kStarsPerBand = 400;
constexpr int kSkySize = 64;  // room for the largest ring (16 px) around a star 3 px from the click

BandResult MeasureBand(const Band& band, std::uint64_t seed) {
  NormalDeviates draws(seed);
  BandResult result;
  for (int i = 0; i < kStarsPerBand; ++i) {
    const double fwhm = 2.5 + 2.5 * draws.Uniform();
    const double snr = band.lowSnr * std::pow(band.highSnr / band.lowSnr, draws.Uniform());
    const SyntheticStar star{kSkySize / 2 + draws.Uniform(), kSkySize / 2 + draws.Uniform(), fwhm,
                             FluxForPeak(snr * kNoise, fwhm)};
    // Clicks spread evenly over the disk of radius 3 around the star.
    const double offset = 3 * std::sqrt(draws.Uniform()), angle = 2 * std::numbers::pi * draws.Uniform();
    SkySettings sky;
    sky.Width = sky.Height = kSkySize;
    sky.ReadNoise = kNoise;
    sky.Seed = seed * 1000003 + static_cast<std::uint64_t>(i);
    const StarMeasurement measured =
        MeasureStar(MakeSky(sky, {star}), star.X + offset * std::cos(angle), star.Y + offset * std::sin(angle));
    ++result.count;
    if (!measured.Found) continue;
    ++result.found;
    const double dx = measured.X - star.X, dy = measured.Y - star.Y;
    result.sumX += dx, result.sumY += dy, result.sumX2 += dx * dx, result.sumY2 += dy * dy;
    if (measured.Fitted) ++result.fitted, result.sumFwhmRatio += measured.Fwhm / fwhm;
  }
  return result;
}

TEST(MeasureStar, AccuracyBySignalToNoise) {
  const Band bands[] = {
      {10, 20, 0, 0, "faint stars: how the centre degrades towards the detection limit"},
      {20, 50, 0, 0.01, "no limit on the scatter, but the centre must not be pulled one way"},
      {50, 150, 0.05, 0.01, "a twentieth of a pixel from SNR 50"},
      {150, 1000, 0.02, 0.01, "a fiftieth from SNR 150"},
  };
  std::printf("%-10s %6s %7s %8s %8s %8s %8s %7s %9s\n", "peak SNR", "stars", "found", "RMS x", "RMS y", "bias x",
              "bias y", "fitted", "FWHM m/t");
  std::uint64_t seed = 1;
  for (const Band& band : bands) {
    const BandResult r = MeasureBand(band, seed++);
    std::printf("%4.0f-%-5.0f %6d %7d %8.4f %8.4f %+8.4f %+8.4f %6.1f%% %9.3f\n", band.lowSnr, band.highSnr, r.count,
                r.found, r.RmsX(), r.RmsY(), r.BiasX(), r.BiasY(), 100.0 * r.fitted / r.found,
                r.sumFwhmRatio / r.fitted);
    if (band.lowSnr >= 20) {
      EXPECT_EQ(r.found, r.count) << band.why;
    }
    if (band.maxRms > 0) {
      EXPECT_LE(r.RmsX(), band.maxRms) << band.why;
      EXPECT_LE(r.RmsY(), band.maxRms) << band.why;
    }
    if (band.maxBias > 0) {
      EXPECT_LE(std::abs(r.BiasX()), band.maxBias) << band.why;
      EXPECT_LE(std::abs(r.BiasY()), band.maxBias) << band.why;
    }
  }
}

}  // namespace
}  // namespace quorvel::test

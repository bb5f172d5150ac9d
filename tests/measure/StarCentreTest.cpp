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

// 300 stars a band measure the bias to RMS / 17 (0.0017 px at SNR 20 to 50)
// and the RMS to 4%, and take 0.05 s a band natively (under the sanitizers'
// unoptimised build, 1 s).
constexpr int kStarsPerBand = 300;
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

// ---------------------------------------------------------------------------
// The cases a click meets, each on its own 96 x 96 sky with sky level 1000 and
// noise 10.

constexpr int kCaseSkySize = 96;

// A pixel set after the sky is made: a blank (NaN) or a hot pixel.
struct PixelEdit {
  int column, row;  // from 0
  float value;
};

struct Scene {
  std::vector<SyntheticStar> stars;
  std::vector<PixelEdit> edits = {};
  double ceiling = 65535;
  double readNoise = kNoise;
};

// A round star of the given FWHM whose peak stands `sigma` noise deviations
// above the sky.
SyntheticStar StarAt(double x, double y, double sigma, double fwhm = 3.5) {
  return {x, y, fwhm, FluxForPeak(sigma * kNoise, fwhm)};
}

Image Render(const Scene& scene) {
  SkySettings sky;
  sky.Width = sky.Height = kCaseSkySize;
  sky.ReadNoise = scene.readNoise;
  sky.Ceiling = scene.ceiling;
  sky.Seed = 42;
  Image image = MakeSky(sky, scene.stars);
  for (const PixelEdit& edit : scene.edits)
    image.Pixels[static_cast<std::size_t>(edit.row) * image.Width + edit.column] = edit.value;
  return image;
}

std::vector<PixelEdit> BlankColumn(int column) {
  std::vector<PixelEdit> edits;
  for (int row = 0; row < kCaseSkySize; ++row) edits.push_back({column, row, NAN});
  return edits;
}

// Blanks everywhere but the square of the given half-size around a pixel.
std::vector<PixelEdit> BlankAllBut(int column, int row, int halfSize) {
  std::vector<PixelEdit> edits;
  for (int r = 0; r < kCaseSkySize; ++r) {
    for (int c = 0; c < kCaseSkySize; ++c) {
      if (std::abs(c - column) > halfSize || std::abs(r - row) > halfSize) edits.push_back({c, r, NAN});
    }
  }
  return edits;
}

// Blanks the square of the given half-size around a pixel.
std::vector<PixelEdit> BlankSquare(int column, int row, int halfSize) {
  std::vector<PixelEdit> edits;
  for (int r = row - halfSize; r <= row + halfSize; ++r) {
    for (int c = column - halfSize; c <= column + halfSize; ++c) edits.push_back({c, r, NAN});
  }
  return edits;
}

// The star of the typical cases: FWHM 3.5, peak 100 sigma, off the pixel grid
// in both axes; its brightest pixel is column 47, row 47 (from 0).
constexpr double kX = 48.3, kY = 47.6;

TEST(MeasureStar, FindsTheStarNearTheClick) {
  // clang-format off
  struct Case {
    const char* why;
    Scene scene;
    double clickX, clickY;
    double tolerance;  // of the centre from the star's, in px along each axis
    bool saturated = false, atEdge = false;
    int star = 0;  // which of the scene's stars must be measured
  } const cases[] = {
      {"a typical star clicked on", {{StarAt(kX, kY, 100)}}, kX, kY, 0.05},
      {"a click 3 px off along a row", {{StarAt(kX, kY, 100)}}, kX + 3, kY, 0.05},
      {"a click 3 px off diagonally", {{StarAt(kX, kY, 100)}}, kX - 2.12, kY + 2.12, 0.05},
      {"a faint star, 8 sigma: found, measured to its noise", {{StarAt(kX, kY, 8)}}, kX + 1, kY - 1, 0.3},
      {"a wide star (FWHM 10): the ring and window grow with it", {{StarAt(kX, kY, 100, 10)}}, kX + 2, kY, 0.05},
      {"a sharp star (FWHM 1.5), below the widths the accuracy is held to", {{StarAt(kX, kY, 100, 1.5)}}, kX, kY, 0.1},
      {"a saturated star: clipped at 4% of its 1000 sigma peak, measured on its wings",
       {{StarAt(kX, kY, 1000)}, {}, 1000 + 400},
       kX + 1,
       kY,
       0.3,
       true},
      {"a star 2.7 px from the image's left edge: window and ring cut", {{StarAt(3.2, kY, 100)}}, 3, kY, 0.1, false, true},
      {"a click just off the image, beside a star 2.7 px inside it", {{StarAt(3.2, kY, 100)}}, 0.3, kY, 0.1, false,
       true},
      {"a star in a corner, 1.4 and 1.6 px from two edges", {{StarAt(1.9, kCaseSkySize - 1.1, 100)}},
       2, kCaseSkySize - 2, 0.2, false, true},
      {"two stars 10 px apart: the fainter, clicked 3 px off towards the one 20 times brighter, whose slope "
       "outshines the fainter's peak within the search radius",
       {{StarAt(kX, kY, 50), StarAt(kX + 10, kY + 0.4, 1000)}},
       kX + 3,
       kY,
       0.1},
      {"a hot pixel 6.7 px from a star, 3000 sigma: the smoothing ignores it, the star wins",
       {{StarAt(kX, kY, 30)}, {{54, 47, 1000 + 30000}}},
       kX + 2.9,
       kY,
       0.1},
      {"a blank column through the star's wing, 1.7 px from its centre", {{StarAt(kX, kY, 100)}, BlankColumn(49)},
       kX, kY, 0.05},
      {"the star's brightest pixel blank", {{StarAt(kX, kY, 100)}, {{47, 47, NAN}}}, kX, kY, 0.05},
      {"a noiseless sky: the noise is zero and any light stands out", {{StarAt(kX, kY, 100)}, {}, 65535, 0}, kX, kY,
       0.01},
  };
  // clang-format on
  for (const Case& c : cases) {
    const SyntheticStar& star = c.scene.stars[static_cast<std::size_t>(c.star)];
    const StarMeasurement measured = MeasureStar(Render(c.scene), c.clickX, c.clickY);
    ASSERT_TRUE(measured.Found) << c.why << ": " << measured.Why;
    EXPECT_NEAR(measured.X, star.X, c.tolerance) << c.why;
    EXPECT_NEAR(measured.Y, star.Y, c.tolerance) << c.why;
    EXPECT_EQ(measured.Saturated, c.saturated) << c.why;
    EXPECT_EQ(measured.AtEdge, c.atEdge) << c.why;
    EXPECT_TRUE(measured.Fitted) << c.why;
    EXPECT_NEAR(measured.Fwhm, star.Fwhm, 0.15 * star.Fwhm) << c.why;
    EXPECT_TRUE(measured.Why.empty()) << c.why;
  }
}

// An image shown small makes clicks coarse: the caller may look further than
// the 4.5 px a click at full size needs, and no further than 30 px.
TEST(MeasureStar, LooksAsFarAsTheCallerAsks) {
  const Image image = Render({{StarAt(kX, kY, 100)}});
  EXPECT_FALSE(MeasureStar(image, kX + 10, kY).Found) << "10 px off is beyond the search at full size";
  const StarMeasurement further = MeasureStar(image, kX + 10, kY, 12);
  ASSERT_TRUE(further.Found) << further.Why;
  EXPECT_NEAR(further.X, kX, 0.05);
  EXPECT_TRUE(MeasureStar(image, kX + 10, kY, 1).Why.find("noise") != std::string::npos)
      << "a radius below the least is the least";
  EXPECT_FALSE(MeasureStar(image, kX + 40, kY, 100).Found) << "nor beyond the largest";
}

TEST(MeasureStar, SaysWhyNothingIsFound) {
  // clang-format off
  struct Case {
    const char* why;
    Scene scene;
    double clickX, clickY;
    const char* reason;  // a part of Why that tells this reason from the others
  } const cases[] = {
      {"empty sky", {}, kX, kY, "noise"},
      {"a star of peak 2.5 sigma, below the 5 sigma a star must stand out by", {{StarAt(kX, kY, 2.5)}}, kX, kY,
       "noise"},
      {"a lone hot pixel, 3000 sigma: neither the search nor the star's brightest pixel takes it",
       {{}, {{47, 47, 1000 + 30000}}},
       kX,
       kY,
       "noise"},
      {"a click outside the image", {{StarAt(kX, kY, 100)}}, -20, -20, "no image"},
      {"a click on blanks", {{StarAt(kX, kY, 100)}, BlankSquare(47, 47, 10)}, kX, kY, "no image"},
      {"a star on an island of values too small for a background ring", {{StarAt(kX, kY, 100)}, BlankAllBut(47, 47, 3)},
       kX, kY, "background"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const StarMeasurement measured = MeasureStar(Render(c.scene), c.clickX, c.clickY);
    EXPECT_FALSE(measured.Found) << c.why;
    EXPECT_NE(measured.Why.find(c.reason), std::string::npos) << c.why << ": " << measured.Why;
  }
}

// Whole-number data of a dark sky with little noise, as 8-bit images often
// are: nine in ten pixels of the ring hold the same value, so their median
// absolute deviation is 0. The noise must then come from the few that differ,
// or every pixel one unit above the sky would stand out infinitely.
TEST(MeasureStar, WholeNumberDataWithLittleNoise) {
  SkySettings sky;
  sky.Width = sky.Height = kCaseSkySize;
  sky.Sky = 20;
  sky.ReadNoise = 0.3;
  sky.Ceiling = 255;
  sky.Whole = true;
  sky.Seed = 42;
  EXPECT_FALSE(MeasureStar(MakeSky(sky, {}), kX, kY).Found) << "empty sky";
  const SyntheticStar star{kX, kY, 3.5, FluxForPeak(10, 3.5)};
  const StarMeasurement measured = MeasureStar(MakeSky(sky, {star}), kX, kY);
  ASSERT_TRUE(measured.Found);
  EXPECT_NEAR(measured.X, kX, 0.1);
  EXPECT_NEAR(measured.Y, kY, 0.1);
  // A peak of 10 units over the deviation of the ring's few differing pixels
  // (about 0.3) and the rounding of the star's own pixels.
  EXPECT_GT(measured.PeakSignalToNoise, 15);
  EXPECT_LT(measured.PeakSignalToNoise, 60);
}

// The status line shows the peak that fell short; it must be the one measured.
TEST(MeasureStar, TheReasonGivesThePeakThatFellShort) {
  const StarMeasurement measured = MeasureStar(Render({{StarAt(kX, kY, 2.5)}}), kX, kY);
  ASSERT_FALSE(measured.Found);
  const std::size_t at = measured.Why.find("peak ");
  ASSERT_NE(at, std::string::npos) << measured.Why;
  const double peak = std::stod(measured.Why.substr(at + 5));
  EXPECT_GT(peak, 0) << "the star's own light is there" << measured.Why;
  EXPECT_LT(peak, 5) << measured.Why;
}

// Stars centred on a pixel: the brightest pixel holds a known share of the
// star's light, and the width is the one the sky was made with, widened by the
// pixel's own (its variance, 1/12 px^2, adds to the star's).
TEST(MeasureStar, PeakSignalToNoiseAndWidth) {
  struct {
    double fwhm;
    const char* why;
  } const cases[] = {
      {3.5, "a typical star"},
      {10, "a wide star, whose light would raise a ring not sized to it"},
  };
  for (const auto& c : cases) {
    const SyntheticStar star = StarAt(48, 48, 100, c.fwhm);
    const StarMeasurement measured = MeasureStar(Render({{star}}), 48, 48);
    ASSERT_TRUE(measured.Found) << c.why;
    // The noise is estimated from the ring's few hundred pixels to 6.5% (one
    // standard deviation, from 300 skies); the brightest pixel's own noise
    // adds 1%. Three standard deviations of that:
    const double truth = StarLightOnPixel(star, 47, 47) / kNoise;
    EXPECT_NEAR(measured.PeakSignalToNoise, truth, 0.2 * truth) << c.why;
    const double sigma = SigmaOfFwhm(c.fwhm), pixelWidened = c.fwhm * std::sqrt(1 + 1.0 / 12 / (sigma * sigma));
    EXPECT_NEAR(measured.Fwhm, pixelWidened, 0.03 * pixelWidened) << c.why;
  }
}

// An image whose reader set no ceiling (0): a star is measured, not taken as
// clipped all over and left without a fit.
TEST(MeasureStar, AnImageWithoutACeilingHasNoClippedPixels) {
  Image image = Render({{StarAt(kX, kY, 100)}});
  image.Ceiling = 0;
  const StarMeasurement measured = MeasureStar(image, kX, kY);
  ASSERT_TRUE(measured.Found);
  EXPECT_FALSE(measured.Saturated);
  EXPECT_TRUE(measured.Fitted);
  EXPECT_NEAR(measured.X, kX, 0.05);
}

}  // namespace
}  // namespace quorvel::test

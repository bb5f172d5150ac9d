// The synthetic skies the star measurements are tested on: their truth must
// hold, or every accuracy figure measured on them is wrong.

#include "tests/measure/SyntheticSky.h"

#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Stars alone, without sky or noise: the pixels hold exactly their light.
TEST(SyntheticSky, StarsHoldTheirFluxCentredWhereAsked) {
  struct {
    SyntheticStar star;
    const char* why;
  } const cases[] = {
      {{20.0, 20.0, 3.5, 1000}, "centred on a pixel"},
      {{20.5, 19.5, 3.5, 1000}, "on the corner of four pixels"},
      {{21.0, 20.0, 1.0, 1000},
       "narrow, where sampling at the pixels' centres would overstate the flux by 12% (centred on a pixel, "
       "where the pixels' centroid is the star's centre even at this width)"},
      {{19.9, 20.35, 6.0, 1000}, "wide"},
  };
  // Each case renders a star with zero sky and zero read noise, then checks that the pixels add up
  // to its flux and that their light-weighted mean lands on its centre.
  for (const auto& c : cases) {
    SkySettings settings;
    // The widest case (FWHM 6, sigma about 2.55) sits 19.4 pixels from the image's left edge,
    // about 7.6 sigma, so the light cut off there is far below the 1e-4 tolerance.
    settings.Width = settings.Height = 40;
    settings.Sky = 0;
    // With Gain left at 0 the variance is zero, so each drawn deviate is multiplied by 0 and every
    // pixel holds only the star's light, stored as float.
    settings.ReadNoise = 0;
    const measure::Image image = MakeSky(settings, {c.star});
    double sum = 0, sumX = 0, sumY = 0;
    for (int row = 0; row < image.Height; ++row) {
      for (int column = 0; column < image.Width; ++column) {
        const double value = image.At(column, row);
        sum += value;
        // The FITS convention: the first pixel's centre is (1, 1).
        sumX += value * (column + 1);
        sumY += value * (row + 1);
      }
    }
    // The relative tolerance allows for each pixel being rounded to float.
    EXPECT_NEAR(sum, c.star.Flux, 1e-4 * c.star.Flux) << c.why;
    EXPECT_NEAR(sumX / sum, c.star.X, 1e-4) << c.why;
    EXPECT_NEAR(sumY / sum, c.star.Y, 1e-4) << c.why;
  }
}

TEST(SyntheticSky, ClipsAtTheCeiling) {
  SkySettings settings;
  settings.Width = settings.Height = 40;
  settings.Ceiling = 5000;
  const measure::Image image = MakeSky(settings, {{20, 20, 3, FluxForPeak(20000, 3)}});
  EXPECT_EQ(image.Ceiling, 5000);
  // Pixel (19, 19) from 0 is FITS (20, 20), the star's centre; its light plus the sky of 1000 is
  // far above 5000.
  EXPECT_EQ(image.At(19, 19), 5000) << "the star's centre";
}

struct Statistics {
  double mean, deviation;
};

Statistics Measure(const measure::Image& image) {
  double sum = 0, sumOfSquares = 0;
  for (const float value : image.Pixels) sum += value, sumOfSquares += static_cast<double>(value) * value;
  const double count = static_cast<double>(image.Pixels.size());
  const double mean = sum / count;
  // This is the population deviation: the mean of the squares minus the square of the mean.
  return {mean, std::sqrt(sumOfSquares / count - mean * mean)};
}

// 262144 pixels measure the deviation to 0.14%; 1% is seven times that.
TEST(SyntheticSky, NoiseHasTheAskedDeviation) {
  struct {
    double readNoise, gain, deviation;
    const char* why;
  } const cases[] = {
      {10, 0, 10, "read noise alone"},
      {10, 2, std::sqrt(10 * 10 + 1000 / 2.0), "with the sky's photon noise: 1000 units of 2 photons each"},
  };
  for (const auto& c : cases) {
    SkySettings settings;
    // 512 x 512 is the 262144 pixels the accuracy note relies on.
    settings.Width = settings.Height = 512;
    settings.ReadNoise = c.readNoise;
    settings.Gain = c.gain;
    const Statistics statistics = Measure(MakeSky(settings, {}));
    // No stars, so the mean is the sky; its standard error is about 10/512 or 24.5/512, both well
    // inside 0.1.
    EXPECT_NEAR(statistics.mean, 1000, 0.1) << c.why;
    EXPECT_NEAR(statistics.deviation, c.deviation, 0.01 * c.deviation) << c.why;
  }
}

TEST(SyntheticSky, TheSeedDecidesTheNoise) {
  SkySettings settings;
  settings.Width = settings.Height = 64;
  settings.Seed = 5;
  const measure::Image first = MakeSky(settings, {});
  // Vectors compare element by element, so any single differing pixel fails the check.
  EXPECT_EQ(MakeSky(settings, {}).Pixels, first.Pixels) << "the same seed";
  settings.Seed = 6;
  EXPECT_NE(MakeSky(settings, {}).Pixels, first.Pixels) << "another seed";
}

}  // namespace
}  // namespace quorvel::test

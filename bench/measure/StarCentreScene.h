#pragma once
// What the star-centre benchmark and its instruction counter measure: clicks
// near typical stars (FWHM 3.5 px, peak 100 sigma) on a 1024 x 1024 sky, and a
// peer to compare MeasureStar with.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "measure/Image.h"
#include "measure/StarCentre.h"
#include "tests/measure/SyntheticSky.h"

namespace quorvel::bench {

struct Click {
  double X = 0;
  double Y = 0;
};

struct StarCentreScene {
  measure::Image Image;
  std::vector<Click> Clicks;
};

// 64 stars on a grid 128 px apart, each at its own sub-pixel position, each
// clicked up to 3 px off in its own direction, so that one measurement's time
// is an average over positions rather than one lucky or unlucky case.
inline StarCentreScene MakeStarCentreScene() {
  constexpr double kFwhm = 3.5, kNoise = 10, kPeakSignalToNoise = 100;
  test::NormalDeviates draws(2024);
  std::vector<test::SyntheticStar> stars;
  StarCentreScene scene;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const test::SyntheticStar star{64.0 + 128 * column + draws.Uniform(), 64.0 + 128 * row + draws.Uniform(), kFwhm,
                                     test::FluxForPeak(kPeakSignalToNoise * kNoise, kFwhm)};
      stars.push_back(star);
      const double offset = 3 * std::sqrt(draws.Uniform()), angle = 2 * std::numbers::pi * draws.Uniform();
      scene.Clicks.push_back({star.X + offset * std::cos(angle), star.Y + offset * std::sin(angle)});
    }
  }
  test::SkySettings sky;
  sky.Width = sky.Height = 1024;
  sky.ReadNoise = kNoise;
  scene.Image = test::MakeSky(sky, stars);
  return scene;
}

// The peer: the plainest centre worth the name, written as directly as it
// can be. The brightest 3x3 mean within the same 4.5 px of the click, the
// background as the median of the same ring MeasureStar uses for a star this
// size (6 to 11 px), then one background-subtracted, intensity-weighted
// centroid over the 7x7 pixels around the peak: no width estimate, no
// recentring, no fit. What MeasureStar costs beyond it is what those steps
// cost. Blanks and the image's edges are left out to keep it plain (the
// scene's stars are far from both).
struct PeerCentre {
  double X = 0;
  double Y = 0;
};

inline PeerCentre MeasurePeer(const measure::Image& image, double x, double y) {
  const int clickColumn = static_cast<int>(std::lround(x - 1)), clickRow = static_cast<int>(std::lround(y - 1));
  int peakColumn = clickColumn, peakRow = clickRow;
  double best = -HUGE_VAL;
  for (int row = clickRow - 5; row <= clickRow + 5; ++row) {
    for (int column = clickColumn - 5; column <= clickColumn + 5; ++column) {
      const double dx = column - (x - 1), dy = row - (y - 1);
      if (dx * dx + dy * dy > 4.5 * 4.5) continue;
      double sum = 0;
      for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) sum += image.At(c, r);
      }
      if (sum > best) best = sum, peakColumn = column, peakRow = row;
    }
  }
  std::vector<float> ring;
  for (int row = peakRow - 11; row <= peakRow + 11; ++row) {
    for (int column = peakColumn - 11; column <= peakColumn + 11; ++column) {
      const int d2 = (column - peakColumn) * (column - peakColumn) + (row - peakRow) * (row - peakRow);
      if (d2 >= 36 && d2 <= 121) ring.push_back(image.At(column, row));
    }
  }
  std::nth_element(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(ring.size() / 2), ring.end());
  const double background = ring[ring.size() / 2];
  double sum = 0, sumX = 0, sumY = 0;
  for (int row = peakRow - 3; row <= peakRow + 3; ++row) {
    for (int column = peakColumn - 3; column <= peakColumn + 3; ++column) {
      const double light = image.At(column, row) - background;
      sum += light, sumX += light * column, sumY += light * row;
    }
  }
  return {sumX / sum + 1, sumY / sum + 1};
}

}  // namespace quorvel::bench

// The display stretch: chosen from a sky of known noise and stars, and the
// grey levels it renders.

#include "measure/DisplayStretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace quorvel::test {
namespace {

using measure::ChooseDisplayStretch;
using measure::DisplayStretch;
using measure::Image;
using measure::RenderGrey;

// NaN is the blank pixel. The infinities check that values beyond any finite range land on black
// or white.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A 16-bit camera's frame: sky at 1000 with a noise of 20, a star 5 sigma
// high, one of 40000 (twice what the stretch keeps below white) and a blank.
constexpr int kSize = 512;
// Sky and noise in camera units; the stretch tests compare Black and White against multiples of
// kNoise.
constexpr double kSky = 1000, kNoise = 20;
struct Star {
  int column, row;
  double peak;
};
// A peak of 5 x 20 = 100 above the sky.
constexpr Star kFaintStar{100, 100, 5 * kNoise};
constexpr Star kBrightStar{300, 300, 40000};
// One pixel near a corner, far from both stars, is replaced with NaN after the sky is built.
constexpr int kBlankColumn = 5, kBlankRow = 5;

// Every pixel is Gaussian noise around kSky plus both stars' Gaussian profiles, rounded to whole
// units as a camera gives them. Ceiling marks the 16-bit maximum.
Image StarField() {
  Image image;
  image.Width = image.Height = kSize;
  image.Ceiling = 65535;
  // A fixed seed makes the frame the same on every run, so the thresholds below are checked
  // against the same pixels each time.
  std::mt19937 random(7);
  std::normal_distribution<double> noise(kSky, kNoise);
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      double value = noise(random);
      for (const Star& star : {kFaintStar, kBrightStar}) {
        const double distance2 = std::pow(column - star.column, 2) + std::pow(row - star.row, 2);
        // At the centre a star adds its whole peak. Two pixels out, the bright star adds 40000 x
        // e^-0.5, about 24261.
        value += star.peak * std::exp(-distance2 / (2 * 2.0 * 2.0));  // 2 pixels of sigma
      }
      image.Pixels.push_back(static_cast<float>(std::round(value)));
    }
  }
  // Set last, so neither the noise nor the stars overwrite the blank.
  image.Pixels[kBlankRow * kSize + kBlankColumn] = kNaN;
  return image;
}

// The row stride equals the width, so the output has no padding and indexes like Pixels.
std::vector<std::uint8_t> Render(const Image& image, const DisplayStretch& stretch) {
  std::vector<std::uint8_t> grey(image.Pixels.size());
  RenderGrey(image, stretch, false, grey.data(), image.Width);
  return grey;
}

TEST(DisplayStretch, SkyIsDarkGreyAndAFaintStarShows) {
  const Image image = StarField();
  const DisplayStretch stretch = ChooseDisplayStretch(image);
  // Black falls between 900 and 980.
  EXPECT_LT(stretch.Black, kSky - kNoise) << "below the sky and most of its noise";
  EXPECT_GT(stretch.Black, kSky - 5 * kNoise) << "but only a little";
  // White lies above 1000 + 2000 = 3000, keeping the faint and medium levels of the bright star
  // below white.
  EXPECT_GT(stretch.White, kSky + 100 * kNoise);

  const std::vector<std::uint8_t> grey = Render(image, stretch);
  const auto at = [&grey](int column, int row) { return grey[static_cast<std::size_t>(row) * kSize + column]; };
  std::vector<std::uint8_t> skyGreys;
  // Rows 400 to 499 and columns 0 to 199 are at least 100 pixels from both stars and exclude the
  // blank, so they hold sky and noise only.
  for (int row = 400; row < 500; ++row) {
    for (int column = 0; column < 200; ++column) skyGreys.push_back(at(column, row));
  }
  // nth_element puts the median at the middle index without sorting all 20000 values.
  std::nth_element(skyGreys.begin(), skyGreys.begin() + skyGreys.size() / 2, skyGreys.end());
  const int skyGrey = skyGreys[skyGreys.size() / 2];
  EXPECT_GE(skyGrey, 25) << "the sky is not black";
  EXPECT_LE(skyGrey, 80) << "but dark";
  // Fewer than 200 of the 20000 sky pixels may render as 0.
  const long blackSky = std::count(skyGreys.begin(), skyGreys.end(), 0);
  EXPECT_LT(blackSky, static_cast<long>(skyGreys.size() / 100)) << "hardly any of the sky's noise is black";

  EXPECT_GE(at(kFaintStar.column, kFaintStar.row), skyGrey + 20) << "a 5 sigma star is visibly brighter";
  EXPECT_EQ(at(kBlankColumn, kBlankRow), 0) << "a blank is black";
}

TEST(DisplayStretch, BrightStarIsGradedNotAWhiteDisc) {
  const Image image = StarField();
  const DisplayStretch stretch = ChooseDisplayStretch(image);
  const std::vector<std::uint8_t> grey = Render(image, stretch);
  int visible = 0, white = 0;
  std::set<int> levels;
  for (int row = kBrightStar.row - 10; row <= kBrightStar.row + 10; ++row) {
    for (int column = kBrightStar.column - 10; column <= kBrightStar.column + 10; ++column) {
      // Only pixels at least 5 sigma above the sky (1100) count as part of the visible star.
      if (image.At(column, row) < kSky + 5 * kNoise) continue;
      ++visible;
      const int level = grey[static_cast<std::size_t>(row) * kSize + column];
      white += level == 255;
      levels.insert(level);
    }
  }
  EXPECT_GT(white, 0) << "the core of a star twice as bright as White is white";
  EXPECT_LT(white, visible / 4) << "but only its core";
  EXPECT_GT(levels.size(), 40u) << "the rest in many levels";
  // Outward from the centre the levels fall.
  const auto along = [&grey](int offset) {
    return grey[static_cast<std::size_t>(kBrightStar.row) * kSize + kBrightStar.column + offset];
  };
  // Along the star's row to the right, each pixel from 3 to 7 out must be darker than the one
  // inside it. Strict falls mean the grading has not flattened into equal levels.
  for (int offset = 2; offset < 7; ++offset) EXPECT_LT(along(offset + 1), along(offset)) << offset << " pixels out";
}

TEST(DisplayStretch, ARampRendersFromBlackToWhiteWithoutGoingBack) {
  const DisplayStretch chosen = ChooseDisplayStretch(StarField());
  // The second stretch is linear over 0 to 1, as the third value 0 is the one the tests name
  // linear.
  for (const DisplayStretch& stretch : {chosen, DisplayStretch{0, 1, 0}}) {
    Image ramp;
    ramp.Width = 200000;  // finer than the table, so that its steps would show
    ramp.Height = 1;
    // The ramp starts 1% of the range below Black and, with 102% of the range over its width, ends
    // 1% above White. The first pixel must therefore be black and the last white.
    const float below = stretch.Black - (stretch.White - stretch.Black) * 0.01f;
    // Over 200000 columns each grey level spans about 770 pixels, so a coarse lookup would show as
    // jumps of more than one level.
    const float step = (stretch.White - stretch.Black) * 1.02f / static_cast<float>(ramp.Width - 1);
    for (int column = 0; column < ramp.Width; ++column) {
      ramp.Pixels.push_back(below + step * static_cast<float>(column));
    }
    const std::vector<std::uint8_t> grey = Render(ramp, stretch);
    EXPECT_EQ(grey.front(), 0) << "asinh " << stretch.Asinh;
    EXPECT_EQ(grey.back(), 255) << "asinh " << stretch.Asinh;
    EXPECT_TRUE(std::is_sorted(grey.begin(), grey.end())) << "asinh " << stretch.Asinh;
    int largestJump = 0;
    // The difference of two uint8_t is computed in int.
    for (std::size_t i = 1; i < grey.size(); ++i) largestJump = std::max(largestJump, grey[i] - grey[i - 1]);
    EXPECT_LE(largestJump, 1) << "no visible steps from the table, asinh " << stretch.Asinh;
  }
}

TEST(DisplayStretch, LinearValuesAndTheOddOnes) {
  // Over 0 to 255, a value maps to the same grey, which makes the expected levels read directly;
  // 127.5 rounds up to 128.
  const DisplayStretch linear{0, 255, 0};
  // clang-format off
  const struct {
    float value;
    std::uint8_t grey;
    const char* why;
  } cases[] = {
      {-1, 0, "below Black"},        {0, 0, "Black"},          {1, 1, "one step up"},
      {127.5f, 128, "the middle"},  {254, 254, ""},           {255, 255, "White"},
      {300, 255, "above White"},    {kNaN, 0, "a blank"},     {kInfinity, 255, "infinitely bright"},
      {-kInfinity, 0, "and dark"},
  };
  // clang-format on
  // Four times over: 40 pixels, as RenderGrey does most of a row in chunks
  // of 16 and the rest one by one.
  constexpr int kRepeats = 4;
  Image image;
  // Ten cases four times over give 40 pixels: two chunks of 16, then eight pixels one by one.
  image.Width = static_cast<int>(std::size(cases)) * kRepeats;
  image.Height = 1;
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    for (const auto& c : cases) image.Pixels.push_back(c.value);
  }
  const std::vector<std::uint8_t> grey = Render(image, linear);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    // Pixel i repeats case i mod 10.
    const auto& c = cases[i % std::size(cases)];
    EXPECT_EQ(grey[i], c.grey) << c.why << ", pixel " << i;
  }
}

// The file's first row at the top, or at the bottom as FITS images are shown;
// bytes past each row's width are left alone.
TEST(DisplayStretch, RowOrderAndRowLength) {
  Image image;
  image.Width = 3;
  image.Height = 2;
  // With a linear 0 to 5 stretch, each unit is 51 grey levels, so values 0 to 5 become 0, 51, 102,
  // 153, 204 and 255.
  image.Pixels = {0, 1, 2, 3, 4, 5};
  const DisplayStretch linear{0, 5, 0};
  constexpr std::uint8_t kUntouched = 0xAA;
  const std::vector<std::uint8_t> firstRowTop = {0, 51, 102, kUntouched, 153, 204, 255, kUntouched};
  const std::vector<std::uint8_t> firstRowBottom = {153, 204, 255, kUntouched, 0, 51, 102, kUntouched};
  for (const bool atBottom : {false, true}) {
    std::vector<std::uint8_t> grey(8, kUntouched);
    // A stride of 4 for a width of 3 leaves the fourth byte of each output row as it was.
    RenderGrey(image, linear, atBottom, grey.data(), 4);
    EXPECT_EQ(grey, atBottom ? firstRowBottom : firstRowTop) << "first row at the bottom: " << atBottom;
  }
}

// Images whose noise the MAD cannot see, or that have none at all, still get
// a stretch that shows them.
TEST(DisplayStretch, QuietFlatAndEmptyImages) {
  // One pixel in seven is 11 and the rest are 10. More than half the deviations from the median 10
  // are zero, so the MAD is 0.
  Image quiet;  // 8-bit: most of the sky one level, some pixels one above
  quiet.Width = quiet.Height = 100;
  quiet.Ceiling = 255;
  for (int i = 0; i < 100 * 100; ++i) quiet.Pixels.push_back(i % 7 == 0 ? 11.0f : 10.0f);
  // Index 2 was a 10; indexes 0 and 1 stay at 11 and 10, which the checks below read.
  quiet.Pixels[2] = 150;  // a star
  DisplayStretch stretch = ChooseDisplayStretch(quiet);
  EXPECT_LT(stretch.Black, 10);
  EXPECT_LE(stretch.White, 255);
  std::vector<std::uint8_t> grey = Render(quiet, stretch);
  EXPECT_GT(grey[0], 0) << "a level of 11 is not black";
  EXPECT_GT(grey[1], 0) << "nor 10, the sky";
  EXPECT_GT(grey[0], grey[1] + 5) << "and one level above the sky stands out";
  EXPECT_LT(grey[2], 255) << "a star is graded, not white: sigma is not taken as nearly 0";
  EXPECT_GT(grey[2], grey[0]);

  Image flat;
  flat.Width = flat.Height = 10;
  // All pixels are equal, so there is no spread at all; Black must still be below White before
  // rendering.
  flat.Pixels.assign(100, 1e9f);
  stretch = ChooseDisplayStretch(flat);
  ASSERT_LT(stretch.Black, stretch.White);
  grey = Render(flat, stretch);
  EXPECT_GT(grey[0], 0) << "a flat image is the sky: dark grey";
  EXPECT_LT(grey[0], 255);

  Image blank;
  blank.Width = blank.Height = 10;
  // Every pixel is blank, so no value is there to choose a stretch from.
  blank.Pixels.assign(100, kNaN);
  stretch = ChooseDisplayStretch(blank);
  EXPECT_LT(stretch.Black, stretch.White);
  grey = Render(blank, stretch);
  EXPECT_EQ(std::count(grey.begin(), grey.end(), 0), 100) << "all blank is all black";

  // A default Image with no pixels must still give Black below White.
  EXPECT_LT(ChooseDisplayStretch(Image{}).Black, ChooseDisplayStretch(Image{}).White) << "no pixels at all";
}

}  // namespace
}  // namespace quorvel::test

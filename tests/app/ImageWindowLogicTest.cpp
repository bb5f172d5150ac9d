// What the image window does apart from any toolkit: the texts it writes into
// the main window's boxes (with either decimal mark), which star a click
// measures, and the summary of scale, field and focal length.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/ImageSummary.h"
#include "app/core/MeasuredTexts.h"
#include "app/core/StarPicks.h"
#include "tests/PlainCase.h"
#include "tests/calc/DecimalMarkScope.h"

namespace quorvel {
namespace {

struct TextCase {
  const char* why;
  char mark;
  std::function<std::string()> write;
  const char* expected;
};

// Each row runs its text under its own decimal mark, from converting a coordinate to 0.01 pixel up
// to a whole focal length; a case for every writer and both marks.
TEST(MeasuredTexts, AreWhatTheUserWouldTypeWithTheirDecimalMark) {
  // clang-format off
  const TextCase cases[] = {
      {"a coordinate, to 0.01 pixel", '.', [] { return CoordinateText(1400.1234); }, "1400.12"},
      {"the same with a decimal comma", ',', [] { return CoordinateText(1400.1234); }, "1400,12"},
      {"a half hundredth rounds away from zero", '.', [] { return CoordinateText(12.125); }, "12.13"},
      {"a whole pixel size keeps no decimals", '.', [] { return PixelSizeText(9.0); }, "9"},
      {"a pixel size keeps the decimals it has", ',', [] { return PixelSizeText(3.76); }, "3,76"},
      {"at most three", '.', [] { return PixelSizeText(2.31549); }, "2.315"},
      {"only zeros after the mark are dropped: ten stays ten", '.', [] { return PixelSizeText(10.0); }, "10"},
      {"the separation's minutes, whole", ',', [] { return SeparationBoxTexts({12, 34.5}).Minutes; }, "12"},
      {"its seconds, to 0.01", ',', [] { return SeparationBoxTexts({12, 34.5}).Seconds; }, "34,50"},
      {"the image scale, to 0.001", ',', [] { return ImageScaleText(0.41234); }, "0,412"},
      {"the field of view, to 0.1 each way", '.', [] { return FieldOfViewText({28.14, 18.66}); }, "28.1 x 18.7"},
      {"a focal length, whole millimetres", '.', [] { return FocalLengthText(6187.95); }, "6188"},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    // The rows share one EXPECT_EQ, so the trace names the row behind any failure by its reason.
    SCOPED_TRACE(c.why);
    // The row's mark is installed only for this pass of the loop and the previous mark returns at
    // its end, so no row's mark leaks into the next.
    const test::DecimalMarkScope mark(c.mark);
    // The text is produced here, through the stored callable, so the writer reads the mark just
    // installed rather than the one in force when the table was built.
    EXPECT_EQ(c.write(), c.expected);
  }
}

// Only Found and the position are set; the rest of the measurement stays default, so the picks are
// exercised on position alone.
measure::StarMeasurement StarAt(double x, double y) {
  measure::StarMeasurement star;
  star.Found = true;
  star.X = x;
  star.Y = y;
  return star;
}

// (100,100) becomes star 1 and (400,500) star 2, 500 pixels apart (300 across, 400 down, 3-4-5).
TEST(StarPicks, FirstIsStarOneSecondStarTwoThenTheNearerIsReplaced) {
  StarPicks picks;
  EXPECT_EQ(picks.Place(StarAt(100, 100)), 0);
  EXPECT_FALSE(picks.BothKnown());
  EXPECT_EQ(picks.Place(StarAt(400, 500)), 1);
  ASSERT_TRUE(picks.BothKnown());
  EXPECT_DOUBLE_EQ(picks.Distance(), 500);
  // A second try on star 2 corrects star 2, whichever was measured last.
  EXPECT_EQ(picks.Place(StarAt(402, 498)), 1);
  EXPECT_DOUBLE_EQ(picks.Star(1)->X, 402);
  // (99,101) is about 1.4 pixels from star 1, so star 1 is replaced even though star 2 was placed
  // last.
  EXPECT_EQ(picks.Place(StarAt(99, 101)), 0);
  EXPECT_DOUBLE_EQ(picks.Star(0)->Y, 101);
  picks.Clear();
  EXPECT_FALSE(picks.Star(0).has_value());
  EXPECT_EQ(picks.Place(StarAt(400, 500)), 0) << "after Clear the next star is star 1 again, wherever it is";
}

// The window's plain case: 500 pixels between the stars, 2' 30", 9 um pixels.
StarPicks PlainStars() {
  StarPicks picks;
  picks.Place(StarAt(100, 100));
  picks.Place(StarAt(400, 500));
  return picks;
}

// The boxes of the window's plain case, which each test below changes.
ImageSummaryInput PlainBoxes(const StarPicks& stars) {
  // Stars points at the caller's picks, which must outlive the returned input; each test keeps
  // them in a local.
  return {.Stars = &stars,
          .Width = 1000,
          .Height = 800,
          .SeparationMinutes = test::kPlainInputs[5],
          .SeparationSeconds = test::kPlainInputs[6],
          .PixelWidth = test::kPlainInputs[7],
          .PixelHeight = test::kPlainInputs[8],
          .RecordedFocalLength = std::nullopt};
}

// Traced: 2' 30" is 150 arcsec over 500 pixels, 0.300 arcsec per pixel; 1000 × 0.3 = 300" = 5.0'
// and 800 × 0.3 = 240" = 4.0'; 9 um pixels at that scale give 206265 × 0.009 / 0.3 ≈ 6188 mm, the
// calculation's result, with the recorded 6200 beside it.
TEST(ImageSummary, ScaleFieldAndFocalLengthFromTheBoxesTheCalculationReads) {
  const StarPicks stars = PlainStars();
  ImageSummaryInput boxes = PlainBoxes(stars);
  boxes.RecordedFocalLength = 6200;
  const std::vector<std::string> lines = ImageSummaryLines(boxes);
  const std::vector<std::string> expected = {
      "Distance: 500.00 pixels", "Image scale: 0.300 arcsec/pixel", "Field of view: 5.0 x 4.0 arcmin",
      // the calculation's own result for these boxes, beside the file's
      "Focal length: " + std::string(test::kPlainFocalLength) + " mm (the file says 6200 mm)"};
  EXPECT_EQ(lines, expected);
}

// With no stars the summary is a single prompt; with an empty seconds box or an unreadable pixel
// height the last line names what is missing instead of a number.
TEST(ImageSummary, SaysWhatItWaitsFor) {
  const StarPicks none;
  EXPECT_EQ(ImageSummaryLines(PlainBoxes(none)), std::vector<std::string>{"Click the two stars to measure them."});
  const StarPicks stars = PlainStars();
  ImageSummaryInput withoutSeparation = PlainBoxes(stars);
  withoutSeparation.SeparationSeconds = "";
  EXPECT_EQ(ImageSummaryLines(withoutSeparation).back(), "Image scale: needs the separation of the stars");
  ImageSummaryInput withoutPixels = PlainBoxes(stars);
  withoutPixels.PixelHeight = "x";
  EXPECT_EQ(ImageSummaryLines(withoutPixels).back(), "Focal length: needs the pixel size");
}

// 2,5 minutes and 0 seconds are the same 150 arcsec, and 9,0 the same pixel width, so the numbers
// match the plain case and only the mark differs; with no recorded focal length the line carries
// no comparison.
TEST(ImageSummary, ReadsTheBoxesWithTheUsersDecimalMark) {
  const test::DecimalMarkScope comma(',');
  const StarPicks stars = PlainStars();
  ImageSummaryInput boxes = PlainBoxes(stars);
  boxes.SeparationMinutes = "2,5";
  boxes.SeparationSeconds = "0";
  boxes.PixelWidth = "9,0";
  const auto lines = ImageSummaryLines(boxes);
  EXPECT_EQ(lines[1], "Image scale: 0,300 arcsec/pixel");
  EXPECT_EQ(lines[3], "Focal length: 6188 mm");
}

}  // namespace
}  // namespace quorvel

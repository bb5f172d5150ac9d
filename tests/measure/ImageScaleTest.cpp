// The image's scale, field of view and focal length from two measured stars.

#include "measure/ImageScale.h"

#include <gtest/gtest.h>

namespace {

using quorvel::measure::ArcSecondsPerPixel;
using quorvel::measure::FieldOfViewOf;
using quorvel::measure::FocalLengthMillimetres;

TEST(ImageScale, TheCalculationsOwnCase) {
  // The window's plain case: 150 s of arc over 500 pixels of 9 um is 0.3"/px
  // and 6188 mm, the focal length the calculation gives for it.
  const double scale = ArcSecondsPerPixel(150, 500);
  EXPECT_DOUBLE_EQ(scale, 0.3);
  EXPECT_NEAR(FocalLengthMillimetres(9, scale), 6187.95, 0.005);
}

TEST(ImageScale, FieldOfViewIsTheWholeImageInArcMinutes) {
  const auto field = FieldOfViewOf(4096, 2048, 0.45);
  EXPECT_NEAR(field.Width, 30.72, 1e-12);  // 4096 pixels of 0.45": 1843.2"
  EXPECT_NEAR(field.Height, 15.36, 1e-12);
}

}  // namespace

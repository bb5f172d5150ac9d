// The Calculate button's logic over a stand-in window: which box goes where,
// and that nothing is written unless both results exist.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/core/Calculate.h"
#include "errors/Exception.h"
#include "tests/PlainCase.h"
#include "tests/calc/DecimalMarkScope.h"

namespace quorvel {
namespace {

// Boxes are plain strings, holding the plain case; every write is recorded
// in order.
struct FakeWindow {
  std::string Aperture{test::kPlainInputs[0]}, X1e{test::kPlainInputs[1]}, Y1e{test::kPlainInputs[2]},
      X2e{test::kPlainInputs[3]}, Y2e{test::kPlainInputs[4]};
  std::string SepMine{test::kPlainInputs[5]}, SepSece{test::kPlainInputs[6]}, PixXe{test::kPlainInputs[7]},
      PixYe{test::kPlainInputs[8]};
  std::string FocalLength = "old", Ratio = "old";
  std::vector<std::pair<std::string*, std::string>> writes;

  void Calculate() {
    CalculateInto(
        *this, [](const std::string& box) { return box; },
        [this](std::string& box, const std::string& text) {
          writes.emplace_back(&box, text);
          box = text;
        });
  }
};

class CalculateIntoTest : public testing::Test {
 protected:
  test::DecimalMarkScope mark_{'.'};
  FakeWindow window;
};

TEST_F(CalculateIntoTest, PlainCaseWritesFocalLengthThenRatio) {
  window.Calculate();
  EXPECT_EQ(window.FocalLength, test::kPlainFocalLength);
  EXPECT_EQ(window.Ratio, test::kPlainRatio);
  ASSERT_EQ(window.writes.size(), 2u);
  EXPECT_EQ(window.writes[0].first, &window.FocalLength);
  EXPECT_EQ(window.writes[1].first, &window.Ratio);
}

// Each row swaps what one box holds; a box wired to the wrong input would
// give a different answer.
TEST_F(CalculateIntoTest, EachBoxReachesItsOwnInput) {
  struct Case {
    std::string FakeWindow::*box;
    const char* text;
    const char* focalLength;
    const char* ratio;
  };
  // clang-format off
  const Case cases[] = {
      {&FakeWindow::Aperture, "100", "6188", "61.9"},
      {&FakeWindow::X1e, "400", "4950", "24.8"},   // distance 400
      {&FakeWindow::Y2e, "100", "3713", "18.6"},   // distance 300
      {&FakeWindow::SepMine, "5", "2813", "14.1"},  // 330 arc seconds
      {&FakeWindow::SepSece, "0", "7735", "38.7"},  // 120 arc seconds
      {&FakeWindow::PixXe, "7", "5500", "27.5"},    // mean pixel 8 um
      {&FakeWindow::PixYe, "13", "7563", "37.8"},   // mean pixel 11 um
  };
  // clang-format on
  for (const Case& c : cases) {
    FakeWindow changed;
    changed.*c.box = c.text;
    changed.Calculate();
    EXPECT_EQ(changed.FocalLength, c.focalLength) << c.text;
    EXPECT_EQ(changed.Ratio, c.ratio) << c.text;
  }
}

TEST_F(CalculateIntoTest, AFailureWritesNothing) {
  window.SepMine = "0";
  window.SepSece = "0";
  EXPECT_THROW(window.Calculate(), EZeroDivide);
  window.SepMine = "two";
  EXPECT_THROW(window.Calculate(), EConvertError);
  // The aperture is read last: the focal length exists, and still is not shown.
  window.SepMine = test::kPlainInputs[5];
  window.SepSece = test::kPlainInputs[6];
  window.Aperture = "0";
  EXPECT_THROW(window.Calculate(), EZeroDivide);
  EXPECT_TRUE(window.writes.empty());
  EXPECT_EQ(window.FocalLength, "old");
  EXPECT_EQ(window.Ratio, "old");
}

TEST_F(CalculateIntoTest, TextsGoThroughExactlyAsTyped) {
  window.X1e = " 100 ";  // spaces around a number are part of its syntax
  window.Calculate();
  EXPECT_EQ(window.FocalLength, test::kPlainFocalLength);
  window.Y1e = "\t100";  // a tab is not
  EXPECT_THROW(window.Calculate(), EConvertError);
}

}  // namespace
}  // namespace quorvel

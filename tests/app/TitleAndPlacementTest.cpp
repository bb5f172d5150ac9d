// The application title from the executable's name, the window's place on the
// desktop and the rescaling arithmetic.

#include <gtest/gtest.h>

#include "app/core/ApplicationTitle.h"
#include "app/core/Placement.h"

namespace quorvel {
namespace {

// Each row pairs a path with the title it must give, and its why text is streamed into the failure
// message, so a failing row names itself.
TEST(ApplicationTitle, CutsAtTheFirstDotAndLowersAllButTheFirstCharacter) {
  struct Case {
    const char* path;
    const char* title;
    const char* why;
  };
  // Only the last path component is cut, whichever separator, '/' or '\', ends the directory part:
  // "/opt/v1.2/MyProg" keeps its whole name and only lowers "Prog" after the 'M'.
  const Case cases[] = {
      {"/usr/bin/Quorvel", "Quorvel", "the installed program"},
      {"CALC.TOOL.EXE", "Calc", "cut at the first dot, not the last"},
      {"C:\\Program Files\\QUORVEL.EXE", "Quorvel", "a Windows path"},
      {"/opt/v1.2/MyProg", "Myprog", "a dot in a directory does not count"},
      {"quorvel", "quorvel", "the first character keeps its case"},
      {".hidden", "", "nothing before the first dot"},
      {"\xC9"
       "COLE",
       "\xC9"
       "cole",
       "an 8-bit first byte is kept; only ASCII letters are lowered"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.why;
}

TEST(DesktopCentre, CentresTheOuterSizeAndNeverGoesBelowZero) {
  struct Case {
    form::Size desktop;
    form::Size window;
    form::Point corner;
    const char* why;
  };
  // The corner is half the spare room on each axis, clamped at zero: (1920-350)/2 = 785 and
  // (1080-262)/2 = 409; 1921 gives 785.5, cut to 785; 300-350 is negative, so 0.
  const Case cases[] = {
      {{1920, 1080}, {350, 262}, {785, 409}, "one full-HD screen"},
      {{3840, 1080}, {350, 262}, {1745, 409}, "two screens side by side: the middle of both"},
      {{1921, 1081}, {350, 262}, {785, 409}, "an odd difference rounds down"},
      {{300, 200}, {350, 262}, {0, 0}, "a desktop smaller than the window"},
      {{350, 1080}, {350, 262}, {0, 409}, "exactly as wide"},
  };
  for (const Case& c : cases) EXPECT_EQ(form::DesktopCentre(c.desktop, c.window), c.corner) << c.why;
}

TEST(Rescaling, FontFollowsThePixelsPerInchRoundedHalfAwayFromZero) {
  struct Case {
    int pixelsPerInch;
    int height;
  };
  // Each row is -11 times pixelsPerInch/96: 120 gives -13.75, so -14; 144 gives -16.5, rounded
  // away from zero to -17; 72 gives -8.25, so -8.
  const Case cases[] = {{96, -11}, {120, -14}, {144, -17}, {72, -8}, {192, -22}};
  for (const Case& c : cases) EXPECT_EQ(form::ScreenFontHeight(-11, c.pixelsPerInch, 96), c.height) << c.pixelsPerInch;
}

TEST(Rescaling, LayoutGrowsByMeasuredOverDesignedTextHeight) {
  const form::LayoutScale same{13, 13};
  // A scale whose measured and designed heights are equal is the identity, and Apply then returns
  // the bounds untouched.
  EXPECT_TRUE(same.IsIdentity());
  EXPECT_EQ(same.Apply(form::Bounds{186, 36, 40, 21}), (form::Bounds{186, 36, 40, 21}));

  // 17/13: what DejaVu Sans gives at 120 pixels per inch.
  const form::LayoutScale larger{17, 13};
  // Each field is multiplied by 17/13 and rounded: 186 gives 243.2, so 243; 36 gives 47.1, so 47;
  // 40 gives 52.3, so 52; 21 gives 27.46, so 27.
  EXPECT_EQ(larger.Apply(form::Bounds{186, 36, 40, 21}), (form::Bounds{243, 47, 52, 27}));
  EXPECT_EQ(larger.Apply(-11), -14);  // the Calculate button's own font
  // 39 * 16 / 13 = 48 exactly; 13 * 15 / 13 = 15; halves go away from zero.
  EXPECT_EQ((form::LayoutScale{16, 13}.Apply(39)), 48);
  // MulDiv rounds the exact quotient half away from zero, with the sign taken from all three
  // operands: 0.5 gives 1, -0.5 gives -1, and 15/-2 = -7.5 gives -8.
  EXPECT_EQ(form::MulDiv(1, 1, 2), 1);
  EXPECT_EQ(form::MulDiv(-1, 1, 2), -1);
  EXPECT_EQ(form::MulDiv(5, 3, -2), -8);
}

// A scaled screen grows the window's client area as it grows the layout, so
// that nothing of the layout is cut off; the frame stays the system's.
TEST(Rescaling, TheClientAreaGrowsWithTheLayoutAndTheFrameStays) {
  struct Row {
    form::Frame frame;
    form::LayoutScale scale;
    form::Size outer;
    const char* why;
  };
  // The outer size less the frame is scaled, then the frame is added back: sides of 16 across and
  // 38 down leave 334x224, which becomes 437x293 at 17/13, so 453x331; at 20/13, 348x237 becomes
  // 535x365, plus 2 and 25 gives 537x390.
  const Row rows[] = {
      {{}, {13, 13}, {350, 262}, "96 pixels per inch, no frame: as designed"},
      {{1, 20, 1, 5}, {13, 13}, {350, 262}, "with a frame, still as designed"},
      {{}, {17, 13}, {458, 343}, "120 pixels per inch: the whole 350x262 grows"},
      {{8, 30, 8, 8}, {17, 13}, {453, 331}, "only the 334x224 inside the frame grows"},
      {{1, 20, 1, 5}, {20, 13}, {537, 390}, "144 pixels per inch under a window manager"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(form::OuterSizeOnScreen({350, 262}, row.frame, row.scale), row.outer) << row.why;
}

}  // namespace
}  // namespace quorvel

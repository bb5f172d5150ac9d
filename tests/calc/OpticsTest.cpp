// The calculation end to end: the nine box texts in, the two result texts or
// the first fault out, in the order the boxes are read.

#include <string>
#include <string_view>
#include <typeinfo>

#include <gtest/gtest.h>

#include "Extended.h"
#include "calc/Optics.h"
#include "errors/Exception.h"
#include "tests/PlainCase.h"
#include "tests/calc/DecimalMarkScope.h"
#include "tests/calc/PlainOpticsInput.h"

namespace quorvel::test {
namespace {

// The plain case with some of its boxes changed.
template <typename Change>
OpticsInput PlainWith(Change change) {
  // Each call starts from a fresh copy of the plain case, so the change one case makes never
  // reaches another; `change` edits only the boxes it names.
  OpticsInput boxes = PlainOpticsInput();
  change(boxes);
  return boxes;
}

// One accepted input and the two texts it must produce; `why` labels the case in a failure
// message, and the views point at string literals or kPlain constants that outlive the loop.
struct Success {
  OpticsInput boxes;
  std::string_view focalLength;
  std::string_view ratio;
  const char* why;
};

// The expected texts are compared exactly, so the padding in "  0", the missing sign on a zero and
// the switch to scientific form at 10^18 are part of what each case pins down.
TEST(ComputeOptics, Results) {
  // clang-format off
  const Success cases[] = {
      {PlainOpticsInput(), kPlainFocalLength, kPlainRatio, "distance 500, pixel 0.009 mm, separation 150\""},
      {{.Aperture = "254", .X1e = "512.5", .Y1e = "300", .X2e = "80.25", .Y2e = "610",
        .SepMine = "4", .SepSece = "12.5", .PixXe = "6.8", .PixYe = "7.4"},
       "3085", "12.1", "fractions and pixels that are not square"},
      {{.Aperture = "200", .X1e = "0", .Y1e = "0", .X2e = "300", .Y2e = "0",
        .SepMine = "1", .SepSece = "0", .PixXe = "6.8", .PixYe = "7.4"},
       "7322", "36.6", "the mean pixel size scales a horizontal distance too"},
      {PlainWith([](auto& b) { b.SepMine = "2.5", b.SepSece = "0"; }), "6188", "30.9", "fractional minutes"},
      {PlainWith([](auto& b) { b.SepSece = "90"; }), "4420", "22.1", "seconds of 60 and more just add"},
      {PlainWith([](auto& b) { b.X2e = "100", b.Y2e = "100"; }), "  0", "0.0", "stars on the same pixel"},
      {PlainWith([](auto& b) { b.X2e = "100", b.Y2e = "100", b.PixXe = "-9", b.PixYe = "-9"; }), "  0", "0.0",
       "a negative zero shows no sign"},
      {PlainWith([](auto& b) { b.Aperture = "-200"; }), "6188", "-30.9", "a negative aperture"},
      {PlainWith([](auto& b) { b.SepMine = "-2", b.SepSece = "-30"; }), "-6188", "-30.9", "a negative separation"},
      {PlainWith([](auto& b) { b.Aperture = "1e400"; }), "6188", "0.0",
       "the aperture stays extended: beyond the double range is fine"},
      {PlainWith([](auto& b) { b.PixXe = "1e-400", b.PixYe = "0"; }), "  0", "0.0",
       "a size too small for a double becomes zero without error"},
      {PlainWith([](auto& b) { b.Aperture = "  200  ", b.X1e = " 100"; }), "6188", "30.9", "spaces around numbers"},
      {PlainWith([](auto& b) { b.SepMine = "0", b.SepSece = "1e-13"; }), "9.281925E18", "46409625000000000.0",
       "a focal length of 10^18 or more is written in scientific form"},
  };
  // clang-format on
  for (const Success& c : cases) {
    // EXPECT rather than ASSERT, so a wrong focal length still lets the ratio of the same case be
    // checked, and the loop goes on to the next case.
    const OpticsResult result = ComputeOptics(c.boxes);
    EXPECT_EQ(result.FocalLength, c.focalLength) << c.why;
    EXPECT_EQ(result.Ratio, c.ratio) << c.why;
  }
}

// The scope makes the comma the decimal mark until it ends; the same mark must be used both to
// read "2,5" and to write "30,9".
TEST(ComputeOptics, ReadsTheCurrentDecimalMark) {
  DecimalMarkScope mark(',');
  const OpticsResult result = ComputeOptics(PlainWith([](auto& b) { b.SepMine = "2,5", b.SepSece = "0"; }));
  EXPECT_EQ(result.Ratio, "30,9");
  // With the comma current, a point is no longer a mark, so "2.5" is a conversion error rather
  // than 2 or 25.
  EXPECT_THROW(ComputeOptics(PlainWith([](auto& b) { b.SepMine = "2.5"; })), EConvertError);
}

// One input that must fail; `kind` refers to a type_info from typeid, which lives for the whole
// program, and `message` is the exact text expected from Message().
struct Failure {
  OpticsInput boxes;
  const std::type_info& kind;
  std::string message;
  const char* why;
};

// The messages are matched as whole strings, so any change to their wording shows up here.
const std::string kInvalid = "Invalid floating point operation";
const std::string kZeroDivide = "Floating point division by zero";
const std::string kOverflow = "Floating point overflow";
// The text is quoted as given, so an empty box gives "'' is not a valid floating point value".
std::string NotANumber(const std::string& text) { return "'" + text + "' is not a valid floating point value"; }

// Several cases hold more than one fault, and only the first in reading order may be reported:
// with Y1e "y" and X2e "x" the error names "x", and an empty aperture is never read when the
// separation is already zero.
TEST(ComputeOptics, FirstFaultInReadingOrder) {
  const Failure cases[] = {
      {PlainWith([](auto& b) { b.SepMine = "0", b.SepSece = "0"; }), typeid(EZeroDivide), kZeroDivide,
       "zero separation, stars apart"},
      {PlainWith([](auto& b) { b.SepMine = "1", b.SepSece = "-60"; }), typeid(EZeroDivide), kZeroDivide,
       "a separation that adds up to zero"},
      {PlainWith([](auto& b) { b.SepMine = "0", b.SepSece = "0", b.X2e = "100", b.Y2e = "100"; }), typeid(EInvalidOp),
       kInvalid, "zero by zero: same pixel and zero separation"},
      {PlainWith([](auto& b) { b.SepMine = "0", b.SepSece = "0", b.PixYe = "-9"; }), typeid(EInvalidOp), kInvalid,
       "zero by zero: zero pixel size"},
      {PlainWith([](auto& b) { b.SepMine = "-0", b.SepSece = "0"; }), typeid(EZeroDivide), kZeroDivide,
       "a negative zero separation"},
      {PlainWith([](auto& b) { b.Aperture = "0"; }), typeid(EZeroDivide), kZeroDivide, "zero aperture"},
      {PlainWith([](auto& b) { b.Aperture = "-0"; }), typeid(EZeroDivide), kZeroDivide, "negative zero aperture"},
      {PlainWith([](auto& b) { b.Aperture = "0", b.X2e = "100", b.Y2e = "100"; }), typeid(EInvalidOp), kInvalid,
       "zero aperture and zero focal length"},
      {PlainWith([](auto& b) { b.Aperture = "", b.SepMine = "0", b.SepSece = "0"; }), typeid(EZeroDivide), kZeroDivide,
       "the aperture is read only after the focal length"},
      {PlainWith([](auto& b) { b.SepSece = ""; }), typeid(EConvertError), NotANumber(""),
       "an empty seconds box is not zero"},
      {PlainWith([](auto& b) { b.X2e = "4OO"; }), typeid(EConvertError), NotANumber("4OO"), "the text is quoted"},
      {PlainWith([](auto& b) { b.Y1e = "y", b.X2e = "x"; }), typeid(EConvertError), NotANumber("x"),
       "X2e is read before Y1e"},
      {PlainWith([](auto& b) { b.PixYe = "p", b.Aperture = "a"; }), typeid(EConvertError), NotANumber("p"),
       "the aperture comes last"},
      {PlainWith([](auto& b) { b.Aperture = "a"; }), typeid(EConvertError), NotANumber("a"), "a bad aperture"},
      {PlainWith([](auto& b) { b.X1e = "1e400", b.X2e = "x"; }), typeid(EOverflow), kOverflow,
       "a box beyond the double range overflows before the next box is read"},
      {PlainWith([](auto& b) { b.PixYe = "-1e400"; }), typeid(EOverflow), kOverflow, "in any of the eight boxes"},
      {PlainWith([](auto& b) { b.Aperture = "1e-320"; }), typeid(EOverflow), kOverflow,
       "the ratio exceeds the double range"},
      {PlainWith([](auto& b) { b.Aperture = "1e-4940"; }), typeid(EOverflow), kOverflow,
       "the ratio exceeds even the extended range"},
      {PlainWith([](auto& b) { b.X1e = "-1e308", b.X2e = "1e308", b.Y2e = "100"; }), typeid(EOverflow), kOverflow,
       "the distance overflows"},
      {PlainWith([](auto& b) { b.SepMine = "1e307"; }), typeid(EOverflow), kOverflow, "the separation overflows"},
      {PlainWith([](auto& b) { b.SepMine = "0", b.SepSece = "1e-300", b.PixXe = "1e300", b.PixYe = "1e300"; }),
       typeid(EOverflow), kOverflow, "the focal length overflows"},
      {PlainWith([](auto& b) { b.PixXe = "1e-400", b.PixYe = "0", b.SepMine = "0", b.SepSece = "0"; }),
       typeid(EInvalidOp), kInvalid, "a pixel size rounded to zero, then zero by zero"},
  };
  // Each case is caught through the common Exception base, so a throw of the wrong kind still
  // reaches the type and message checks instead of escaping the test.
  for (const Failure& c : cases) {
    try {
      ComputeOptics(c.boxes);
      // ADD_FAILURE rather than FAIL, so one case that wrongly succeeds does not stop the rest of
      // the loop.
      ADD_FAILURE() << c.why << ": no error";
    } catch (const Exception& error) {
      // Compared by exact type: an error of a base or sibling class, such as EMathError in place
      // of EZeroDivide, does not match.
      EXPECT_EQ(typeid(error), c.kind) << c.why;
      EXPECT_EQ(error.Message(), c.message) << c.why;
    }
  }
}

// A zero division and an overflow in a row must leave no state behind that would change the next,
// plain, calculation.
TEST(ComputeOptics, AFailureLeavesNothingBehind) {
  EXPECT_THROW(ComputeOptics(PlainWith([](auto& b) { b.Aperture = "0"; })), EZeroDivide);
  EXPECT_THROW(ComputeOptics(PlainWith([](auto& b) { b.SepMine = "1e307"; })), EOverflow);
  const OpticsResult result = ComputeOptics(PlainOpticsInput());
  EXPECT_EQ(result.FocalLength, kPlainFocalLength);
  EXPECT_EQ(result.Ratio, kPlainRatio);
}

// EZeroDivide must be catchable as EMathError, and a conversion error as std::exception, whose
// what() carries the same quoted text as Message().
TEST(ComputeOptics, ErrorKindsShareTheirBases) {
  EXPECT_THROW(ComputeOptics(PlainWith([](auto& b) { b.Aperture = "0"; })), EMathError);
  try {
    ComputeOptics(PlainWith([](auto& b) { b.X1e = "?"; }));
    // FAIL ends the test here, since there is nothing further to check without an error.
    FAIL() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "'?' is not a valid floating point value");
  }
}

}  // namespace
}  // namespace quorvel::test

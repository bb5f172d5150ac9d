#pragma once
// The focal length of telescope + camera from an image of two stars whose
// separation is known, and the focal ratio it gives with the aperture.

#include <string>
#include <string_view>

namespace quorvel {

// The texts of the nine input boxes exactly as typed, named after their boxes.
struct OpticsInput {
  std::string_view Aperture;  // mm
  std::string_view X1e;       // star 1, pixels
  std::string_view Y1e;
  std::string_view X2e;  // star 2, pixels
  std::string_view Y2e;
  std::string_view SepMine;  // separation, arc minutes part
  std::string_view SepSece;  // separation, arc seconds part
  std::string_view PixXe;    // pixel size, micrometres
  std::string_view PixYe;
};

// Seconds of arc in one radian, as the calculation rounds it: a whole number.
inline constexpr int kArcSecondsPerRadian = 206265;

struct OpticsResult {
  std::string FocalLength;  // whole millimetres, at least 3 characters
  std::string Ratio;        // one decimal, at least 3 characters
};

// focal length = 206265 x mean pixel size x star distance / separation, and
// focal ratio = focal length / aperture. The boxes are read in the order X1e,
// X2e, Y1e, Y2e, SepMine, SepSece, PixXe, PixYe and, only after the focal length
// is known, Aperture; the first fault in that order is thrown: EConvertError for
// a text that is not a number, EOverflow, EZeroDivide or EInvalidOp for the
// arithmetic. Nothing is returned unless both texts could be made.
OpticsResult ComputeOptics(const OpticsInput& boxes);

}  // namespace quorvel

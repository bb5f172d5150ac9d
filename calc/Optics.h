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

// The nine texts listed in the window's tab order (Aperture, X1e, Y1e, X2e,
// Y2e, SepMine, SepSece, PixXe, PixYe), the order in which the web page, the
// command's batch lines and the tests list them, as the calculation's input.
// `texts` is anything indexed 0 to 8 whose elements convert to
// std::string_view; the texts are viewed, not copied.
template <class Texts>
OpticsInput OpticsInputInTabOrder(const Texts& texts) {
  return {.Aperture = texts[0],
          .X1e = texts[1],
          .Y1e = texts[2],
          .X2e = texts[3],
          .Y2e = texts[4],
          .SepMine = texts[5],
          .SepSece = texts[6],
          .PixXe = texts[7],
          .PixYe = texts[8]};
}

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

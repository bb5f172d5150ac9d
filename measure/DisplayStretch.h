#pragma once
// How an image's values become grey levels on the screen: chosen from the
// image's own statistics so that the sky is dark and faint stars show. Only
// what is shown changes; the data the measurements read stay as they are.

#include <cstddef>
#include <cstdint>

#include "measure/Image.h"

namespace quorvel::measure {

struct DisplayStretch {
  float Black = 0;  // this value and below are black
  float White = 1;  // this value and above are white
  // How strongly the values between are compressed towards White: with t
  // running from 0 at Black to 1 at White, the grey level is
  // asinh(Asinh * t) / asinh(Asinh), nearly linear for the faint values and
  // logarithmic for the bright ones. 0 is a straight line.
  float Asinh = 0;
};

// Chooses the stretch from a sample of the image's pixels.
DisplayStretch ChooseDisplayStretch(const Image& image);

// Writes the image as 8-bit grey levels into `grey`, one row of the image per
// `bytesPerRow` bytes, the first row of the file at the top or, with
// firstRowAtBottom, at the bottom. Blank pixels (NaN) are black.
void RenderGrey(const Image& image, const DisplayStretch& stretch, bool firstRowAtBottom, std::uint8_t* grey,
                std::ptrdiff_t bytesPerRow);

}  // namespace quorvel::measure

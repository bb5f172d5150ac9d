#pragma once
// The texts that measurements on an image put in front of the user: what
// they write into the window's boxes, as the user would have typed it, and
// how the window and the command show the image's scale. All with the user's
// decimal mark (DecimalMark), as every number the program shows.

#include <string>

#include "measure/ImageScale.h"
#include "measure/Sky.h"

namespace quorvel {

// A star's coordinate, to 0.01 pixel: "1400.12".
std::string CoordinateText(double coordinate);

// A pixel size in micrometres with as few decimals as it needs, at most three
// ("9", "3.76", "2.315"): the sizes headers give are short.
std::string PixelSizeText(double micrometres);

// A separation as the window's two boxes take it: whole minutes ("12") and
// seconds to 0.01 ("34.56").
struct SeparationTexts {
  std::string Minutes;
  std::string Seconds;
};
SeparationTexts SeparationBoxTexts(const measure::ArcMinutesSeconds& separation);

// Arc seconds per pixel, to 0.001: "0.412".
std::string ImageScaleText(double arcSecondsPerPixel);

// A field of view in arc minutes, to 0.1: "28.1 x 18.7".
std::string FieldOfViewText(const measure::FieldOfView& field);

// A focal length in whole millimetres: "6188".
std::string FocalLengthText(double millimetres);

}  // namespace quorvel

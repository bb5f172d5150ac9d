#pragma once
// What an image window shows beside its two stars once it can: how far apart
// they are, the image's scale and field of view, and the focal length these
// give, beside the one the file records. The separation and the pixel size
// come from the main window's boxes, as the calculation will read them, so
// the summary always agrees with what Calculate will use.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/StarPicks.h"

namespace quorvel {

struct ImageSummaryInput {
  const StarPicks* Stars = nullptr;
  int Width = 0;  // the image, in pixels
  int Height = 0;
  // The texts of SepMine, SepSece, PixXe and PixYe as typed or filled in.
  std::string_view SeparationMinutes;
  std::string_view SeparationSeconds;
  std::string_view PixelWidth;
  std::string_view PixelHeight;
  std::optional<double> RecordedFocalLength;  // the file's FOCALLEN, mm
};

// One line each, in the user's decimal mark:
//   "Distance: 512.34 pixels"
//   "Image scale: 0.293 arcsec/pixel"            (needs the separation)
//   "Field of view: 20.0 x 15.0 arcmin"
//   "Focal length: 6335 mm (the file says 6300 mm)"  (needs the pixel size too)
// A line whose input is missing says what it waits for instead.
std::vector<std::string> ImageSummaryLines(const ImageSummaryInput& input);

// The separation that the texts of SepMine and SepSece give, in arc seconds,
// read as the calculation reads them; nothing when either is no number or the
// total is not above zero, from which no image scale comes.
std::optional<double> SeparationArcSeconds(std::string_view minutes, std::string_view seconds);

}  // namespace quorvel

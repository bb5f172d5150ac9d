#pragma once
// The command's options for measuring instead of typing: an image whose two
// stars it measures from rough positions, and catalogue positions whose
// separation it works out. One row each: the long option, the field of
// MeasureInput it fills, and its lines in --help.

#include <array>
#include <string_view>

namespace quorvel::cli {

// The texts of the measuring options as given, and which ways of measuring
// were asked for (an option given with an empty value was still given).
struct MeasureInput {
  std::string_view Image;  // the image file
  std::string_view Star1;  // "X,Y": near star 1 on the image
  std::string_view Star2;
  std::string_view RightAscension1;
  std::string_view Declination1;
  std::string_view RightAscension2;
  std::string_view Declination2;

  bool FromImage = false;      // --image: the coordinates and perhaps the pixel size from it
  bool FromCatalogue = false;  // --ra1 and the rest: the separation from them
};

struct MeasureOption {
  const char* Name;  // without "--"; a C string, as getopt_long takes it
  std::string_view MeasureInput::*Field;
  std::string_view ValueName;
  std::string_view Meaning;
};

inline constexpr std::array kMeasureOptions = {
    MeasureOption{"image", &MeasureInput::Image, "FILE", "measure the stars on this image (FITS, PNG, TIFF, JPEG)"},
    MeasureOption{"star1", &MeasureInput::Star1, "X,Y", "star 1 is near this position on the image"},
    MeasureOption{"star2", &MeasureInput::Star2, "X,Y", "star 2 is near this position on the image"},
    MeasureOption{"ra1", &MeasureInput::RightAscension1, "RA", "star 1, right ascension (20 30 45.2, or degrees)"},
    MeasureOption{"dec1", &MeasureInput::Declination1, "DEC", "star 1, declination (+40 15 12, or degrees)"},
    MeasureOption{"ra2", &MeasureInput::RightAscension2, "RA", "star 2, right ascension"},
    MeasureOption{"dec2", &MeasureInput::Declination2, "DEC", "star 2, declination"},
};

}  // namespace quorvel::cli

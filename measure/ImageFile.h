#pragma once
// Reading an image file into memory: FITS through CFITSIO (plain, gzipped or
// tile-compressed .fz), PNG, TIFF and JPEG through Qt's image readers (8 or 16
// bits a channel, as luminance).

#include <string>
#include <string_view>

#include "measure/Image.h"

namespace quorvel::measure {

// Reads the file at `path`, with the reader its content calls for whatever its
// name: for FITS the first HDU that holds an image of two or more axes (of
// three or more, the first plane), its pixels scaled by BZERO and BSCALE with
// blanks as NaN, and the facts its header gives (rules in ImageFile.cpp); for
// the other formats the luminance. Throws EImageError with the message "<path>: <reason>"
// when the file cannot be read as an image: missing, unreadable, empty,
// truncated, not an image, an image of no pixels.
ImageFile ReadImageFile(const std::string& path);

// The name filter of a file dialog offering every format ReadImageFile reads,
// as Qt's dialogs take it ("Images (*.fits *.fit ...)").
std::string_view ImageFileFilter();

}  // namespace quorvel::measure

#pragma once
// An image in memory, as every reader gives it and every measurement takes it:
// one brightness per pixel in the file's own units, after the file's scaling
// (FITS BZERO and BSCALE), with the rows in the order the file stores them.
//
// Positions follow the FITS convention for every format: the centre of the
// first pixel the file stores is (1.0, 1.0), x counts along a row and y from
// row to row. The pixel of column c and row r (both from 0) thus covers
// c + 0.5 to c + 1.5 in x and r + 0.5 to r + 1.5 in y.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::measure {

struct Image {
  int Width = 0;
  int Height = 0;
  // Width x Height values, row after row: the pixel of column c and row r is
  // Pixels[r * Width + c]. NaN where the file holds no value (a FITS blank).
  // Floats: a 16-megapixel image takes 64 MB, and every integer a camera
  // gives (up to 24 bits) is exact in one.
  std::vector<float> Pixels;
  // The highest value the data can hold: a star that reaches it is clipped
  // (65535 for unsigned 16-bit data, 255 for 8-bit, the header's SATURATE
  // where it gives one; infinity for floating-point data without one, whose
  // clipping level nothing says).
  double Ceiling = 0;

  float At(int column, int row) const { return Pixels[static_cast<std::size_t>(row) * Width + column]; }
};

// What the file says about the optics, where it says it.
struct ImageFacts {
  // The size of one pixel of this image, binning included, in micrometres.
  std::optional<double> PixelWidth;
  std::optional<double> PixelHeight;
  // Which keywords gave the size, for the window to say ("XPIXSZ, YPIXSZ",
  // "PIXSIZE1, PIXSIZE2 x binning 2"); empty when there is none.
  std::string PixelSizeSource;
  // The focal length the capture program recorded (FOCALLEN), in millimetres.
  std::optional<double> FocalLength;
  // How the image was taken from the file when it is not simply the file's one
  // 2-D image, for the status line ("extension 2", "the first plane of 3");
  // empty otherwise.
  std::string Note;
  // FITS images are shown with their first row at the bottom, as astronomers
  // view them; the other formats with it at the top.
  bool FirstRowAtBottom = false;
};

struct ImageFile {
  Image Pixels;
  ImageFacts Facts;
};

}  // namespace quorvel::measure

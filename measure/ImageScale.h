#pragma once
// What two measured stars and their known separation say about the image:
// its scale, its field of view and the focal length they give.

namespace quorvel::measure {

// Arc seconds per pixel: the stars' separation over their distance in pixels.
double ArcSecondsPerPixel(double separationArcSeconds, double distancePixels);

// The field of view of a whole image of width x height pixels, in arc minutes.
struct FieldOfView {
  double Width = 0;
  double Height = 0;
};
FieldOfView FieldOfViewOf(int width, int height, double arcSecondsPerPixel);

// The focal length in millimetres that gives `arcSecondsPerPixel` with pixels
// of `pixelMicrometres`, with the calculation's own constant (206265 arc
// seconds to the radian).
double FocalLengthMillimetres(double pixelMicrometres, double arcSecondsPerPixel);

}  // namespace quorvel::measure

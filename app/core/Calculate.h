#pragma once
// The Calculate button's work, for any window whose boxes carry the names of
// the description: the nine input texts as typed go to ComputeOptics, and only
// when both results exist are they written, focal length first. An error leaves
// with nothing written, for the caller's guard to show.
//
// `readText(box)` gives a box's text as an 8-bit string; `writeText(box, text)`
// sets it. The front end supplies both for its own kind of box.

#include <string>

#include "calc/Optics.h"

namespace quorvel {

template <class Form, class ReadText, class WriteText>
void CalculateInto(Form& form, ReadText readText, WriteText writeText) {
  const std::string aperture = readText(form.Aperture);
  const std::string x1 = readText(form.X1e);
  const std::string y1 = readText(form.Y1e);
  const std::string x2 = readText(form.X2e);
  const std::string y2 = readText(form.Y2e);
  const std::string minutes = readText(form.SepMine);
  const std::string seconds = readText(form.SepSece);
  const std::string pixelX = readText(form.PixXe);
  const std::string pixelY = readText(form.PixYe);
  const OpticsResult result = ComputeOptics(OpticsInput{
      .Aperture = aperture,
      .X1e = x1,
      .Y1e = y1,
      .X2e = x2,
      .Y2e = y2,
      .SepMine = minutes,
      .SepSece = seconds,
      .PixXe = pixelX,
      .PixYe = pixelY,
  });
  writeText(form.FocalLength, result.FocalLength);
  writeText(form.Ratio, result.Ratio);
}

}  // namespace quorvel

/*
 * Builds the lines an image window shows from its star picks and the texts of the main window's
 * boxes. BoxValue reads each box as the calculation does and turns a text that holds no number
 * into nothing. SeparationArcSeconds and MeanPixelSize build on it. ImageSummaryLines adds a line
 * per quantity and stops at the first quantity whose input is missing, ending with a line that
 * says what it waits for.
 */
#include "app/core/ImageSummary.h"

#include "app/core/MeasuredTexts.h"
#include "calc/NumberText.h"
#include "errors/Exception.h"
#include "measure/ImageScale.h"

namespace quorvel {
namespace {

constexpr double kArcSecondsPerArcMinute = 60;

// A box's number as the calculation reads it, or nothing when it holds none.
std::optional<double> BoxValue(std::string_view text) {
  try {
    // Only EConvertError becomes nothing here; any other error from parsing still leaves this
    // function.
    return ToDouble(ParseNumberText(text));
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

std::optional<double> MeanPixelSize(const ImageSummaryInput& input) {
  const std::optional<double> width = BoxValue(input.PixelWidth);
  const std::optional<double> height = BoxValue(input.PixelHeight);
  // Both sides must hold a number whose sum is above zero; "3.76" and "3.80" give a mean of 3.78.
  if (!width || !height || *width + *height <= 0) return std::nullopt;
  return (*width + *height) / 2;
}

std::string FocalLengthLine(const ImageSummaryInput& input, double scale) {
  const std::optional<double> pixelSize = MeanPixelSize(input);
  if (!pixelSize) return "Focal length: needs the pixel size";
  std::string line = "Focal length: " + FocalLengthText(measure::FocalLengthMillimetres(*pixelSize, scale)) + " mm";
  if (input.RecordedFocalLength) line += " (the file says " + FocalLengthText(*input.RecordedFocalLength) + " mm)";
  return line;
}

}  // namespace

std::optional<double> SeparationArcSeconds(std::string_view minutesText, std::string_view secondsText) {
  const std::optional<double> minutes = BoxValue(minutesText);
  const std::optional<double> seconds = BoxValue(secondsText);
  if (!minutes || !seconds) return std::nullopt;
  // 12 minutes and 34.56 seconds give 12 * 60 + 34.56 = 754.56 arc seconds.
  const double total = *minutes * kArcSecondsPerArcMinute + *seconds;
  return total > 0 ? std::optional(total) : std::nullopt;
}

std::vector<std::string> ImageSummaryLines(const ImageSummaryInput& input) {
  // Without two stars, this one line is all the summary holds.
  if (input.Stars == nullptr || !input.Stars->BothKnown()) return {"Click the two stars to measure them."};
  const double distance = input.Stars->Distance();
  std::vector<std::string> lines = {"Distance: " + CoordinateText(distance) + " pixels"};
  const std::optional<double> separation = SeparationArcSeconds(input.SeparationMinutes, input.SeparationSeconds);
  // A distance not above zero, as when both picks fall on one point, gets the same waiting line as
  // a missing separation.
  if (!separation || distance <= 0) {
    lines.push_back("Image scale: needs the separation of the stars");
    return lines;
  }
  const double scale = measure::ArcSecondsPerPixel(*separation, distance);
  lines.push_back("Image scale: " + ImageScaleText(scale) + " arcsec/pixel");
  lines.push_back("Field of view: " + FieldOfViewText(measure::FieldOfViewOf(input.Width, input.Height, scale)) +
                  " arcmin");
  lines.push_back(FocalLengthLine(input, scale));
  return lines;
}

}  // namespace quorvel

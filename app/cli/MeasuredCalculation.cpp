#include "app/cli/MeasuredCalculation.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "app/cli/Calculation.h"
#include "app/cli/OpticsCommand.h"
#include "app/core/ErrorText.h"
#include "app/core/ImageSummary.h"
#include "app/core/MeasuredTexts.h"
#include "calc/NumberText.h"
#include "errors/Exception.h"
#include "measure/ImageFile.h"
#include "measure/ImageScale.h"
#include "measure/Sky.h"
#include "measure/StarCentre.h"

namespace quorvel::cli {
namespace {

// The coordinates printed and computed with: a thousandth of a pixel, finer
// than any centre is known.
constexpr int kCoordinateDecimals = 3;

struct Point {
  double X = 0;
  double Y = 0;
};

// "X,Y": two numbers as the window reads them, separated by a comma. Under a
// decimal comma only whole numbers say unambiguously where one ends, so a
// second comma is refused there rather than guessed at.
Point RoughPosition(std::string_view text) {
  const std::size_t comma = text.find(',');
  const bool ambiguous = DecimalMark == ',' && text.find(',', comma + 1) != std::string_view::npos;
  if (comma == std::string_view::npos || ambiguous) {
    throw EConvertError(Quoted(text) + " is not a position X,Y" +
                        (ambiguous ? " (with a decimal comma, give whole pixels: 120,45)" : ""));
  }
  try {
    return {ToDouble(ParseNumberText(text.substr(0, comma))), ToDouble(ParseNumberText(text.substr(comma + 1)))};
  } catch (const EConvertError&) {
    throw EConvertError(Quoted(text) + " is not a position X,Y");
  }
}

// What the boxes of the window would hold; OpticsInput points into it.
struct MeasuredTexts {
  std::array<std::string, 4> Coordinates;  // x1, y1, x2, y2
  SeparationTexts Separation;
  std::string PixelWidth;
  std::string PixelHeight;
};

void Warn(std::ostream& err, int star, const measure::StarMeasurement& measurement) {
  if (measurement.Saturated) err << kProgramName << ": star " << star << " is saturated: its centre is less certain\n";
  if (measurement.AtEdge)
    err << kProgramName << ": star " << star << " touches the edge of the image: its centre is less certain\n";
}

// Measures both stars on the image, prints them and the image's scale, and
// fills the texts of the coordinates and, where not given, the pixel size.
void MeasureImage(const CommandLine& line, std::optional<double> separation, OpticsInput& texts, MeasuredTexts& kept,
                  std::ostream& out, std::ostream& err) {
  const measure::ImageFile file = measure::ReadImageFile(std::string(line.Measure.Image));
  const std::array<std::string_view, 2> rough = {line.Measure.Star1, line.Measure.Star2};
  std::array<measure::StarMeasurement, 2> stars;
  for (int i = 0; i < 2; ++i) {
    const Point near = RoughPosition(rough[i]);
    stars[i] = measure::MeasureStar(file.Pixels, near.X, near.Y);
    if (!stars[i].Found) throw Exception("star " + std::to_string(i + 1) + ": " + stars[i].Why);
    kept.Coordinates[2 * i] = FormatFixed(stars[i].X, 0, kCoordinateDecimals);
    kept.Coordinates[2 * i + 1] = FormatFixed(stars[i].Y, 0, kCoordinateDecimals);
    Warn(err, i + 1, stars[i]);
  }
  texts.X1e = kept.Coordinates[0];
  texts.Y1e = kept.Coordinates[1];
  texts.X2e = kept.Coordinates[2];
  texts.Y2e = kept.Coordinates[3];
  for (int i = 0; i < 2; ++i)
    out << "Star " << i + 1 << ": " << kept.Coordinates[2 * i] << ' ' << kept.Coordinates[2 * i + 1] << '\n';
  // A scale needs the stars apart: both rough positions can find one star
  // (whose focal length the calculation then gives as 0).
  const double distance = std::hypot(stars[0].X - stars[1].X, stars[0].Y - stars[1].Y);
  if (separation && distance > 0) {
    const double scale = measure::ArcSecondsPerPixel(*separation, distance);
    out << "Image scale (arcsec/pixel): " << ImageScaleText(scale) << '\n'
        << "Field of view (arcmin): "
        << FieldOfViewText(measure::FieldOfViewOf(file.Pixels.Width, file.Pixels.Height, scale)) << '\n';
  }
  const measure::ImageFacts& facts = file.Facts;
  if (texts.PixXe.empty() && facts.PixelWidth) texts.PixXe = kept.PixelWidth = PixelSizeText(*facts.PixelWidth);
  if (texts.PixYe.empty() && facts.PixelHeight) texts.PixYe = kept.PixelHeight = PixelSizeText(*facts.PixelHeight);
  if (texts.PixXe.empty() || texts.PixYe.empty()) {
    throw Exception(std::string(line.Measure.Image) +
                    " gives no pixel size in its header: give it with --pixel-x and --pixel-y");
  }
}

}  // namespace

int CalculateMeasured(const CommandLine& line, std::ostream& out, std::ostream& err) {
  OpticsInput texts = line.Texts;
  MeasuredTexts kept;
  try {
    std::optional<double> separation;
    if (line.Measure.FromCatalogue) {
      const double degrees = measure::AngularSeparation(measure::ParseRightAscension(line.Measure.RightAscension1),
                                                        measure::ParseDeclination(line.Measure.Declination1),
                                                        measure::ParseRightAscension(line.Measure.RightAscension2),
                                                        measure::ParseDeclination(line.Measure.Declination2));
      kept.Separation = SeparationBoxTexts(measure::ToArcMinutesSeconds(degrees));
      texts.SepMine = kept.Separation.Minutes;
      texts.SepSece = kept.Separation.Seconds;
    }
    separation = SeparationArcSeconds(texts.SepMine, texts.SepSece);
    if (line.Measure.FromImage) MeasureImage(line, separation, texts, kept, out, err);
  } catch (const std::exception& error) {
    SayError(err, WithFullStop(error.what()));
    return kExitFailed;
  }
  return CalculateOnce(texts, out, err);
}

}  // namespace quorvel::cli

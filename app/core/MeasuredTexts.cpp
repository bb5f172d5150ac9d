/*
 * Formats measured values for the boxes and the summary, each with a fixed count of decimals
 * through FormatFixed, so all of them carry the user's decimal mark. PixelSizeText then trims the
 * decimals it does not need.
 */
#include "app/core/MeasuredTexts.h"

#include "calc/NumberText.h"

namespace quorvel {
namespace {

constexpr int kCoordinateDecimals = 2;
constexpr int kMostPixelSizeDecimals = 3;
constexpr int kSecondsDecimals = 2;
constexpr int kScaleDecimals = 3;
constexpr int kFieldDecimals = 1;

std::string Fixed(double value, int decimals) { return FormatFixed(value, 0, decimals); }

}  // namespace

std::string CoordinateText(double coordinate) { return Fixed(coordinate, kCoordinateDecimals); }

std::string PixelSizeText(double micrometres) {
  std::string text = Fixed(micrometres, kMostPixelSizeDecimals);
  // Trimming without a decimal mark would cut zeros that belong to the number itself.
  if (text.find(DecimalMark) == std::string::npos) return text;  // the scientific form, of a size no camera has
  while (text.back() == '0') text.pop_back();
  if (text.back() == DecimalMark) text.pop_back();
  return text;
}

SeparationTexts SeparationBoxTexts(const measure::ArcMinutesSeconds& separation) {
  // The minutes are whole, so 12 shows as "12" with no decimal mark.
  return {Fixed(static_cast<double>(separation.Minutes), 0), Fixed(separation.Seconds, kSecondsDecimals)};
}

std::string ImageScaleText(double arcSecondsPerPixel) { return Fixed(arcSecondsPerPixel, kScaleDecimals); }

std::string FieldOfViewText(const measure::FieldOfView& field) {
  return Fixed(field.Width, kFieldDecimals) + " x " + Fixed(field.Height, kFieldDecimals);
}

std::string FocalLengthText(double millimetres) { return Fixed(millimetres, 0); }

}  // namespace quorvel

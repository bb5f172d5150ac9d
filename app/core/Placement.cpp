/*
 * Places the window and scales its layout on the screen at hand. Every scaled value goes through
 * MulDiv, which multiplies in 64 bits so that no int product overflows. It rounds halves away from
 * zero, so every front end gets the same pixels.
 */
#include "app/core/Placement.h"

#include <algorithm>
#include <cstdint>

namespace quorvel::form {

Point DesktopCentre(Size desktop, Size window) {
  // A window wider than the desktop would start before 0: 300 wide for 350 gives -25, which
  // becomes 0.
  return {std::max(0, (desktop.Width - window.Width) / 2), std::max(0, (desktop.Height - window.Height) / 2)};
}

int MulDiv(int value, int numerator, int denominator) {
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  const std::int64_t magnitude = (product < 0 ? -product : product);
  const std::int64_t divisor = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
  // Rounding works on the magnitude and puts the sign back afterwards: 3 * 1 / 2 gives (3 + 1) / 2
  // = 2, and -3 gives -2.
  const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
  const bool negative = (product < 0) != (denominator < 0);
  return static_cast<int>(negative ? -rounded : rounded);
}

int ScreenFontHeight(int designedHeight, int pixelsPerInch, int designedPixelsPerInch) {
  // At the designed setting the height is returned as it is, without a call to MulDiv.
  if (pixelsPerInch == designedPixelsPerInch) return designedHeight;
  return MulDiv(designedHeight, pixelsPerInch, designedPixelsPerInch);
}

Size OuterSizeOnScreen(Size designedOuter, const Frame& frame, const LayoutScale& scale) {
  // Only the client area grows; the frame keeps its size. For 350 wide with 8 on each side, 334 *
  // 17 / 13 rounds to 437, and the frame brings it to 453.
  const int frameWidth = frame.Left + frame.Right, frameHeight = frame.Top + frame.Bottom;
  return {scale.Apply(designedOuter.Width - frameWidth) + frameWidth,
          scale.Apply(designedOuter.Height - frameHeight) + frameHeight};
}

Bounds LayoutScale::Apply(const Bounds& bounds) const {
  // Each of the four values is scaled on its own, so Left + Width may round differently from the
  // scaled right edge.
  return {Apply(bounds.Left), Apply(bounds.Top), Apply(bounds.Width), Apply(bounds.Height)};
}

}  // namespace quorvel::form

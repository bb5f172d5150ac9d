#pragma once
// Where the window goes and how big its layout is on the screen at hand.

#include "app/core/FormDescription.h"

namespace quorvel::form {

struct Point {
  int X = 0;
  int Y = 0;
  constexpr bool operator==(const Point&) const = default;
};

struct Size {
  int Width = 0;
  int Height = 0;
  constexpr bool operator==(const Size&) const = default;
};

// Top-left corner that centres a window of outer size `window` on the desktop
// spanning all monitors; an edge that would fall before 0 is put at 0.
//   1920x1080, 350x262 -> (785, 409)
Point DesktopCentre(Size desktop, Size window);

// value * numerator / denominator, rounded to the nearest integer, halves away
// from zero; the whole layout is scaled with it so every front end rounds alike.
int MulDiv(int value, int numerator, int denominator);

// The window's font height on a screen of `pixelsPerInch` for a layout made at
// `designedPixelsPerInch`: -11 at 96 becomes -14 at 120.
int ScreenFontHeight(int designedHeight, int pixelsPerInch, int designedPixelsPerInch);

// The factor the layout grows by once the font is known: the height of "0" in
// that font over the height it had when the layout was made. Identity when
// they agree.
struct LayoutScale {
  int Measured = 1;
  int Designed = 1;
  constexpr bool IsIdentity() const { return Measured == Designed; }
  int Apply(int value) const { return IsIdentity() ? value : MulDiv(value, Measured, Designed); }
  Bounds Apply(const Bounds& bounds) const;
};

}  // namespace quorvel::form

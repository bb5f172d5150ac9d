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

// The width of a window's frame on each side (title bar included), as the
// system or window manager draws it.
struct Frame {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr bool operator==(const Frame&) const = default;
};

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

// The outer size a window gets on this screen: the client area the designed
// outer size leaves inside `frame`, grown by `scale` as the layout is, with
// the frame around it again. Under the designed scale, the designed size.
//   350x262, frame 8 | 30 | 8 | 8, scale 17/13 -> 453x331
Size OuterSizeOnScreen(Size designedOuter, const Frame& frame, const LayoutScale& scale);

}  // namespace quorvel::form

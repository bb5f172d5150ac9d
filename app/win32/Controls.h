#pragma once
// The standard Windows controls a description's components become: fonts at
// the screen's resolution, the layout rescaled to the text height, and each
// component as the control of its kind.

#include <windows.h>

#include <string_view>

#include "app/core/FormDescription.h"
#include "app/core/Placement.h"

namespace quorvel::win32 {

// The screen's setting and what a text measures in a font on it.
class ScreenMeasure {
 public:
  ScreenMeasure() : dc_(GetDC(nullptr)) {}
  ~ScreenMeasure() { ReleaseDC(nullptr, dc_); }
  ScreenMeasure(const ScreenMeasure&) = delete;
  ScreenMeasure& operator=(const ScreenMeasure&) = delete;

  int PixelsPerInch() const { return GetDeviceCaps(dc_, LOGPIXELSY); }
  SIZE Extent(HFONT font, std::string_view text) const;

 private:
  HDC dc_;
};

// A font as the description gives it, `height` pixels as the designer counts
// them (below zero: the character height). The caller deletes it.
HFONT MakeFont(const form::Font& font, int height);

// The window's font on this screen, and the factor the layout grows by with
// it: the font follows the screen's setting, and the layout follows what "0"
// then measures against what it measured when it was laid out.
struct ScreenLayout {
  HFONT WindowFont = nullptr;  // the caller deletes it
  form::LayoutScale Scale;
};
ScreenLayout LayoutForScreen(const form::Window& window, const ScreenMeasure& screen);

// One control of the window: the component it was made from, and what it
// holds of its own, which goes with the window.
struct BuiltControl {
  HWND Control = nullptr;
  const form::Component* Component = nullptr;
  HFONT OwnFont = nullptr;      // a font of its own (Calculate's bold one)
  HBRUSH Background = nullptr;  // a background colour of its own (the result boxes)
};

// One component as a child control of `parent` with the identifier `id`.
BuiltControl CreateControl(const form::Component& component, const ScreenLayout& layout, const ScreenMeasure& screen,
                           HWND parent, int id);

// Deletes what the control holds of its own (the control itself goes with
// its window).
void ReleaseOwned(BuiltControl& control);

// Whether `control` is an edit box.
bool IsEdit(HWND control);

}  // namespace quorvel::win32

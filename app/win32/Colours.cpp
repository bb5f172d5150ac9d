/*
 * Turns description colours into what GDI paints with: ToColorRef resolves the system colours and
 * passes any other through, OwnBackground makes a brush only for an edit box coloured other than
 * clWindow, and PaintControl answers the control-colour messages with that brush or with the
 * button-face one.
 */
#include "app/win32/Colours.h"

namespace quorvel::win32 {

COLORREF ToColorRef(const form::Color& color) {
  switch (color.system) {
    case form::Color::System::BtnFace: return GetSysColor(COLOR_BTNFACE);
    case form::Color::System::Window: return GetSysColor(COLOR_WINDOW);
    case form::Color::System::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
    case form::Color::System::None: break;
  }
  return color.rgb;  // 0x00BBGGRR is COLORREF's own layout
}

HBRUSH OwnBackground(const form::Component& component) {
  // Labels, buttons and plain white edit boxes get nullptr, and PaintControl then falls back to
  // the window's colours for them.
  if (component.Kind != form::ComponentKind::Edit || component.ComponentColor == form::clWindow) return nullptr;
  return CreateSolidBrush(ToColorRef(component.ComponentColor));
}

LRESULT PaintControl(HDC dc, const form::Component* component, HBRUSH ownBackground) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if (component != nullptr && ownBackground != nullptr) {
    SetBkColor(dc, ToColorRef(component->ComponentColor));
    return reinterpret_cast<LRESULT>(ownBackground);
  }
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  // The system colour brush belongs to the system and is never deleted, unlike ownBackground.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace quorvel::win32

/*
 * Builds the child controls for a description. LayoutForScreen makes the window font for the
 * screen and measures "0" in it to get the layout scale. CreateControl scales each component's
 * bounds and creates a STATIC, EDIT or BUTTON control with that font or with a font of its own.
 * ReleaseOwned frees the font and brush a control holds. ScreenMeasure keeps one screen DC for all
 * the measuring.
 */
#include "app/win32/Controls.h"

#include <stdexcept>
#include <string>

#include "app/win32/Colours.h"

namespace quorvel::win32 {

SIZE ScreenMeasure::Extent(HFONT font, std::string_view text) const {
  // The font is selected only for the measurement and the previous one is put back, so the shared
  // screen DC is left as it was.
  const HGDIOBJ previous = SelectObject(dc_, font);
  SIZE size = {};
  GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc_, previous);
  return size;
}

HFONT MakeFont(const form::Font& font, int height) {
  const std::string name(font.Name);
  return CreateFontA(height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, font.Charset,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     name.c_str());
}

ScreenLayout LayoutForScreen(const form::Window& window, const ScreenMeasure& screen) {
  const int fontHeight = form::ScreenFontHeight(window.Font.Height, screen.PixelsPerInch(), window.PixelsPerInch);
  ScreenLayout layout;
  layout.WindowFont = MakeFont(window.Font, fontHeight);
  // The scale pairs what "0" measures in the new font with the text height in the description;
  // every bound and the button font height go through Apply with it.
  layout.Scale = {static_cast<int>(screen.Extent(layout.WindowFont, "0").cy), window.TextHeight};
  return layout;
}

BuiltControl CreateControl(const form::Component& component, const ScreenLayout& layout, const ScreenMeasure& screen,
                           HWND parent, int id) {
  const form::Bounds bounds = layout.Scale.Apply(component.Bounds);
  const std::string text(component.Caption);
  DWORD style = WS_CHILD | (component.Visible ? WS_VISIBLE : 0);
  DWORD extendedStyle = 0;
  const char* controlClass = "STATIC";
  // Control stays null until CreateWindowExA succeeds, so on failure ReleaseOwned frees only the
  // font already made.
  BuiltControl created{nullptr, &component};
  // Edits and buttons keep their scaled size from the description; labels replace it with the
  // measured extent of their caption.
  SIZE size = {bounds.Width, bounds.Height};
  switch (component.Kind) {
    case form::ComponentKind::Label:
      // Labels size themselves to their caption, on one line.
      style |= SS_LEFT;
      size = screen.Extent(layout.WindowFont, text);
      break;
    case form::ComponentKind::Edit:
      controlClass = "EDIT";
      extendedStyle = WS_EX_CLIENTEDGE;
      style |= ES_LEFT | ES_AUTOHSCROLL | (component.ReadOnly ? ES_READONLY : 0) | (component.TabStop ? WS_TABSTOP : 0);
      break;
    case form::ComponentKind::Button:
      controlClass = "BUTTON";
      style |= BS_PUSHBUTTON | (component.TabStop ? WS_TABSTOP : 0);
      // A button that does not take its parent's font gets its own, with its height scaled like
      // the layout; the others share the window font.
      if (!component.ParentFont)
        created.OwnFont = MakeFont(component.OwnFont, layout.Scale.Apply(component.OwnFont.Height));
      break;
  }
  created.Control = CreateWindowExA(extendedStyle, controlClass, text.c_str(), style, bounds.Left, bounds.Top, size.cx,
                                    size.cy, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                    reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
  if (created.Control == nullptr) {
    ReleaseOwned(created);
    throw std::runtime_error("A control could not be created");
  }
  // The brush is made only after the control exists, so a failed creation leaves no brush behind.
  created.Background = OwnBackground(component);
  const HFONT font = created.OwnFont != nullptr ? created.OwnFont : layout.WindowFont;
  SendMessageA(created.Control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // A limit of 0 lifts the default cap on how much text the box accepts.
  if (component.Kind == form::ComponentKind::Edit) SendMessageA(created.Control, EM_SETLIMITTEXT, 0, 0);  // no limit
  return created;
}

void ReleaseOwned(BuiltControl& control) {
  if (control.OwnFont != nullptr) DeleteObject(control.OwnFont);
  if (control.Background != nullptr) DeleteObject(control.Background);
  // The handles are cleared, so a second call deletes nothing twice.
  control.OwnFont = nullptr;
  control.Background = nullptr;
}

bool IsEdit(HWND control) {
  char name[16] = {};
  // The 16-character buffer holds "Edit"; longer class names are cut short and so never match.
  GetClassNameA(control, name, sizeof name);
  return lstrcmpiA(name, "Edit") == 0;
}

}  // namespace quorvel::win32

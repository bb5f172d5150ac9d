/*
 * Handles Tab, Enter and Escape for the main window inside the message loop. TabStops rebuilds the
 * list of focusable tab stops sorted by TabOrder on each key, MoveFocus cycles through that list,
 * and HandleDialogKey decides which key messages are consumed and calls `press` for Enter on a
 * button.
 */
#include "app/win32/DialogKeys.h"

#include <algorithm>

#include "app/win32/Controls.h"

namespace quorvel::win32 {

namespace {

// The character WM_CHAR brings for the Escape key.
constexpr WPARAM kEscapeCharacter = 0x1B;

void MoveFocus(std::span<const BuiltControl> controls, bool backwards) {
  const std::vector<HWND> stops = TabStops(controls);
  // With no tab stop, Tab moves nothing but is still reported as handled.
  if (stops.empty()) return;
  const auto current = std::ranges::find(stops, GetFocus());
  std::size_t next = 0;
  if (current == stops.end()) {
    // When the focus is outside the list, Tab starts at the first stop and Shift+Tab at the last.
    next = backwards ? stops.size() - 1 : 0;
  } else {
    const auto at = static_cast<std::size_t>(current - stops.begin());
    // The index wraps around: with 3 stops and the focus on index 0, Shift+Tab gives (0+3-1)%3 =
    // 2, and Tab from index 2 gives 0.
    next = backwards ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
  }
  SetFocus(stops[next]);
  // An edit box entered with the keyboard has its whole text selected.
  if (IsEdit(stops[next])) SendMessageA(stops[next], EM_SETSEL, 0, -1);
}

}  // namespace

std::vector<HWND> TabStops(std::span<const BuiltControl> controls) {
  std::vector<const BuiltControl*> stops;
  for (const BuiltControl& control : controls) {
    const form::Component& component = *control.Component;
    if (component.Kind == form::ComponentKind::Label || !component.TabStop) continue;
    // Hidden or disabled controls are left out; since the list is built on each key, this follows
    // their current state.
    if (!IsWindowVisible(control.Control) || !IsWindowEnabled(control.Control)) continue;
    stops.push_back(&control);
  }
  // The stable sort keeps description order among controls with equal TabOrder.
  std::ranges::stable_sort(stops, {}, [](const BuiltControl* control) { return control->Component->TabOrder; });
  std::vector<HWND> handles;
  for (const BuiltControl* control : stops) handles.push_back(control->Control);
  return handles;
}

bool HandleDialogKey(const MSG& message, HWND window, std::span<const BuiltControl> controls,
                     const std::function<void(HWND button)>& press) {
  if (message.message != WM_KEYDOWN && message.message != WM_CHAR) return false;
  // Keys meant for other windows pass on untouched.
  if (message.hwnd != window && !IsChild(window, message.hwnd)) return false;
  const WPARAM key = message.wParam;
  // The characters of the keys below were handled as keys already.
  if (message.message == WM_CHAR) return key == '\t' || key == '\r' || key == kEscapeCharacter;
  // Ctrl and Alt combinations are left to the controls and the system.
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  switch (key) {
    case VK_TAB: MoveFocus(controls, GetKeyState(VK_SHIFT) < 0); return true;
    case VK_RETURN: {
      const HWND focus = GetFocus();
      const auto focused = std::ranges::find(controls, focus, &BuiltControl::Control);
      // Enter with the focus on anything but a button is swallowed and does nothing.
      if (focused != controls.end() && focused->Component->Kind == form::ComponentKind::Button) press(focus);
      return true;
    }
    case VK_ESCAPE: return true;
    default: return false;
  }
}

}  // namespace quorvel::win32

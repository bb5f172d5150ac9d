#pragma once
// The keys the main window handles itself before a control sees them: Tab
// and Shift+Tab move through the tab order, Enter presses the button that has
// the focus and nothing else, Escape does nothing.
//
// IsDialogMessage would do most of this, but not as the window needs it: it
// walks the controls in the order they were created, which is not the
// description's tab order, and it sends Enter and Escape to the dialog's
// default and cancel buttons (IDOK, IDCANCEL), which this window does not
// have.

#include <windows.h>

#include <functional>
#include <span>
#include <vector>

#include "app/win32/Controls.h"

namespace quorvel::win32 {

// The controls Tab visits, in tab order: tab stops that can take the focus.
std::vector<HWND> TabStops(std::span<const BuiltControl> controls);

// Handles `message` when it is one of those keys for `window`, and says
// whether it was; `press` runs the click of the focused button on Enter.
bool HandleDialogKey(const MSG& message, HWND window, std::span<const BuiltControl> controls,
                     const std::function<void(HWND button)>& press);

}  // namespace quorvel::win32

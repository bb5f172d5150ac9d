#pragma once
// What a screen reader is told about the main window, where Qt's own account
// of its widgets is not right for it: the window is a window (its title is
// announced), and what the user cannot see (the hidden camera button, scroll
// bars not in use) is not there.

#include <QLatin1String>

namespace quorvel::qt {

// The object name of the widget inside the main window that holds its
// components: the window gives it to that widget, and the account of the
// widget by that name lists only the components the user can see.
inline constexpr QLatin1String kWindowContentName("TForm1_content");

// Installs the accounts, before any window is made; each application calls it.
void InstallAccessibility();

}  // namespace quorvel::qt

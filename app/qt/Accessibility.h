#pragma once
// What a screen reader is told about the main window, where Qt's own account
// of its widgets is not right for it: the window is a window (its title is
// announced), and what the user cannot see (the hidden camera button, scroll
// bars not in use) is not there.

namespace quorvel::qt {

// Installs the accounts, before any window is made; each application calls it.
void InstallAccessibility();

}  // namespace quorvel::qt

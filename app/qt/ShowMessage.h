#pragma once
// The plain message dialog: what the camera link shows when the driver's
// set-up call fails.

#include <string>

// Shows `text` exactly as given (no full stop added), with the application
// title as caption, no icon and one OK button that Enter and Escape both
// press; centred on the screen. Returns once it is closed.
void ShowMessage(const std::string& text);

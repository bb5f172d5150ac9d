#pragma once
// The Windows program from start to end, apart from its entry point, so that
// tests can run it with a description of their own.

#include <windows.h>

#include "app/core/TFORM1.h"

namespace quorvel::win32 {

// Starts the application, builds the main window from `description`, runs
// the message loop until the window is closed and shuts down; 0 after a
// normal close, 1 when the window could not be built (after the
// "Application Error" box).
int RunQuorvel(HINSTANCE instance, int showCommand, const form::TForm1Description& description = form::TFORM1);

}  // namespace quorvel::win32

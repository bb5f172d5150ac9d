#pragma once
// What the main window needs of the program around it, handed to it when it is
// built: the window reaches nothing else of the program. The program gives it
// the application object's (TApplication::Host); a test may give its own.

#include <windows.h>

#include <functional>
#include <string>

namespace quorvel::win32 {

struct WindowHost {
  HINSTANCE Instance = nullptr;  // the module the window's class is registered for
  HICON Icon = nullptr;          // the window has no icon of its own
  HWND Owner = nullptr;          // owns the window, and so holds its task-bar entry
  // The plain message dialog: `text` exactly as given; returns once closed.
  std::function<void(const std::string& text)> ShowMessage;
  // Called inside a catch block: shows whatever was caught. An error must not
  // leave a window procedure, so the window's errors all go here.
  std::function<void()> HandleException;
};

}  // namespace quorvel::win32

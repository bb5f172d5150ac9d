#pragma once
// The application object of the Windows program: the never-seen application
// window that carries the title, holds the task-bar entry and owns the main
// window, the message loop,
// the error box every event handler's errors go to, the plain message dialog,
// and the reload of the decimal mark when the regional settings change. It
// knows the main window only through what it is handed: the window's own
// calls for the message loop, and the host it gives the window.

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

#include "app/win32/WindowHost.h"

class TApplication {
 public:
  explicit TApplication(HINSTANCE instance);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Made once from the executable's file name; never changes.
  const std::string& Title() const { return title_; }
  HWND Handle() const { return handle_; }

  // The host the main window is built with (WindowHost.h): this object's
  // instance, icon and window, its message dialog and its error box. Valid
  // while this object lives.
  quorvel::win32::WindowHost Host();

  // What the message loop needs of the main window: to show it, and to see
  // each message first (true when the window handled it as one of its dialog
  // keys, which then go no further).
  struct MainWindow {
    std::function<void(int showCommand)> Show;
    std::function<bool(const MSG& message)> IsDialogKey;
  };
  // Shows the main window (as `showCommand` asks) and dispatches messages
  // until a quit message arrives.
  void Run(const MainWindow& mainWindow, int showCommand);

  // The default error display: the error's message with a full stop added,
  // the title as caption, the stop icon and one OK button. The silent kind
  // shows nothing.
  void ShowErrorBox(const std::exception& error);
  // For a catch (...) block: shows whatever was caught through ShowErrorBox.
  void HandleException();

  // The plain message dialog: `text` exactly as given, the title as caption,
  // no icon, one OK button that Enter and Escape both press, centred on the
  // screen. Returns once it is closed.
  void ShowMessage(const std::string& text);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The window that owns the boxes: the active window of ours, else the
  // application window.
  HWND BoxOwner() const;

  HINSTANCE instance_;
  std::string title_;
  HICON icon_;
  HWND handle_ = nullptr;
};

// The one application object, while it exists.
extern TApplication* Application;

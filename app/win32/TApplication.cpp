#include "app/win32/TApplication.h"

#include <optional>
#include <stdexcept>

#include "app/core/ApplicationTitle.h"
#include "app/core/ErrorText.h"
#include "app/win32/SystemResources.h"
#include "calc/NumberText.h"
#include "errors/Exception.h"

TApplication* Application = nullptr;

namespace {

constexpr char kWindowClass[] = "TApplication";

// Moves the plain message dialog to the middle of the screen as it opens; a
// message box on its own would open over its owner.
HHOOK centringHook = nullptr;
LRESULT CALLBACK CentreOnScreen(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND box = reinterpret_cast<HWND>(wParam);
    RECT bounds;
    GetWindowRect(box, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    SetWindowPos(box, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const HHOOK hook = centringHook;
    UnhookWindowsHookEx(hook);
    centringHook = nullptr;
    return CallNextHookEx(hook, code, wParam, lParam);
  }
  return CallNextHookEx(centringHook, code, wParam, lParam);
}

}  // namespace

TApplication::TApplication(HINSTANCE instance)
    : instance_(instance),
      title_(quorvel::ApplicationTitle(quorvel::win32::ModuleFileName(instance))),
      icon_(LoadIconA(instance, "MAINICON")) {
  if (icon_ == nullptr) icon_ = LoadIconA(nullptr, quorvel::win32::kApplicationIcon);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance_;
  windowClass.hIcon = icon_;
  windowClass.hCursor = LoadCursorA(nullptr, quorvel::win32::kArrowCursor);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);
  // Of no size, never seen: it carries the title and owns the main window.
  handle_ = CreateWindowExA(0, kWindowClass, title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr,
                            nullptr, instance_, nullptr);
  if (handle_ == nullptr) throw std::runtime_error("The application window could not be created");
  Application = this;
}

TApplication::~TApplication() {
  Application = nullptr;
  DestroyWindow(handle_);
  UnregisterClassA(kWindowClass, instance_);
}

quorvel::win32::WindowHost TApplication::Host() {
  return {.Instance = instance_,
          .Icon = icon_,
          .Owner = handle_,
          .ShowMessage = [this](const std::string& text) { ShowMessage(text); },
          .HandleException = [this] { HandleException(); }};
}

void TApplication::Run(const MainWindow& mainWindow, int showCommand) {
  // Shown but of no size, so never seen: the task bar lists a window that
  // has no owner, and this one gives the entry the application's title.
  ShowWindow(handle_, SW_SHOWNOACTIVATE);
  mainWindow.Show(showCommand);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    try {
      if (mainWindow.IsDialogKey(message)) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } catch (...) {
      HandleException();
    }
  }
}

HWND TApplication::BoxOwner() const {
  const HWND active = GetActiveWindow();
  return active != nullptr ? active : handle_;
}

void TApplication::ShowErrorBox(const std::exception& error) {
  const std::optional<std::string> text = quorvel::ErrorBoxText(error);
  if (!text) return;
  MessageBoxA(BoxOwner(), text->c_str(), title_.c_str(), MB_ICONERROR | MB_OK);
}

void TApplication::HandleException() {
  try {
    throw;
  } catch (const std::exception& error) {
    ShowErrorBox(error);
  } catch (...) {
    ShowErrorBox(quorvel::Exception(std::string(quorvel::kUnknownErrorMessage)));
  }
}

void TApplication::ShowMessage(const std::string& text) {
  centringHook = SetWindowsHookExA(WH_CBT, CentreOnScreen, nullptr, GetCurrentThreadId());
  MessageBoxA(BoxOwner(), text.c_str(), title_.c_str(), MB_OK);
  if (centringHook != nullptr) UnhookWindowsHookEx(centringHook);
  centringHook = nullptr;
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    // Whatever setting changed: the user's locale may be another now, and the
    // next Calculate reads and writes with its separator.
    if (message == WM_SETTINGCHANGE) {
      SetThreadLocale(LOCALE_USER_DEFAULT);
      quorvel::LoadDecimalMark();
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  } catch (...) {
    if (Application != nullptr) Application->HandleException();
    return 0;
  }
}

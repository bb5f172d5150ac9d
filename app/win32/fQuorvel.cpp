/*
 * Implements the Win32 main window. The constructor creates the frame and one child control per
 * component, binds each control to its field and records its click handler; if any of this throws,
 * everything built so far is released. WindowProc ties the object to its window at WM_NCCREATE and
 * forwards messages to Dispatch, which handles clicks, control colours, focus, scrolling and
 * close. The message loop calls Show and IsDialogKey. Release is shared by the failing constructor
 * and the destructor, and destroys the window before freeing the fonts and brushes its controls
 * used.
 */
#include "app/win32/fQuorvel.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/core/Calculate.h"
#include "app/core/Placement.h"
#include "app/core/TForm1Binding.h"
#include "app/win32/Colours.h"
#include "app/win32/ControlIds.h"
#include "app/win32/DialogKeys.h"
#include "app/win32/SystemResources.h"
#include "camera/CameraLink.h"

TForm1* Form1 = nullptr;

using quorvel::form::Component;
using quorvel::win32::BuiltControl;

namespace {

constexpr char kWindowClass[] = "TForm1";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

}  // namespace

TForm1::TForm1(quorvel::win32::WindowHost host, const quorvel::form::TForm1Description& description)
    : reference_(Form1, this), host_(std::move(host)) {
  try {
    Build(description);
  } catch (...) {
    Release();  // what was built so far; Form1 is cleared by reference_
    throw;
  }
}

TForm1::~TForm1() { Release(); }

void TForm1::Release() {
  if (handle_ != nullptr) {
    // The user data is cleared first, so the messages DestroyWindow sends go to DefWindowProcA and
    // not to an object being released.
    SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);  // and with it every control
    handle_ = nullptr;
  }
  // The control handles go with the window; only their own fonts and brushes are deleted here,
  // once nothing paints with them.
  for (BuiltControl& control : controls_) quorvel::win32::ReleaseOwned(control);
  controls_.clear();
  clickHandlers_.clear();
  if (font_ != nullptr) DeleteObject(font_);
  font_ = nullptr;
  FCamera.Reset();
}

void TForm1::Build(const quorvel::form::TForm1Description& description) {
  const quorvel::win32::ScreenMeasure screen;
  const quorvel::win32::ScreenLayout layout = quorvel::win32::LayoutForScreen(description.Window, screen);
  // font_ is kept at once, so Release deletes it even if a later step throws.
  font_ = layout.WindowFont;
  CreateFrame(description.Window, layout.Scale);
  controls_.reserve(description.Components.size());
  // Components are created in description order, so each control's id follows its index in the
  // description.
  for (const Component& component : description.Components) AddComponent(component, layout, screen);
  quorvel::form::CheckEveryFieldBound(*this);
  // Where the first showing puts the focus.
  lastFocus_ = quorvel::form::ActiveControlOf<HWND>(*this, description.Window.ActiveControl);
}

void TForm1::CreateFrame(const quorvel::form::Window& window, const quorvel::form::LayoutScale& scale) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = host_.Instance;
  windowClass.hIcon = host_.Icon;
  windowClass.hCursor = LoadCursorA(nullptr, quorvel::win32::kArrowCursor);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kWindowClass;
  // A second window finds the class through GetClassInfoA, which fills windowClass with the
  // registered values, so the class is registered only once per instance.
  if (!GetClassInfoA(host_.Instance, kWindowClass, &windowClass) && !RegisterClassA(&windowClass))
    throw std::runtime_error("The window class could not be registered");

  // The designed size is the outer one, frame included; where the layout
  // grows, the client area inside the frame grows with it, so that all of the
  // layout is in view.
  RECT frame = {0, 0, 0, 0};
  // With an empty rectangle, AdjustWindowRectEx gives the frame's thickness as negative left and
  // top and positive right and bottom, hence the sign changes below.
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
  const quorvel::form::Size outer =
      quorvel::form::OuterSizeOnScreen({window.Bounds.Width, window.Bounds.Height},
                                       {static_cast<int>(-frame.left), static_cast<int>(-frame.top),
                                        static_cast<int>(frame.right), static_cast<int>(frame.bottom)},
                                       scale);
  outerSize_ = {outer.Width, outer.Height};
  const std::string caption(window.Caption);
  // Owned by the host's window, hidden until the message loop shows it.
  handle_ = CreateWindowExA(0, kWindowClass, caption.c_str(), kWindowStyle, window.Bounds.Left, window.Bounds.Top,
                            outerSize_.cx, outerSize_.cy, host_.Owner, nullptr, host_.Instance, this);
  if (handle_ == nullptr) throw std::runtime_error("The window could not be created");
}

void TForm1::AddComponent(const Component& component, const quorvel::win32::ScreenLayout& layout,
                          const quorvel::win32::ScreenMeasure& screen) {
  // The count so far is the component's index in the description.
  const int id = quorvel::win32::ControlId(controls_.size());
  controls_.push_back(quorvel::win32::CreateControl(component, layout, screen, handle_, id));
  const HWND control = controls_.back().Control;
  // Hidden components do not enlarge the area the scroll bars cover.
  if (component.Visible) {
    RECT placed;
    GetWindowRect(control, &placed);
    // The screen rectangle is turned into client coordinates, so Cover gets the control's right
    // and bottom edges inside the window.
    MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&placed), 2);
    scrolling_.Cover(placed.right, placed.bottom);
  }
  quorvel::form::BindComponent(*this, component, control);
  // Only components that have a handler are recorded; Click ignores any other control.
  if (const ClickHandler handler = quorvel::form::ClickHandlerOf<TForm1>(component))
    clickHandlers_.emplace_back(control, handler);
}

void TForm1::Show(int showCommand) {
  // Centring happens on the first showing only, so a later Show keeps wherever the user moved the
  // window.
  if (!shown_) {
    // Centred on the desktop that spans all monitors, once.
    const quorvel::form::Point corner =
        quorvel::form::DesktopCentre({GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)},
                                     {outerSize_.cx, outerSize_.cy});
    SetWindowPos(handle_, nullptr, corner.X, corner.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    shown_ = true;
  }
  ShowWindow(handle_, showCommand);
  UpdateWindow(handle_);
  SetForegroundWindow(handle_);
  // The remembered control gets the focus only when the focus is not already inside this window.
  if (GetFocus() == nullptr || !IsChild(handle_, GetFocus())) SetFocus(lastFocus_);
}

const BuiltControl* TForm1::Find(HWND control) const {
  const auto found = std::ranges::find(controls_, control, &BuiltControl::Control);
  return found == controls_.end() ? nullptr : &*found;
}

bool TForm1::IsDialogKey(const MSG& message) {
  return quorvel::win32::HandleDialogKey(message, handle_, controls_, [this](HWND button) { Click(button); });
}

void TForm1::Click(HWND button) {
  const auto found = std::ranges::find(clickHandlers_, button, &std::pair<HWND, ClickHandler>::first);
  // Calls the member handler on this object, with the button as its Sender.
  if (found != clickHandlers_.end()) (this->*found->second)(button);
}

void TForm1::Button1Click(HWND /*Sender*/) {
  quorvel::CalculateInto(
      *this,
      [](HWND box) {
        // The buffer has room for the terminating zero; the resize then trims it to the count
        // GetWindowTextA actually copied.
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(box)) + 1, '\0');
        text.resize(static_cast<std::size_t>(GetWindowTextA(box, text.data(), static_cast<int>(text.size()))));
        return text;
      },
      [](HWND box, const std::string& text) { SetWindowTextA(box, text.c_str()); });
}

// The connected camera is held in FCamera for as long as the window lives; the host's dialog shows
// any messages.
void TForm1::Button2Click(HWND /*Sender*/) { quorvel::ConnectCamera(FCamera, host_.ShowMessage); }

LRESULT TForm1::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Menu and accelerator commands carry no control in lParam; only a control's click
      // notification reaches Click.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        Click(reinterpret_cast<HWND>(lParam));
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      // Static text (labels, and read-only boxes, which ask as static text)
      // always takes the window's colours; an edit box only when it has a
      // colour of its own.
      const BuiltControl* built = Find(reinterpret_cast<HWND>(lParam));
      const HBRUSH own = built != nullptr ? built->Background : nullptr;
      // Returning here replaces the default colours; an edit box without a brush of its own falls
      // through to DefWindowProcA.
      if (message == WM_CTLCOLORSTATIC || own != nullptr)
        return quorvel::win32::PaintControl(reinterpret_cast<HDC>(wParam),
                                            built != nullptr ? built->Component : nullptr, own);
      break;
    }
    case WM_ACTIVATE:
      // The focus goes back where it was when the window was left, as after
      // an error box; the first time to the active control.
      if (LOWORD(wParam) == WA_INACTIVE) {
        // Only a focus inside this window is remembered, so an error box taking the focus does not
        // overwrite it.
        if (const HWND focus = GetFocus(); focus != nullptr && IsChild(handle_, focus)) lastFocus_ = focus;
      } else if (lastFocus_ != nullptr && IsWindowVisible(handle_)) {
        SetFocus(lastFocus_);
      }
      return 0;
    case WM_SIZE:
      // With no controls yet there are no contents to scroll, and the bars are left alone.
      if (!controls_.empty()) scrolling_.Update(handle_);
      break;
    case WM_HSCROLL:
    // Both bars share Scroll; wParam carries the request and, for the thumb, its position.
    case WM_VSCROLL: scrolling_.Scroll(handle_, message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam); return 0;
    case WM_CLOSE:
      // Closing the main window ends the program; the window itself is
      // destroyed when the program shuts down.
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcA(handle_, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Until WM_NCCREATE delivers the creation parameter, the user data is zero and messages go to
  // DefWindowProcA.
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    // handle_ is set here, so Dispatch can use it for the remaining messages of creation.
    form->handle_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  try {
    return form->Dispatch(message, wParam, lParam);
  } catch (...) {
    // The error is shown through the host, and the message counts as handled with 0.
    form->host_.HandleException();
    return 0;
  }
}

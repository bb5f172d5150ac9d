#include "app/win32/fQuorvel.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/core/Calculate.h"
#include "errors/Exception.h"
#include "app/core/Placement.h"
#include "app/win32/ControlIds.h"
#include "app/win32/TApplication.h"
#include "camera/CameraLink.h"

TForm1* Form1 = nullptr;

namespace {

using quorvel::form::Color;
using quorvel::form::Component;
using quorvel::form::ComponentKind;

constexpr char kWindowClass[] = "TForm1";

struct Field {
  std::string_view Name;
  HWND TForm1::*Member;
};

constexpr std::array<Field, 28> kFields{{
    {"Label1", &TForm1::Label1},     {"Label2", &TForm1::Label2},     {"Label3", &TForm1::Label3},
    {"Label4", &TForm1::Label4},     {"Label5", &TForm1::Label5},     {"Aperture", &TForm1::Aperture},
    {"X1e", &TForm1::X1e},           {"Y2e", &TForm1::Y2e},           {"X2e", &TForm1::X2e},
    {"SepSece", &TForm1::SepSece},   {"SepMine", &TForm1::SepMine},   {"PixYe", &TForm1::PixYe},
    {"PixXe", &TForm1::PixXe},       {"Y1e", &TForm1::Y1e},           {"Label6", &TForm1::Label6},
    {"Label7", &TForm1::Label7},     {"Label8", &TForm1::Label8},     {"Label9", &TForm1::Label9},
    {"Label10", &TForm1::Label10},   {"Label11", &TForm1::Label11},   {"Label12", &TForm1::Label12},
    {"Label13", &TForm1::Label13},   {"Label14", &TForm1::Label14},   {"Label15", &TForm1::Label15},
    {"Button1", &TForm1::Button1},   {"FocalLength", &TForm1::FocalLength}, {"Ratio", &TForm1::Ratio},
    {"Button2", &TForm1::Button2},
}};

// The kind each field holds, so that a description cannot put a label where
// the code expects an edit box.
ComponentKind KindOfField(std::string_view name) {
  if (name.starts_with("Label")) return ComponentKind::Label;
  if (name.starts_with("Button")) return ComponentKind::Button;
  return ComponentKind::Edit;
}

struct Handler {
  std::string_view Name;
  void (TForm1::*Method)(HWND);
};

constexpr std::array<Handler, 2> kHandlers{{
    {"Button1Click", &TForm1::Button1Click},
    {"Button2Click", &TForm1::Button2Click},
}};

[[noreturn]] void Unreadable(std::string_view what, std::string_view name) {
  throw quorvel::EReadError(std::string(what) + " '" + std::string(name) + "'");
}

COLORREF ToColorRef(const Color& color) {
  switch (color.system) {
    case Color::System::BtnFace: return GetSysColor(COLOR_BTNFACE);
    case Color::System::Window: return GetSysColor(COLOR_WINDOW);
    case Color::System::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
    case Color::System::None: break;
  }
  return color.rgb;  // 0x00BBGGRR is COLORREF's own layout
}

HFONT MakeFont(const quorvel::form::Font& font, int height) {
  const std::string name(font.Name);
  return CreateFontA(height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, font.Charset,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     name.c_str());
}

}  // namespace

// The screen's setting and what a text measures in a font on it.
class ScreenMeasure {
 public:
  ScreenMeasure() : dc_(GetDC(nullptr)) {}
  ~ScreenMeasure() { ReleaseDC(nullptr, dc_); }
  ScreenMeasure(const ScreenMeasure&) = delete;
  ScreenMeasure& operator=(const ScreenMeasure&) = delete;

  int PixelsPerInch() const { return GetDeviceCaps(dc_, LOGPIXELSY); }
  SIZE Extent(HFONT font, std::string_view text) const {
    const HGDIOBJ previous = SelectObject(dc_, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc_, previous);
    return size;
  }

 private:
  HDC dc_;
};

namespace {

bool IsEdit(HWND control) {
  char name[16] = {};
  GetClassNameA(control, name, sizeof name);
  return lstrcmpiA(name, "Edit") == 0;
}

}  // namespace

TForm1::TForm1(const quorvel::form::Description<28>& description) : reference_(Form1, this) {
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
    SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);  // and with it every control
    handle_ = nullptr;
  }
  for (Built& built : built_) {
    if (built.Background != nullptr) DeleteObject(built.Background);
    built.Background = nullptr;
  }
  built_.clear();
  if (buttonFont_ != nullptr) DeleteObject(buttonFont_);
  if (font_ != nullptr) DeleteObject(font_);
  buttonFont_ = font_ = nullptr;
  FCamera.Reset();
}

void TForm1::Build(const quorvel::form::Description<28>& description) {
  const ScreenMeasure screen;
  const quorvel::form::LayoutScale scale = MakeFont(description.Window, screen);
  CreateFrame(description.Window, scale);
  built_.reserve(description.Components.size());
  for (const Component& component : description.Components) AddComponent(component, scale, screen);
  CheckEveryFieldBound();
  const auto active = std::ranges::find(built_, description.Window.ActiveControl,
                                        [](const Built& built) { return built.Component->Name; });
  if (active == built_.end()) Unreadable("Unknown active control", description.Window.ActiveControl);
  lastFocus_ = active->Control;  // where the first showing puts the focus
}

// Rescaling: the font follows the screen's setting, and the layout follows
// what "0" then measures against what it measured when it was laid out.
quorvel::form::LayoutScale TForm1::MakeFont(const quorvel::form::Window& window, const ScreenMeasure& screen) {
  const int fontHeight =
      quorvel::form::ScreenFontHeight(window.Font.Height, screen.PixelsPerInch(), window.PixelsPerInch);
  font_ = ::MakeFont(window.Font, fontHeight);
  return {static_cast<int>(screen.Extent(font_, "0").cy), window.TextHeight};
}

void TForm1::CreateFrame(const quorvel::form::Window& window, const quorvel::form::LayoutScale& scale) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = Application->Instance();
  windowClass.hIcon = Application->Icon();  // no icon of its own
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kWindowClass;
  if (!GetClassInfoA(Application->Instance(), kWindowClass, &windowClass) && !RegisterClassA(&windowClass))
    throw std::runtime_error("The window class could not be registered");

  outerSize_ = {scale.Apply(window.Bounds.Width), scale.Apply(window.Bounds.Height)};
  const std::string caption(window.Caption);
  // Owned by the application window, hidden until the message loop shows it.
  handle_ = CreateWindowExA(0, kWindowClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            window.Bounds.Left, window.Bounds.Top, outerSize_.cx, outerSize_.cy,
                            Application->Handle(), nullptr, Application->Instance(), this);
  if (handle_ == nullptr) throw std::runtime_error("The window could not be created");
}

// The standard control for one component, with the window's font or the
// component's own.
HWND TForm1::CreateControl(const Component& component, const quorvel::form::LayoutScale& scale,
                           const ScreenMeasure& screen) {
  const quorvel::form::Bounds bounds = scale.Apply(component.Bounds);
  const std::string text(component.Caption);
  DWORD style = WS_CHILD | (component.Visible ? WS_VISIBLE : 0);
  DWORD extendedStyle = 0;
  const char* controlClass = "STATIC";
  SIZE size = {bounds.Width, bounds.Height};
  HFONT font = font_;
  switch (component.Kind) {
    case ComponentKind::Label:
      // Labels size themselves to their caption, on one line.
      style |= SS_LEFT;
      size = screen.Extent(font_, text);
      break;
    case ComponentKind::Edit:
      controlClass = "EDIT";
      extendedStyle = WS_EX_CLIENTEDGE;
      style |= ES_LEFT | ES_AUTOHSCROLL | (component.ReadOnly ? ES_READONLY : 0) | (component.TabStop ? WS_TABSTOP : 0);
      break;
    case ComponentKind::Button:
      controlClass = "BUTTON";
      style |= BS_PUSHBUTTON | (component.TabStop ? WS_TABSTOP : 0);
      if (!component.ParentFont) {
        buttonFont_ = ::MakeFont(component.OwnFont, scale.Apply(component.OwnFont.Height));
        font = buttonFont_;
      }
      break;
  }
  const HWND control = CreateWindowExA(
      extendedStyle, controlClass, text.c_str(), style, bounds.Left, bounds.Top, size.cx, size.cy, handle_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(quorvel::win32::ControlId(built_.size()))),
      Application->Instance(), nullptr);
  if (control == nullptr) throw std::runtime_error("A control could not be created");
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (component.Kind == ComponentKind::Edit) SendMessageA(control, EM_SETLIMITTEXT, 0, 0);  // no limit
  if (component.Visible) {
    contentSize_.cx = std::max<LONG>(contentSize_.cx, bounds.Left + size.cx);
    contentSize_.cy = std::max<LONG>(contentSize_.cy, bounds.Top + size.cy);
  }
  return control;
}

void TForm1::AddComponent(const Component& component, const quorvel::form::LayoutScale& scale,
                          const ScreenMeasure& screen) {
  Built built{CreateControl(component, scale, screen), &component};
  if (component.Kind == ComponentKind::Edit && component.ComponentColor != quorvel::form::clWindow)
    built.Background = CreateSolidBrush(ToColorRef(component.ComponentColor));
  if (!component.OnClick.empty()) {
    const auto handler = std::ranges::find(kHandlers, component.OnClick, &Handler::Name);
    if (handler == kHandlers.end()) Unreadable("Unknown handler", component.OnClick);
    built.OnClick = handler->Method;
  }
  built_.push_back(built);
  Bind(component, built.Control);
}

void TForm1::Bind(const Component& component, HWND control) {
  const auto field = std::ranges::find(kFields, component.Name, &Field::Name);
  if (field == kFields.end() || KindOfField(component.Name) != component.Kind)
    Unreadable("No field of its kind for component", component.Name);
  if (this->*field->Member != nullptr) Unreadable("Component described twice", component.Name);
  this->*field->Member = control;
}

void TForm1::CheckEveryFieldBound() const {
  for (const Field& field : kFields)
    if (this->*field.Member == nullptr) Unreadable("Component missing from the description", field.Name);
}

void TForm1::Show(int showCommand) {
  if (!shown_) {
    // Centred on the desktop that spans all monitors, once.
    const quorvel::form::Point corner = quorvel::form::DesktopCentre(
        {GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)},
        {outerSize_.cx, outerSize_.cy});
    SetWindowPos(handle_, nullptr, corner.X, corner.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    shown_ = true;
  }
  ShowWindow(handle_, showCommand);
  UpdateWindow(handle_);
  SetForegroundWindow(handle_);
  if (GetFocus() == nullptr || !IsChild(handle_, GetFocus())) SetFocus(lastFocus_);
}

const TForm1::Built* TForm1::Find(HWND control) const {
  const auto found = std::ranges::find(built_, control, &Built::Control);
  return found == built_.end() ? nullptr : &*found;
}

// The controls Tab visits, in tab order: tab stops that can take the focus.
std::vector<HWND> TForm1::TabStops() const {
  std::vector<const Built*> stops;
  for (const Built& built : built_) {
    const Component& component = *built.Component;
    if (component.Kind == ComponentKind::Label || !component.TabStop) continue;
    if (!IsWindowVisible(built.Control) || !IsWindowEnabled(built.Control)) continue;
    stops.push_back(&built);
  }
  std::ranges::stable_sort(stops, {}, [](const Built* built) { return built->Component->TabOrder; });
  std::vector<HWND> controls;
  for (const Built* built : stops) controls.push_back(built->Control);
  return controls;
}

bool TForm1::IsDialogKey(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_CHAR) return false;
  if (message.hwnd != handle_ && !IsChild(handle_, message.hwnd)) return false;
  const WPARAM key = message.wParam;
  if (message.message == WM_CHAR) return key == '\t' || key == '\r' || key == 27;  // already handled
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  switch (key) {
    case VK_TAB: {
      const std::vector<HWND> stops = TabStops();
      if (stops.empty()) return true;
      const auto current = std::ranges::find(stops, GetFocus());
      const bool backwards = GetKeyState(VK_SHIFT) < 0;
      std::size_t next = 0;
      if (current == stops.end()) {
        next = backwards ? stops.size() - 1 : 0;
      } else {
        const std::size_t at = static_cast<std::size_t>(current - stops.begin());
        next = backwards ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
      }
      SetFocus(stops[next]);
      // An edit box entered with the keyboard has its whole text selected.
      if (IsEdit(stops[next])) SendMessageA(stops[next], EM_SETSEL, 0, -1);
      return true;
    }
    case VK_RETURN: {
      const Built* focused = Find(GetFocus());
      if (focused != nullptr && focused->Component->Kind == ComponentKind::Button) Click(*focused);
      return true;
    }
    case VK_ESCAPE:
      return true;
    default:
      return false;
  }
}

void TForm1::Click(const Built& button) {
  if (button.OnClick != nullptr) (this->*button.OnClick)(button.Control);
}

void TForm1::Button1Click(HWND /*Sender*/) {
  quorvel::CalculateInto(
      *this,
      [](HWND box) {
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(box)) + 1, '\0');
        text.resize(static_cast<std::size_t>(GetWindowTextA(box, text.data(), static_cast<int>(text.size()))));
        return text;
      },
      [](HWND box, const std::string& text) { SetWindowTextA(box, text.c_str()); });
}

void TForm1::Button2Click(HWND /*Sender*/) {
  quorvel::ConnectCamera(FCamera, [](const std::string& text) { Application->ShowMessage(text); });
}

LRESULT TForm1::ControlColour(HDC dc, HWND control) {
  const Built* built = Find(control);
  if (built != nullptr && built->Background != nullptr) {
    SetBkColor(dc, ToColorRef(built->Component->ComponentColor));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(built->Background);
  }
  // Labels and other static text show the window's colour behind them.
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// Scroll bars appear when the window is smaller than its contents; the
// components keep their places and the view moves over them.
void TForm1::UpdateScrollBars() {
  RECT client;
  GetClientRect(handle_, &client);
  for (const int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = (bar == SB_HORZ ? contentSize_.cx : contentSize_.cy) - 1;
    info.nPage = static_cast<UINT>(bar == SB_HORZ ? client.right : client.bottom);
    SetScrollInfo(handle_, bar, &info, TRUE);
  }
  // A larger window may leave the view scrolled beyond what is needed.
  Scroll(SB_HORZ, SB_THUMBPOSITION | (GetScrollPos(handle_, SB_HORZ) << 16));
  Scroll(SB_VERT, SB_THUMBPOSITION | (GetScrollPos(handle_, SB_VERT) << 16));
}

void TForm1::Scroll(int bar, WPARAM request) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(handle_, bar, &info);
  const int line = 8;
  const int page = static_cast<int>(info.nPage);
  int position = info.nPos;
  switch (LOWORD(request)) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK: position = info.nTrackPos; break;
    case SB_THUMBPOSITION: position = HIWORD(request); break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: break;
  }
  position = std::clamp(position, 0, std::max(0, info.nMax + 1 - page));
  LONG& scrolled = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
  const int delta = scrolled - position;
  if (delta == 0) return;
  scrolled = position;
  SetScrollPos(handle_, bar, position, TRUE);
  ScrollWindowEx(handle_, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr,
                 nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

LRESULT TForm1::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        if (const Built* button = Find(reinterpret_cast<HWND>(lParam))) Click(*button);
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (const Built* built = Find(reinterpret_cast<HWND>(lParam));
          message == WM_CTLCOLORSTATIC || (built != nullptr && built->Background != nullptr))
        return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
      break;
    case WM_ACTIVATE:
      // The focus goes back where it was when the window was left, as after
      // an error box; the first time to the active control.
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (const HWND focus = GetFocus(); focus != nullptr && IsChild(handle_, focus)) lastFocus_ = focus;
      } else if (lastFocus_ != nullptr && IsWindowVisible(handle_)) {
        SetFocus(lastFocus_);
      }
      return 0;
    case WM_SIZE:
      if (!built_.empty()) UpdateScrollBars();
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
      return 0;
    case WM_CLOSE:
      // Closing the main window ends the program; the window itself is
      // destroyed when the program shuts down.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(handle_, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_NCCREATE) {
      auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      form->handle_ = window;
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (form == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return form->Dispatch(message, wParam, lParam);
  } catch (...) {
    if (Application != nullptr) Application->HandleException();
    return 0;
  }
}

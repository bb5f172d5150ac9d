// The real executable, driven from outside as a user would: it is started in
// a process of its own, keys go in through SendInput, and its windows and
// boxes are read back with the ordinary window functions.

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/Placement.h"
#include "app/core/TFORM1.h"
#include "app/win32/ControlIds.h"
#include "tests/BuildTreePaths.h"
#include "tests/PlainCase.h"

namespace {

using namespace std::chrono_literals;

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::string TextOf(HWND window) {
  char text[512] = {};
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

void Press(WORD key, bool shift = false) {
  std::vector<INPUT> inputs;
  const auto add = [&](WORD virtualKey, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (shift) add(VK_SHIFT, false);
  add(key, false);
  add(key, true);
  if (shift) add(VK_SHIFT, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

struct WindowSearch {
  DWORD processId;
  const char* className;
  const char* caption;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.processId || !IsWindowVisible(window) || ClassOf(window) != search.className) return TRUE;
  if (search.caption != nullptr && TextOf(window) != search.caption) return TRUE;
  search.found = window;
  return FALSE;
}

// A visible top-level window of the process with this class (and caption,
// if given).
HWND FindProcessWindow(DWORD processId, const char* className, const char* caption = nullptr) {
  WindowSearch search{processId, className, caption, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What a message box shows: its caption, its text, its buttons, and whether
// it has an icon.
struct BoxContents {
  std::string Caption;
  std::string Text;
  std::vector<std::string> Buttons;
  bool HasIcon = false;
};

BoxContents ReadBox(HWND box) {
  BoxContents contents;
  contents.Caption = TextOf(box);
  char text[1024] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // the message's static control
  contents.Text = text;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    if (ClassOf(child) == "Button") contents.Buttons.push_back(TextOf(child));
    // The icon's control has another identifier under wine than on Windows,
    // and wine keeps it in a box without icon: found by its style, and
    // counted when it holds an icon.
    if (ClassOf(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        SendMessageA(child, STM_GETICON, 0, 0) != 0)
      contents.HasIcon = true;
  }
  return contents;
}

// The colour the screen shows at a point of a window's client area.
COLORREF PixelAt(HWND window, POINT point) {
  ClientToScreen(window, &point);
  const HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, point.x, point.y);
  ReleaseDC(nullptr, screen);
  return colour;
}

// Whether the screen shows `icon` (drawn over the colour found at the
// control's corner) in the control's top-left 32 by 32 pixels.
bool ShowsIcon(HWND control, HICON icon) {
  RECT bounds;
  GetWindowRect(control, &bounds);
  const HDC screen = GetDC(nullptr);
  const HDC shown = CreateCompatibleDC(screen);
  const HDC expected = CreateCompatibleDC(screen);
  const HBITMAP shownBits = CreateCompatibleBitmap(screen, 32, 32);
  const HBITMAP expectedBits = CreateCompatibleBitmap(screen, 32, 32);
  const HGDIOBJ oldShown = SelectObject(shown, shownBits);
  const HGDIOBJ oldExpected = SelectObject(expected, expectedBits);
  BitBlt(shown, 0, 0, 32, 32, screen, bounds.left, bounds.top, SRCCOPY);
  const HBRUSH background = CreateSolidBrush(GetPixel(shown, 0, 0));
  const RECT all{0, 0, 32, 32};
  FillRect(expected, &all, background);
  DrawIconEx(expected, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  int differing = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) differing += GetPixel(shown, x, y) != GetPixel(expected, x, y);
  SelectObject(shown, oldShown);
  SelectObject(expected, oldExpected);
  DeleteObject(background);
  DeleteObject(shownBits);
  DeleteObject(expectedBits);
  DeleteDC(shown);
  DeleteDC(expected);
  ReleaseDC(nullptr, screen);
  return differing == 0;
}

HWND IconControl(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if (ClassOf(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return child;
  return nullptr;
}

class Program {
 public:
  // `environment`: variables the program gets on top of this test's (the
  // fake camera driver reads its script from there).
  explicit Program(const char* path, const std::vector<std::pair<const char*, std::string>>& environment = {}) {
    std::string commandLine = std::string("\"") + path + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    for (const auto& [name, value] : environment) SetEnvironmentVariableA(name, value.c_str());
    started_ =
        CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_);
    for (const auto& [name, value] : environment) SetEnvironmentVariableA(name, nullptr);
  }
  ~Program() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return started_; }
  DWORD Id() const { return process_.dwProcessId; }
  HWND WaitForWindow(const char* className, const char* caption = nullptr) const {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindProcessWindow(process_.dwProcessId, className, caption)) != nullptr; },
              10000ms);
    return found;
  }
  HWND Focus() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(process_.dwThreadId, &info) ? info.hwndFocus : nullptr;
  }
  // The exit code, once the process has ended within `limit`; STILL_ACTIVE
  // if it has not.
  DWORD ExitCode(std::chrono::milliseconds limit = 10000ms) const {
    WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count()));
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION process_ = {};
};

class ExecutableTest : public testing::Test {
 protected:
  void SetUp() override { Start(); }

  void Start(const std::vector<std::pair<const char*, std::string>>& environment = {}) {
    program_ = std::make_unique<Program>(kExecutablePath, environment);
    ASSERT_TRUE(program_->Started()) << kExecutablePath;
    form_ = program_->WaitForWindow("TForm1");
    ASSERT_NE(form_, nullptr) << "the main window did not appear";
    ASSERT_TRUE(WaitUntil([&] { return program_->Focus() == Box("X1e"); }));
  }

  HWND Box(std::string_view name) const {
    const auto& components = quorvel::form::TFORM1.Components;
    for (std::size_t i = 0; i < components.size(); ++i)
      if (components[i].Name == name) return GetDlgItem(form_, quorvel::win32::ControlId(i));
    return nullptr;
  }
  std::string NameOf(HWND control) const {
    const auto& components = quorvel::form::TFORM1.Components;
    for (std::size_t i = 0; i < components.size(); ++i)
      if (GetDlgItem(form_, quorvel::win32::ControlId(i)) == control) return std::string(components[i].Name);
    return "(not a component)";
  }
  // Presses a key and waits until the window has handled it.
  void PressAndSettle(WORD key, bool shift = false) {
    SetForegroundWindow(form_);
    Press(key, shift);
    SendMessageA(form_, WM_NULL, 0, 0);  // returns once the key's messages are through
    std::this_thread::sleep_for(50ms);
  }
  void Type(std::string_view name, const char* text) {
    SendMessageA(Box(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  void TypeThePlainCase() {
    const char* const boxes[] = {"Aperture", "X1e", "Y1e", "X2e", "Y2e", "SepMine", "SepSece", "PixXe", "PixYe"};
    static_assert(std::size(boxes) == quorvel::test::kPlainInputs.size());
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
      Type(boxes[i], std::string(quorvel::test::kPlainInputs[i]).c_str());
    }
  }
  // Focus to Calculate with Tab from the last input box, then Enter.
  void CalculateWithKeys() {
    FocusOn("PixYe");
    PressAndSettle(VK_TAB);
    ASSERT_EQ(FocusOnceSettled("Button1"), "Button1");
    PressAndSettle(VK_RETURN);
  }
  // Moves the focus with the mouse-free means a user has: Tab until there.
  void FocusOn(std::string_view name) {
    for (int i = 0; i < 12 && program_->Focus() != Box(name); ++i) {
      const HWND before = program_->Focus();
      PressAndSettle(VK_TAB);
      WaitUntil([&] { return program_->Focus() != before; }, 3000ms);
    }
    ASSERT_EQ(NameOf(program_->Focus()), name);
  }
  // The name of the focused component once it is `expected`, or after a
  // while whatever it is then: keys may take their time on a busy machine.
  std::string FocusOnceSettled(std::string_view expected) const {
    WaitUntil([&] { return program_->Focus() == Box(expected); }, 3000ms);
    return NameOf(program_->Focus());
  }
  HWND WaitForBox(const char* caption) const { return program_->WaitForWindow("#32770", caption); }

  std::unique_ptr<Program> program_;
  HWND form_ = nullptr;
};

TEST_F(ExecutableTest, OpensCentredOnTheDesktopUnderTheApplicationWindow) {
  RECT bounds;
  GetWindowRect(form_, &bounds);
  const quorvel::form::Point centre =
      quorvel::form::DesktopCentre({GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)},
                                   {350, 262});
  EXPECT_EQ(bounds.left, centre.X);
  EXPECT_EQ(bounds.top, centre.Y);
  EXPECT_EQ(bounds.right - bounds.left, 350);
  EXPECT_EQ(bounds.bottom - bounds.top, 262);
  EXPECT_EQ(TextOf(form_), "Quorvel");
  // The never-seen application window owns it and carries the title, made
  // from the executable's name.
  const HWND owner = GetWindow(form_, GW_OWNER);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(ClassOf(owner), "TApplication");
  EXPECT_EQ(TextOf(owner), "Quorvel");
  // It holds the task-bar entry: a window without owner that is shown, but
  // of no size.
  EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowVisible(owner));
  RECT ownerBounds;
  GetWindowRect(owner, &ownerBounds);
  EXPECT_TRUE(IsRectEmpty(&ownerBounds));
  EXPECT_FALSE(IsWindowVisible(Box("Button2"))) << "the camera button is never shown";
  EXPECT_TRUE(GetWindowLongA(Box("FocalLength"), GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(GetWindowLongA(Box("Ratio"), GWL_STYLE) & ES_READONLY);
  // Inside the border, where no text is: the results' grey, the inputs'
  // window colour.
  RedrawWindow(form_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const POINT inside{30, 10};
  EXPECT_EQ(PixelAt(Box("FocalLength"), inside), RGB(206, 206, 206));
  EXPECT_EQ(PixelAt(Box("Ratio"), inside), RGB(206, 206, 206));
  EXPECT_EQ(PixelAt(Box("Aperture"), inside), GetSysColor(COLOR_WINDOW));
}

TEST_F(ExecutableTest, TabFollowsTheTabOrderFromTheFirstFocusInX1e) {
  EXPECT_EQ(NameOf(program_->Focus()), "X1e") << "first focus, although Aperture comes first";
  const char* const forwards[] = {"Y1e",   "X2e",   "Y2e",     "SepMine",  "SepSece",
                                  "PixXe", "PixYe", "Button1", "Aperture", "X1e"};
  for (const char* expected : forwards) {
    PressAndSettle(VK_TAB);
    EXPECT_EQ(FocusOnceSettled(expected), expected) << "Tab: results and the hidden button are skipped";
  }
  const char* const backwards[] = {"Aperture", "Button1", "PixYe"};
  for (const char* expected : backwards) {
    PressAndSettle(VK_TAB, true);
    EXPECT_EQ(FocusOnceSettled(expected), expected) << "Shift+Tab";
  }
}

TEST_F(ExecutableTest, ABoxEnteredWithTabHasItsWholeTextSelected) {
  Type("Y1e", "12345");
  PressAndSettle(VK_TAB);
  ASSERT_EQ(FocusOnceSettled("Y1e"), "Y1e");
  DWORD start = 1, end = 0;
  SendMessageA(Box("Y1e"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 5u);
}

TEST_F(ExecutableTest, EnterOnCalculateFillsTheResultsAndEnterElsewhereDoesNothing) {
  TypeThePlainCase();
  PressAndSettle(VK_RETURN);  // in X1e
  PressAndSettle(VK_ESCAPE);
  EXPECT_EQ(TextOf(Box("FocalLength")), "");
  EXPECT_EQ(TextOf(Box("Ratio")), "");
  EXPECT_EQ(FindProcessWindow(program_->Id(), "#32770"), nullptr) << "no box either";
  EXPECT_EQ(NameOf(program_->Focus()), "X1e");

  CalculateWithKeys();
  EXPECT_TRUE(WaitUntil([&] { return TextOf(Box("FocalLength")) == quorvel::test::kPlainFocalLength; }));
  EXPECT_EQ(TextOf(Box("FocalLength")), quorvel::test::kPlainFocalLength);
  EXPECT_EQ(TextOf(Box("Ratio")), quorvel::test::kPlainRatio);
}

TEST_F(ExecutableTest, AFailedCalculateShowsTheErrorBoxAndKeepsTheResults) {
  TypeThePlainCase();
  CalculateWithKeys();
  ASSERT_TRUE(WaitUntil([&] { return TextOf(Box("Ratio")) == quorvel::test::kPlainRatio; }));

  Type("X2e", "4OO");
  SetForegroundWindow(form_);
  PressAndSettle(VK_RETURN);  // Calculate still has the focus
  const HWND box = WaitForBox("Quorvel");
  ASSERT_NE(box, nullptr) << "no error box";
  const BoxContents contents = ReadBox(box);
  EXPECT_EQ(contents.Caption, "Quorvel") << "the application title";
  EXPECT_EQ(contents.Text, "'4OO' is not a valid floating point value.") << "with the full stop appended";
  EXPECT_EQ(contents.Buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(contents.HasIcon) << "the stop icon";
  EXPECT_TRUE(ShowsIcon(IconControl(box), LoadIconA(nullptr, MAKEINTRESOURCEA(32513))))  // IDI_HAND
      << "the system's stop icon";
  EXPECT_FALSE(IsWindowEnabled(form_)) << "the window is disabled while the box is up";
  EXPECT_EQ(TextOf(Box("FocalLength")), quorvel::test::kPlainFocalLength);
  EXPECT_EQ(TextOf(Box("Ratio")), quorvel::test::kPlainRatio);

  SetForegroundWindow(box);
  Press(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(form_) != FALSE; }));
  EXPECT_TRUE(WaitUntil([&] { return program_->Focus() == Box("Button1"); }))
      << "the focus is back where it was: " << NameOf(program_->Focus());
  EXPECT_EQ(TextOf(Box("FocalLength")), quorvel::test::kPlainFocalLength) << "a failed Calculate leaves the results";
  EXPECT_EQ(TextOf(Box("Ratio")), quorvel::test::kPlainRatio);
}

// A typed text the error quotes is shown as its characters: the system's box
// draws no markup, and its text control takes no "&" as a mnemonic prefix.
TEST_F(ExecutableTest, TheErrorBoxShowsATypedTextAsItsCharacters) {
  TypeThePlainCase();
  Type("X1e", "&5<i>");
  CalculateWithKeys();
  const HWND box = WaitForBox("Quorvel");
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(ReadBox(box).Text, "'&5<i>' is not a valid floating point value.");
  EXPECT_NE(GetWindowLongA(GetDlgItem(box, 0xFFFF), GWL_STYLE) & SS_NOPREFIX, 0);
  SetForegroundWindow(box);
  Press(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
}

TEST_F(ExecutableTest, ClosingTheWindowEndsTheProgramWithExitCodeZero) {
  PostMessageA(form_, WM_CLOSE, 0, 0);
  EXPECT_EQ(program_->ExitCode(), 0u);
}

// The hidden button's action, run as its click would run it, against the
// registered fake driver that fails its set-up call.
TEST_F(ExecutableTest, AFailedCameraSetupShowsThePlainMessageDialog) {
  PostMessageA(form_, WM_CLOSE, 0, 0);
  ASSERT_EQ(program_->ExitCode(), 0u);
  Start({{"QUORVEL_FAKE_CAMERA_FAILURE", "Camera not found.\r\n"}});
  const HWND button2 = Box("Button2");
  PostMessageA(form_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button2), BN_CLICKED), reinterpret_cast<LPARAM>(button2));
  const HWND dialog = WaitForBox("Quorvel");
  ASSERT_NE(dialog, nullptr) << "no dialog";
  const BoxContents contents = ReadBox(dialog);
  EXPECT_EQ(contents.Text, "Camera not found") << "the driver's text, no full stop added";
  EXPECT_EQ(contents.Buttons, std::vector<std::string>{"OK"});
  EXPECT_FALSE(contents.HasIcon);
  RECT bounds;
  GetWindowRect(dialog, &bounds);
  EXPECT_NEAR((bounds.left + bounds.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1) << "centred on the screen";
  EXPECT_NEAR((bounds.top + bounds.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  SetForegroundWindow(dialog);
  Press(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); })) << "Escape closes it";
  EXPECT_EQ(FindProcessWindow(program_->Id(), "#32770"), nullptr) << "and nothing reaches the error box";
  PostMessageA(form_, WM_CLOSE, 0, 0);
  EXPECT_EQ(program_->ExitCode(), 0u) << "the camera is released before COM goes";
}

TEST_F(ExecutableTest, SmallerThanItsContentsTheWindowScrollsAndTheComponentsStay) {
  const auto clientPosition = [&](const char* name) {
    RECT bounds;
    GetWindowRect(Box(name), &bounds);
    POINT corner{bounds.left, bounds.top};
    ScreenToClient(form_, &corner);
    return std::pair{corner.x, corner.y};
  };
  const auto before = clientPosition("PixYe");
  SetWindowPos(form_, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(WaitUntil([&] { return (GetWindowLongA(form_, GWL_STYLE) & WS_HSCROLL) != 0; }));
  EXPECT_TRUE(GetWindowLongA(form_, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(clientPosition("PixYe"), before);
  SetWindowPos(form_, nullptr, 0, 0, 350, 262, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(WaitUntil([&] { return (GetWindowLongA(form_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0; }))
      << "no scroll bars at the designed size";
}

// The title is the executable's file name cut at its first full stop, first
// character kept and the rest in lower case; the window's caption is not it.
TEST(RenamedExecutable, TheTitleComesFromTheFileName) {
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string renamed = std::string(folder) + "CALC.TOOL.EXE";
  ASSERT_TRUE(CopyFileA(kExecutablePath, renamed.c_str(), FALSE));
  {
    Program program(renamed.c_str());
    ASSERT_TRUE(program.Started());
    const HWND form = program.WaitForWindow("TForm1");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf(form), "Quorvel");
    EXPECT_EQ(TextOf(GetWindow(form, GW_OWNER)), "Calc");
    const HWND button1 = GetDlgItem(form, quorvel::win32::ControlId(24));
    ASSERT_EQ(TextOf(button1), "Calculate");
    PostMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button1), BN_CLICKED), reinterpret_cast<LPARAM>(button1));
    const HWND box = program.WaitForWindow("#32770");
    ASSERT_NE(box, nullptr);
    const BoxContents contents = ReadBox(box);
    EXPECT_EQ(contents.Caption, "Calc");
    EXPECT_EQ(contents.Text, "'' is not a valid floating point value.") << "the empty star 1 X box";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    PostMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0u);
  }
  DeleteFileA(renamed.c_str());
}

// On a screen of 120 pixels per inch the font grows to -14 and the layout in
// proportion to what "0" then measures.
TEST(LargeFonts, TheLayoutGrowsWithTheFont) {
  HKEY desktop = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &desktop, nullptr),
            ERROR_SUCCESS);
  const DWORD largeFonts = 120;
  ASSERT_EQ(RegSetValueExA(desktop, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&largeFonts),
                           sizeof largeFonts),
            ERROR_SUCCESS);
  struct Restore {
    HKEY key;
    ~Restore() {
      RegDeleteValueA(key, "LogPixels");
      RegCloseKey(key);
    }
  } restore{desktop};

  // What "0" measures in Tahoma -14, the font the program will choose.
  const HDC screen = GetDC(nullptr);
  const HFONT font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
  const HGDIOBJ previous = SelectObject(screen, font);
  SIZE zero = {};
  GetTextExtentPoint32A(screen, "0", 1, &zero);
  SelectObject(screen, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(zero.cy, 13) << "a font of that size should measure more than the designed 13";

  Program program(kExecutablePath);
  ASSERT_TRUE(program.Started());
  const HWND form = program.WaitForWindow("TForm1");
  ASSERT_NE(form, nullptr);
  const quorvel::form::LayoutScale scale{static_cast<int>(zero.cy), 13};
  const HWND x1e = GetDlgItem(form, quorvel::win32::ControlId(16));
  RECT bounds;
  GetWindowRect(x1e, &bounds);
  POINT corner{bounds.left, bounds.top};
  ScreenToClient(form, &corner);
  EXPECT_EQ(corner.x, scale.Apply(186));
  EXPECT_EQ(corner.y, scale.Apply(36));
  EXPECT_EQ(bounds.right - bounds.left, scale.Apply(40));
  EXPECT_EQ(bounds.bottom - bounds.top, scale.Apply(21));
  // The client area inside the frame grows as the layout does, so nothing is
  // cut off; the window is centred by its grown outer size. (The frame is the
  // window's own: this process's metrics are still those of 96 pixels per
  // inch.)
  RECT outer, client;
  GetWindowRect(form, &outer);
  GetClientRect(form, &client);
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  EXPECT_EQ(client.right, scale.Apply(350 - frameWidth));
  EXPECT_EQ(client.bottom, scale.Apply(262 - frameHeight));
  const quorvel::form::Point centre =
      quorvel::form::DesktopCentre({GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)},
                                   {outer.right - outer.left, outer.bottom - outer.top});
  EXPECT_EQ(outer.left, centre.X);
  EXPECT_EQ(outer.top, centre.Y);
  EXPECT_FALSE(GetWindowLongA(form, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) << "nothing scrolls";
  PostMessageA(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST_F(ExecutableTest, TheCameraIsReleasedAtExitWhileComIsStillInitialised) {
  PostMessageA(form_, WM_CLOSE, 0, 0);
  ASSERT_EQ(program_->ExitCode(), 0u);
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string log = std::string(folder) + "fake-camera.log";
  DeleteFileA(log.c_str());
  Start({{"QUORVEL_FAKE_CAMERA_LOG", log}});
  const HWND button2 = Box("Button2");
  SendMessageA(form_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button2), BN_CLICKED), reinterpret_cast<LPARAM>(button2));
  EXPECT_EQ(FindProcessWindow(program_->Id(), "#32770"), nullptr) << "a successful set-up shows nothing";
  PostMessageA(form_, WM_CLOSE, 0, 0);
  ASSERT_EQ(program_->ExitCode(), 0u);
  std::string written;
  if (std::FILE* file = std::fopen(log.c_str(), "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, file)) written += line;
    std::fclose(file);
  }
  EXPECT_EQ(written, "destroy 1\n") << "released once, before CoUninitialize";
  DeleteFileA(log.c_str());
}

TEST(BrokenStartup, TheApplicationErrorBoxAndExitCodeOne) {
  Program program(kBrokenStartupPath);
  ASSERT_TRUE(program.Started());
  const HWND box = program.WaitForWindow("#32770", "Application Error");
  ASSERT_NE(box, nullptr);
  const BoxContents contents = ReadBox(box);
  EXPECT_EQ(contents.Text, "Exception EReadError in module quorvel_win32_broken_startup.exe.\n"
                           "No field of its kind for component 'Label99'")
      << "a final quote mark gets no full stop";
  EXPECT_EQ(contents.Buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(FindProcessWindow(program.Id(), "TForm1"), nullptr) << "no window was left";
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(program.ExitCode(), 1u);
}

}  // namespace

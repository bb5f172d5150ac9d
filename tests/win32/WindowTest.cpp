// The window inside this test's own process, for what cannot be reached from
// outside: the decimal mark reloaded on a settings change (the locale of a
// running program cannot be changed from outside it under wine), the camera
// reference the window holds, and a window built on a host of the test's own.

#include <windows.h>

#include <cwchar>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/win32/SystemResources.h"
#include "app/win32/TApplication.h"
#include "app/win32/WindowHost.h"
#include "app/win32/fQuorvel.h"
#include "calc/NumberText.h"
#include "tests/BuildTreePaths.h"
#include "tests/win32/fakecamera/FakeCameraControl.h"

namespace {

constexpr LCID kUsEnglish = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

std::string TextOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    application_ = std::make_unique<TApplication>(GetModuleHandleA(nullptr));
    form_ = std::make_unique<TForm1>(application_->Host());
  }
  void TearDown() override {
    form_.reset();
    application_.reset();
    CoUninitialize();
    SetThreadLocale(LOCALE_USER_DEFAULT);
    quorvel::LoadDecimalMark();
  }
  void TypeThePlainCase() {
    const std::pair<HWND, const char*> boxes[] = {
        {form_->Aperture, "200"}, {form_->X1e, "100"},    {form_->Y1e, "100"},
        {form_->X2e, "400"},      {form_->Y2e, "500"},    {form_->SepMine, "2"},
        {form_->SepSece, "30"},   {form_->PixXe, "9"},    {form_->PixYe, "9"}};
    for (const auto& [box, text] : boxes) SetWindowTextA(box, text);
  }
  // The handlers are called directly, not through a click: an error then
  // fails the test instead of waiting in an error box that nobody closes.
  void Calculate() { form_->Button1Click(form_->Button1); }

  std::unique_ptr<TApplication> application_;
  std::unique_ptr<TForm1> form_;
};

// Run with the user's locale German (LC_ALL=de_DE.UTF-8 for wine); the thread
// starts out in US English, as after the user switched while the program ran.
TEST_F(WindowTest, SettingsChangeSwitchesToTheUsersSeparator) {
  ASSERT_EQ(GetUserDefaultLCID(), MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT))
      << "the test needs a German user locale";
  SetThreadLocale(kUsEnglish);
  quorvel::LoadDecimalMark();
  TypeThePlainCase();
  Calculate();
  ASSERT_EQ(TextOf(form_->Ratio), "30.9");

  SendMessageA(application_->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  EXPECT_EQ(quorvel::DecimalMark, ',');
  Calculate();
  EXPECT_EQ(TextOf(form_->FocalLength), "6188");
  EXPECT_EQ(TextOf(form_->Ratio), "30,9") << "written with the new separator";
  SetWindowTextA(form_->PixXe, "9,0");
  Calculate();
  EXPECT_EQ(TextOf(form_->Ratio), "30,9") << "and read with it";
}

TEST_F(WindowTest, TheWindowReleasesItsCameraWhenDestroyed) {
  const HMODULE server = LoadLibraryA(kFakeCameraServerPath);
  ASSERT_NE(server, nullptr);
  const auto controlBlock = reinterpret_cast<FakeCameraControlFunction>(
      reinterpret_cast<void*>(GetProcAddress(server, kFakeCameraControlSymbol)));
  ASSERT_NE(controlBlock, nullptr);
  FakeCameraControl& control = *controlBlock();
  control = FakeCameraControl{};

  form_->Button2Click(form_->Button2);
  EXPECT_EQ(control.liveObjects, 1) << "kept in FCamera";
  form_.reset();
  EXPECT_EQ(control.liveObjects, 0) << "released with the window, while COM is still up";
  FreeLibrary(server);
}

// A window built on a host of the test's own, with no application object at
// all: the window must be owned by the host's window and send its messages
// and its errors to the host, for it reaches nothing else of the program.
TEST(WindowOnItsOwnHost, IsOwnedByTheHostsWindowAndReportsThroughIt) {
  ASSERT_EQ(Application, nullptr);
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  const HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  ASSERT_NE(owner, nullptr);
  std::vector<std::string> messages, errors;
  quorvel::win32::WindowHost host{
      .Instance = instance,
      .Icon = LoadIconA(nullptr, quorvel::win32::kApplicationIcon),
      .Owner = owner,
      .ShowMessage = [&](const std::string& text) { messages.push_back(text); },
      .HandleException =
          [&] {
            try {
              throw;
            } catch (const std::exception& error) {
              errors.push_back(error.what());
            }
          },
  };
  auto form = std::make_unique<TForm1>(std::move(host));
  EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), owner);

  // A Calculate click on empty boxes fails inside the window procedure.
  SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(form->Button1), BN_CLICKED),
               reinterpret_cast<LPARAM>(form->Button1));
  EXPECT_EQ(errors, std::vector<std::string>{"'' is not a valid floating point value"})
      << "the click's error reaches the host's error display";

  // The hidden button, against the fake driver failing its set-up.
  const HMODULE server = LoadLibraryA(kFakeCameraServerPath);
  ASSERT_NE(server, nullptr);
  const auto controlBlock = reinterpret_cast<FakeCameraControlFunction>(
      reinterpret_cast<void*>(GetProcAddress(server, kFakeCameraControlSymbol)));
  ASSERT_NE(controlBlock, nullptr);
  FakeCameraControl& control = *controlBlock();
  control = FakeCameraControl{};
  control.script.setupResult = E_FAIL;
  control.script.leavesErrorInfo = true;
  wcsncpy(control.script.description, L"Camera not found.", 127);
  SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(form->Button2), BN_CLICKED),
               reinterpret_cast<LPARAM>(form->Button2));
  EXPECT_EQ(messages, std::vector<std::string>{"Camera not found"}) << "the driver's text, in the host's dialog";

  form.reset();
  control = FakeCameraControl{};
  FreeLibrary(server);
  DestroyWindow(owner);
  CoUninitialize();
}

}  // namespace

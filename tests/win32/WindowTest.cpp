// The window inside this test's own process, for what cannot be reached from
// outside: the decimal mark reloaded on a settings change (the locale of a
// running program cannot be changed from outside it under wine), the camera
// reference the window holds, and a window built on a host of the test's own.

#include <windows.h>

#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/win32/SystemResources.h"
#include "app/win32/TApplication.h"
#include "app/win32/WindowHost.h"
#include "app/win32/fQuorvel.h"
#include "calc/NumberText.h"
#include "tests/BuildTreePaths.h"
#include "tests/PlainCase.h"
#include "tests/win32/fakecamera/LoadedFakeServer.h"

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
    const HWND boxes[] = {form_->Aperture, form_->X1e,     form_->Y1e,   form_->X2e,  form_->Y2e,
                          form_->SepMine,  form_->SepSece, form_->PixXe, form_->PixYe};
    static_assert(std::size(boxes) == quorvel::test::kPlainInputs.size());
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
      SetWindowTextA(boxes[i], std::string(quorvel::test::kPlainInputs[i]).c_str());
    }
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
  ASSERT_EQ(TextOf(form_->Ratio), quorvel::test::kPlainRatio);

  SendMessageA(application_->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  EXPECT_EQ(quorvel::DecimalMark, ',');
  Calculate();
  EXPECT_EQ(TextOf(form_->FocalLength), quorvel::test::kPlainFocalLength);
  EXPECT_EQ(TextOf(form_->Ratio), quorvel::test::kPlainRatioWithComma) << "written with the new separator";
  SetWindowTextA(form_->PixXe, "9,0");
  Calculate();
  EXPECT_EQ(TextOf(form_->Ratio), "30,9") << "and read with it";
}

TEST_F(WindowTest, TheWindowReleasesItsCameraWhenDestroyed) {
  const LoadedFakeServer server;
  ASSERT_NE(server.Control(), nullptr) << kFakeCameraServerPath;
  const FakeCameraControl& control = *server.Control();

  form_->Button2Click(form_->Button2);
  EXPECT_EQ(control.liveObjects, 1) << "kept in FCamera";
  form_.reset();
  EXPECT_EQ(control.liveObjects, 0) << "released with the window, while COM is still up";
}

// A window built on a host of the test's own, with no application object at
// all: the window must be owned by the host's window and send its messages
// and its errors to the host, for it reaches nothing else of the program.
class WindowOnItsOwnHost : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Application, nullptr);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    owner_ = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(owner_, nullptr);
    form_ = std::make_unique<TForm1>(quorvel::win32::WindowHost{
        .Instance = instance,
        .Icon = LoadIconA(nullptr, quorvel::win32::kApplicationIcon),
        .Owner = owner_,
        .ShowMessage = [this](const std::string& text) { messages_.push_back(text); },
        .HandleException =
            [this] {
              try {
                throw;
              } catch (const std::exception& error) {
                errors_.push_back(error.what());
              }
            },
    });
  }
  void TearDown() override {
    form_.reset();
    if (owner_ != nullptr) DestroyWindow(owner_);
    CoUninitialize();
  }
  // As a click reaches the window: through its window procedure.
  void Click(HWND button) {
    SendMessageA(form_->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
  }

  HWND owner_ = nullptr;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> messages_;
  std::vector<std::string> errors_;
};

TEST_F(WindowOnItsOwnHost, IsOwnedByTheHostsWindowAndReportsThroughIt) {
  EXPECT_EQ(GetWindow(form_->Handle(), GW_OWNER), owner_);

  Click(form_->Button1);  // Calculate on empty boxes
  EXPECT_EQ(errors_, std::vector<std::string>{"'' is not a valid floating point value"})
      << "the click's error reaches the host's error display";

  const LoadedFakeServer server;
  ASSERT_NE(server.Control(), nullptr) << kFakeCameraServerPath;
  ScriptFailedSetup(server.Control()->script, E_FAIL, u"Camera not found.");
  Click(form_->Button2);
  EXPECT_EQ(messages_, std::vector<std::string>{"Camera not found"}) << "the driver's text, in the host's dialog";
  form_.reset();  // its camera goes while the server is still loaded
}

}  // namespace

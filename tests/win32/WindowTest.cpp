// The window inside this test's own process, for what cannot be reached from
// outside: the decimal mark reloaded on a settings change (the locale of a
// running program cannot be changed from outside it under wine), and the
// camera reference the window holds.

#include <windows.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/win32/TApplication.h"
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
    form_ = std::make_unique<TForm1>();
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

  SendMessageA(Application->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"));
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

}  // namespace

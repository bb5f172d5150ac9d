// The hidden button's action against a real COM in-process server that
// regsvr32 registered under the camera's class: what the driver receives,
// the reference counts it sees, and which message goes where.

#include "camera/CameraLink.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/OleError.h"
#include "tests/BuildTreePaths.h"
#include "tests/win32/fakecamera/FakeCameraControl.h"

namespace quorvel {
namespace {

// Runs regsvr32 on the server inside this wine prefix and waits for it.
bool RunRegsvr32(const char* switches) {
  std::string commandLine = std::string("regsvr32.exe ") + switches + " \"" + kFakeCameraServerPath + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, 30000);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode == 0;
}

class CameraLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // The same DLL that COM loads for the class, so that the test can script
    // it and read what it saw.
    server_ = LoadLibraryA(kFakeCameraServerPath);
    ASSERT_NE(server_, nullptr) << kFakeCameraServerPath;
    const auto controlBlock =
        reinterpret_cast<FakeCameraControlFunction>(reinterpret_cast<void*>(GetProcAddress(server_, kFakeCameraControlSymbol)));
    ASSERT_NE(controlBlock, nullptr);
    control_ = controlBlock();
    *control_ = FakeCameraControl{};
  }
  void TearDown() override {
    FCamera.Reset();
    CoUninitialize();
    if (server_ != nullptr) FreeLibrary(server_);
  }

  ShowMessageFunction Dialog() {
    return [this](const std::string& text) { shown.push_back(text); };
  }
  std::vector<std::string> Events() const {
    return {control_->events, control_->events + control_->eventCount};
  }
  std::ptrdiff_t Position(const std::string& event) const {
    const std::vector<std::string> events = Events();
    return std::find(events.begin(), events.end(), event) - events.begin();
  }
  long Count(const std::string& event) const {
    const std::vector<std::string> events = Events();
    return std::count(events.begin(), events.end(), event);
  }
  void FailSetup(HRESULT code, const wchar_t* description) {
    control_->script.setupResult = code;
    control_->script.leavesErrorInfo = description != nullptr;
    if (description != nullptr) wcsncpy(control_->script.description, description, 127);
  }

  HMODULE server_ = nullptr;
  FakeCameraControl* control_ = nullptr;
  ComRef<ICamera> FCamera;
  std::vector<std::string> shown;
};

TEST_F(CameraLinkTest, SuccessShowsNothingAndKeepsOneCountOnTheCamera) {
  ConnectCamera(FCamera, Dialog());
  EXPECT_TRUE(shown.empty());
  ASSERT_TRUE(FCamera);
  EXPECT_EQ(control_->liveObjects, 1);
  // Only FCamera holds the object now: one more count and one release bring
  // it to exactly zero.
  FCamera->AddRef();
  EXPECT_EQ(FCamera->Release(), 1u);
  EXPECT_EQ(Count("SetupCamera 1"), 1);
  FCamera.Reset();
  EXPECT_EQ(control_->liveObjects, 0);
  EXPECT_EQ(Count("destroy 1"), 1);
}

TEST_F(CameraLinkTest, DriverReceivesTheFileNameAsAutomationStringAndTwoAllBitsSetValues) {
  ConnectCamera(FCamera, Dialog());
  const std::uint8_t expected[] = {22, 0, 0, 0, 'a', 0, 'p', 0, '4', 0, '_', 0, 'p', 0, 'c', 0, 'i', 0,
                                   '.', 0, 'i', 0, 'n', 0, 'i', 0, 0, 0};
  ASSERT_EQ(control_->fileNameByteCount, static_cast<int>(sizeof expected));
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), control_->fileNameBytes));
  EXPECT_EQ(control_->settings[0], 0xFFFFFFFFu);
  EXPECT_EQ(control_->settings[1], 0xFFFFFFFFu);
}

TEST_F(CameraLinkTest, FailedSetupShowsTheDriversMessageAndKeepsTheCamera) {
  struct Case {
    HRESULT code;
    const wchar_t* description;  // null: no error information at all
    const char* shown;
    const char* why;
  } const cases[] = {
      {static_cast<HRESULT>(0x80040200), L"Camera not found.\r\n", "Camera not found",
       "the description without its full stop and line break"},
      {static_cast<HRESULT>(0xA0041234), nullptr, "OLE error A0041234",
       "no error information and a code no system knows: the code itself"},
      {static_cast<HRESULT>(0xA0041234), L" . \r\n", "OLE error A0041234",
       "a description of nothing but blanks and stops counts as none"},
  };
  for (const Case& c : cases) {
    FailSetup(c.code, c.description);
    shown.clear();
    ConnectCamera(FCamera, Dialog());
    ASSERT_EQ(shown.size(), 1u) << c.why;
    EXPECT_EQ(shown[0], c.shown) << c.why;
    EXPECT_TRUE(FCamera) << c.why;
  }
}

TEST_F(CameraLinkTest, SecondActivationStoresTheNewCameraBeforeReleasingTheOld) {
  ConnectCamera(FCamera, Dialog());
  ICamera* const first = FCamera.Get();
  ConnectCamera(FCamera, Dialog());
  EXPECT_NE(FCamera.Get(), first);
  EXPECT_LT(Position("create 2"), Position("destroy 1"));
  EXPECT_LT(Position("SetupCamera 2"), static_cast<std::ptrdiff_t>(Events().size()));
  EXPECT_GT(Position("SetupCamera 2"), Position("destroy 1")) << "stored, old one released, then the call";
  EXPECT_EQ(Count("destroy 1"), 1);
  EXPECT_EQ(control_->liveObjects, 1);
}

TEST_F(CameraLinkTest, ObjectWithoutTheCameraInterfaceIsReleasedAndFCameraKept) {
  ConnectCamera(FCamera, Dialog());
  ICamera* const held = FCamera.Get();
  control_->script.providesCamera = false;
  try {
    ConnectCamera(FCamera, Dialog());
    ADD_FAILURE() << "no error";
  } catch (const EIntfCastError& error) {
    EXPECT_EQ(error.Message(), "Interface not supported");
  }
  EXPECT_TRUE(shown.empty()) << "creation errors are not the dialog's";
  EXPECT_EQ(FCamera.Get(), held);
  EXPECT_EQ(Count("destroy 2"), 1) << "the object without ICamera is released again";
  EXPECT_EQ(control_->liveObjects, 1);
}

TEST_F(CameraLinkTest, UnregisteredDriverFailsCreationAndLeavesFCameraEmpty) {
  ASSERT_TRUE(RunRegsvr32("/s /u"));
  try {
    ConnectCamera(FCamera, Dialog());
    ADD_FAILURE() << "no error";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.ErrorCode, REGDB_E_CLASSNOTREG);
    // The system's text, or the code where it has none (wine has none).
    EXPECT_FALSE(error.Message().empty());
    EXPECT_EQ(error.Message(), StripTrailingBlanksAndStops(error.Message()));
  }
  EXPECT_FALSE(FCamera);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(control_->objectsMade, 0);
  // Registered again, a later activation starts afresh from creation.
  ASSERT_TRUE(RunRegsvr32("/s"));
  ConnectCamera(FCamera, Dialog());
  EXPECT_TRUE(FCamera);
}

}  // namespace
}  // namespace quorvel

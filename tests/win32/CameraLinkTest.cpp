// The hidden button's action against a real COM in-process server that
// regsvr32 registered under the camera's class: what the driver receives,
// the reference counts it sees, and which message goes where. The rows of
// tests/camera/CameraContract.h are checked here as they are against the
// stand-in on Linux, whose test has the cases only the stand-in can produce.
// Exact sequences of reference counts are checked there, where every call
// the driver sees is the program's: here the server's factory makes calls of
// its own, and the system's COM may.

#include "camera/CameraLink.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/OleError.h"
#include "tests/BuildTreePaths.h"
#include "tests/camera/CameraContract.h"
#include "tests/win32/fakecamera/LoadedFakeServer.h"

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
    server_.emplace();
    control_ = server_->Control();
    ASSERT_NE(control_, nullptr) << kFakeCameraServerPath;
  }
  void TearDown() override {
    FCamera.Reset();
    CoUninitialize();
    server_.reset();
  }

  ShowMessageFunction Dialog() {
    return [this](const std::string& text) { shown.push_back(text); };
  }
  std::vector<std::string> Events() const { return {control_->events, control_->events + control_->eventCount}; }
  std::ptrdiff_t Position(const std::string& event) const {
    const std::vector<std::string> events = Events();
    return std::find(events.begin(), events.end(), event) - events.begin();
  }
  long Count(const std::string& event) const {
    const std::vector<std::string> events = Events();
    return std::count(events.begin(), events.end(), event);
  }
  void FailSetup(const contract::FailedSetupCase& row) {
    ScriptFailedSetup(control_->script, row.result, row.description);
  }

  std::optional<LoadedFakeServer> server_;
  FakeCameraControl* control_ = nullptr;
  ComRef<ICamera> FCamera;
  std::vector<std::string> shown;
};

TEST_F(CameraLinkTest, SuccessShowsNothingAndKeepsOneCountOnTheCamera) {
  for (const HRESULT result : contract::kSuccessfulSetupResults) {
    SCOPED_TRACE(result);
    *control_ = FakeCameraControl{};
    control_->script.setupResult = result;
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
}

TEST_F(CameraLinkTest, DriverReceivesTheFileNameAsAutomationStringAndTwoAllBitsSetValues) {
  ConnectCamera(FCamera, Dialog());
  const std::vector<std::uint8_t> received(control_->fileNameBytes,
                                           control_->fileNameBytes + control_->fileNameByteCount);
  EXPECT_EQ(received, std::vector<std::uint8_t>(std::begin(contract::kSetupFileNameBytes),
                                                std::end(contract::kSetupFileNameBytes)));
  EXPECT_EQ(control_->settings[0], contract::kSetupSetting);
  EXPECT_EQ(control_->settings[1], contract::kSetupSetting);
}

TEST_F(CameraLinkTest, FailedSetupShowsTheDriversMessageAndKeepsTheCamera) {
  for (const contract::FailedSetupCase& row : contract::kFailedSetupCases) {
    SCOPED_TRACE(row.why);
    FailSetup(row);
    shown.clear();
    ConnectCamera(FCamera, Dialog());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], row.shown);
    EXPECT_TRUE(FCamera) << "a failed call does not clear FCamera";
    // The error information was taken, not left for the next call to find.
    IErrorInfo* left = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);
    if (left != nullptr) left->Release();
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
  for (const contract::NoCameraCase& row : contract::kNoCameraCases) {
    SCOPED_TRACE(row.why);
    FCamera.Reset();
    *control_ = FakeCameraControl{};
    ConnectCamera(FCamera, Dialog());
    ICamera* const held = FCamera.Get();
    control_->script.providesCamera = row.providesCamera;
    control_->script.cameraQueryAnswer = row.queryAnswer;
    try {
      ConnectCamera(FCamera, Dialog());
      ADD_FAILURE() << "no error";
    } catch (const EIntfCastError& error) {
      EXPECT_EQ(error.Message(), contract::kNoCameraMessage);
    }
    EXPECT_TRUE(shown.empty()) << "creation errors are not the dialog's";
    EXPECT_EQ(FCamera.Get(), held);
    EXPECT_EQ(Count("destroy 2"), 1) << "the object without ICamera is released again, every reference of it";
    EXPECT_EQ(control_->liveObjects, 1);
  }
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

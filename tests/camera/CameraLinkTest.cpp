// The hidden button's action against a real driver library: what the driver
// receives, every reference count it sees, and which message ends up where.
// The rows of CameraContract.h are checked here and by the Windows suite; the
// cases below them only this stand-in can produce or observe.

#include "camera/CameraLink.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "camera/OleError.h"
#include "tests/BuildTreePaths.h"
#include "tests/camera/CameraContract.h"
#include "tests/camera/DriverFolder.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The driver's calls for one activation that creates object `n` into an
// empty FCamera, up to and including the set-up call.
std::vector<std::string> CreateAndKeep(int n) {
  const std::string id = std::to_string(n);
  return {
      "create " + id + " as IUnknown",  // asked for IUnknown first
      "QueryInterface " + id + " ICamera",
      "AddRef " + id + " -> 2",   // the ICamera reference
      "Release " + id + " -> 1",  // the IUnknown reference, inside Create
      "AddRef " + id + " -> 2",   // FCamera's own count
  };
}

class CameraLinkTest : public ::testing::Test {
 protected:
  // Shows the plain message dialog, as the window would: records the text
  // and where it fell between the driver's calls.
  ShowMessageFunction Dialog() {
    return [this](const std::string& text) {
      shown.push_back(text);
      Control().events.push_back("dialog: " + text);
    };
  }
  FakeDriverControl& Control() { return fake.Control(); }

  DriverFolder folder;
  std::string driverFile = folder.Install(kFakeDriverPath, CLSID_Camera);
  ComForTest com;
  FakeDriverHandle fake{driverFile};
  std::vector<std::string> shown;
};

TEST_F(CameraLinkTest, SuccessfulSetupShowsNothingAndKeepsTheCamera) {
  for (const HRESULT result : contract::kSuccessfulSetupResults) {
    SCOPED_TRACE(result);
    Control() = {};
    Control().script.setupResult = result;
    {
      ComRef<ICamera> FCamera;
      ConnectCamera(FCamera, Dialog());

      EXPECT_THAT(shown, IsEmpty());
      ASSERT_TRUE(FCamera);
      EXPECT_EQ(Control().liveObjects, 1);
      EXPECT_EQ(Control().factoryReferences, 0);
    }
    EXPECT_EQ(Control().liveObjects, 0);
  }
}

TEST_F(CameraLinkTest, OneActivationCountsEveryReferenceExactly) {
  {
    ComRef<ICamera> FCamera;
    ConnectCamera(FCamera, Dialog());
    Control().events.push_back("window destroyed");
  }
  std::vector<std::string> expected = CreateAndKeep(1);
  expected.insert(expected.end(), {
                                      "SetupCamera 1",
                                      "Release 1 -> 1",  // the handler's temporary, at its end
                                      "window destroyed",
                                      "Release 1 -> 0",  // FCamera, with the window
                                      "destroy 1",
                                  });
  EXPECT_THAT(Control().events, ElementsAreArray(expected));
  EXPECT_EQ(Control().factoryReferences, 0);
}

TEST_F(CameraLinkTest, DriverReceivesTheFileNameAsAutomationStringAndTwoAllBitsSetValues) {
  ComRef<ICamera> FCamera;
  ConnectCamera(FCamera, Dialog());

  EXPECT_THAT(Control().fileNameBytes, ElementsAreArray(contract::kSetupFileNameBytes));
  EXPECT_THAT(Control().settings, ElementsAre(contract::kSetupSetting, contract::kSetupSetting));
}

// Cases only this stand-in gives as here. Where the message is the code's
// text, it comes from the stand-in's own message table
// (platform/com/MessageTable.cpp); on Windows it is the system's, and wine words
// it differently from Windows. A description in a language other than
// English reaches the dialog in UTF-8 here, in the ANSI code page on Windows.
const contract::FailedSetupCase kStandInFailedSetupCases[] = {
    {"description in any language", E_FAIL, u"Kamera \u00FCberhitzt: 45 \u00B0C.", "Kamera \u00FCberhitzt: 45 \u00B0C"},
    {"empty description: the code's text", E_ACCESSDENIED, u"", "Access is denied"},
    {"description of stops and blanks only: the code's text", E_FAIL, u" . \r\n", "Unspecified error"},
    {"no error information: the code's text", E_FAIL, nullptr, "Unspecified error"},
};

TEST_F(CameraLinkTest, FailedSetupIsShownInThePlainDialogAndKeepsTheCamera) {
  using Rows = std::span<const contract::FailedSetupCase>;
  for (const Rows rows : {Rows(contract::kFailedSetupCases), Rows(kStandInFailedSetupCases)}) {
    for (const contract::FailedSetupCase& row : rows) {
      SCOPED_TRACE(row.why);
      Control() = {};
      Control().script = {.providesCamera = true,
                          .setupResult = row.result,
                          .leavesErrorInfo = row.description != nullptr,
                          .source = u"Fake camera",
                          .description = row.description != nullptr ? row.description : u"",
                          .helpFile = u"camera.hlp",
                          .helpContext = 7};
      shown.clear();
      {
        ComRef<ICamera> FCamera;
        EXPECT_NO_THROW(ConnectCamera(FCamera, Dialog()));
        EXPECT_THAT(shown, ElementsAre(row.shown));
        EXPECT_TRUE(FCamera) << "a failed call does not clear FCamera";
        EXPECT_EQ(Control().liveObjects, 1);
      }
      // The dialog comes while the handler still holds its temporary.
      const std::vector<std::string> tail(Control().events.end() - 5, Control().events.end());
      EXPECT_THAT(tail, ElementsAre("SetupCamera 1", "dialog: " + std::string(row.shown), "Release 1 -> 1",
                                    "Release 1 -> 0", "destroy 1"));
      // The error information was taken, not left for the next call to find.
      IErrorInfo* left = nullptr;
      EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);
    }
  }
}

TEST_F(CameraLinkTest, SecondActivationStoresTheNewCameraBeforeReleasingTheOld) {
  ComRef<ICamera> FCamera;
  Control().script.setupResult = E_FAIL;  // the first one is kept although its set-up failed
  ConnectCamera(FCamera, Dialog());
  ICamera* const first = FCamera.Get();
  Control().script.setupResult = S_OK;
  Control().events.clear();

  ConnectCamera(FCamera, Dialog());

  std::vector<std::string> expected = CreateAndKeep(2);
  expected.insert(expected.end(), {
                                      "Release 1 -> 0",  // only now the old one
                                      "destroy 1",
                                      "SetupCamera 2",
                                      "Release 2 -> 1",
                                  });
  EXPECT_THAT(Control().events, ElementsAreArray(expected));
  EXPECT_NE(FCamera.Get(), first);
  EXPECT_EQ(Control().liveObjects, 1);
}

// Every call the driver sees for an object without the camera's interface,
// created while object 1 is held.
std::vector<std::string> CallsOnObjectWithoutCamera(const contract::NoCameraCase& row) {
  if (!row.providesCamera) return {"create 2 as IUnknown", "QueryInterface 2 ICamera", "Release 2 -> 0", "destroy 2"};
  return {"create 2 as IUnknown", "QueryInterface 2 ICamera",
          "AddRef 2 -> 2",   // the reference the query handed out with its answer
          "Release 2 -> 1",  // which the link gives back
          "Release 2 -> 0",       "destroy 2"};
}

TEST_F(CameraLinkTest, ObjectWithoutCameraInterfaceIsReleasedAndLeavesFCameraAsItWas) {
  for (const contract::NoCameraCase& row : contract::kNoCameraCases) {
    SCOPED_TRACE(row.why);
    Control() = {};
    ComRef<ICamera> FCamera;
    ConnectCamera(FCamera, Dialog());
    ICamera* const kept = FCamera.Get();
    Control().script.providesCamera = row.providesCamera;
    Control().script.cameraQueryAnswer = row.queryAnswer;
    Control().events.clear();

    try {
      ConnectCamera(FCamera, Dialog());
      ADD_FAILURE() << "no error";
    } catch (const EIntfCastError& error) {
      EXPECT_EQ(error.Message(), contract::kNoCameraMessage);
    }

    EXPECT_THAT(Control().events, ElementsAreArray(CallsOnObjectWithoutCamera(row)));
    EXPECT_EQ(FCamera.Get(), kept);
    EXPECT_THAT(shown, IsEmpty());
  }
}

TEST_F(CameraLinkTest, DriverThatCreatesNothingIsTreatedAsNotProvidingTheInterface) {
  ComRef<ICamera> FCamera;
  ConnectCamera(FCamera, Dialog());
  ICamera* const kept = FCamera.Get();
  Control().script.createsNothing = true;

  EXPECT_THROW(ConnectCamera(FCamera, Dialog()), EIntfCastError);

  EXPECT_EQ(FCamera.Get(), kept);
  EXPECT_THAT(shown, IsEmpty());
}

TEST_F(CameraLinkTest, CameraHeldByTheWindowGoesBeforeCoUninitialize) {
  struct Window {
    ComRef<ICamera> FCamera;
  };
  auto window = std::make_unique<Window>();
  Control().script.setupResult = E_FAIL;
  ConnectCamera(window->FCamera, Dialog());

  window.reset();
  com.Uninitialize();

  EXPECT_EQ(Control().events.back(), "destroy 1");
}

TEST_F(CameraLinkTest, DriverCanTellACameraReleasedAfterCoUninitialize) {
  // The check above relies on the driver noticing the wrong order; this is
  // the wrong order. The driver's library stays loaded while the object
  // lives, so the late release is still safe.
  ComRef<ICamera> FCamera;
  ConnectCamera(FCamera, Dialog());
  com.Uninitialize();
  fake.Close();
  ASSERT_TRUE(IsLoaded(driverFile));
  FakeDriverHandle reopened(driverFile);

  FCamera.Reset();

  EXPECT_EQ(reopened.Control().events.back(), "destroy 1 after CoUninitialize");
  // With its last object gone, the next shut-down of COM unloads the driver.
  reopened.Close();
  ComForTest again;
  again.Uninitialize();
  EXPECT_FALSE(IsLoaded(driverFile));
}

// Creation failures leave the handler as errors, before FCamera is touched
// and before any dialog.
struct CreationFailureCase {
  const char* why;
  bool initialiseCom;
  const char* driver;
  mode_t driverMode;  // 0: no driver installed
  std::string message;
  HRESULT code;
};

TEST(CameraLinkCreationTest, FailedCreationRaisesAndTouchesNothing) {
  // clang-format off
  const CreationFailureCase cases[] = {
      {"driver not installed", true, kFakeDriverPath, 0, "Class not registered", REGDB_E_CLASSNOTREG},
      {"driver file others may change", true, kFakeDriverPath, 0757,
       "The driver library was not loaded: it or its folder can be changed by a user other than root and the "
       "one running this program",
       CO_E_DRIVER_NOT_TRUSTED},
      {"driver that looks for its libraries beside itself", true, kOriginRunpathDriverPath, 0755,
       "The driver library was not loaded: it would look for the libraries it needs in its own folder ($ORIGIN) "
       "or relative to the current folder; a driver may only use libraries in the system's folders or at "
       "absolute paths",
       CO_E_DRIVER_NOT_SELF_CONTAINED},
      {"COM not initialised", false, kFakeDriverPath, 0755, "CoInitialize has not been called",
       CO_E_NOTINITIALIZED},
  };
  // clang-format on
  for (const CreationFailureCase& row : cases) {
    SCOPED_TRACE(row.why);
    DriverFolder folder;
    const std::string file = folder.FileFor(CLSID_Camera);
    if (row.driverMode != 0) folder.Install(row.driver, CLSID_Camera, row.driverMode);
    std::unique_ptr<ComForTest> com;
    if (row.initialiseCom) com = std::make_unique<ComForTest>();
    ComRef<ICamera> FCamera;
    std::vector<std::string> shown;

    try {
      ConnectCamera(FCamera, [&](const std::string& text) { shown.push_back(text); });
      ADD_FAILURE() << "no error";
    } catch (const EOleSysError& error) {
      EXPECT_EQ(error.Message(), row.message);
      EXPECT_EQ(error.ErrorCode, row.code);
      EXPECT_EQ(error.HelpContext, 0u);
    }

    EXPECT_FALSE(FCamera);
    EXPECT_THAT(shown, IsEmpty());
    EXPECT_FALSE(IsLoaded(file)) << "refused before loading";
  }
}

TEST(CameraLinkCreationTest, ActivationAfterAFailedCreationStartsAfresh) {
  DriverFolder folder;
  ComForTest com;
  ComRef<ICamera> FCamera;
  const auto noDialog = [](const std::string& text) { ADD_FAILURE() << text; };
  EXPECT_THROW(ConnectCamera(FCamera, noDialog), EOleSysError);

  folder.Install(kFakeDriverPath, CLSID_Camera);
  ConnectCamera(FCamera, noDialog);

  EXPECT_TRUE(FCamera);
}

}  // namespace
}  // namespace quorvel

// Where drivers are looked for, which files are refused, and when a driver
// library is loaded and unloaded.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "camera/APOGEELib_TLB.h"
#include "platform/DriverTrust.h"
#include "tests/camera/DriverFolder.h"

namespace {

using quorvel::CLSID_Camera;

HRESULT Create(const CLSID& clsid, DWORD context = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER) {
  IUnknown* object = nullptr;
  const HRESULT result = CoCreateInstance(clsid, nullptr, context, IID_IUnknown, reinterpret_cast<void**>(&object));
  if (object != nullptr) object->Release();
  return result;
}

TEST(DriverFileNameTest, IsTheBracedClassIdentifier) {
  EXPECT_EQ(quorvel::com::DriverFileName(CLSID_Camera), "{A2882C80-7CFB-11D4-9155-0060676644C1}.so");
  EXPECT_EQ(quorvel::com::DriverFileName({0x0000000A, 0x000B, 0x00C0, {0, 1, 2, 3, 4, 5, 0xAB, 0xFF}}),
            "{0000000A-000B-00C0-0001-02030405ABFF}.so");
}

struct TrustCase {
  const char* why;
  uid_t owner;
  mode_t mode;
  uid_t user;
  bool trusted;
};

TEST(DriverTrustTest, OnlyRootOrTheUserMayOwnAndOnlyTheOwnerMayWrite) {
  constexpr uid_t kUser = 1000, kOther = 1001;
  const TrustCase cases[] = {
      {"root's, as installed", 0, 0755, kUser, true},
      {"the user's own", kUser, 0700, kUser, true},
      {"read-only for all", kUser, 0444, kUser, true},
      {"group may write", 0, 0775, kUser, false},
      {"others may write", 0, 0757, kUser, false},
      {"others may write, sticky folder", 0, 01777, kUser, false},
      {"another user's", kOther, 0755, kUser, false},
      {"another user's, even read-only", kOther, 0500, kUser, false},
      {"root running: only root's", kUser, 0755, 0, false},
  };
  for (const TrustCase& row : cases) {
    EXPECT_EQ(quorvel::com::IsTrusted(row.owner, row.mode, row.user), row.trusted) << row.why;
  }
}

class DriverLoadingTest : public ::testing::Test {
 protected:
  DriverFolder folder;
  ComForTest com;
};

struct OnDiskCase {
  const char* why;
  mode_t folderMode;
  mode_t fileMode;
  HRESULT expected;
};

TEST_F(DriverLoadingTest, RefusesFilesAndFoldersOthersCanWrite) {
  const OnDiskCase cases[] = {
      {"as installed", 0755, 0755, S_OK},
      {"private folder, read-only file", 0700, 0444, S_OK},
      {"file writable by group", 0755, 0775, CO_E_DRIVER_NOT_TRUSTED},
      {"file writable by others", 0755, 0757, CO_E_DRIVER_NOT_TRUSTED},
      {"folder writable by group", 0775, 0755, CO_E_DRIVER_NOT_TRUSTED},
      {"folder writable by all, sticky", 01777, 0755, CO_E_DRIVER_NOT_TRUSTED},
  };
  for (const OnDiskCase& row : cases) {
    SCOPED_TRACE(row.why);
    DriverFolder fresh;
    const std::string file = fresh.Install(FAKE_DRIVER_PATH, CLSID_Camera, row.fileMode);
    chmod(fresh.Path().c_str(), row.folderMode);
    EXPECT_EQ(Create(CLSID_Camera), row.expected);
    if (FAILED(row.expected)) {
      EXPECT_FALSE(IsLoaded(file));
    }
  }
}

TEST_F(DriverLoadingTest, RefusesFilesAndFoldersOfOtherUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  constexpr uid_t kNobody = 65534;
  const std::string file = folder.Install(FAKE_DRIVER_PATH, CLSID_Camera);
  ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(Create(CLSID_Camera), CO_E_DRIVER_NOT_TRUSTED);
  ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
  ASSERT_EQ(chown(folder.Path().c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(Create(CLSID_Camera), CO_E_DRIVER_NOT_TRUSTED);
  EXPECT_FALSE(IsLoaded(file));
}

TEST_F(DriverLoadingTest, FollowsALinkOnlyIntoAFolderThatIsSafeToo) {
  const std::string elsewhere = folder.Path() + "/elsewhere";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::copy_file(FAKE_DRIVER_PATH, elsewhere + "/camera.so");
  std::filesystem::create_symlink(elsewhere + "/camera.so", folder.FileFor(CLSID_Camera));

  chmod(elsewhere.c_str(), 0777);
  EXPECT_EQ(Create(CLSID_Camera), CO_E_DRIVER_NOT_TRUSTED);
  EXPECT_FALSE(IsLoaded(elsewhere + "/camera.so"));
  chmod(elsewhere.c_str(), 0755);
  EXPECT_EQ(Create(CLSID_Camera), S_OK);
}

TEST_F(DriverLoadingTest, WhatIsNotADriver) {
  const CLSID kText = {1, 0, 0, {0}}, kPlainLibrary = {2, 0, 0, {0}}, kFolder = {3, 0, 0, {0}},
              kOtherClass = {4, 0, 0, {0}};
  std::ofstream(folder.FileFor(kText)) << "not a library\n";
  folder.Install(NOT_A_DRIVER_PATH, kPlainLibrary);
  std::filesystem::create_directory(folder.FileFor(kFolder));
  folder.Install(FAKE_DRIVER_PATH, kOtherClass);  // a driver, but of the camera class only

  EXPECT_EQ(Create({9, 0, 0, {0}}), REGDB_E_CLASSNOTREG) << "no file";
  EXPECT_EQ(Create(kText), CO_E_ERRORINDLL);
  EXPECT_EQ(Create(kPlainLibrary), CO_E_ERRORINDLL) << "no DllGetClassObject";
  EXPECT_EQ(Create(kFolder), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Create(kOtherClass), CLASS_E_CLASSNOTAVAILABLE) << "the driver's own answer";
}

TEST_F(DriverLoadingTest, OnlyInProcessDrivers) {
  folder.Install(FAKE_DRIVER_PATH, CLSID_Camera);
  EXPECT_EQ(Create(CLSID_Camera, CLSCTX_LOCAL_SERVER), REGDB_E_CLASSNOTREG);
}

TEST_F(DriverLoadingTest, NeverTheCurrentFolderNorARelativeOne) {
  const std::string file = folder.Install(FAKE_DRIVER_PATH, CLSID_Camera);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  quorvel::com::SetDriverDirectoryForTesting(".");
  EXPECT_EQ(Create(CLSID_Camera), REGDB_E_CLASSNOTREG);
  quorvel::com::SetDriverDirectoryForTesting("");
  EXPECT_EQ(Create(CLSID_Camera), REGDB_E_CLASSNOTREG);
  std::filesystem::current_path(previous);
  EXPECT_FALSE(IsLoaded(file));
}

TEST_F(DriverLoadingTest, DriverStaysLoadedWhileItsObjectsLive) {
  const std::string file = folder.Install(FAKE_DRIVER_PATH, CLSID_Camera);
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Camera, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  com.Uninitialize();
  EXPECT_TRUE(IsLoaded(file)) << "an object is alive";
  object->Release();  // would crash if the library were gone

  ComForTest again;
  EXPECT_TRUE(IsLoaded(file)) << "only COM's shut-down unloads";
  again.Uninitialize();
  EXPECT_FALSE(IsLoaded(file));
}

}  // namespace

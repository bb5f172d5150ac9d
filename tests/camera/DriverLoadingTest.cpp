// Where drivers are looked for, which files are refused, and when a driver
// library is loaded and unloaded.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "camera/APOGEELib_TLB.h"
#include "platform/com/DriverTrust.h"
#include "tests/BuildTreePaths.h"
#include "tests/camera/DriverFolder.h"
#include "tests/camera/TestDrivers.h"

namespace {

using quorvel::CLSID_Camera;
using namespace std::chrono_literals;

// Asks for IUnknown and releases any object at once, so only the HRESULT is left to compare and no
// object of the test's stays alive. The default context allows both in-process and local servers,
// so a test can narrow it to one.
HRESULT Create(const CLSID& clsid, DWORD context = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER) {
  IUnknown* object = nullptr;
  const HRESULT result = CoCreateInstance(clsid, nullptr, context, IID_IUnknown, reinterpret_cast<void**>(&object));
  if (object != nullptr) object->Release();
  return result;
}

TEST(DriverFileNameTest, IsTheBracedClassIdentifier) {
  EXPECT_EQ(quorvel::com::DriverFileName(CLSID_Camera), "{A2882C80-7CFB-11D4-9155-0060676644C1}.so");
  // Data1 takes eight hex digits, Data2 and Data3 four each, and Data4 is split into its first two
  // bytes and its last six. Every byte is two upper-case, zero-padded digits, so 0x0000000A gives
  // "0000000A" and {0, 1, ..., 0xAB, 0xFF} gives "0001-02030405ABFF".
  EXPECT_EQ(quorvel::com::DriverFileName({0x0000000A, 0x000B, 0x00C0, {0, 1, 2, 3, 4, 5, 0xAB, 0xFF}}),
            "{0000000A-000B-00C0-0001-02030405ABFF}.so");
}

// One row of the trust table: the file's owner and mode, the uid of the running user, and the
// verdict expected.
struct TrustCase {
  const char* why;
  uid_t owner;
  mode_t mode;
  uid_t user;
  bool trusted;
};

TEST(DriverTrustTest, OnlyRootOrTheUserMayOwnAndOnlyTheOwnerMayWrite) {
  constexpr uid_t kUser = 1000, kOther = 1001;
  // The owner must be root (uid 0) or the user, and neither the group nor others may have a write
  // bit; a sticky bit does not help the driver's own file. In the last row the user is root, so a
  // file of uid 1000 no longer counts as the user's own.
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

// Folders on the way to the driver's own have one more leave: root's sticky
// ones, where nobody can swap what another put there.
TEST(DriverTrustTest, OnTheWayRootsStickyFoldersToo) {
  constexpr uid_t kUser = 1000, kOther = 1001;
  // The only leave beyond the plain rule is a folder that is sticky, writable by all and owned by
  // root. Sticky alone fails for another user's folder and for the user's own, and writable by all
  // fails without the sticky bit.
  const TrustCase cases[] = {
      {"as trusted as the driver's own", 0, 0755, kUser, true},
      {"root's, sticky, writable by all (/tmp)", 0, 01777, kUser, true},
      {"root's, writable by all, not sticky", 0, 0777, kUser, false},
      {"another user's, sticky", kOther, 01777, kUser, false},
      {"the user's, sticky, writable by all", kUser, 01777, kUser, false},
  };
  for (const TrustCase& row : cases) {
    EXPECT_EQ(quorvel::com::IsTrustedOnTheWay(row.owner, row.mode, row.user), row.trusted) << row.why;
  }
}

// Members are destroyed in reverse order, so COM is shut down before the folder is removed and the
// previous driver directory is restored.
class DriverLoadingTest : public ::testing::Test {
 protected:
  DriverFolder folder;
  ComForTest com;
};

// A folder mode and a file mode to set on a fresh driver folder, and what creation must answer.
struct OnDiskCase {
  const char* why;
  mode_t folderMode;
  mode_t fileMode;
  HRESULT expected;
};

// Unlike a folder on the way, the driver's own folder is refused when sticky and writable by all.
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
    // A DriverFolder per row redirects lookup to itself for that row only and restores the
    // fixture's folder when it goes out of scope.
    DriverFolder fresh;
    const std::string file = fresh.Install(kFakeDriverPath, CLSID_Camera, row.fileMode);
    chmod(fresh.Path().c_str(), row.folderMode);
    EXPECT_EQ(Create(CLSID_Camera), row.expected);
    // Only refused rows check loading: a refusal must come before the library is opened, not
    // after.
    if (FAILED(row.expected)) {
      EXPECT_FALSE(IsLoaded(file));
    }
  }
}

TEST_F(DriverLoadingTest, RefusesFilesAndFoldersOfOtherUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  constexpr uid_t kNobody = 65534;
  const std::string file = folder.Install(kFakeDriverPath, CLSID_Camera);
  // First the file is given to another user, then the file goes back to root and its folder is
  // given away instead; both are refused, and neither attempt opened the file.
  ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(Create(CLSID_Camera), CO_E_DRIVER_NOT_TRUSTED);
  ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
  ASSERT_EQ(chown(folder.Path().c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(Create(CLSID_Camera), CO_E_DRIVER_NOT_TRUSTED);
  EXPECT_FALSE(IsLoaded(file));
}

// Every folder on the way to the driver counts, not only the one that holds
// it: whoever may change a folder higher up can swap the whole branch below.
TEST_F(DriverLoadingTest, RefusesAFolderOnTheWayThatOthersCanChange) {
  const bool root = geteuid() == 0;
  // kMine marks a row that keeps the folder's owner as created; it is never passed to chown.
  constexpr uid_t kMine = static_cast<uid_t>(-1), kNobody = 65534;
  struct Row {
    const char* why;
    mode_t mode;
    uid_t owner;
    HRESULT expected;
  };
  const Row rows[] = {
      {"as installed", 0755, kMine, S_OK},
      {"writable by all", 0777, kMine, CO_E_DRIVER_NOT_TRUSTED},
      {"writable by group", 0775, kMine, CO_E_DRIVER_NOT_TRUSTED},
      {"sticky and writable by all: passable only when root's", 01777, kMine, root ? S_OK : CO_E_DRIVER_NOT_TRUSTED},
      {"another user's", 0755, kNobody, CO_E_DRIVER_NOT_TRUSTED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    if (row.owner != kMine && !root) continue;  // giving a folder away needs root
    DriverFolder fresh;
    // The driver sits in <fresh>/way/drivers and lookup points straight at drivers, so the mode
    // and owner under test belong to "way", the folder one step above, while drivers stays as
    // created.
    const std::string way = fresh.Path() + "/way", drivers = way + "/drivers";
    std::filesystem::create_directories(drivers);
    const std::string file = drivers + '/' + quorvel::com::DriverFileName(CLSID_Camera);
    std::filesystem::copy_file(kFakeDriverPath, file);
    chmod(way.c_str(), row.mode);
    if (row.owner != kMine) {
      ASSERT_EQ(chown(way.c_str(), row.owner, row.owner), 0);
    }
    quorvel::com::SetDriverDirectoryForTesting(drivers);
    EXPECT_EQ(Create(CLSID_Camera), row.expected);
    if (FAILED(row.expected)) {
      EXPECT_FALSE(IsLoaded(file));
    }
  }
}

// A link is followed only when root or the user made it, wherever it lies.
TEST_F(DriverLoadingTest, FollowsOnlyLinksOfRootOrTheUser) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const std::string target = folder.Path() + "/camera.so";
  std::filesystem::copy_file(kFakeDriverPath, target);
  std::filesystem::create_symlink(target, folder.FileFor(CLSID_Camera));
  // lchown changes the link itself, not the library it points at. With the same target, a link of
  // another user is refused and a link of root's is accepted.
  ASSERT_EQ(lchown(folder.FileFor(CLSID_Camera).c_str(), 65534, 65534), 0);
  EXPECT_EQ(Create(CLSID_Camera), CO_E_DRIVER_NOT_TRUSTED);
  ASSERT_EQ(lchown(folder.FileFor(CLSID_Camera).c_str(), 0, 0), 0);
  EXPECT_EQ(Create(CLSID_Camera), S_OK);
}

// The driver's file is swapped, again and again, with a library nobody may
// trust (writable by group) and with a FIFO, while the program loads it. What
// is loaded must be what was checked: the driver, or nothing; never the
// intruder, and the FIFO never blocks.
TEST_F(DriverLoadingTest, WhatIsLoadedIsWhatWasChecked) {
  const std::string file = folder.Install(kFakeDriverPath, CLSID_Camera);
  const std::string intruder = folder.Path() + "/intruder", fifo = folder.Path() + "/fifo";
  std::filesystem::copy_file(kIntruderDriverPath, intruder);
  chmod(intruder.c_str(), 0775);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // RENAME_EXCHANGE swaps two names atomically, so the driver's name never disappears. Each pass
  // swaps with intruder twice and fifo twice: file holds intruder, then the driver, then the FIFO,
  // then the driver again, so every name is back in place after a pass.
  const auto exchange = [&](const std::string& other) {
    renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
  };
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop) {
      for (const std::string* other : {&intruder, &intruder, &fifo, &fifo}) exchange(*other);
    }
  });
  // Without this the fixture's COM would stay up across rounds, and after the first round the
  // library would not be read from disk again.
  com.Uninitialize();  // each round below unloads what it loaded
  int loaded = 0, refused = 0, intruded = 0;
  for (const auto end = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < end;) {
    ComForTest round;
    const HRESULT result = Create(CLSID_Camera);
    // kIntruderAnswer can only come from the intruder's DllGetClassObject, so any count here means
    // a file other than the checked one was loaded.
    if (result == kIntruderAnswer)
      ++intruded;
    else if (result == S_OK)
      ++loaded;
    else
      ++refused;
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(intruded, 0) << "the swapped-in library was loaded";
  // Both counts above zero show that the race was hit both ways: some rounds saw the driver and
  // some saw a swapped-in file.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0) << "the swaps were seen";
}

TEST_F(DriverLoadingTest, FollowsALinkOnlyIntoAFolderThatIsSafeToo) {
  const std::string elsewhere = folder.Path() + "/elsewhere";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::copy_file(kFakeDriverPath, elsewhere + "/camera.so");
  std::filesystem::create_symlink(elsewhere + "/camera.so", folder.FileFor(CLSID_Camera));

  // The link lies in a safe folder, but its target's folder is writable by all, so it is refused.
  // After the mode is tightened, the same link is accepted.
  chmod(elsewhere.c_str(), 0777);
  EXPECT_EQ(Create(CLSID_Camera), CO_E_DRIVER_NOT_TRUSTED);
  EXPECT_FALSE(IsLoaded(elsewhere + "/camera.so"));
  chmod(elsewhere.c_str(), 0755);
  EXPECT_EQ(Create(CLSID_Camera), S_OK);
}

TEST_F(DriverLoadingTest, WhatIsNotADriver) {
  // The classes differ only in Data1, so each gets its own file, e.g.
  // {00000001-0000-0000-0000-000000000000}.so for kText.
  const CLSID kText = {1, 0, 0, {0}}, kPlainLibrary = {2, 0, 0, {0}}, kFolder = {3, 0, 0, {0}},
              kOtherClass = {4, 0, 0, {0}};
  std::ofstream(folder.FileFor(kText)) << "not a library\n";
  folder.Install(kNotADriverPath, kPlainLibrary);
  std::filesystem::create_directory(folder.FileFor(kFolder));
  folder.Install(kFakeDriverPath, kOtherClass);  // a driver, but of the camera class only

  EXPECT_EQ(Create({9, 0, 0, {0}}), REGDB_E_CLASSNOTREG) << "no file";
  EXPECT_EQ(Create(kText), CO_E_ERRORINDLL);
  EXPECT_EQ(Create(kPlainLibrary), CO_E_ERRORINDLL) << "no DllGetClassObject";
  // A folder under a driver's name counts as no file at all, unlike text or a plain library, which
  // count as broken drivers.
  EXPECT_EQ(Create(kFolder), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Create(kOtherClass), CLASS_E_CLASSNOTAVAILABLE) << "the driver's own answer";
}

TEST_F(DriverLoadingTest, OnlyInProcessDrivers) {
  folder.Install(kFakeDriverPath, CLSID_Camera);
  // With only a local server asked for, an installed in-process driver is not offered.
  EXPECT_EQ(Create(CLSID_Camera, CLSCTX_LOCAL_SERVER), REGDB_E_CLASSNOTREG);
}

TEST_F(DriverLoadingTest, NeverTheCurrentFolderNorARelativeOne) {
  const std::string file = folder.Install(kFakeDriverPath, CLSID_Camera);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  // Both "." and the empty path are refused even though the current folder holds the driver. The
  // old current folder is restored before the final check.
  quorvel::com::SetDriverDirectoryForTesting(".");
  EXPECT_EQ(Create(CLSID_Camera), REGDB_E_CLASSNOTREG);
  quorvel::com::SetDriverDirectoryForTesting("");
  EXPECT_EQ(Create(CLSID_Camera), REGDB_E_CLASSNOTREG);
  std::filesystem::current_path(previous);
  EXPECT_FALSE(IsLoaded(file));
}

// A driver may need libraries in the system's folders or in folders it names
// by absolute path; none looked for beside it ($ORIGIN, which names
// /proc/self/fd once it is loaded) or from the current folder, which whoever
// started the program chose.
TEST_F(DriverLoadingTest, RefusesADriverThatLooksForItsLibrariesNearby) {
  struct Row {
    const char* why;
    const char* driver;
    HRESULT expected;
  };
  const Row rows[] = {
      {"$ORIGIN as run path", kOriginRunpathDriverPath, CO_E_DRIVER_NOT_SELF_CONTAINED},
      {"$ORIGIN as the older RPATH", kOriginRpathDriverPath, CO_E_DRIVER_NOT_SELF_CONTAINED},
      {"the current folder as run path", kRelativeRunpathDriverPath, CO_E_DRIVER_NOT_SELF_CONTAINED},
      {"an absolute run path (this build's folder)", kAbsoluteRunpathDriverPath, kDependencyAnswer},
  };
  // The dependency is copied both into the current folder and beside each driver, where a $ORIGIN
  // or relative run path would find it.
  const std::string dependency = std::filesystem::path(kDriverDependencyPath).filename();
  const std::string inCurrentFolder = folder.Path() + '/' + dependency;
  std::filesystem::copy_file(kDriverDependencyPath, inCurrentFolder);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  com.Uninitialize();  // each round below unloads what it loaded
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    DriverFolder fresh;
    // Each row gets a fresh folder and its own COM round, so every driver is loaded anew and
    // unloaded by that round's shut-down.
    fresh.Install(row.driver, CLSID_Camera);
    const std::string besideIt = fresh.Path() + '/' + dependency;
    std::filesystem::copy_file(kDriverDependencyPath, besideIt);
    ComForTest round;
    // kDependencyAnswer can only come from a driver that called DriverDependencyAnswer in the copy
    // found through its absolute run path.
    EXPECT_EQ(Create(CLSID_Camera), row.expected);
    // Neither nearby copy may be loaded in any row, including the accepted one.
    EXPECT_FALSE(IsLoaded(besideIt));
    EXPECT_FALSE(IsLoaded(inCurrentFolder));
  }
  std::filesystem::current_path(previous);
}

TEST_F(DriverLoadingTest, DriverStaysLoadedWhileItsObjectsLive) {
  const std::string file = folder.Install(kFakeDriverPath, CLSID_Camera);
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Camera, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  // The object outlives this COM shut-down, so the driver must stay loaded. The fixture's later
  // destruction does not uninitialise again.
  com.Uninitialize();
  EXPECT_TRUE(IsLoaded(file)) << "an object is alive";
  object->Release();  // would crash if the library were gone

  ComForTest again;
  EXPECT_TRUE(IsLoaded(file)) << "only COM's shut-down unloads";
  // Now no object or factory reference is left, so the fake's DllCanUnloadNow answers S_OK and
  // this shut-down unloads the file.
  again.Uninitialize();
  EXPECT_FALSE(IsLoaded(file));
}

// One thread makes objects while another shuts COM down and up again, which
// unloads the drivers not in use: a driver being called must stay loaded.
TEST(DriverUnloadingTest, ADriverIsNeverUnloadedWhileItIsBeingCalled) {
  DriverFolder folder;
  folder.Install(kBusyDriverPath, CLSID_Camera);
  std::atomic<bool> stop{false};
  // The unloader's thread has its own COM initialisation and shut-down, while the main thread
  // stays initialised for the whole loop.
  std::thread unloader([&] {
    while (!stop) {
      CoInitialize(nullptr);
      CoUninitialize();
    }
  });
  int calls = 0, wrong = 0;
  {
    ComForTest com;
    for (const auto end = std::chrono::steady_clock::now() + 1500ms; std::chrono::steady_clock::now() < end; ++calls)
      if (Create(CLSID_Camera) != kBusyAnswer) ++wrong;
  }
  stop = true;
  unloader.join();
  EXPECT_EQ(wrong, 0);
  // At least 100 calls make sure the loop overlapped many of the unloader's shut-downs.
  EXPECT_GT(calls, 100);
}

}  // namespace

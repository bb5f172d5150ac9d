// The COM stand-in loads a checked driver file by its descriptor's name in
// /proc/self/fd. Whoever may mount in the program's mount namespace can put
// other files there. Each row below does so in a child process with a mount
// namespace of its own, puts the intruder wherever the driver's descriptor
// could be looked up, and loads the genuine driver.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "camera/APOGEELib_TLB.h"
#include "tests/BuildTreePaths.h"
#include "tests/camera/DriverFolder.h"
#include "tests/camera/TestDrivers.h"

namespace {

using quorvel::CLSID_Camera;

// More descriptor numbers than the child has open, so that whichever the
// loader gets shows the intruder.
constexpr int kDescriptors = 256;

std::string Failed(const std::string& what) { return what + ": " + std::strerror(errno); }

// A user namespace whose root is the caller, and a mount namespace of its own.
std::string EnterUserAndMountNamespaces() {
  const std::string user = std::to_string(geteuid()), group = std::to_string(getegid());
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
  std::ofstream("/proc/self/setgroups") << "deny";
  if (!(std::ofstream("/proc/self/uid_map") << user << ' ' << user << " 1\n")) return Failed("mapping the user");
  if (!(std::ofstream("/proc/self/gid_map") << group << ' ' << group << " 1\n")) return Failed("mapping the group");
  return {};
}

// A mount namespace whose changes nobody else sees: root's own, as the
// program would be started in; where root may not make one (a container),
// one in a user namespace of its own, as an unprivileged user could. (A
// process of several threads, as one under an emulator, can have no user
// namespace of its own.) An empty answer when made.
std::string EnterNamespaces() {
  if (unshare(CLONE_NEWNS) != 0) {
    const std::string alone = Failed("unshare(CLONE_NEWNS)");
    if (const std::string failed = EnterUserAndMountNamespaces(); !failed.empty()) return alone + "; " + failed;
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Failed("making the mounts private");
  return {};
}

// Ways to put the intruder where the descriptors are looked up; each answers
// what failed, or nothing.
std::string LeaveProcAlone(const std::string&) { return {}; }

// A file system anyone may write to, on /proc, holding /proc/self/fd/N.
std::string MountFilesOverProc(const std::string& intruder) {
  if (mount("quorvel-test", "/proc", "tmpfs", 0, "mode=1777") != 0) return Failed("mounting a tmpfs on /proc");
  std::error_code error;
  std::filesystem::create_directories("/proc/self/fd", error);
  for (int number = 0; number < kDescriptors && !error; ++number)
    std::filesystem::create_symlink(intruder, "/proc/self/fd/" + std::to_string(number), error);
  return error ? "planting /proc/self/fd: " + error.message() : "";
}

// The real /proc, but over this process's descriptors those of another
// process, which holds the intruder under every number. The other process
// ends with this one.
std::string BindOtherDescriptorsOverOurs(const std::string& intruder) {
  int ready[2];
  if (pipe(ready) != 0) return Failed("pipe");
  const pid_t holder = fork();
  if (holder < 0) return Failed("fork");
  if (holder == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int signal = fcntl(ready[1], F_DUPFD, kDescriptors);
    const int file = open(intruder.c_str(), O_RDONLY);
    for (int number = 3; number < kDescriptors; ++number) dup2(file, number);
    (void)!write(signal, "", 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char byte;
  const bool held = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (!held) return "the holder of the intruder did not start";
  const std::string theirs = "/proc/" + std::to_string(holder) + "/fd";
  const std::string ours = "/proc/" + std::to_string(getpid()) + "/fd";
  if (mount(theirs.c_str(), ours.c_str(), nullptr, MS_BIND, nullptr) != 0) return Failed("binding " + theirs);
  return {};
}

// What the child reports.
struct Outcome {
  char kind = 'f';  // 'r': the creation's result; 's': skipped, why; 'f': failed, what
  HRESULT result = S_OK;
  char text[240] = {};
};

Outcome Report(char kind, const std::string& text, HRESULT result = S_OK) {
  Outcome outcome{kind, result, {}};
  text.copy(outcome.text, sizeof outcome.text - 1);
  return outcome;
}

// In a child: the namespaces, `arrange`, then the camera created.
Outcome CreateInNamespaces(std::string (*arrange)(const std::string&), const std::string& intruder) {
  if (const std::string failed = EnterNamespaces(); !failed.empty()) return Report('s', failed);
  if (const std::string failed = arrange(intruder); !failed.empty()) return Report('f', failed);
  CoInitialize(nullptr);
  IUnknown* object = nullptr;
  const HRESULT result =
      CoCreateInstance(CLSID_Camera, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object));
  if (object != nullptr) object->Release();
  CoUninitialize();
  return Report('r', "", result);
}

Outcome RunInChild(std::string (*arrange)(const std::string&), const std::string& intruder) {
  int channel[2];
  if (pipe(channel) != 0) return Report('f', Failed("pipe"));
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const Outcome outcome = CreateInNamespaces(arrange, intruder);
    (void)!write(channel[1], &outcome, sizeof outcome);
    _exit(0);
  }
  Outcome outcome = Report('f', Failed("fork"));
  close(channel[1]);
  if (child > 0) {
    if (read(channel[0], &outcome, sizeof outcome) != sizeof outcome)
      outcome = Report('f', "the child reported nothing");
    waitpid(child, nullptr, 0);
  }
  close(channel[0]);
  return outcome;
}

TEST(DescriptorFolderTest, LoadsOnlyThroughTheKernelsProcAndOnlyTheCheckedFile) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root: in a user namespace of another user root's folders belong to nobody, and the "
                    "walk to the driver refuses them before /proc is looked at";
  struct Row {
    const char* why;
    std::string (*arrange)(const std::string&);
    HRESULT expected;
  };
  const Row rows[] = {
      {"the kernel's /proc, as it is", LeaveProcAlone, S_OK},
      {"a tmpfs on /proc", MountFilesOverProc, CO_E_PROC_NOT_TRUSTED},
      {"another process's descriptors bound over ours", BindOtherDescriptorsOverOurs, CO_E_PROC_NOT_TRUSTED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    DriverFolder folder;
    folder.Install(kFakeDriverPath, CLSID_Camera);
    const std::string intruder = folder.Path() + "/intruder.so";
    std::filesystem::copy_file(kIntruderDriverPath, intruder);
    const Outcome outcome = RunInChild(row.arrange, intruder);
    if (outcome.kind == 's') GTEST_SKIP() << "no mount namespace of its own for this process: " << outcome.text;
    ASSERT_EQ(outcome.kind, 'r') << outcome.text;
    EXPECT_EQ(outcome.result, row.expected) << (outcome.result == kIntruderAnswer ? "the intruder was loaded" : "");
  }
}

}  // namespace

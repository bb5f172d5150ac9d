#pragma once
// A driver folder of the test's own, made fresh for each test and pointed at
// through the test-only entry of the COM stand-in. A library installed in it
// is a fresh copy, so every test starts with a driver that has never been
// loaded.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/com/ComTesting.h"
#include "tests/camera/FakeDriverControl.h"

class DriverFolder {
 public:
  DriverFolder() : previous_(quorvel::com::DriverDirectory()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-drivers-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    quorvel::com::SetDriverDirectoryForTesting(path_);
  }
  DriverFolder(const DriverFolder&) = delete;
  DriverFolder& operator=(const DriverFolder&) = delete;
  ~DriverFolder() {
    quorvel::com::SetDriverDirectoryForTesting(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& Path() const { return path_; }
  std::string FileFor(const CLSID& clsid) const { return path_ + '/' + quorvel::com::DriverFileName(clsid); }

  // Copies `library` in as the driver of `clsid`, with `mode`; returns its path.
  std::string Install(const std::string& library, const CLSID& clsid, mode_t mode = 0755) const {
    const std::string file = FileFor(clsid);
    std::filesystem::copy_file(library, file, std::filesystem::copy_options::overwrite_existing);
    chmod(file.c_str(), mode);
    return file;
  }

 private:
  std::string previous_;
  std::string path_;
};

// The test's own reference to an installed fake driver, through which it
// reads and sets the driver's control block. Holding it keeps the library in
// memory, so a test that checks unloading closes it first.
class FakeDriverHandle {
 public:
  explicit FakeDriverHandle(const std::string& file) : handle_(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr)
      ADD_FAILURE() << dlerror();
    else
      control_ = reinterpret_cast<FakeDriverControl* (*)()>(dlsym(handle_, kFakeDriverControlSymbol))();
  }
  FakeDriverHandle(const FakeDriverHandle&) = delete;
  FakeDriverHandle& operator=(const FakeDriverHandle&) = delete;
  ~FakeDriverHandle() { Close(); }

  FakeDriverControl& Control() const { return *control_; }
  void Close() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
    control_ = nullptr;
  }

 private:
  void* handle_;
  FakeDriverControl* control_ = nullptr;
};

// Whether `file` is loaded in this process at the moment.
inline bool IsLoaded(const std::string& file) {
  void* const handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// COM for the test's thread, for the length of a test.
class ComForTest {
 public:
  ComForTest() { EXPECT_EQ(CoInitialize(nullptr), S_OK); }
  ComForTest(const ComForTest&) = delete;
  ComForTest& operator=(const ComForTest&) = delete;
  ~ComForTest() { Uninitialize(); }
  void Uninitialize() {
    if (initialised_) CoUninitialize();
    initialised_ = false;
  }

 private:
  bool initialised_ = true;
};

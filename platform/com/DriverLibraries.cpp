#include "platform/com/DriverLibraries.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComTesting.h"
#include "platform/com/DriverDependencies.h"
#include "platform/com/TrustedOpen.h"

namespace quorvel::com {

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT(STDAPICALLTYPE*)();

// A library handle, closed when the holder goes: no failure after dlopen can
// leave a library behind.
struct CloseLibrary {
  void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, CloseLibrary>;

struct LoadedDriver {
  dev_t device;  // the file it was loaded from
  ino_t inode;
  LibraryHandle library;
  GetClassObjectFunction getClassObject;
  CanUnloadNowFunction canUnloadNow;  // null: the driver never says, so it stays
  int callsUnderWay = 0;              // DriverInUse holders
};

namespace {

struct Drivers {
  std::mutex lock;
  std::string directory = QUORVEL_DRIVER_DIR;
  std::vector<std::unique_ptr<LoadedDriver>> loaded;
};

Drivers& TheDrivers() {
  static Drivers drivers;
  return drivers;
}

// The C library loads a library only by name, so a checked file is loaded as
// its descriptor's entry here.
constexpr char kDescriptorFolder[] = "/proc/self/fd";

std::string DescriptorPath(int fd) { return std::string(kDescriptorFolder) + '/' + std::to_string(fd); }

// Whoever may mount in this process's mount namespace could put files of
// their own where the descriptors are looked up (a file system of theirs on
// /proc, another process's descriptors bound over this one's). So the folder
// must be the kernel's process file system, and its entry for `file` must be
// that very file. (A mount made between this check and the C library's own
// open of the name is not seen: the C library cannot load from a descriptor.)
HRESULT CheckDescriptorFolder(const TrustedFile& file) {
  const FileDescriptor folder(open(kDescriptorFolder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct statfs fileSystem {};
  if (!folder.IsOpen() || fstatfs(folder.Get(), &fileSystem) != 0 || fileSystem.f_type != PROC_SUPER_MAGIC)
    return CO_E_PROC_NOT_TRUSTED;
  struct stat entry {};
  const std::string name = std::to_string(file.descriptor.Get());
  const bool same = fstatat(folder.Get(), name.c_str(), &entry, 0) == 0 && entry.st_dev == file.status.st_dev &&
                    entry.st_ino == file.status.st_ino;
  return same ? S_OK : CO_E_PROC_NOT_TRUSTED;
}

// A driver may use only libraries the loader finds without the current
// folder or its own (DriverDependencies.h).
HRESULT CheckDependencies(const TrustedFile& file) {
  switch (ReadDependencyLookup(file.descriptor.Get(), static_cast<std::size_t>(file.status.st_size))) {
    case DependencyLookup::kSystemOrAbsolute: return S_OK;
    case DependencyLookup::kOwnOrRelative: return CO_E_DRIVER_NOT_SELF_CONTAINED;
    case DependencyLookup::kUnreadable: break;
  }
  return CO_E_ERRORINDLL;
}

// The loader knows a library by the name it was opened under before it looks
// at the file: a library still loaded under "/proc/self/fd/N" (one that
// another holder kept after its descriptor was closed) would be handed out
// again for any other file that gets descriptor N. So the descriptor is moved
// to a number whose name no loaded library has.
bool NameIsFree(const std::string& name) {
  void* const loaded = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (loaded == nullptr) return true;
  link_map* map = nullptr;
  const bool taken = dlinfo(loaded, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && name == map->l_name;
  dlclose(loaded);
  return !taken;
}

// Loads the library open on `file`, the very file that was checked.
HRESULT Load(TrustedFile& file, std::unique_ptr<LoadedDriver>& driver) {
  if (const HRESULT checked = CheckDependencies(file); FAILED(checked)) return checked;
  constexpr int kMostTries = 16;
  FileDescriptor spare;
  for (int tries = 0; !NameIsFree(DescriptorPath(file.descriptor.Get())); ++tries) {
    if (tries == kMostTries) return CO_E_ERRORINDLL;
    spare = FileDescriptor(fcntl(file.descriptor.Get(), F_DUPFD_CLOEXEC, file.descriptor.Get() + 1));
    if (!spare.IsOpen()) return CO_E_ERRORINDLL;
    std::swap(file.descriptor, spare);
  }
  if (const HRESULT checked = CheckDescriptorFolder(file); FAILED(checked)) return checked;
  LibraryHandle library(dlopen(DescriptorPath(file.descriptor.Get()).c_str(), RTLD_NOW | RTLD_LOCAL));
  if (library == nullptr) return CO_E_ERRORINDLL;
  const auto getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(library.get(), "DllGetClassObject"));
  if (getClassObject == nullptr) return CO_E_ERRORINDLL;
  const auto canUnloadNow = reinterpret_cast<CanUnloadNowFunction>(dlsym(library.get(), "DllCanUnloadNow"));
  // The library moves in only once the allocation has succeeded, so a failed
  // one still closes it here.
  driver.reset(
      new LoadedDriver{file.status.st_dev, file.status.st_ino, std::move(library), getClassObject, canUnloadNow});
  return S_OK;
}

// The loaded driver of `clsid`, loading it if it is not loaded yet. Runs
// under the lock.
HRESULT FindDriver(Drivers& drivers, REFCLSID clsid, LoadedDriver*& found) {
  if (drivers.directory.empty() || drivers.directory.front() != '/') return REGDB_E_CLASSNOTREG;
  TrustedFile file;
  const std::string path = drivers.directory + '/' + DriverFileName(clsid);
  if (const HRESULT opened = OpenTrustedFile(path, geteuid(), file); FAILED(opened)) return opened;
  for (const auto& driver : drivers.loaded) {
    if (driver->device == file.status.st_dev && driver->inode == file.status.st_ino) {
      found = driver.get();
      return S_OK;
    }
  }
  drivers.loaded.reserve(drivers.loaded.size() + 1);  // so that keeping it below cannot fail
  std::unique_ptr<LoadedDriver> driver;
  if (const HRESULT loaded = Load(file, driver); FAILED(loaded)) return loaded;
  found = driver.get();
  drivers.loaded.push_back(std::move(driver));
  return S_OK;
}

}  // namespace

DriverInUse::~DriverInUse() {
  if (driver_ == nullptr) return;
  Drivers& drivers = TheDrivers();
  const std::lock_guard guard(drivers.lock);
  --driver_->callsUnderWay;
}

std::string DriverFileName(const GUID& clsid) {
  char name[64];
  std::snprintf(name, sizeof name, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}.so",
                static_cast<unsigned>(clsid.Data1), clsid.Data2, clsid.Data3, clsid.Data4[0], clsid.Data4[1],
                clsid.Data4[2], clsid.Data4[3], clsid.Data4[4], clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
  return name;
}

std::string DriverDirectory() {
  Drivers& drivers = TheDrivers();
  const std::lock_guard guard(drivers.lock);
  return drivers.directory;
}

void SetDriverDirectoryForTesting(std::string absoluteDirectory) {
  Drivers& drivers = TheDrivers();
  const std::lock_guard guard(drivers.lock);
  drivers.directory = std::move(absoluteDirectory);
}

HRESULT GetDriverClassObject(REFCLSID clsid, REFIID riid, void** object, DriverInUse& inUse) {
  GetClassObjectFunction entry = nullptr;
  {
    Drivers& drivers = TheDrivers();
    const std::lock_guard guard(drivers.lock);
    LoadedDriver* driver = nullptr;
    if (const HRESULT found = FindDriver(drivers, clsid, driver); FAILED(found)) return found;
    ++driver->callsUnderWay;
    inUse.driver_ = driver;
    entry = driver->getClassObject;
  }
  // Called without the lock held: a driver may well create objects of its
  // own. inUse keeps it loaded meanwhile.
  return entry(clsid, riid, object);
}

void UnloadUnusedDrivers() {
  Drivers& drivers = TheDrivers();
  const std::lock_guard guard(drivers.lock);
  std::erase_if(drivers.loaded, [](const std::unique_ptr<LoadedDriver>& driver) {
    return driver->callsUnderWay == 0 && driver->canUnloadNow != nullptr && driver->canUnloadNow() == S_OK;
  });
}

}  // namespace quorvel::com

#include "platform/DriverLibraries.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ComTesting.h"
#include "platform/DriverTrust.h"

namespace quorvel::com {
namespace {

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT(STDAPICALLTYPE*)();

struct LoadedDriver {
  std::string path;  // absolute, with every link resolved
  void* handle;
  GetClassObjectFunction getClassObject;
  CanUnloadNowFunction canUnloadNow;  // null: the driver never says, so it stays
};

struct Drivers {
  std::mutex lock;
  std::string directory = QUORVEL_DRIVER_DIR;
  std::vector<LoadedDriver> loaded;
};

Drivers& TheDrivers() {
  static Drivers drivers;
  return drivers;
}

// The absolute path with every link resolved, or empty when there is no such
// file.
std::string RealPath(const std::string& path) {
  char* const resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result = resolved;
  std::free(resolved);
  return result;
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// Finds and checks the driver file of `clsid`; on success `realFile` is the
// path to load.
HRESULT LocateTrustedDriver(const std::string& directory, REFCLSID clsid, std::string& realFile) {
  if (directory.empty() || directory.front() != '/') return REGDB_E_CLASSNOTREG;
  const std::string realDirectory = RealPath(directory);
  realFile = RealPath(directory + '/' + DriverFileName(clsid));
  if (realDirectory.empty() || realFile.empty()) return REGDB_E_CLASSNOTREG;
  // A link inside the folder may lead into another one; both folders and the
  // file itself must be beyond the reach of other users.
  const uid_t user = geteuid();
  struct stat status {};
  for (const std::string& folder : {realDirectory, ParentOf(realFile)}) {
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return REGDB_E_CLASSNOTREG;
    if (!IsTrusted(status.st_uid, status.st_mode, user)) return CO_E_DRIVER_NOT_TRUSTED;
  }
  if (stat(realFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return REGDB_E_CLASSNOTREG;
  if (!IsTrusted(status.st_uid, status.st_mode, user)) return CO_E_DRIVER_NOT_TRUSTED;
  return S_OK;
}

HRESULT Load(const std::string& path, LoadedDriver& driver) {
  void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return CO_E_ERRORINDLL;
  const auto getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
  if (getClassObject == nullptr) {
    dlclose(handle);
    return CO_E_ERRORINDLL;
  }
  const auto canUnloadNow = reinterpret_cast<CanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
  driver = {path, handle, getClassObject, canUnloadNow};
  return S_OK;
}

// The entry point of the driver of `clsid`, loading it if it is not loaded
// yet.
HRESULT FindClassObjectEntry(REFCLSID clsid, GetClassObjectFunction& entry) {
  Drivers& drivers = TheDrivers();
  const std::lock_guard guard(drivers.lock);
  std::string path;
  if (const HRESULT found = LocateTrustedDriver(drivers.directory, clsid, path); FAILED(found)) return found;
  for (const LoadedDriver& driver : drivers.loaded) {
    if (driver.path == path) {
      entry = driver.getClassObject;
      return S_OK;
    }
  }
  LoadedDriver driver{};
  if (const HRESULT loaded = Load(path, driver); FAILED(loaded)) return loaded;
  drivers.loaded.push_back(driver);
  entry = driver.getClassObject;
  return S_OK;
}

}  // namespace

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

HRESULT GetDriverClassObject(REFCLSID clsid, REFIID riid, void** object) {
  GetClassObjectFunction entry = nullptr;
  if (const HRESULT found = FindClassObjectEntry(clsid, entry); FAILED(found)) return found;
  // Called without the lock held: a driver may well create objects of its own.
  return entry(clsid, riid, object);
}

void UnloadUnusedDrivers() {
  Drivers& drivers = TheDrivers();
  const std::lock_guard guard(drivers.lock);
  std::erase_if(drivers.loaded, [](const LoadedDriver& driver) {
    if (driver.canUnloadNow == nullptr || driver.canUnloadNow() != S_OK) return false;
    dlclose(driver.handle);
    return true;
  });
}

}  // namespace quorvel::com

#pragma once
// The driver libraries this process has loaded, kept loaded for as long as
// any call of this layer into them is under way or any object they made may
// still be alive.

#include "platform/com/Com.h"

namespace quorvel::com {

struct LoadedDriver;

// Holds a driver loaded while this layer calls into it: from finding its
// class object to the last call on what the driver handed out.
class DriverInUse {
 public:
  DriverInUse() = default;
  ~DriverInUse();
  DriverInUse(const DriverInUse&) = delete;
  DriverInUse& operator=(const DriverInUse&) = delete;

 private:
  friend HRESULT GetDriverClassObject(REFCLSID clsid, REFIID riid, void** object, DriverInUse& inUse);
  LoadedDriver* driver_ = nullptr;
};

// Finds the class object of `clsid` in its driver library, loading and
// checking the library first if needed, and keeps the library in `inUse`.
// Returns the driver's own answer, or REGDB_E_CLASSNOTREG,
// CO_E_DRIVER_NOT_TRUSTED, CO_E_DRIVER_NOT_SELF_CONTAINED,
// CO_E_PROC_NOT_TRUSTED or CO_E_ERRORINDLL. May throw std::bad_alloc.
HRESULT GetDriverClassObject(REFCLSID clsid, REFIID riid, void** object, DriverInUse& inUse);

// Unloads every loaded driver that no call is under way in and that says it
// has no live objects and no locks.
void UnloadUnusedDrivers();

}  // namespace quorvel::com

#pragma once
// The driver libraries this process has loaded, kept loaded for as long as
// any object they made may still be alive.

#include "platform/Com.h"

namespace quorvel::com {

// Finds the class object of `clsid` in its driver library, loading and
// checking the library first if needed. Returns the driver's own answer, or
// REGDB_E_CLASSNOTREG, CO_E_DRIVER_NOT_TRUSTED or CO_E_ERRORINDLL.
HRESULT GetDriverClassObject(REFCLSID clsid, REFIID riid, void** object);

// Unloads every loaded driver that says it has no live objects and no locks.
void UnloadUnusedDrivers();

}  // namespace quorvel::com

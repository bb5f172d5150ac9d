// A library put where a driver is looked for by someone the program must not
// trust. It is never to be loaded; when it is, its answer gives it away.

#include "tests/camera/TestDrivers.h"

extern "C" {

HRESULT DllGetClassObject(REFCLSID, REFIID, void** object) {
  *object = nullptr;
  return kIntruderAnswer;
}

HRESULT DllCanUnloadNow() { return S_OK; }

}  // extern "C"

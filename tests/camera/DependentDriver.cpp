// A driver that needs a library of its own (DriverDependency.cpp) and answers
// with that library's answer, so that a test sees it was found. The build
// makes it in several kinds, each telling the loader to look for that
// library somewhere else.

#include "tests/camera/TestDrivers.h"

extern "C" {

HRESULT DriverDependencyAnswer();

HRESULT DllGetClassObject(REFCLSID, REFIID, void** object) {
  *object = nullptr;
  return DriverDependencyAnswer();
}

HRESULT DllCanUnloadNow() { return S_OK; }

}  // extern "C"

#include "platform/com/Com.h"
#include "platform/com/ComThread.h"
#include "platform/com/DriverLibraries.h"
#include "platform/com/NoThrow.h"

namespace quorvel::com {

ThreadState& ThisThread() {
  // Trivially destructible on purpose: whatever a thread still holds at exit
  // may live in a driver that is already unloaded, so nothing is released
  // behind the program's back; CoUninitialize is where it goes.
  thread_local ThreadState state;
  return state;
}

}  // namespace quorvel::com

using quorvel::com::ResultOf;
using quorvel::com::ThisThread;

HRESULT CoInitialize(void* reserved) {
  if (reserved != nullptr) return E_INVALIDARG;
  return ThisThread().initialisations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  auto& thread = ThisThread();
  if (thread.initialisations == 0 || --thread.initialisations > 0) return;
  if (IErrorInfo* const stale = thread.errorInfo) {
    thread.errorInfo = nullptr;
    stale->Release();
  }
  ResultOf([] {
    quorvel::com::UnloadUnusedDrivers();
    return S_OK;
  });
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (ThisThread().initialisations == 0) return CO_E_NOTINITIALIZED;
  // Drivers run inside this process only; a class that would need a server
  // process of its own is one this machine does not have.
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  return ResultOf([&] {
    // The driver stays loaded until its factory has been let go.
    quorvel::com::DriverInUse inUse;
    IClassFactory* factory = nullptr;
    const HRESULT found =
        quorvel::com::GetDriverClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory), inUse);
    if (FAILED(found)) return found;
    if (factory == nullptr) return E_UNEXPECTED;
    const HRESULT created = factory->CreateInstance(outer, riid, object);
    factory->Release();
    return created;
  });
}

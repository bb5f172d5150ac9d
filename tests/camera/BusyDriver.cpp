// A driver for the test that unloads drivers on one thread while another
// calls into them: its class object is a static one that counts nothing, and
// every object asked of it fails after a little work in the driver's own code.
// So it may be unloaded whenever no call is under way in it, and a call that
// is under way when it goes crashes.

#include <atomic>

#include "tests/camera/TestDrivers.h"

namespace {

std::atomic<unsigned> work{0};

class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IUnknown || riid == IID_IClassFactory ? this : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, void** object) override {
    *object = nullptr;
    for (int i = 0; i < 200; ++i) work.fetch_add(1, std::memory_order_relaxed);
    return kBusyAnswer;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory factory;

}  // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID, REFIID riid, void** object) { return factory.QueryInterface(riid, object); }

HRESULT DllCanUnloadNow() { return S_OK; }

}  // extern "C"

// A camera driver for the tests: a real shared library that the COM stand-in
// finds and loads like any driver, whose behaviour the test chooses through
// FakeDriverControl.
//
// The Windows suite has its own (tests/win32/fakecamera): a server the
// system's COM registers and loads, with its own run-time library, so the
// test can only share plain data with it, where this one shares the test's
// run-time and hands it strings and vectors. One source for both would be
// mostly the differences.

#include <cstring>
#include <string>

#include "camera/APOGEELib_TLB.h"
#include "tests/camera/FakeDriverControl.h"

namespace {

FakeDriverControl control;

void Log(std::string line) { control.events.push_back(std::move(line)); }

// Whether COM is still initialised on this thread, asked without changing
// anything: creation answers CO_E_NOTINITIALIZED only when it is not.
bool ComIsInitialised() {
  constexpr CLSID kNoSuchClass = {0x0BADC0DE, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  void* object = nullptr;
  return CoCreateInstance(kNoSuchClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object) != CO_E_NOTINITIALIZED;
}

void LeaveErrorInfo(const FakeDriverScript& script) {
  ICreateErrorInfo* created = nullptr;
  if (FAILED(CreateErrorInfo(&created))) return;
  created->SetSource(const_cast<LPOLESTR>(script.source.c_str()));
  created->SetDescription(const_cast<LPOLESTR>(script.description.c_str()));
  created->SetHelpFile(const_cast<LPOLESTR>(script.helpFile.c_str()));
  created->SetHelpContext(script.helpContext);
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    SetErrorInfo(0, info);
    info->Release();
  }
  created->Release();
}

class FakeCamera final : public quorvel::ICamera {
 public:
  FakeCamera() : number_(++control.objectsMade) { ++control.liveObjects; }

  int Number() const { return number_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    const bool isCamera = riid == quorvel::IID_ICamera;
    Log("QueryInterface " + std::to_string(number_) + (isCamera ? " ICamera" : " other"));
    if (riid == IID_IUnknown || riid == IID_IDispatch || (isCamera && control.script.providesCamera)) {
      *object = static_cast<quorvel::ICamera*>(this);
      AddRef();
      return isCamera ? control.script.cameraQueryAnswer : S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    ++references_;
    Log("AddRef " + std::to_string(number_) + " -> " + std::to_string(references_));
    return references_;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    Log("Release " + std::to_string(number_) + " -> " + std::to_string(left));
    if (left == 0) {
      Log("destroy " + std::to_string(number_) + (ComIsInitialised() ? "" : " after CoUninitialize"));
      --control.liveObjects;
      delete this;
    }
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  HRESULT STDMETHODCALLTYPE SetupCamera(BSTR IniFile, std::int32_t Setting1, std::int32_t Setting2) override {
    Log("SetupCamera " + std::to_string(number_));
    RecordFileName(IniFile);
    control.settings = {static_cast<std::uint32_t>(Setting1), static_cast<std::uint32_t>(Setting2)};
    if (control.script.leavesErrorInfo) LeaveErrorInfo(control.script);
    return control.script.setupResult;
  }

 private:
  static void RecordFileName(BSTR text) {
    const auto* const first = reinterpret_cast<const std::uint8_t*>(text);
    std::uint32_t byteLength = 0;
    std::memcpy(&byteLength, first - sizeof byteLength, sizeof byteLength);
    control.fileNameBytes.assign(first - sizeof byteLength, first + byteLength + sizeof(OLECHAR));
  }

  const int number_;
  ULONG references_ = 1;
};

class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++control.factoryReferences); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--control.factoryReferences); }

  // The new object starts with the one reference it hands out.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (riid != IID_IUnknown) return E_NOINTERFACE;
    if (control.script.createsNothing) return S_OK;
    auto* const camera = new FakeCamera;
    Log("create " + std::to_string(camera->Number()) + " as IUnknown");
    *object = static_cast<IUnknown*>(camera);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return E_NOTIMPL; }
};

Factory factory;

}  // namespace

extern "C" {

FakeDriverControl* FakeDriverControlBlock() { return &control; }

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (clsid != quorvel::CLSID_Camera) {
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return factory.QueryInterface(riid, object);
}

HRESULT DllCanUnloadNow() { return control.liveObjects == 0 && control.factoryReferences == 0 ? S_OK : S_FALSE; }

}  // extern "C"

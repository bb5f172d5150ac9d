// A camera driver for the tests: a real in-process COM server, registered
// with regsvr32 under the camera's class identifier, whose behaviour the test
// chooses through FakeCameraControl.

#include <windows.h>
#include <olectl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "camera/APOGEELib_TLB.h"
#include "tests/win32/fakecamera/FakeCameraControl.h"

namespace {

// Shared by every object in the DLL; a test that loads this same DLL reaches it through
// FakeCameraControlBlock, so whatever it scripts here is what COM's objects read, and whatever
// they log here is what the test reads back.
FakeCameraControl control;
constexpr HRESULT kSetupFailed = static_cast<HRESULT>(0x80040200);
HMODULE thisModule = nullptr;
LONG serverLocks = 0;

// Appends one formatted event, always passing both `number` and `count` whatever the format uses;
// once kMaxEvents entries are filled, later events are silently dropped, and snprintf cuts a long
// line to the slot's size.
void Log(const char* format, int number, unsigned long count = 0) {
  if (control.eventCount >= FakeCameraControl::kMaxEvents) return;
  std::snprintf(control.events[control.eventCount++], sizeof control.events[0], format, number, count);
}

// Sets this thread's error information to the scripted description, so a caller that asks for it
// after a failed call finds it; SetErrorInfo keeps its own reference, so both local ones are
// released here.
void LeaveErrorInfo() {
  ICreateErrorInfo* created = nullptr;
  if (FAILED(CreateErrorInfo(&created))) return;
  created->SetSource(const_cast<LPOLESTR>(L"FakeCamera"));
  created->SetDescription(control.script.description);
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    SetErrorInfo(0, info);
    info->Release();
  }
  created->Release();
}

// Whether COM is still initialised on this thread, asked without changing
// anything: creation answers CO_E_NOTINITIALIZED only when it is not.
bool ComIsInitialised() {
  constexpr CLSID kNoSuchClass = {0x0BADC0DE, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  void* object = nullptr;
  // Any result but CO_E_NOTINITIALIZED, a class-not-registered failure included, counts as
  // initialised.
  return CoCreateInstance(kNoSuchClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object) != CO_E_NOTINITIALIZED;
}

// For a program under test in a process of its own: when this variable names
// a file, each destroyed object adds a line there, saying whether COM was
// still initialised at that moment.
void ReportDestroyedToFile(int number) {
  char path[MAX_PATH] = {};
  if (GetEnvironmentVariableA("QUORVEL_FAKE_CAMERA_LOG", path, MAX_PATH) == 0) return;
  if (std::FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "destroy %d%s\n", number, ComIsInitialised() ? "" : " after CoUninitialize");
    std::fclose(log);
  }
}

class FakeCamera final : public quorvel::ICamera {
 public:
  // Numbers start at 1 and keep rising while the control block is not reset; liveObjects counts
  // the objects still alive and is what DllCanUnloadNow checks.
  FakeCamera() : number_(++control.objectsMade) { ++control.liveObjects; }
  int Number() const { return number_; }

  // IUnknown and IDispatch are always answered; ICamera only when the script provides it, and then
  // with the script's HRESULT, so a test chooses the code that comes with a filled pointer.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    const bool isCamera = IsEqualGUID(riid, quorvel::IID_ICamera);
    if (isCamera) Log("QueryInterface %d ICamera", number_);
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch) ||
        (isCamera && control.script.providesCamera)) {
      *object = static_cast<quorvel::ICamera*>(this);
      AddRef();
      return isCamera ? control.script.cameraQueryAnswer : S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    // Starts from 1, the reference the constructor hands out; logging the returned value, not
    // references_, keeps the logged count exact when threads race.
    const ULONG count = static_cast<ULONG>(InterlockedIncrement(&references_));
    Log("AddRef %d -> %lu", number_, count);
    return count;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = static_cast<ULONG>(InterlockedDecrement(&references_));
    Log("Release %d -> %lu", number_, left);
    if (left == 0) {
      // Destruction is logged to the events before the object is freed, and to the file while
      // COM's state can still be asked.
      Log("destroy %d", number_);
      ReportDestroyedToFile(number_);
      --control.liveObjects;
      delete this;
    }
    return left;
  }

  // IDispatch is handed out by QueryInterface, but each of its calls only answers E_NOTIMPL.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  HRESULT STDMETHODCALLTYPE SetupCamera(BSTR IniFile, std::int32_t Setting1, std::int32_t Setting2) override {
    Log("SetupCamera %d", number_);
    const auto* first = reinterpret_cast<const std::uint8_t*>(IniFile);
    std::uint32_t byteLength = 0;
    // A BSTR's 4-byte length prefix counts bytes, without the terminator.
    std::memcpy(&byteLength, first - 4, 4);
    // Prefix, text and terminator: L"cam.ini" has 14 bytes, so 4 + 14 + 2 = 20 bytes are copied.
    const int count = static_cast<int>(4 + byteLength + sizeof(OLECHAR));
    // A name too long for the buffer leaves the previous bytes and count as they were.
    if (count <= static_cast<int>(sizeof control.fileNameBytes)) {
      std::memcpy(control.fileNameBytes, first - 4, static_cast<std::size_t>(count));
      control.fileNameByteCount = count;
    }
    // The casts keep the bit pattern: a Setting1 of -1 is recorded as 0xFFFFFFFF.
    control.settings[0] = static_cast<std::uint32_t>(Setting1);
    control.settings[1] = static_cast<std::uint32_t>(Setting2);
    // A program under test in a process of its own is scripted through its
    // environment instead: this variable makes the call fail with its text.
    wchar_t description[128] = {};
    // The environment takes precedence: when the variable is set and not empty, the script's
    // result and leavesErrorInfo are ignored.
    if (GetEnvironmentVariableW(L"QUORVEL_FAKE_CAMERA_FAILURE", description, 128) > 0) {
      wcsncpy(control.script.description, description, 127);
      LeaveErrorInfo();
      return kSetupFailed;
    }
    // Error information can be left with any result, a success too, since leavesErrorInfo and
    // setupResult are scripted apart.
    if (control.script.leavesErrorInfo) LeaveErrorInfo();
    return control.script.setupResult;
  }

 private:
  const int number_;
  LONG references_ = 1;
};

class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // a static object
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // Trace for ICamera when provided: count 1, QueryInterface makes it 2, Release leaves the
    // caller's 1. When refused, Release takes it to 0 and the camera is destroyed, so a failed
    // creation leaves no object.
    auto* camera = new FakeCamera;  // with the one reference handed out
    Log("create %d", camera->Number());
    const HRESULT result = camera->QueryInterface(riid, object);
    camera->Release();
    return result;
  }
  // The lock count only feeds DllCanUnloadNow.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      InterlockedIncrement(&serverLocks);
    else
      InterlockedDecrement(&serverLocks);
    return S_OK;
  }
};

Factory factory;

std::wstring ClassKey() {
  // StringFromGUID2 writes the braced form, 38 characters and a terminator, which fits 40.
  wchar_t clsid[40] = {};
  StringFromGUID2(quorvel::CLSID_Camera, clsid, 40);
  return std::wstring(L"CLSID\\") + clsid;
}

}  // namespace

extern "C" {

__declspec(dllexport) FakeCameraControl* FakeCameraControlBlock() { return &control; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Kept so that DllRegisterServer can register this DLL's own path.
  if (reason == DLL_PROCESS_ATTACH) thisModule = instance;
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!IsEqualGUID(clsid, quorvel::CLSID_Camera)) {
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return factory.QueryInterface(riid, object);
}

// S_OK only when no camera is alive and no LockServer lock is held.
STDAPI DllCanUnloadNow() { return control.liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE; }

// Usable from any apartment: the class keeps no state per thread that COM
// would have to guard.
STDAPI DllRegisterServer() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(thisModule, path, MAX_PATH);
  const std::wstring key = ClassKey() + L"\\InprocServer32";
  HKEY server = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &server, nullptr) !=
      ERROR_SUCCESS)
    return SELFREG_E_CLASS;
  // REG_SZ sizes count bytes and include the terminator.
  const DWORD pathBytes = static_cast<DWORD>((wcslen(path) + 1) * sizeof(wchar_t));
  const wchar_t model[] = L"Both";
  LONG status = RegSetValueExW(server, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), pathBytes);
  if (status == ERROR_SUCCESS)
    status = RegSetValueExW(server, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model), sizeof model);
  RegCloseKey(server);
  return status == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  // Removes the class's whole key tree; an absent key counts as success, so unregistering twice
  // succeeds.
  const LONG status = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey().c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

}  // extern "C"

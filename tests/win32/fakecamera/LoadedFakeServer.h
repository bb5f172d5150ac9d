#pragma once
// The fake camera server loaded into a test's own process, the same DLL that
// COM loads for the class, so that the test can script it and read what it
// saw; and the script of a failed set-up.

#include <windows.h>

#include "tests/BuildTreePaths.h"
#include "tests/win32/fakecamera/FakeCameraControl.h"

// Loaded from kFakeCameraServerPath with its control block cleared; freed
// with the object.
class LoadedFakeServer {
 public:
  LoadedFakeServer() : module_(LoadLibraryA(kFakeCameraServerPath)) {
    if (module_ == nullptr) return;
    const auto controlBlock = reinterpret_cast<FakeCameraControlFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_, kFakeCameraControlSymbol)));
    if (controlBlock == nullptr) return;
    control_ = controlBlock();
    *control_ = FakeCameraControl{};
  }
  ~LoadedFakeServer() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  LoadedFakeServer(const LoadedFakeServer&) = delete;
  LoadedFakeServer& operator=(const LoadedFakeServer&) = delete;

  // Null when the server or its control block was not found.
  FakeCameraControl* Control() const { return control_; }

 private:
  HMODULE module_;
  FakeCameraControl* control_ = nullptr;
};

// Scripts the server's next set-up to fail with `result`, leaving the error
// information `description` (UTF-16) when there is one.
inline void ScriptFailedSetup(FakeCameraScript& script, HRESULT result, const char16_t* description) {
  script = FakeCameraScript{};
  script.setupResult = result;
  script.leavesErrorInfo = description != nullptr;
  // wchar_t holds UTF-16 code units on Windows.
  for (int i = 0; description != nullptr && description[i] != u'\0' && i < 127; ++i)
    script.description[i] = static_cast<wchar_t>(description[i]);
}

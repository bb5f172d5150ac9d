#pragma once
// What the program knows of the camera driver's type library: the camera
// class, its interface, and the one method of it the program calls.

#include <cstdint>

#include "camera/ComRef.h"
#include "platform/com/Com.h"

namespace quorvel {

// {A2882C80-7CFB-11D4-9155-0060676644C1}
inline constexpr CLSID CLSID_Camera = {0xA2882C80, 0x7CFB, 0x11D4, {0x91, 0x55, 0x00, 0x60, 0x67, 0x66, 0x44, 0xC1}};
// {A2882C7F-7CFB-11D4-9155-0060676644C1}
inline constexpr IID IID_ICamera = {0xA2882C7F, 0x7CFB, 0x11D4, {0x91, 0x55, 0x00, 0x60, 0x67, 0x66, 0x44, 0xC1}};

// A dual interface, called directly through its function table. The driver's
// interface has more methods after this one; the program declares only the
// first, which must therefore stay first.
struct ICamera : public IDispatch {
  // Prepares the camera from the driver's settings file `IniFile`. What the
  // two numbers select is the driver's business; the program passes -1 for
  // both.
  virtual HRESULT STDMETHODCALLTYPE SetupCamera(BSTR IniFile, std::int32_t Setting1, std::int32_t Setting2) = 0;
};

// The camera class of the driver.
class CoCamera {
 public:
  CoCamera() = delete;

  // A new camera object. Raises EOleSysError when it cannot be created and
  // EIntfCastError when it does not provide ICamera.
  static ComRef<ICamera> Create();
};

}  // namespace quorvel

#include "camera/APOGEELib_TLB.h"

#include "camera/OleError.h"

namespace quorvel {

ComRef<ICamera> CoCamera::Create() {
  // The driver may live in a library loaded into this process or in a server
  // process of its own; either will do.
  ComRef<IUnknown> created;
  const HRESULT result = CoCreateInstance(CLSID_Camera, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                          IID_IUnknown, created.ReceiveAny());
  if (FAILED(result)) throw OleSysErrorFromCode(result);
  // A driver that answers success but hands out nothing is treated like one
  // without the interface, rather than called through a null reference.
  ComRef<ICamera> camera;
  if (!created || created->QueryInterface(IID_ICamera, camera.ReceiveAny()) != 0 || !camera) {
    throw EIntfCastError("Interface not supported");
  }
  return camera;
}

}  // namespace quorvel

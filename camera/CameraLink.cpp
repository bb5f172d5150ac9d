#include "camera/CameraLink.h"

#include <cstddef>

#include "camera/OleError.h"
#include "camera/WideText.h"
#include "errors/Exception.h"

namespace quorvel {
namespace {

// The driver's settings file, by name only: the driver knows where to look.
constexpr auto kSettingsFile = MakeConstantBstr(OLESTR("ap4_pci.ini"));
// The driver's "not chosen" value for each of the two settings.
constexpr std::int32_t kNoSetting = -1;

static_assert(offsetof(decltype(kSettingsFile), text) == sizeof kSettingsFile.byteLength,
              "the length must lie directly ahead of the first code unit");

}  // namespace

void ConnectCamera(ComRef<ICamera>& FCamera, const ShowMessageFunction& ShowMessage) {
  const ComRef<ICamera> created = CoCamera::Create();
  FCamera = created;
  try {
    CheckCallResult(FCamera->SetupCamera(kSettingsFile.Get(), kNoSetting, kNoSetting));
  } catch (const Exception& error) {
    ShowMessage(error.Message());
  }
}

}  // namespace quorvel

#pragma once
// The action of the main window's hidden camera button, apart from any
// window: the window passes the field that keeps the camera and a way to
// show the plain message dialog.

#include <functional>
#include <string>

#include "camera/APOGEELib_TLB.h"
#include "camera/ComRef.h"

namespace quorvel {

// Shows `text` exactly as given in the plain message dialog (application
// title as caption, no icon, one OK button) and returns once it is closed.
using ShowMessageFunction = std::function<void(const std::string& text)>;

// Creates a new camera object and keeps it in `FCamera` (the new object is
// stored before the one held before is released), then calls its set-up with
// the driver's settings file. A failure to create the object leaves this
// function as an error, with `FCamera` untouched. Any program error of the
// set-up call is shown through `ShowMessage` and ends there; `FCamera` keeps
// the new object either way.
void ConnectCamera(ComRef<ICamera>& FCamera, const ShowMessageFunction& ShowMessage);

}  // namespace quorvel

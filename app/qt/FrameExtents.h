#pragma once
// The frame a window manager puts around a top-level window, known before the
// window is first shown, so that the window can be sized and placed by its
// outer size at once, without a visible move afterwards.

#include <QWidget>

#include "app/core/Placement.h"

namespace quorvel::qt {

// What the platform already knows of the window's frame; on X11, otherwise,
// what the window manager answers when asked (_NET_REQUEST_FRAME_EXTENTS),
// waited for a quarter of a second at most. No frame where there is no window
// manager, where it does not answer, and where windows are placed by the
// compositor anyway (Wayland).
form::Frame FrameBeforeFirstShow(QWidget& window);

}  // namespace quorvel::qt

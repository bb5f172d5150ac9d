#pragma once
// Which windowing platform the window opens on, and what the user reads when
// none can start.

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::qt {

// Where the user has not chosen (QT_QPA_PLATFORM): Wayland first in a Wayland
// session and X11 first otherwise, each falling back to the other, so that a
// session without the Qt Wayland plugin or without a compositor still opens
// the window on X11 when it can.
void ChoosePlatform();

// While the application object is made: Qt's notes on the platforms it tries
// are kept back, and should none of them start, the program ends with exit
// code 1 and the one line PlatformFailureLine makes, instead of Qt's abort.
class PlatformStartWatch {
 public:
  explicit PlatformStartWatch(std::string programName);
  ~PlatformStartWatch();
  PlatformStartWatch(const PlatformStartWatch&) = delete;
  PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;
};

// What is missing, in one line, from what the environment says and what Qt
// noted while it tried the platforms:
//   "Quorvel: cannot open its window: no display (neither DISPLAY nor
//    WAYLAND_DISPLAY is set)"
struct DisplayEnvironment {
  bool x11Display = false;      // DISPLAY is set
  bool waylandDisplay = false;  // WAYLAND_DISPLAY is set
};
std::string PlatformFailureLine(std::string_view programName, const DisplayEnvironment& environment,
                                const std::vector<std::string>& qtNotes);

}  // namespace quorvel::qt

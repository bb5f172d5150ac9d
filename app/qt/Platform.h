#pragma once
// Which windowing platform the window opens on, and what the user reads when
// none can start.

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::qt {

// What the environment says about where the window could open; an empty
// string is a variable that is not set.
struct DisplayEnvironment {
  std::string x11Display;      // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string forcedPlatform;  // QT_QPA_PLATFORM, as the user set it
  bool runtimeFolder = false;  // XDG_RUNTIME_DIR is set
  bool waylandSocket = false;  // WAYLAND_SOCKET is set: a connection handed over by the compositor
};

DisplayEnvironment ReadDisplayEnvironment();

// Whether Wayland can find its display: a connection handed over, a socket
// in the runtime folder, or where WAYLAND_DISPLAY gives it as a full path.
// Without any, the Wayland library would print a line of its own and fail.
bool WaylandCanConnect(const DisplayEnvironment& environment);

// The platforms for Qt to try, in order, separated by ';', or nothing when
// none of them can start. The user's choice (QT_QPA_PLATFORM) is kept, less
// Wayland where it cannot connect. Where the user has not chosen: Wayland
// first in a Wayland session and X11 first otherwise, each falling back to
// the other, so that a session without the Qt Wayland plugin or without a
// compositor still opens the window on X11 when it can; Wayland only where
// it can connect.
std::string PlatformsToTry(const DisplayEnvironment& environment);

// Sets QT_QPA_PLATFORM to the platforms to try and returns the environment it
// read before; should none of them be able to start, ends the program there
// with exit code 1 and the one line PlatformFailureLine makes.
DisplayEnvironment ChoosePlatform(std::string_view programName);

// While the application object is made: Qt's notes on the platforms it tries
// are kept back, and should none of them start, the program ends with exit
// code 1 and the one line PlatformFailureLine makes, instead of Qt's abort.
class PlatformStartWatch {
 public:
  PlatformStartWatch(std::string programName, DisplayEnvironment environment);
  ~PlatformStartWatch();
  PlatformStartWatch(const PlatformStartWatch&) = delete;
  PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;
};

// What kept the window from opening, in one line, from the environment as
// the user set it and what Qt noted while it tried the platforms:
//   "Quorvel: cannot open its window: the X11 display DISPLAY=:99 does not
//    answer"
std::string PlatformFailureLine(std::string_view programName, const DisplayEnvironment& environment,
                                const std::vector<std::string>& qtNotes);

}  // namespace quorvel::qt

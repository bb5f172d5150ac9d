#include "app/qt/Platform.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <ranges>
#include <utility>

namespace quorvel::qt {

namespace {

std::string Variable(const char* name) { return qEnvironmentVariable(name).toStdString(); }

bool Noted(const std::vector<std::string>& notes, std::string_view text) {
  for (const std::string& note : notes)
    if (note.find(text) != std::string::npos) return true;
  return false;
}

// The entries of a platform list ("wayland;xcb"), each without the options
// that may follow its name ("xcb:option").
std::vector<std::string> PlatformNames(std::string_view list) {
  std::vector<std::string> names;
  for (const auto entry : std::views::split(list, ';')) {
    const std::string_view text(entry.begin(), entry.end());
    if (!text.empty()) names.emplace_back(text.substr(0, text.find(':')));
  }
  return names;
}

bool IsWayland(std::string_view platform) { return platform.starts_with("wayland"); }

[[noreturn]] void EndWith(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::_Exit(1);  // nothing of a half-made application may run on
}

// The watch in force, if any: Qt's message handler is a plain function.
struct Watch {
  std::string programName;
  DisplayEnvironment environment;
  std::vector<std::string> notes;
  QtMessageHandler previous = nullptr;
};
Watch* watch = nullptr;

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string_view category = context.category != nullptr ? context.category : "";
  if (type == QtFatalMsg) {
    watch->notes.push_back(message.toStdString());
    EndWith(PlatformFailureLine(watch->programName, watch->environment, watch->notes));
  }
  // Trying a platform that is not there is not worth a word when another
  // one starts.
  if (category.starts_with("qt.qpa") || message.startsWith(QLatin1String("Failed to create wl_display"))) {
    watch->notes.push_back(message.toStdString());
    return;
  }
  watch->previous(type, context, message);  // Qt's own handler: never null
}

// Why X11 did not start: DISPLAY not set, or its display not answering or,
// where Qt noted no failed connection, not usable.
std::string X11Cause(const DisplayEnvironment& environment, const std::vector<std::string>& notes) {
  if (environment.x11Display.empty()) return "DISPLAY is not set";
  const std::string display = "the X11 display DISPLAY=" + environment.x11Display;
  return display + (Noted(notes, "could not connect to display") ? " does not answer" : " cannot be used");
}

// Why Wayland did not start, or was not tried.
std::string WaylandCause(const DisplayEnvironment& environment, const std::vector<std::string>& notes) {
  if (Noted(notes, "Could not find the Qt platform plugin \"wayland\""))
    return "the Qt Wayland plugin is missing (Debian package qt6-wayland)";
  if (!WaylandCanConnect(environment)) return "no runtime folder for Wayland (XDG_RUNTIME_DIR is not set)";
  if (environment.waylandDisplay.empty()) return "no Wayland compositor answers (WAYLAND_DISPLAY is not set)";
  return "the Wayland display WAYLAND_DISPLAY=" + environment.waylandDisplay + " does not answer";
}

// The user's own choice of platform, which Qt was given as it stood (less
// Wayland where it could not connect).
std::string ForcedCause(const DisplayEnvironment& environment, const std::vector<std::string>& notes) {
  const std::string forced = "QT_QPA_PLATFORM=" + environment.forcedPlatform;
  const std::vector<std::string> names = PlatformNames(environment.forcedPlatform);
  // Wayland's plugin is a package of its own, which its cause names.
  bool allUnknown = !names.empty();
  for (const std::string& name : names) {
    const std::string notFound = "Could not find the Qt platform plugin \"" + name + "\"";
    allUnknown = allUnknown && !IsWayland(name) && Noted(notes, notFound);
  }
  if (allUnknown) return forced + " names no platform Qt has";
  std::string line = "the platform " + forced + " forces cannot start";
  const char* separator = ": ";  // then "; " between the causes of a list's platforms
  for (const std::string& name : names) {
    if (name != "xcb" && !IsWayland(name)) continue;  // others say nothing we could tell apart
    line += separator;
    line += name == "xcb" ? X11Cause(environment, notes) : WaylandCause(environment, notes);
    separator = "; ";
  }
  return line;
}

}  // namespace

DisplayEnvironment ReadDisplayEnvironment() {
  return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("QT_QPA_PLATFORM"),
          !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"), !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")};
}

bool WaylandCanConnect(const DisplayEnvironment& environment) {
  return environment.waylandSocket || environment.runtimeFolder || environment.waylandDisplay.starts_with('/');
}

std::string PlatformsToTry(const DisplayEnvironment& environment) {
  const bool wayland = WaylandCanConnect(environment);
  if (environment.forcedPlatform.empty()) {
    if (!wayland) return "xcb";
    return environment.waylandDisplay.empty() ? "xcb;wayland" : "wayland;xcb";
  }
  if (wayland) return environment.forcedPlatform;
  std::string kept;
  for (const auto entry : std::views::split(std::string_view(environment.forcedPlatform), ';')) {
    const std::string_view text(entry.begin(), entry.end());
    if (text.empty() || IsWayland(text)) continue;
    kept += kept.empty() ? "" : ";";
    kept += text;
  }
  return kept;
}

DisplayEnvironment ChoosePlatform(std::string_view programName) {
  const DisplayEnvironment environment = ReadDisplayEnvironment();
  const std::string platforms = PlatformsToTry(environment);
  if (platforms.empty()) EndWith(PlatformFailureLine(programName, environment, {}));
  qputenv("QT_QPA_PLATFORM", platforms.c_str());
  return environment;
}

PlatformStartWatch::PlatformStartWatch(std::string programName, DisplayEnvironment environment) {
  watch = new Watch{std::move(programName), std::move(environment), {}, nullptr};
  watch->previous = qInstallMessageHandler(OnMessage);
}

PlatformStartWatch::~PlatformStartWatch() {
  qInstallMessageHandler(watch->previous);
  delete watch;
  watch = nullptr;
}

std::string PlatformFailureLine(std::string_view programName, const DisplayEnvironment& environment,
                                const std::vector<std::string>& qtNotes) {
  std::string line(programName);
  line += ": cannot open its window: ";
  if (!environment.forcedPlatform.empty()) return line + ForcedCause(environment, qtNotes);
  if (environment.x11Display.empty() && environment.waylandDisplay.empty())
    return line + "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  if (environment.waylandDisplay.empty()) return line + X11Cause(environment, qtNotes);
  line += WaylandCause(environment, qtNotes);
  if (environment.x11Display.empty())
    return line + ", and there is no X11 display (DISPLAY is not set) to fall back to";
  return line + ", and " + X11Cause(environment, qtNotes);
}

}  // namespace quorvel::qt

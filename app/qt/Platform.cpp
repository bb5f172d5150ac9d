#include "app/qt/Platform.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace quorvel::qt {

namespace {

bool IsSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

DisplayEnvironment TheEnvironment() { return {IsSet("DISPLAY"), IsSet("WAYLAND_DISPLAY")}; }

bool Noted(const std::vector<std::string>& notes, std::string_view text) {
  for (const std::string& note : notes)
    if (note.find(text) != std::string::npos) return true;
  return false;
}

// The watch in force, if any: Qt's message handler is a plain function.
struct Watch {
  std::string programName;
  std::vector<std::string> notes;
  QtMessageHandler previous = nullptr;
};
Watch* watch = nullptr;

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string_view category = context.category != nullptr ? context.category : "";
  if (type == QtFatalMsg) {
    watch->notes.push_back(message.toStdString());
    const std::string line = PlatformFailureLine(watch->programName, TheEnvironment(), watch->notes);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::_Exit(1);  // nothing of the half-made application may run on
  }
  // Trying a platform that is not there is not worth a word when another
  // one starts.
  if (category.starts_with("qt.qpa") || message.startsWith(QLatin1String("Failed to create wl_display"))) {
    watch->notes.push_back(message.toStdString());
    return;
  }
  watch->previous(type, context, message);  // Qt's own handler: never null
}

}  // namespace

void ChoosePlatform() {
  if (IsSet("QT_QPA_PLATFORM")) return;
  qputenv("QT_QPA_PLATFORM", TheEnvironment().waylandDisplay ? "wayland;xcb" : "xcb;wayland");
}

PlatformStartWatch::PlatformStartWatch(std::string programName) {
  watch = new Watch{std::move(programName), {}, nullptr};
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
  const bool noWaylandPlugin = Noted(qtNotes, "Could not find the Qt platform plugin \"wayland\"");
  if (!environment.x11Display && !environment.waylandDisplay) {
    line += "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  } else if (environment.waylandDisplay && noWaylandPlugin) {
    line += "the Qt Wayland plugin is missing (Debian package qt6-wayland)";
    if (!environment.x11Display) line += ", and there is no X11 display (DISPLAY is not set) to fall back to";
  } else if (environment.waylandDisplay && !environment.x11Display) {
    line += "the Wayland display named by WAYLAND_DISPLAY cannot be reached, and DISPLAY is not set for X11";
  } else {
    line += "no display could be reached (";
    line += environment.waylandDisplay ? "neither WAYLAND_DISPLAY nor DISPLAY" : "DISPLAY";
    line += " answers)";
  }
  return line;
}

}  // namespace quorvel::qt

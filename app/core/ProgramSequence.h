#pragma once
// The order in which the program starts and ends, apart from the toolkit that
// supplies each step. The main file of each front end fills in the steps and
// hands them to RunProgram.
//
// Start-up:  floating-point setting, decimal mark, application object,
//            the command line, COM, main window, message loop.
// Shut-down: main window destroyed, COM uninitialised (only if it started),
//            application object freed; exit code 0.
// An error that escapes any step from the main window on (in practice: the
// window could not be built) is shown in the "Application Error" box, the
// shut-down still runs, and the exit code is 1. A command line that asks for
// no window (a mistake in it, say) ends the program right after the
// application object, with the exit code its step gives.

#include <exception>
#include <functional>
#include <optional>

namespace quorvel {

struct ProgramSteps {
  std::function<void()> CreateApplication;
  // Reads the command line once the application object has taken its own
  // options out of it: an exit code ends the program there, nothing goes on.
  // May be left empty: a program without a command line.
  std::function<std::optional<int>()> ReadCommandLine;
  std::function<bool()> InitialiseCom;  // true when it succeeded
  std::function<void()> CreateMainWindow;
  std::function<void()> RunMessageLoop;
  std::function<void()> DestroyMainWindow;  // must do nothing when there is no window
  std::function<void()> UninitialiseCom;
  std::function<void()> DestroyApplication;
  std::function<void(const std::exception&)> ShowApplicationError;
};

inline constexpr int kExitNormal = 0;
inline constexpr int kExitStartupFailed = 1;

// The first two steps, which the command without a window takes too: the
// floating-point setting, then the decimal mark.
void PrepareCalculation();

// Runs PrepareCalculation itself, then the given steps.
int RunProgram(const ProgramSteps& steps);

}  // namespace quorvel

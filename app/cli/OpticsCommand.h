#pragma once
// The quorvel-optics command: the window's calculation without the window.
// Everything but the process itself (its streams, its start-up) is here, so
// that tests and benchmarks run it in memory.

#include <istream>
#include <ostream>
#include <string_view>

namespace quorvel::cli {

// The name every message starts with and --help and --version show, whatever
// the executable was called through.
inline constexpr std::string_view kProgramName = "quorvel-optics";

// Says `text` on `err` as every message of the command is said: after the
// program's name, escaped (a user's text can neither forge another line nor
// reach the terminal's controls), on a line of its own.
void SayError(std::ostream& err, std::string_view text);

inline constexpr int kExitComputed = 0;
inline constexpr int kExitFailed = 1;  // a calculation failed, or the output could not be written
inline constexpr int kExitUsage = 2;   // the command line was wrong

// Runs the command line argv[0] to argv[argc - 1] (see CommandLine.h) with
// `in`, `out` and `err` as its standard streams, and returns the exit code; a
// batch opens the files it names itself. Numbers are read and written with
// the current DecimalMark, which the caller loads first, as the window does,
// unless --decimal-mark replaces it for the run. Flushes `out` at the end and
// counts a failure to write it; an error that ends the run early is said on
// `err` after that, so the answers made before it are not lost.
int RunOpticsCommand(int argc, char* argv[], std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace quorvel::cli

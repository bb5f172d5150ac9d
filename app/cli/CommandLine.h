#pragma once
// What the command line asks for, read by glibc's getopt_long with the GNU
// rules: "--name=value" or "--name value", any unique abbreviation of a name,
// "--" ending the options. The options end at the first operand too, which is
// always a mistake: the command takes none.

#include <string>

#include "app/cli/MeasureOptions.h"
#include "calc/Optics.h"

namespace quorvel::cli {

struct CommandLine {
  enum class Request { Calculate, Batch, Help, Version, Mistake };
  Request Asked = Request::Mistake;
  OpticsInput Texts;    // Calculate: the texts as typed, pointing into argv; those measured instead are empty
  MeasureInput Measure; // Calculate: what to measure instead of typing, pointing into argv
  std::string Mistake;  // Mistake: what is wrong, in getopt's own wording where it has one
};

// Reads argv[1] to argv[argc - 1]. --help and --version answer where they
// stand, as in GNU programs, so a mistake after them does not count. Every
// input option must be given once at least (the last one counts), and with
// --batch none at all; but --image with --star1 and --star2 stands for the
// four coordinates and makes the pixel sizes optional (the image's header may
// give them), and --ra1, --dec1, --ra2 and --dec2 stand for the separation. argv is left as it is (reading stops at the first
// operand, so getopt_long has nothing to move). Resets getopt's state first, so it may be called any
// number of times in one process; not for two threads at once.
CommandLine ReadCommandLine(int argc, char* argv[]);

}  // namespace quorvel::cli

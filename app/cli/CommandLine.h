#pragma once
// What the command line asks for, read by glibc's getopt_long with the GNU
// rules: "--name=value" or "--name value", any unique abbreviation of a name,
// "--" ending the options. Options and operands may come in any order; the
// operands are the batch's files, in the order given.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/Batch.h"
#include "app/cli/MeasureOptions.h"
#include "calc/Optics.h"

namespace quorvel::cli {

struct CommandLine {
  enum class Request { Calculate, Batch, Help, Version, Mistake };
  Request Asked = Request::Mistake;
  OpticsInput Texts;     // Calculate: the texts as typed, pointing into argv; those measured instead are empty
  MeasureInput Measure;  // Calculate: what to measure instead of typing, pointing into argv
  std::string Mistake;   // Mistake: what is wrong, in getopt's own wording where it has one
  std::vector<std::string_view> Files;      // Batch: the files to read, "-" for standard input; none: standard input
  AnswerFormat Format = AnswerFormat::Tsv;  // Batch: how its answers are written
  std::optional<char> DecimalMark;          // Calculate and Batch: the mark given instead of the locale's
};

// Reads argv[1] to argv[argc - 1]. --help and --version answer where they
// stand, as in GNU programs, so a mistake after them does not count. Every
// input option must be given once at least (the last one counts), and with
// --batch none at all; but --image with --star1 and --star2 stands for the
// four coordinates and makes the pixel sizes optional (the image's header may
// give them), and --ra1, --dec1, --ra2 and --dec2 stand for the separation.
// Operands and --format are for --batch only. argv is left as it is (getopt
// returns operands in order instead of moving them). Resets getopt's state
// first, so it may be called any number of times in one process; not for two
// threads at once.
CommandLine ReadCommandLine(int argc, char* argv[]);

}  // namespace quorvel::cli

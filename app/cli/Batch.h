#pragma once
// Many calculations in one run: one per line of input, one line of output for
// each line that is not skipped.
//
// A line holds the nine texts separated by tabs, in the order of
// kInputOptions (the window's tab order); a '\r' before its end, as files
// from Windows have, is not part of the last text. A line that is empty or
// holds only spaces and tabs, or that starts with '#', is skipped: it is no
// calculation and gets no answer. Any other line is answered, in the chosen
// format, with the focal length and the focal ratio, or, when the line
// computes nothing, with one text saying why: the window's error box text,
// that the line has the wrong number of fields ("Expected 9 tab-separated
// fields, found 5."), or that it is longer than kMaxLineLength. A bad line
// never stops the run, and its text is escaped (Quoting.h) so that the answer
// stays one line.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string_view>
#include <system_error>

#include "calc/Optics.h"

namespace quorvel::cli {

// The longest line read, '\n' not counted. A line of nine numbers is well
// under a hundred bytes; a longer line is answered as too long without being
// kept, so that a run needs this much memory for its lines whatever its input.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

enum class AnswerFormat {
  Tsv,   // the two results separated by a tab, or the reason alone
  Csv,   // the same separated by a comma, each field quoted as RFC 4180 asks
  Json,  // one object a line: {"line":N,"focal_length":F,"focal_ratio":R} or {"line":N,"error":"..."}
};

struct BatchOptions {
  AnswerFormat Format = AnswerFormat::Tsv;
  // Given to each JSON answer as "file" when not empty, before "line".
  std::string_view FileName;
};

struct BatchEnd {
  bool AllComputed = true;      // every line answered computed; true for no lines
  std::error_code ReadFailure;  // why reading stopped before the end, if it did
};

// Splits `line` at its tabs into the texts of `texts`, in the order of
// kInputOptions and as many as there are, and returns how many fields the
// line has.
std::size_t SplitFields(std::string_view line, OpticsInput& texts);

// Every line of `in` to `out`, each answer written into `out`'s buffer as its
// line is done; when they reach the reader is that buffer's business (the
// program ties its input to its output at a terminal, so that typed lines are
// answered one by one). `out` is not flushed here, and its own tie and
// unitbuf flag are not acted on (the program sets neither on its output); a
// write that fails marks it bad, and then nothing more is read or written.
// A failure to read `in` (the std::system_error its buffer throws) ends the
// run and is returned; any other exception is passed on. Either way the lines
// before it stay answered in `out`'s buffer.
BatchEnd RunBatch(std::istream& in, std::ostream& out, const BatchOptions& options = {});

}  // namespace quorvel::cli

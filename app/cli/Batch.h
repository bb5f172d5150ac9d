#pragma once
// Many calculations in one run: one per line of input, one line of output for
// each.
//
// A line holds the nine texts separated by tabs, in the order of
// kInputOptions (the window's tab order); a '\r' before its end, as files
// from Windows have, is not part of the last text. Its output line is the
// focal length and the focal ratio separated by a tab, or, when the line
// computes nothing, one text without a tab saying why: the window's error box
// text, or that the line has the wrong number of fields
// ("Expected 9 tab-separated fields, found 5."). A bad line never stops the
// run.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "calc/Optics.h"

namespace quorvel::cli {

// Splits `line` at its tabs into the texts of `texts`, in the order of
// kInputOptions and as many as there are, and returns how many fields the
// line has.
std::size_t SplitFields(std::string_view line, OpticsInput& texts);

// Every line of `in` to `out`, each answer written into `out`'s buffer as its
// line is done; when they reach the reader is that buffer's business (the
// program ties its input to its output at a terminal, so that typed lines are
// answered one by one). `out` is not flushed here, and its own tie and
// unitbuf flag are not acted on (the program sets neither on its output); a
// write that fails marks it bad, and nothing more is written to it. True when
// every line computed; an empty input computes every line.
bool RunBatch(std::istream& in, std::ostream& out);

}  // namespace quorvel::cli

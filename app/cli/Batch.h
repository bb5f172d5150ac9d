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

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace quorvel::cli {

// Appends the output line of one input line (without its '\n') to `output`,
// '\n' included; true when the line computed. Allocates nothing of its own
// once `output` has room, unless the line fails.
bool AppendBatchLine(std::string_view line, std::string& output);

// Every line of `in` to `out`. The output lines are handed to `out` in blocks:
// a few kilobytes, or fewer whenever `in` has no more input at hand, so that
// lines typed at a terminal are answered one by one. `out` is not flushed
// here. True when every line computed; an empty input computes every line.
bool RunBatch(std::istream& in, std::ostream& out);

}  // namespace quorvel::cli

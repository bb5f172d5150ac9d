#include "app/cli/Batch.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/cli/Calculation.h"
#include "app/cli/InputOptions.h"

namespace quorvel::cli {
namespace {

constexpr char kFieldSeparator = '\t';

// The window's error texts end in a full stop; these sit in the same column
// of the output and are written alike.
std::string WrongFieldCount(std::string_view line, std::size_t found) {
  std::string text = "Expected " + std::to_string(kInputOptions.size()) + " tab-separated fields, found ";
  return text + (line.empty() ? std::string("an empty line") : std::to_string(found)) + ".";
}

}  // namespace

std::size_t SplitFields(std::string_view line, OpticsInput& texts) {
  const char* const end = line.data() + line.size();
  std::size_t found = 0;
  for (const char* start = line.data();; ++found) {
    const char* const separator = std::find(start, end, kFieldSeparator);
    if (found < kInputOptions.size()) {
      texts.*kInputOptions[found].Field = std::string_view(start, static_cast<std::size_t>(separator - start));
    }
    if (separator == end) return found + 1;
    start = separator + 1;
  }
}

bool AppendBatchLine(std::string_view line, std::string& output) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  OpticsInput texts;
  const std::size_t found = SplitFields(line, texts);
  if (found != kInputOptions.size()) {  // an empty line is one empty field
    output += WrongFieldCount(line, found);
    output += '\n';
    return false;
  }
  const Outcome outcome = Calculate(texts);
  if (!outcome.Computed) {
    output += outcome.Failure;
    output += '\n';
    return false;
  }
  output += WithoutPadding(outcome.Results.FocalLength);
  output += kFieldSeparator;
  output += WithoutPadding(outcome.Results.Ratio);
  output += '\n';
  return true;
}

bool RunBatch(std::istream& in, std::ostream& out) {
  bool allComputed = true;
  std::string line;
  std::string answer;  // one line's, reused so that it is allocated once
  while (std::getline(in, line)) {
    answer.clear();
    if (!AppendBatchLine(line, answer)) allComputed = false;
    // Straight into the buffer: the sentry of ostream::write would only act on
    // a tie or unitbuf, which the output has not, and costs a twentieth of a
    // line.
    const auto size = static_cast<std::streamsize>(answer.size());
    if (out.rdbuf()->sputn(answer.data(), size) != size) out.setstate(std::ios::badbit);
  }
  return allComputed;
}

}  // namespace quorvel::cli

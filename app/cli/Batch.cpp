#include "app/cli/Batch.h"

#include <array>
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

bool AppendBatchLine(std::string_view line, std::string& output) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::array<std::string_view, kInputOptions.size()> fields;
  // Every field is counted, but only as many as there are inputs are kept.
  std::size_t found = 0;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(kFieldSeparator, start);
    if (found < fields.size()) fields[found] = line.substr(start, end - start);
    ++found;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (line.empty() || found != fields.size()) {
    output += WrongFieldCount(line, found);
    output += '\n';
    return false;
  }
  OpticsInput texts;
  for (std::size_t i = 0; i < fields.size(); ++i) texts.*kInputOptions[i].Field = fields[i];
  const Outcome outcome = Calculate(texts);
  if (!outcome.Results) {
    output += outcome.Failure;
    output += '\n';
    return false;
  }
  output += WithoutPadding(outcome.Results->FocalLength);
  output += kFieldSeparator;
  output += WithoutPadding(outcome.Results->Ratio);
  output += '\n';
  return true;
}

bool RunBatch(std::istream& in, std::ostream& out) {
  bool allComputed = true;
  std::string line;
  std::string output;
  while (std::getline(in, line)) {
    output.clear();
    if (!AppendBatchLine(line, output)) allComputed = false;
    out.write(output.data(), static_cast<std::streamsize>(output.size()));
  }
  return allComputed;
}

}  // namespace quorvel::cli

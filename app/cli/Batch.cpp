#include "app/cli/Batch.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The tabs among the eight characters at `p`, as the top bit of each byte that
// holds one, the first character's lowest. A line is a few dozen characters
// with a tab every few, so it is scanned a word at a time. The test is the
// exact one for a zero byte, on the characters with the tab's bits flipped:
// no carry crosses from one byte into the next.
std::uint64_t TabsAmongEight(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLowSevenBits = kOnes * 0x7F;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  const std::uint64_t flipped = word ^ (kOnes * static_cast<unsigned char>(kFieldSeparator));
  return ~(((flipped & kLowSevenBits) + kLowSevenBits) | flipped | kLowSevenBits);
}

// Puts an answer into `out`'s buffer as ostream::write would: nothing once
// the stream has failed, so that no answer follows a torn one; a short write,
// or a buffer that throws, marks the stream bad. Left out is only the
// sentry's work for a tie or unitbuf, which the program's output has neither
// of: about 50 of a line's 2,500 instructions, most of what keeps the batch
// clearly under one and a half calculations a line.
void PutAnswer(std::ostream& out, std::string_view answer) {
  if (!out.good()) return;
  const auto size = static_cast<std::streamsize>(answer.size());
  try {
    if (out.rdbuf()->sputn(answer.data(), size) == size) return;
  } catch (...) {
  }
  out.setstate(std::ios::badbit);
}

}  // namespace

std::size_t SplitFields(std::string_view line, OpticsInput& texts) {
  std::size_t found = 0;
  const char* start = line.data();
  const auto endField = [&](const char* separator) {
    if (found < kInputOptions.size()) {
      texts.*kInputOptions[found].Field = std::string_view(start, static_cast<std::size_t>(separator - start));
    }
    ++found;
    start = separator + 1;
  };
  const char* p = line.data();
  const char* const end = p + line.size();
  for (; end - p >= 8; p += 8) {
    for (std::uint64_t tabs = TabsAmongEight(p); tabs != 0; tabs &= tabs - 1) {
      endField(p + std::countr_zero(tabs) / 8);
    }
  }
  for (; p != end; ++p) {
    if (*p == kFieldSeparator) endField(p);
  }
  endField(end);
  return found;
}

namespace {

// Appends the output line of one input line (without its '\n') to `output`,
// '\n' included; true when the line computed. Allocates nothing of its own
// once `output` has room, unless the line fails.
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

}  // namespace

bool RunBatch(std::istream& in, std::ostream& out) {
  bool allComputed = true;
  std::string line;
  std::string answer;  // one line's, reused so that it is allocated once
  while (std::getline(in, line)) {
    answer.clear();
    if (!AppendBatchLine(line, answer)) allComputed = false;
    PutAnswer(out, answer);
  }
  return allComputed;
}

}  // namespace quorvel::cli

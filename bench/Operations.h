#pragma once
// Each measured operation and its peers, as one call over one input, so that
// the timing benchmark and the instruction counter measure the same code.

#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Corpora.h"
#include "MemoryStreams.h"
#include "app/cli/Batch.h"
#include "calc/NumberText.h"
#include "calc/Optics.h"

namespace quorvel::bench {

// Keeps a result alive without costing more than a store.
template <typename T>
inline void Keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// One step of work on input i of the operation's corpus.
struct Operation {
  const char* name;
  const char* group;  // operations in one group are compared with each other
  std::size_t inputs;
  void (*run)(std::size_t i);
};

namespace peers {

inline const std::vector<std::string> kShortTrimmed = Trimmed(kShortTexts);
inline const std::vector<std::string> kMixedTrimmed = Trimmed(kMixedTexts);

inline void ParseShort(std::size_t i) { Keep(ParseNumberText(kShortTexts[i])); }
inline void ParseMixed(std::size_t i) { Keep(ParseNumberText(kMixedTexts[i])); }
inline void StrtoldShort(std::size_t i) { Keep(std::strtold(kShortTexts[i].c_str(), nullptr)); }
inline void StrtoldMixed(std::size_t i) { Keep(std::strtold(kMixedTexts[i].c_str(), nullptr)); }
// fast_float does not skip spaces: it gets the texts trimmed.
inline void FastFloat(const std::string& text) {
  double value;
  fast_float::from_chars(text.data(), text.data() + text.size(), value);
  Keep(value);
}
inline void FastFloatShort(std::size_t i) { FastFloat(kShortTrimmed[i]); }
inline void FastFloatMixed(std::size_t i) { FastFloat(kMixedTrimmed[i]); }

inline void Format0(std::size_t i) { Keep(FormatFixed(kResults[i], 3, 0)); }
inline void Format1(std::size_t i) { Keep(FormatFixed(kResults[i], 3, 1)); }
inline void Snprintf(const char* format, double value) {
  char text[400];
  Keep(std::snprintf(text, sizeof text, format, value));
  Keep(text[0]);
}
inline void Snprintf0(std::size_t i) { Snprintf("%3.0f", kResults[i]); }
inline void Snprintf1(std::size_t i) { Snprintf("%3.1f", kResults[i]); }
inline void ToChars1(std::size_t i) {
  char text[400];
  Keep(std::to_chars(text, text + sizeof text, kResults[i], std::chars_format::fixed, 1).ptr);
  Keep(text[0]);
}

inline const OpticsInput kPlain{.Aperture = "200",
                                .X1e = "100",
                                .Y1e = "100",
                                .X2e = "400",
                                .Y2e = "500",
                                .SepMine = "2",
                                .SepSece = "30",
                                .PixXe = "9",
                                .PixYe = "9"};

inline void Optics(std::size_t) { Keep(ComputeOptics(kPlain)); }

// The same calculation as a straightforward port would write it, with the C
// library's reader and writer.
inline OpticsResult StrtoldSnprintfOptics(const OpticsInput& boxes) {
  auto read = [](std::string_view text) { return std::strtold(std::string(text).c_str(), nullptr); };
  const double x1 = static_cast<double>(read(boxes.X1e)), x2 = static_cast<double>(read(boxes.X2e));
  const double y1 = static_cast<double>(read(boxes.Y1e)), y2 = static_cast<double>(read(boxes.Y2e));
  const double sepMin = static_cast<double>(read(boxes.SepMine));
  const double sepSec = static_cast<double>(read(boxes.SepSece));
  const double pixX = static_cast<double>(read(boxes.PixXe)), pixY = static_cast<double>(read(boxes.PixYe));
  const long double dx = static_cast<long double>(x2) - x1, dy = static_cast<long double>(y2) - y1;
  const double distance = static_cast<double>(std::sqrt(dy * dy + dx * dx));
  const double pixel = static_cast<double>((static_cast<long double>(pixX) + pixY) / 2000.0L);
  const double separation = static_cast<double>(static_cast<long double>(sepMin) * 60.0L + sepSec);
  const double focal = static_cast<double>(206265.0L * pixel * distance / separation);
  const double ratio = static_cast<double>(focal / read(boxes.Aperture));
  char text[400];
  OpticsResult result;
  std::snprintf(text, sizeof text, "%3.0f", focal);
  result.FocalLength = text;
  std::snprintf(text, sizeof text, "%3.1f", ratio);
  result.Ratio = text;
  return result;
}
inline void OpticsPeer(std::size_t) { Keep(StrtoldSnprintfOptics(kPlain)); }

// A batch of kBatchLines lines, kBatchRows over and over, read and written in
// memory; and beside it, ComputeOptics alone on the same texts, split
// beforehand. Each call does all the lines, so that the batch's set-up is
// counted once per batch as it is in a run of the program; per line is per
// call over kBatchLines, which the operations' names state (bench/compare
// reads it there).
inline constexpr std::size_t kBatchLines = 1000;

inline const std::string kBatchText = [] {
  std::string text;
  for (std::size_t i = 0; i < kBatchLines; ++i) text += kBatchRows[i % kBatchRows.size()] + "\n";
  return text;
}();

inline const std::vector<OpticsInput> kBatchInputs = [] {
  std::vector<OpticsInput> inputs;
  for (std::string_view row : kBatchRows) cli::SplitFields(row, inputs.emplace_back());
  return inputs;
}();

inline void Batch(std::size_t) {
  TextInput inputText(kBatchText);
  DiscardedOutput outputText;
  std::istream in(&inputText);
  std::ostream out(&outputText);
  Keep(cli::RunBatch(in, out));
  out.flush();
}

inline void OpticsOnBatchRows(std::size_t) {
  for (std::size_t i = 0; i < kBatchLines; ++i) Keep(ComputeOptics(kBatchInputs[i % kBatchInputs.size()]));
}

}  // namespace peers

// The first operation of each group is ours; the others are its peers.
inline const Operation kOperations[] = {
    {"ParseNumberText/short", "parse-short", kShortTexts.size(), peers::ParseShort},
    {"strtold/short", "parse-short", kShortTexts.size(), peers::StrtoldShort},
    {"fast_float-double/short", "parse-short", kShortTexts.size(), peers::FastFloatShort},
    {"ParseNumberText/mixed", "parse-mixed", kMixedTexts.size(), peers::ParseMixed},
    {"strtold/mixed", "parse-mixed", kMixedTexts.size(), peers::StrtoldMixed},
    {"fast_float-double/mixed", "parse-mixed", kMixedTexts.size(), peers::FastFloatMixed},
    {"FormatFixed/%3.0f", "format-0", kResults.size(), peers::Format0},
    {"snprintf/%3.0f", "format-0", kResults.size(), peers::Snprintf0},
    {"FormatFixed/%3.1f", "format-1", kResults.size(), peers::Format1},
    {"snprintf/%3.1f", "format-1", kResults.size(), peers::Snprintf1},
    {"to_chars-fixed/1", "format-1", kResults.size(), peers::ToChars1},
    {"ComputeOptics/plain", "optics", 1, peers::Optics},
    {"strtold+snprintf/plain", "optics", 1, peers::OpticsPeer},
    {"RunBatch/1000-lines", "batch", 1, peers::Batch},
    {"ComputeOptics/1000-lines", "batch", 1, peers::OpticsOnBatchRows},
};
static_assert(peers::kBatchLines == 1000,
              "the batch operations' names state their lines, and bench/compare reads them");

}  // namespace quorvel::bench

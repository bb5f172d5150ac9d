#pragma once
// The golden file of cases: inputs for the calculation drawn from a seeded
// generator that leans on the hard cases, each written on one line with what
// this build makes of it, so that another build of the calculation (the web
// page's, in the software extended type) can be held to the same bytes.
//
// A line is the decimal mark, the nine texts, then "=" and the two results or
// "!" and the error's message, every field escaped (EscapeField) and separated
// by a tab, ended by a line feed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::golden {

// What a case was made to try; the file does not say, the tally does.
enum class CaseKind { Plain, Realistic, LongMantissa, FocalLengthHalf, RatioHalf, Fault };
std::string_view KindName(CaseKind kind);

// The boxes in the order of tests/PlainCase.h, which is also the file's.
enum Box : std::size_t { kAperture, kX1, kY1, kX2, kY2, kSepMin, kSepSec, kPixX, kPixY, kBoxCount };

struct GoldenCase {
  CaseKind kind;
  char mark;  // '.' or ','
  std::array<std::string, kBoxCount> texts;
};

// The cases of one seed: the plain case first, then drawn ones. Draws with
// the engine's raw output only, never a library distribution, so a seed
// gives the same cases with any C++ library.
class CaseMaker {
 public:
  explicit CaseMaker(std::uint64_t seed) : engine_(seed) {}
  GoldenCase Next();

 private:
  std::mt19937_64 engine_;
  bool plainGiven_ = false;
};

// What the calculation makes of a case, under the case's decimal mark.
struct Outcome {
  std::string_view errorKind;  // "EConvertError" and so on; empty for results
  std::string message;         // the error's
  std::string focalLength;
  std::string ratio;
};
Outcome Calculate(const GoldenCase& golden);

// Backslash, tab, line feed and carriage return as \\ \t \n \r, the other
// bytes below 0x20 and 0x7F as \xHH; every other byte as it is.
std::string EscapeField(std::string_view text);

// The case's line, line feed included.
std::string CaseLine(const GoldenCase& golden, const Outcome& outcome);

// How many cases of a kind ended how: by error kind, "" for results.
using Tally = std::map<std::pair<CaseKind, std::string_view>, std::size_t>;

// Writes the first `count` cases of `seed`, one line each.
Tally WriteCases(std::uint64_t seed, std::size_t count, std::ostream& out);

}  // namespace quorvel::golden

// quorvel_golden_cases SEED COUNT > golden.txt: the first COUNT golden cases
// of SEED with what this build makes of them (tests/web/GoldenCases.h), and on
// standard error how many cases of each kind ended in each way.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string_view>
#include <system_error>

#include "tests/web/GoldenCases.h"

namespace {

template <typename Number>
bool ReadWhole(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 0;
  std::size_t count = 0;
  if (argc != 3 || !ReadWhole(argv[1], seed) || !ReadWhole(argv[2], count)) {
    std::cerr << "usage: quorvel_golden_cases SEED COUNT > golden.txt\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  const quorvel::golden::Tally tally = quorvel::golden::WriteCases(seed, count, std::cout);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "quorvel_golden_cases: could not write the cases\n";
    return 1;
  }
  for (const auto& [outcome, cases] : tally) {
    const std::string_view ending = outcome.second.empty() ? "results" : outcome.second;
    std::cerr << quorvel::golden::KindName(outcome.first) << '\t' << ending << '\t' << cases << '\n';
  }
  return 0;
}

// Times ComputeOptics on the same cases in every build that runs it: the x87
// desktop build natively, the WebAssembly build under node and in a browser
// (where it prints to the console). Two sets of cases: the plain case, as a
// user types it, and texts of random digits, which take the longer routes
// through reading and writing numbers.
//   quorvel-compute-optics-timing                 ns per call of each set, per round
//   quorvel-compute-optics-timing count SET CALLS  SET plain|random, for callgrind

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/Optics.h"

namespace {

using Texts = std::array<std::string, 9>;

// splitmix64: the same numbers from every C++ library, unlike the standard
// distributions.
struct Random {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }
  int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
};

// A positive number of 1 to 17 random digits, `whole` of them before the point
// (a leading 1-9, so that no case is zero).
std::string RandomNumber(Random& random, int whole) {
  const int digits = std::max(whole, 1 + random.Below(17));
  std::string text(1, static_cast<char>('1' + random.Below(9)));
  for (int i = 1; i < digits; ++i) {
    if (i == whole) text += '.';
    text += static_cast<char>('0' + random.Below(10));
  }
  return text;
}

std::vector<Texts> RandomCases(int count) {
  Random random{2026};
  std::vector<Texts> cases;
  for (int i = 0; i < count; ++i) {
    // aperture, star coordinates (star 2 further out, so the stars never
    // coincide), separation minutes and seconds, pixel sizes
    cases.push_back({RandomNumber(random, 3), RandomNumber(random, 3), RandomNumber(random, 3), RandomNumber(random, 4),
                     RandomNumber(random, 4), RandomNumber(random, 1), RandomNumber(random, 2), RandomNumber(random, 1),
                     RandomNumber(random, 1)});
  }
  return cases;
}

// The cases of a set by its name; none for a name that is not a set's.
const std::vector<Texts>* CasesOf(const char* set) {
  static const std::vector<Texts> plain = {{"200", "100", "100", "400", "500", "2", "30", "9", "9"}};
  static const std::vector<Texts> random = RandomCases(1000);
  return std::strcmp(set, "plain") == 0 ? &plain : std::strcmp(set, "random") == 0 ? &random : nullptr;
}

std::size_t Calculate(const Texts& t) {
  const quorvel::OpticsResult result = quorvel::ComputeOptics(quorvel::OpticsInputInTabOrder(t));
  return result.FocalLength.size() + result.Ratio.size();
}

volatile std::size_t sink;

void Run(const std::vector<Texts>& cases, long calls) {
  std::size_t kept = 0;
  for (long n = 0; n < calls; ++n) kept += Calculate(cases[static_cast<std::size_t>(n) % cases.size()]);
  sink = kept;
}

double NanosecondsPerCall(const std::vector<Texts>& cases, long calls) {
  const auto start = std::chrono::steady_clock::now();
  Run(cases, calls);
  const std::chrono::duration<double, std::nano> taken = std::chrono::steady_clock::now() - start;
  return taken.count() / static_cast<double>(calls);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "count") == 0) {
    const std::vector<Texts>* cases = CasesOf(argv[2]);
    if (cases == nullptr) {
      std::fprintf(stderr, "usage: quorvel-compute-optics-timing count plain|random CALLS\n");
      return 2;
    }
    Run(*cases, std::atol(argv[3]));
    return 0;
  }
  // Two seconds of calls first: a browser runs WebAssembly in its baseline
  // compiler's code until the optimising compiler, in the background, has
  // taken over the hot functions. Then each round times each set.
  constexpr int kRounds = 7;
  constexpr long kCalls = 20000;
  const auto warmUpEnd = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < warmUpEnd) {
    for (const char* set : {"plain", "random"}) NanosecondsPerCall(*CasesOf(set), kCalls / 10);
  }
  for (int round = 0; round < kRounds; ++round) {
    std::printf("round %d plain %.1f random %.1f\n", round, NanosecondsPerCall(*CasesOf("plain"), kCalls),
                NanosecondsPerCall(*CasesOf("random"), kCalls));
  }
  return 0;
}

// Runs one operation of Operations.h a given number of times, for counting
// instructions under callgrind: `call-counter NAME CALLS`, or `call-counter
// none CALLS` for the loop alone. Instruction counts do not depend on how busy
// the machine is.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Operations.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s NAME|none CALLS\n", argv[0]);
    return 2;
  }
  const long calls = std::atol(argv[2]);
  const quorvel::bench::Operation* chosen = nullptr;
  for (const auto& operation : quorvel::bench::kOperations) {
    if (std::strcmp(operation.name, argv[1]) == 0) chosen = &operation;
  }
  if (chosen == nullptr && std::strcmp(argv[1], "none") != 0) {
    std::fprintf(stderr, "unknown operation %s\n", argv[1]);
    return 2;
  }
  for (long n = 0; n < calls; ++n) {
    if (chosen != nullptr) chosen->run(static_cast<std::size_t>(n) % chosen->inputs);
  }
  return 0;
}

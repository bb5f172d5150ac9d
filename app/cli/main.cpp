// quorvel-optics: the process around RunOpticsCommand, set up as the window's
// start-up sets up its own (ProgramSequence.h).

#include <unistd.h>

#include <iostream>

#include "app/cli/OpticsCommand.h"
#include "app/core/ProgramSequence.h"

int main(int argc, char* argv[]) {
  quorvel::PrepareCalculation();
  // The C++ streams with buffers of their own rather than through stdio's
  // one character at a time; nothing here writes with stdio.
  std::ios_base::sync_with_stdio(false);
  // Someone typing batch lines sees each answer before typing the next; from
  // a file or a pipe the answers go out in large writes, whenever the buffer
  // fills and the rest at the end.
  if (!isatty(STDIN_FILENO)) std::cin.tie(nullptr);
  return quorvel::cli::RunOpticsCommand(argc, argv, std::cin, std::cout, std::cerr);
}

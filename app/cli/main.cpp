// quorvel-optics: the process around RunOpticsCommand, set up as the window's
// start-up sets up its own (ProgramSequence.h).

#include <unistd.h>

#include <iostream>

#include "app/cli/DescriptorInput.h"
#include "app/cli/OpticsCommand.h"
#include "app/core/ProgramSequence.h"

int main(int argc, char* argv[]) {
  quorvel::PrepareCalculation();
  // The C++ streams with buffers of their own rather than through stdio's
  // one character at a time; nothing here writes with stdio.
  std::ios_base::sync_with_stdio(false);
  // Standard input through a buffer that tells a failed read from the end
  // and waits on a descriptor that would block, which a file stream does not.
  quorvel::cli::DescriptorInput inputBuffer(STDIN_FILENO);
  std::istream in(&inputBuffer);
  // Someone typing batch lines sees each answer before typing the next; from
  // a file or a pipe the answers go out in large writes, whenever the buffer
  // fills and the rest at the end.
  if (isatty(STDIN_FILENO)) in.tie(&std::cout);
  return quorvel::cli::RunOpticsCommand(argc, argv, in, std::cout, std::cerr);
}

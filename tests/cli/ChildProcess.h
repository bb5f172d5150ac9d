#pragma once
// Runs a program as a child process with a given standard input, command line
// and locale, and collects what it writes and how it ends. Standard output is
// a pipe read while the child runs, as a script's pipeline reads it; standard
// input and standard error are in-memory files, so nothing can block.

#include <string>
#include <vector>

namespace quorvel::test {

struct Finished {
  std::string Out;
  std::string Err;
  int ExitCode = -1;  // the exit status, or minus the signal that ended the child
};

// `command` is the program, looked for in PATH when it has no "/", and its
// arguments. `locale`, when not empty, becomes LC_ALL; the child gets the
// test's own environment without any other locale variable, so the machine's
// settings never count.
Finished RunChild(std::vector<std::string> command, const std::string& locale, const std::string& input);

}  // namespace quorvel::test

#pragma once
// Runs a program as a child process with a given standard input, command line
// and locale, and collects what it writes and how it ends. Standard output is
// a pipe read while the child runs, as a script's pipeline reads it; standard
// input and standard error are in-memory files, so nothing can block, unless
// ChildStreams asks for others.

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel::test {

struct Finished {
  std::string Out;
  std::string Err;
  int ExitCode = -1;          // the exit status, or minus the signal that ended the child
  std::size_t InputRead = 0;  // how far the child read into a text given as its input
  long PeakMemoryKiB = 0;     // the child's largest resident set
};

// Standard streams other than RunChild's, for what a script's pipeline or a
// broken system may hand the program.
struct ChildStreams {
  enum class Input {
    Text,      // the input text, in a memory file
    Closed,    // no standard input at all
    Path,      // InputPath opened for reading (a directory, say)
    SlowPipe,  // a pipe whose reading end does not block: the input's lines, one every PauseMs
  };
  Input StandardInput = Input::Text;
  std::string InputPath;
  int PauseMs = 0;
  std::string OutputPath;             // not empty: standard output is this file (/dev/full, say) rather than the pipe
  std::size_t ReaderLeavesAfter = 0;  // not 0: the pipe's reader closes it once it has read this many bytes
  bool IgnoreSigpipe = false;         // the child starts with SIGPIPE ignored, as some shells and services start theirs
};

// `command` is the program, looked for in PATH when it has no "/", and its
// arguments. `locale`, when not empty, becomes LC_ALL; the child gets the
// test's own environment without any other locale variable, so the machine's
// settings never count.
Finished RunChild(std::vector<std::string> command, const std::string& locale, const std::string& input,
                  const ChildStreams& streams = {});

}  // namespace quorvel::test

#pragma once
// A stream buffer that reads a file descriptor: standard input, or a file the
// command opened. Unlike a file stream's, it tells a failed read from the end:
// a failure throws std::system_error with the system's reason, which an
// istream passes on when badbit is among its exceptions(). A descriptor that
// would block (a non-blocking pipe shared with another program) is waited on
// rather than taken for the end, and an interrupted read is made again.

#include <array>
#include <streambuf>

namespace quorvel::cli {

class DescriptorInput : public std::streambuf {
 public:
  // Reads `fd`, which stays the caller's to close.
  explicit DescriptorInput(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override;

 private:
  int fd_;
  std::array<char, 64 * 1024> buffer_;
};

}  // namespace quorvel::cli

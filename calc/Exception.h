#pragma once
// The error kinds of the program. Every failure travels as one of these and
// carries exactly one message; the window shows that message and nothing else,
// so the kind matters only for telling the silent one apart.

#include <exception>
#include <string>
#include <utility>

namespace quorvel {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A text that is not a number.
class EConvertError : public Exception {
  using Exception::Exception;
};

// The three floating-point faults the calculation reports.
class EMathError : public Exception {
  using Exception::Exception;
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

}  // namespace quorvel

#pragma once
// The program's one tree of error kinds. Every failure travels as one of
// these and carries exactly one message; the window shows that message and
// nothing else, so the kind matters only for telling the silent one apart and
// for the one box that names it ("Exception EReadError in module ...").
//
// Each kind states its name as data (KindName), so the name the user reads
// stays what it is whatever the C++ class or its namespace comes to be called.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  virtual std::string_view KindName() const noexcept { return "Exception"; }

 private:
  std::string message_;
};

namespace detail {

// A kind's name as a template argument.
template <std::size_t N>
struct KindNameText {
  char text[N];
  constexpr KindNameText(const char (&name)[N]) { std::copy_n(name, N, text); }
  constexpr std::string_view View() const { return {text, N - 1}; }
};

}  // namespace detail

// A kind of error under `Base`: Base's constructors, and `Name`, the name the
// user reads.
template <class Base, detail::KindNameText Name>
class ErrorKind : public Base {
 public:
  using Base::Base;
  std::string_view KindName() const noexcept override { return Name.View(); }
};

// The silent error: raising it abandons the current action like any other
// error, but the error display drops it, so nothing is shown to the user.
class EAbort : public ErrorKind<Exception, "EAbort"> {
 public:
  EAbort() : ErrorKind("Operation aborted") {}
  using ErrorKind::ErrorKind;
};

// Building a window from a description that does not fit its class.
using EReadError = ErrorKind<Exception, "EReadError">;

// A text that is not a number.
using EConvertError = ErrorKind<Exception, "EConvertError">;

// The three floating-point faults the calculation reports.
using EMathError = ErrorKind<Exception, "EMathError">;
class EInvalidOp : public ErrorKind<EMathError, "EInvalidOp"> {
 public:
  EInvalidOp() : ErrorKind("Invalid floating point operation") {}
};
class EZeroDivide : public ErrorKind<EMathError, "EZeroDivide"> {
 public:
  EZeroDivide() : ErrorKind("Floating point division by zero") {}
};
class EOverflow : public ErrorKind<EMathError, "EOverflow"> {
 public:
  EOverflow() : ErrorKind("Floating point overflow") {}
};

// The COM failures: the common base of those that carry a result code.
using EOleError = ErrorKind<Exception, "EOleError">;

// A COM call failed with `ErrorCode`, a COM result code (HRESULT): 32 bits,
// negative for a failure.
class EOleSysError : public ErrorKind<EOleError, "EOleSysError"> {
 public:
  EOleSysError(std::string message, std::int32_t errorCode, std::uint32_t helpContext)
      : ErrorKind(std::move(message)), ErrorCode(errorCode), HelpContext(helpContext) {}

  std::int32_t ErrorCode;
  std::uint32_t HelpContext;
};

// A call on a driver's object failed; what the driver said about it.
class EOleException : public ErrorKind<EOleSysError, "EOleException"> {
 public:
  EOleException(std::string message, std::int32_t errorCode, std::string source, std::string helpFile,
                std::uint32_t helpContext)
      : ErrorKind(std::move(message), errorCode, helpContext),
        Source(std::move(source)),
        HelpFile(std::move(helpFile)) {}

  std::string Source;
  std::string HelpFile;
};

// An object does not provide the interface the program asked it for.
using EIntfCastError = ErrorKind<Exception, "EIntfCastError">;

// A file that could not be read as an image.
using EImageError = ErrorKind<Exception, "EImageError">;

}  // namespace quorvel

#pragma once
// The program's one tree of error kinds. Every failure travels as one of
// these and carries exactly one message; the window shows that message and
// nothing else, so the kind matters only for telling the silent one apart and
// for the one box that names it ("Exception EReadError in module ...").
//
// Each kind states its name as data (KindName), so the name the user reads
// stays what it is whatever the C++ class or its namespace comes to be called.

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

// The silent error: raising it abandons the current action like any other
// error, but the error display drops it, so nothing is shown to the user.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
  std::string_view KindName() const noexcept override { return "EAbort"; }
};

// Building a window from a description that does not fit its class.
class EReadError : public Exception {
 public:
  using Exception::Exception;
  std::string_view KindName() const noexcept override { return "EReadError"; }
};

// A text that is not a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  std::string_view KindName() const noexcept override { return "EConvertError"; }
};

// The three floating-point faults the calculation reports.
class EMathError : public Exception {
 public:
  using Exception::Exception;
  std::string_view KindName() const noexcept override { return "EMathError"; }
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
  std::string_view KindName() const noexcept override { return "EInvalidOp"; }
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
  std::string_view KindName() const noexcept override { return "EZeroDivide"; }
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
  std::string_view KindName() const noexcept override { return "EOverflow"; }
};

// The COM failures: the common base of those that carry a result code.
class EOleError : public Exception {
 public:
  using Exception::Exception;
  std::string_view KindName() const noexcept override { return "EOleError"; }
};

// A COM call failed with `ErrorCode`, a COM result code (HRESULT): 32 bits,
// negative for a failure.
class EOleSysError : public EOleError {
 public:
  EOleSysError(std::string message, std::int32_t errorCode, std::uint32_t helpContext)
      : EOleError(std::move(message)), ErrorCode(errorCode), HelpContext(helpContext) {}
  std::string_view KindName() const noexcept override { return "EOleSysError"; }

  std::int32_t ErrorCode;
  std::uint32_t HelpContext;
};

// A call on a driver's object failed; what the driver said about it.
class EOleException : public EOleSysError {
 public:
  EOleException(std::string message, std::int32_t errorCode, std::string source, std::string helpFile,
                std::uint32_t helpContext)
      : EOleSysError(std::move(message), errorCode, helpContext),
        Source(std::move(source)),
        HelpFile(std::move(helpFile)) {}
  std::string_view KindName() const noexcept override { return "EOleException"; }

  std::string Source;
  std::string HelpFile;
};

// An object does not provide the interface the program asked it for.
class EIntfCastError : public Exception {
 public:
  using Exception::Exception;
  std::string_view KindName() const noexcept override { return "EIntfCastError"; }
};

}  // namespace quorvel

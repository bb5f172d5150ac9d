#pragma once
// The error kinds of COM failures, in the program's one tree of errors. Only
// the message is ever shown; the rest travels with the error for whoever
// catches it.

#include <cstdint>
#include <string>
#include <utility>

#include "calc/Exception.h"
#include "platform/Com.h"

namespace quorvel {

// The common base of the COM failures that carry a result code.
class EOleError : public Exception {
  using Exception::Exception;
};

// A COM call failed with `ErrorCode`.
class EOleSysError : public EOleError {
 public:
  EOleSysError(std::string message, HRESULT errorCode, std::uint32_t helpContext)
      : EOleError(std::move(message)), ErrorCode(errorCode), HelpContext(helpContext) {}

  HRESULT ErrorCode;
  std::uint32_t HelpContext;
};

// A call on a driver's object failed; what the driver said about it.
class EOleException : public EOleSysError {
 public:
  EOleException(std::string message, HRESULT errorCode, std::string source, std::string helpFile,
                std::uint32_t helpContext)
      : EOleSysError(std::move(message), errorCode, helpContext),
        Source(std::move(source)),
        HelpFile(std::move(helpFile)) {}

  std::string Source;
  std::string HelpFile;
};

// An object does not provide the interface the program asked it for.
class EIntfCastError : public Exception {
  using Exception::Exception;
};

// The error for a failed creation: the system's text for the code, or the
// code itself when the system has none.
EOleSysError OleSysErrorFromCode(HRESULT errorCode);

// The error for a failed call: the description in the error information the
// callee left for this thread, else what OleSysErrorFromCode would say.
// Takes that error information (it is gone afterwards).
EOleException OleExceptionFromFailedCall(HRESULT errorCode);

// Raises OleExceptionFromFailedCall for a negative result; any other result
// is success.
void CheckCallResult(HRESULT result);

// Removes, from the end, every character of code 0 to 32 and every full
// stop: the system's texts end in ".\r\n", and the error display adds its own
// full stop.
std::string StripTrailingBlanksAndStops(std::string text);

}  // namespace quorvel

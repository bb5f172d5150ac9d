#pragma once
// The silent error: raising it abandons the current action like any other
// error, but the error display drops it, so nothing is shown to the user.

#include "calc/Exception.h"

#include <string>

namespace quorvel {

class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
};

// Building a window from a description that does not fit its class.
class EReadError : public Exception {
  using Exception::Exception;
};

}  // namespace quorvel

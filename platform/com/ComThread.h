#pragma once
// What the COM stand-in keeps for each thread: how often COM was initialised
// on it and the error information its last failed call left.

#include "platform/com/Com.h"

namespace quorvel::com {

struct ThreadState {
  std::uint32_t initialisations = 0;
  IErrorInfo* errorInfo = nullptr;  // one counted reference, or none
};

ThreadState& ThisThread();

}  // namespace quorvel::com

#pragma once
// The errors of failed COM calls, made from what the system and the callee
// say about them. Only the message is ever shown; the rest travels with the
// error for whoever catches it.

#include <string>

#include "errors/Exception.h"
#include "platform/com/Com.h"

namespace quorvel {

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

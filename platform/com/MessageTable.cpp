// The texts for the result codes this program can meet, standing in for the
// system's message table. They end in a line break as the system's do; the
// program strips that. A code that is not here has no text, and the program
// then names the code itself.

#include <cstring>

#include "platform/com/Com.h"

namespace {

struct Message {
  HRESULT code;
  const char* text;
};

constexpr Message kMessages[] = {
    {E_UNEXPECTED, "Unexpected failure\r\n"},
    {E_NOTIMPL, "Not implemented\r\n"},
    {E_NOINTERFACE, "No such interface supported\r\n"},
    {E_POINTER, "Invalid pointer\r\n"},
    {E_ABORT, "Operation aborted\r\n"},
    {E_FAIL, "Unspecified error\r\n"},
    {E_ACCESSDENIED, "Access is denied.\r\n"},
    {E_OUTOFMEMORY, "Not enough memory is available to complete this operation.\r\n"},
    {E_INVALIDARG, "The parameter is incorrect.\r\n"},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation\r\n"},
    {CLASS_E_CLASSNOTAVAILABLE, "The driver cannot supply the requested class\r\n"},
    {REGDB_E_CLASSNOTREG, "Class not registered\r\n"},
    {CO_E_NOTINITIALIZED, "CoInitialize has not been called.\r\n"},
    {CO_E_ERRORINDLL, "Error in the driver library\r\n"},
    {CO_E_DRIVER_NOT_TRUSTED,
     "The driver library was not loaded: it or its folder can be changed by a user other than root "
     "and the one running this program\r\n"},
    {CO_E_PROC_NOT_TRUSTED,
     "The driver library was not loaded: /proc, through which it is loaded, is not the kernel's process file "
     "system or does not show the driver's file\r\n"},
    {CO_E_DRIVER_NOT_SELF_CONTAINED,
     "The driver library was not loaded: it would look for the libraries it needs in its own folder ($ORIGIN) "
     "or relative to the current folder; a driver may only use libraries in the system's folders or at "
     "absolute paths\r\n"},
};

const char* TextOf(DWORD code) {
  for (const Message& message : kMessages) {
    if (static_cast<DWORD>(message.code) == code) return message.text;
  }
  return nullptr;
}

}  // namespace

DWORD FormatMessageA(DWORD flags, const void* /*source*/, DWORD messageId, DWORD /*languageId*/, char* buffer,
                     DWORD size, void* /*arguments*/) {
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr) return 0;
  const char* const text = TextOf(messageId);
  if (text == nullptr) return 0;
  const std::size_t length = std::strlen(text);
  if (length + 1 > size) return 0;
  std::memcpy(buffer, text, length + 1);
  return static_cast<DWORD>(length);
}

/*
 * Turns failed COM result codes into the program's error objects. MessageForCode asks the system
 * for the code's text, trims it with StripTrailingBlanksAndStops, and falls back to the code in
 * hex. OleExceptionFromFailedCall prefers the description from the error information the callee
 * left for this thread, and falls back to MessageForCode when there is none. CheckCallResult
 * throws that exception for any failing code.
 */
#include "camera/OleError.h"

#include <cinttypes>
#include <cstdio>

#include "camera/ComRef.h"
#include "camera/WideText.h"

namespace quorvel {
namespace {

std::string SystemTextFor(HRESULT errorCode) {
  char text[1024] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      static_cast<DWORD>(errorCode), 0, text, sizeof text, nullptr);
  // FormatMessageA returns 0 when it has no text, which gives an empty string. A length that is
  // not below the buffer size is also treated as no text.
  return std::string(text, length < sizeof text ? length : 0);
}

std::string MessageForCode(HRESULT errorCode) {
  std::string message = StripTrailingBlanksAndStops(SystemTextFor(errorCode));
  if (!message.empty()) return message;
  char fallback[32];
  // The precision pads to eight hex digits, so a code with no system text comes out as, for
  // example, "OLE error 80004005".
  std::snprintf(fallback, sizeof fallback, "OLE error %.8" PRIX32, static_cast<std::uint32_t>(errorCode));
  return fallback;
}

}  // namespace

std::string StripTrailingBlanksAndStops(std::string text) {
  while (!text.empty()) {
    const auto last = static_cast<unsigned char>(text.back());
    // Stops at the last character that is above 32 and is not a full stop, so "Done.\r\n" becomes
    // "Done".
    if (last > 32 && last != '.') break;
    text.pop_back();
  }
  return text;
}

EOleSysError OleSysErrorFromCode(HRESULT errorCode) { return EOleSysError(MessageForCode(errorCode), errorCode, 0); }

EOleException OleExceptionFromFailedCall(HRESULT errorCode) {
  std::string source;
  std::string description;
  std::string helpFile;
  DWORD helpContext = 0;
  ComRef<IErrorInfo> info;
  // GetErrorInfo answers S_FALSE when the thread holds no error information, so the texts are read
  // only on S_OK with an object.
  if (GetErrorInfo(0, info.Receive()) == S_OK && info) {
    // What each read answers does not matter: a text it leaves unset stays
    // empty, and an empty description falls back to the code's text.
    ReceivedBstr sourceText, descriptionText, helpFileText;
    info->GetSource(sourceText.Receive());
    info->GetDescription(descriptionText.Receive());
    info->GetHelpFile(helpFileText.Receive());
    info->GetHelpContext(&helpContext);
    source = BstrToText(sourceText.Get());
    description = BstrToText(descriptionText.Get());
    helpFile = BstrToText(helpFileText.Get());
  }
  std::string message = StripTrailingBlanksAndStops(std::move(description));
  if (message.empty()) message = MessageForCode(errorCode);
  return EOleException(std::move(message), errorCode, std::move(source), std::move(helpFile),
                       static_cast<std::uint32_t>(helpContext));
}

void CheckCallResult(HRESULT result) {
  if (FAILED(result)) throw OleExceptionFromFailedCall(result);
}

}  // namespace quorvel

/*
 * Converts a COM string to the ANSI code page in two WideCharToMultiByte passes, one to size the
 * buffer and one to fill it. A zero length, a failed sizing or a failed fill each give an empty
 * string.
 */
#include "camera/WideText.h"

namespace quorvel {

std::string BstrToText(BSTR text) {
  const UINT length = SysStringLen(text);
  if (length == 0) return {};
  const int wideLength = static_cast<int>(length);
  const int size = WideCharToMultiByte(CP_ACP, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string converted(static_cast<std::size_t>(size), '\0');
  const int written = WideCharToMultiByte(CP_ACP, 0, text, wideLength, converted.data(), size, nullptr, nullptr);
  converted.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return converted;
}

}  // namespace quorvel

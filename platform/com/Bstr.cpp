// Automation strings: a block holding the 32-bit length in bytes, the UTF-16
// code units and a zero code unit; a BSTR points at the first code unit.

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/com/Com.h"

namespace {

constexpr std::size_t kPrefixSize = sizeof(std::uint32_t);

char* BlockOf(BSTR text) { return reinterpret_cast<char*>(text) - kPrefixSize; }

// The most code units whose byte length, with the zero after them, the
// 32-bit length can still say.
constexpr UINT kLongest = (std::numeric_limits<std::uint32_t>::max() - kPrefixSize) / sizeof(OLECHAR) - 1;

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > kLongest) return nullptr;
  const std::uint32_t byteLength = length * sizeof(OLECHAR);
  char* const block = static_cast<char*>(std::malloc(kPrefixSize + byteLength + sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &byteLength, kPrefixSize);
  const BSTR result = reinterpret_cast<BSTR>(block + kPrefixSize);
  if (text != nullptr)
    std::memcpy(result, text, byteLength);
  else
    std::memset(result, 0, byteLength);
  result[length] = 0;
  return result;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  return length > kLongest ? nullptr : SysAllocStringLen(text, static_cast<UINT>(length));
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(BlockOf(text));
}

UINT SysStringByteLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t byteLength = 0;
  std::memcpy(&byteLength, BlockOf(text), kPrefixSize);
  return byteLength;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

// UTF-16 to the program's 8-bit text. The program's 8-bit text on this
// platform is UTF-8, whatever the code page asked for.

#include <limits>
#include <string>

#include "platform/com/Com.h"
#include "platform/com/Surrogates.h"

using quorvel::com::CodePointOfPair;
using quorvel::com::IsHighSurrogate;
using quorvel::com::IsLowSurrogate;

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes one code point as one to four UTF-8 bytes: a lead byte that marks the count, then six
// bits per continuation byte. For example, U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|0x29 =
// 0xA9.
void AppendUtf8(char32_t point, std::string& out) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    // Only CodePointOfPair reaches here, so the point is at most 0x10FFFF and the lead byte stays
    // at most 0xF4.
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

std::string ToUtf8(const WCHAR* wide, std::size_t length) {
  std::string out;
  // ASCII text needs exactly one byte per unit; anything longer grows the string.
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const char32_t unit = wide[i];
    // A pair is consumed whole: for example, D83D DE00 gives U+1F600 as four bytes, and i skips
    // the low unit.
    if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(wide[i + 1])) {
      AppendUtf8(CodePointOfPair(unit, wide[++i]), out);
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(kReplacement, out);
    } else {
      AppendUtf8(unit, out);
    }
  }
  return out;
}

int Convert(const WCHAR* wide, int wideLength, char* multi, int multiSize) {
  if (wide == nullptr || wideLength < -1 || wideLength == 0 || multiSize < 0) return 0;
  std::size_t length = 0;
  if (wideLength == -1) {
    while (wide[length] != 0) ++length;
    // So u"ab" with -1 yields 3 bytes, NUL included; an explicit length adds no terminator.
    ++length;  // the terminator is converted too
  } else {
    length = static_cast<std::size_t>(wideLength);
  }
  const std::string converted = ToUtf8(wide, length);
  if (converted.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
  const int needed = static_cast<int>(converted.size());
  // Size 0 only asks for the count needed; multi is left untouched.
  if (multiSize == 0) return needed;
  if (multi == nullptr || needed > multiSize) return 0;
  converted.copy(multi, converted.size());
  return needed;
}

}  // namespace

int WideCharToMultiByte(UINT /*codePage*/, DWORD /*flags*/, const WCHAR* wide, int wideLength, char* multi,
                        int multiSize, const char* /*defaultChar*/, BOOL* usedDefault) {
  // Never set: every unit has a UTF-8 form, so the default character is never used.
  if (usedDefault != nullptr) *usedDefault = 0;
  try {
    return Convert(wide, wideLength, multi, multiSize);
  } catch (...) {
    return 0;  // out of memory: a failure, as any other (nothing may reach a driver's code)
  }
}

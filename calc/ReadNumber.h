#pragma once
// The reading half of number text conversion, without the error and without
// the floating-point scope, so that the calculation can read its nine boxes
// under one scope of its own.

#include <string>
#include <string_view>

namespace quorvel::detail {

// Reads `text` with `mark` as the decimal separator. Returns false when the text
// is not accepted, including a value beyond the extended range. Must run inside
// an ExtendedScope.
bool ReadNumber(std::string_view text, char mark, long double& value) noexcept;

// "'<text>' is not a valid floating point value", the text quoted whole.
std::string NotANumberMessage(std::string_view text);

// Pins a result to the instructions that compute it: the compiler may not move
// the arithmetic below this point, in particular not past the end of the scope
// that set the x87 precision it needs.
inline void Settle(long double& value) noexcept { asm volatile("" : "+t"(value)); }

}  // namespace quorvel::detail

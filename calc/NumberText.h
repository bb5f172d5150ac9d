#pragma once
// Number text conversion for the input and result boxes.
//
// Both directions work in the x87 80-bit extended format and set its precision
// and rounding themselves, so the results do not depend on the caller's
// floating-point settings; the caller's control words and status flags (x87
// and SSE) are left exactly as they were. Neither depends on the C locale: the
// only locale input is DecimalMark.

#include <string>
#include <string_view>

#include "extended/Extended.h"

namespace quorvel {

// The decimal separator for reading and writing numbers, one byte, the same for
// the whole process. Set by LoadDecimalMark; "." until then.
extern char DecimalMark;

// Sets DecimalMark from the user's regional settings: their separator when it is
// a single byte, else ".".
void LoadDecimalMark();

// Reads a number typed by the user:
//   spaces, [+|-], digits, [DecimalMark digits], [(E|e) [+|-] digits], spaces
// with at least one digit or DecimalMark before the exponent. Only the space
// character counts as a space. The value is the extended number the digits
// accumulate to, scaled by the power of ten; it is never narrowed to double.
// Throws EConvertError("'<text>' is not a valid floating point value") for any
// other text and for a value beyond the extended range. Allocates only to build
// that error.
Extended ParseNumberText(std::string_view text);

// Writes value with `decimals` digits after DecimalMark (0 to 18; values outside
// are clamped), halves rounded away from zero, padded on the left with spaces
// to at least `width` characters. Never shows "-" for a value that rounds to
// zero. From 1e18 on the text is in scientific form ("1E18", "-1.5E20").
// Infinities and NaN, which the calculation never passes, give "INF", "-INF"
// and "NAN"; an encoding the x87 refuses as an operand (an unnormal, a
// pseudo-infinity or a pseudo-NaN) is a NaN in either extended type.
//   FormatFixed(122.5, 3, 0) == "123"     FormatFixed(0.25, 3, 1) == "0.3"
//   FormatFixed(5.0, 3, 0)   == "  5"     FormatFixed(-0.04, 3, 1) == "0.0"
//   FormatFixed(9.96, 3, 1)  == "10.0"    FormatFixed(1e20, 3, 0) == "1E20"
std::string FormatFixed(Extended value, int width, int decimals);
// The same for a double, which it writes exactly as its extended value; the
// calculation's results are doubles, and this way their common sizes are
// written without touching the floating-point unit at all.
std::string FormatFixed(double value, int width, int decimals);

}  // namespace quorvel

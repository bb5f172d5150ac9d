#pragma once
// Texts from the user (a batch line's fields, a file name) made safe to write
// where a script or a terminal reads them: one output line stays one line, and
// no byte reaches a terminal as a control sequence.
//
// Valid UTF-8 passes through as it is, apart from the characters that end or
// move a line or drive a terminal: the C0 and C1 controls, DEL, and U+2028 and
// U+2029, which some readers take for line ends. A byte that is not part of
// valid UTF-8 is never passed through either.

#include <string>
#include <string_view>

namespace quorvel::cli {

// As GNU tools quote in their "escape" style: the common controls by their C
// names (\t, \r, \n, \a, \b, \f, \v), any other byte of a character above as
// \xNN in capitals, and the backslash doubled, so that every escape reads back
// to one byte:
//   "3\r0" -> "3\\r0"    "\x1B[2J" -> "\\x1B[2J"    "a\\b" -> "a\\\\b"
//   "\xE9" (Latin-1) -> "\\xE9"    "\xC2\xB0" (a degree sign) -> unchanged
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);

// `text` as a JSON string, quotes included: '"' and '\' escaped, the common
// controls by their short forms, the characters above as \u00XX (\u2028), and
// each byte that is not valid UTF-8 as U+FFFD, so that the result is always
// valid JSON and valid UTF-8.
void AppendJsonString(std::string& out, std::string_view text);

// `text` as one CSV field (RFC 4180): as it is, or between double quotes with
// its own doubled when it holds a comma, a double quote or a line end.
void AppendCsvField(std::string& out, std::string_view text);

}  // namespace quorvel::cli

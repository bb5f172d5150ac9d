// The three ways the command writes a text from its user: escaped for a
// terminal or a line-based reader, as a JSON string, and as a CSV field.

#include <gtest/gtest.h>

#include <string>

#include "app/cli/Quoting.h"

namespace quorvel::cli {
namespace {

// Each row: the text, how Escaped shows it, how AppendJsonString writes it.
TEST(Quoting, EscapedAndJson) {
  // clang-format off
  const struct {
    // The text is a std::string, so the NUL row can be built with an explicit length of 4. A
    // literal would end at the NUL. Adjacent literals such as "\xE2\x82" "a" keep 'a' from being
    // read as part of the hex escape.
    std::string text;
    std::string escaped;
    std::string json;
    const char* why;
  } cases[] = {
      {"12.5", "12.5", "\"12.5\"", "plain ASCII as it is"},
      {"a\tb\r\n\a\b\v\f", "a\\tb\\r\\n\\a\\b\\v\\f", "\"a\\tb\\r\\n\\u0007\\b\\u000B\\f\"",
       "the controls with C names; JSON has fewer short forms"},
      {std::string("\x00\x1B\x1F\x7F", 4), "\\x00\\x1B\\x1F\\x7F", "\"\\u0000\\u001B\\u001F\\u007F\"",
       "the other C0 controls and DEL, the NUL byte too"},
      {"\"\\", "\"\\\\", "\"\\\"\\\\\"", "quote and backslash: only the backslash is an escape's start outside JSON"},
      {"\xC2\xB0 \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xAD", "\xC2\xB0 \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xAD",
       "\"\xC2\xB0 \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xAD\"", "valid UTF-8 of two, three and four bytes stays"},
      {"\xC2\x85\xC2\x9B", "\\xC2\\x85\\xC2\\x9B", "\"\\u0085\\u009B\"", "C1 controls (NEL, CSI), byte by byte"},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\\xE2\\x80\\xA8\\xE2\\x80\\xA9", "\"\\u2028\\u2029\"",
       "the Unicode line and paragraph separators, line ends to some readers"},
      {"\xE9t\xE9", "\\xE9t\\xE9", "\"\\uFFFDt\\uFFFD\"", "Latin-1: each stray byte"},
      {"\xC0\xAF", "\\xC0\\xAF", "\"\\uFFFD\\uFFFD\"", "an overlong '/' is no character"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80", "\"\\uFFFD\\uFFFD\\uFFFD\"", "a surrogate is no character"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\"\\uFFFD\\uFFFD\\uFFFD\\uFFFD\"", "past U+10FFFF"},
      {"\xE2\x82", "\\xE2\\x82", "\"\\uFFFD\\uFFFD\"", "a character cut short at the end"},
      {"\xE2\x82" "a", "\\xE2\\x82" "a", "\"\\uFFFD\\uFFFD" "a\"", "cut short before an ASCII letter, which stays"},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(Escaped(c.text), c.escaped) << c.why;
    std::string json;
    AppendJsonString(json, c.text);
    EXPECT_EQ(json, c.json) << c.why;
  }
}

TEST(Quoting, CsvField) {
  // A field is quoted only when it holds a comma, a quote or a line end, and each quote inside is
  // doubled.
  const struct {
    std::string text;
    std::string field;
    const char* why;
  } cases[] = {
      {"30.9", "30.9", "a plain field is not quoted"},
      {"", "", "nor an empty one"},
      {"30,9", "\"30,9\"", "a comma"},
      {"'\"x\"'", "\"'\"\"x\"\"'\"", "a quote, doubled"},
      {"a\nb", "\"a\nb\"", "a line end (the batch escapes them first, so it never writes one)"},
  };
  for (const auto& c : cases) {
    std::string field;
    // AppendCsvField appends to the string it is given, so starting from an empty one makes the
    // result exactly the field.
    AppendCsvField(field, c.text);
    EXPECT_EQ(field, c.field) << c.why;
  }
}

}  // namespace
}  // namespace quorvel::cli

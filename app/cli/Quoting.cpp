/*
 * Encodes a user's text for three kinds of output. FirstCharacter decodes one UTF-8 character at a
 * time, and AppendEscaped and AppendJsonString decide each character's form from its code point
 * and length. An invalid byte is handled alone, so decoding resumes at the next byte.
 * AppendCsvField works on raw bytes and changes nothing but double quotes.
 */
#include "app/cli/Quoting.h"

#include <cstddef>
#include <cstdint>

namespace quorvel::cli {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

struct Character {
  std::uint32_t CodePoint = 0;
  std::size_t Length = 0;  // 0: the byte at the start is not valid UTF-8
};

// The UTF-8 character at the start of `text`, which is not empty. Overlong
// forms, surrogates and code points past U+10FFFF are not valid.
Character FirstCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  // A byte below 0x80 is a character by itself.
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  std::uint32_t smallest = 0;
  // The lead byte fixes the length and supplies its payload bits. A stray continuation byte
  // (10xxxxxx) or a lead of 0xF8 or above falls to the invalid case.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1Fu, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0Fu, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07u, smallest = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return {};
    codePoint = codePoint << 6 | (next & 0x3Fu);
  }
  // For example, C0 80 decodes to 0, which is below 0x80 and so overlong. ED A0 80 decodes to
  // 0xD800, a surrogate. Both are invalid.
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
  return {codePoint, length};
}

// The characters no output line carries as they are.
bool IsControl(std::uint32_t codePoint) {
  // C1 controls are tested on the code point, so they match only as valid two-byte forms (C2 80 to
  // C2 9F). A lone byte 0x85 is simply invalid.
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x2028 || codePoint == 0x2029;
}

// The C name of a control character that has one, or 0.
char ShortEscape(std::uint32_t codePoint) {
  switch (codePoint) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\v': return 'v';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return 0;
  }
}

void AppendHexByte(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const Character character = FirstCharacter(text);
    // An invalid byte is consumed alone, so one bad byte cannot swallow valid characters after it.
    const std::size_t length = character.Length == 0 ? 1 : character.Length;
    if (character.Length == 0 || IsControl(character.CodePoint)) {
      // C names are used only for one-byte characters. A multi-byte control has each of its bytes
      // written in hex: U+2028 becomes \xE2\x80\xA8.
      if (const char name = ShortEscape(character.CodePoint); name != 0 && character.Length == 1) {
        out += '\\';
        out += name;
      } else {
        for (std::size_t i = 0; i < length; ++i) AppendHexByte(out, static_cast<unsigned char>(text[i]));
      }
    } else if (text[0] == '\\') {
      out += "\\\\";
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
}

std::string Escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  AppendEscaped(escaped, text);
  return escaped;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    const Character character = FirstCharacter(text);
    if (character.Length == 0) {
      // Each invalid byte becomes its own replacement character, so two bad bytes give two.
      out += "\\uFFFD";
      text.remove_prefix(1);
      continue;
    }
    const std::uint32_t codePoint = character.CodePoint;
    if (codePoint == '"' || codePoint == '\\') {
      out += '\\';
      out += static_cast<char>(codePoint);
    } else if (const char name = ShortEscape(codePoint); name != 0 && name != 'a' && name != 'v') {
      out += '\\';
      out += name;
    } else if (IsControl(codePoint)) {
      out += "\\u";
      // Four hex digits are enough, because the largest control is U+2029.
      for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(codePoint >> shift) & 0xF];
    } else {
      out.append(text.substr(0, character.Length));
    }
    text.remove_prefix(character.Length);
  }
  out += '"';
}

void AppendCsvField(std::string& out, std::string_view text) {
  // A field is quoted only when it must be. Other bytes pass unchanged, with no control escaping
  // here.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out += '"';
  for (const char c : text) {
    // Each quote is doubled inside the quotes: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace quorvel::cli

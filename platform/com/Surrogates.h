#pragma once
// The UTF-16 surrogate ranges: a high surrogate (first of a pair) and a low
// one (second) together stand for one code point past U+FFFF.

namespace quorvel::com {

inline constexpr char32_t kFirstHighSurrogate = 0xD800;
inline constexpr char32_t kFirstLowSurrogate = 0xDC00;

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= kFirstHighSurrogate && unit < kFirstLowSurrogate; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= kFirstLowSurrogate && unit <= 0xDFFF; }

// The code point of a high and a low surrogate that form a pair.
constexpr char32_t CodePointOfPair(char32_t high, char32_t low) {
  return 0x10000 + ((high - kFirstHighSurrogate) << 10) + (low - kFirstLowSurrogate);
}

}  // namespace quorvel::com

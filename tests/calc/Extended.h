#pragma once
// Helpers for tests that compare extended numbers bit for bit.

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "calc/NumberText.h"

namespace quorvel::test {

// The 80 bits of an extended number, printable, so that a failing comparison
// shows which bits differ. +0 and -0 are different values here.
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
  bool operator==(const ExtendedBits&) const = default;
};

inline ExtendedBits Bits(Extended value) {
  const soft::Extended stored = BitsOf(value);
  return {stored.significand, stored.signExponent};
}

// `value` as the compiler cannot know it: the arithmetic on it happens at run
// time, on the type under test, not in the compiler's constant folding.
inline Extended Runtime(Extended value) {
  asm volatile("" : "+m"(value));
  return value;
}

inline std::ostream& operator<<(std::ostream& out, const ExtendedBits& bits) {
  char text[48];
  std::snprintf(text, sizeof text, "%04X:%016llX", bits.signAndExponent,
                static_cast<unsigned long long>(bits.significand));
  return out << text;
}

}  // namespace quorvel::test

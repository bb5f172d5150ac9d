#pragma once
// Reading and loading a caller's whole floating-point environment, for the
// tests and the fuzzer that check the calculation hands it back unchanged.

#include <cstdint>

namespace quorvel::test {

struct FloatEnvironment {
  std::uint16_t control;
  std::uint16_t flags;  // exception flags, stack fault, summary
  std::uint32_t mxcsr;
  bool operator==(const FloatEnvironment&) const = default;
};

inline FloatEnvironment ReadFloatEnvironment() {
  FloatEnvironment env;
  std::uint16_t status;
  asm volatile("fnstcw %0" : "=m"(env.control)::"memory");
  asm volatile("fnstsw %0" : "=m"(status)::"memory");
  asm volatile("stmxcsr %0" : "=m"(env.mxcsr)::"memory");
  env.flags = status & 0xFF;
  return env;
}

// Flags can only be set through fldenv, so the whole x87 environment is
// stored, patched and loaded back.
inline void LoadFloatEnvironment(const FloatEnvironment& wanted) {
  struct {
    std::uint16_t control, pad0, status, pad1;
    std::uint32_t rest[5];
  } env;
  asm volatile("fnstenv %0" : "=m"(env)::"memory");
  env.control = wanted.control;
  env.status = static_cast<std::uint16_t>((env.status & ~0xFF) | wanted.flags);
  asm volatile("fldenv %0" ::"m"(env) : "memory");
  asm volatile("ldmxcsr %0" ::"m"(wanted.mxcsr) : "memory");
}

}  // namespace quorvel::test

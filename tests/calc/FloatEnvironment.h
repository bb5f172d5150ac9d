#pragma once
// Reading and loading a caller's whole floating-point environment, for the
// tests and the fuzzer that check the calculation hands it back unchanged,
// and a random one to try: on x86 the x87 control word and flags and the SSE
// control/status register; on 64-bit ARM the FPCR and FPSR.

#include <cstdint>
#include <random>

namespace quorvel::test {

#if defined(__i386__) || defined(__x86_64__)
#define QUORVEL_TEST_FLOAT_ENVIRONMENT 1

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

// A random caller: any precision and rounding, any exception flags already
// raised, and any unmasked exceptions whose flag is not pending (a pending
// unmasked one would trap in the caller's own next instruction).
inline FloatEnvironment RandomFloatEnvironment(std::mt19937_64& random) {
  static constexpr std::uint16_t kPrecisions[] = {0x0000, 0x0200, 0x0300};  // 24, 53, 64 bits (01 is reserved)
  const std::uint16_t precision = kPrecisions[random() % 3];
  const std::uint16_t rounding = static_cast<std::uint16_t>((random() % 4) << 10);
  const std::uint16_t masks = static_cast<std::uint16_t>(random() & 0x3F);
  const std::uint16_t flags = static_cast<std::uint16_t>(random() & masks);  // only masked ones pending
  const std::uint32_t sseMasks = static_cast<std::uint32_t>(random() & 0x3F) << 7;
  const std::uint32_t sseFlags = static_cast<std::uint32_t>(random() & 0x3F) & (sseMasks >> 7);
  const std::uint32_t sseRounding = static_cast<std::uint32_t>(random() % 4) << 13;
  return {static_cast<std::uint16_t>(0x0040 | precision | rounding | masks), flags, sseMasks | sseFlags | sseRounding};
}

#elif defined(__aarch64__)
#define QUORVEL_TEST_FLOAT_ENVIRONMENT 1

struct FloatEnvironment {
  std::uint64_t fpcr;
  std::uint64_t fpsr;
  bool operator==(const FloatEnvironment&) const = default;
};

inline FloatEnvironment ReadFloatEnvironment() {
  FloatEnvironment env;
  asm volatile("mrs %0, fpcr" : "=r"(env.fpcr)::"memory");
  asm volatile("mrs %0, fpsr" : "=r"(env.fpsr)::"memory");
  return env;
}

inline void LoadFloatEnvironment(const FloatEnvironment& wanted) {
  asm volatile("msr fpcr, %0" ::"r"(wanted.fpcr) : "memory");
  asm volatile("msr fpsr, %0" ::"r"(wanted.fpsr) : "memory");
}

// A random caller: any rounding (RMode), flush-to-zero and default NaN on or
// off, any cumulative exception flags already raised. (Trapping is left off:
// most processors do not implement it.)
inline FloatEnvironment RandomFloatEnvironment(std::mt19937_64& random) {
  const std::uint64_t rounding = (random() % 4) << 22;
  const std::uint64_t flushAndDefaultNaN = (random() % 4) << 24;
  const std::uint64_t flags = random() & 0x9F;  // IOC DZC OFC UFC IXC, IDC
  return {rounding | flushAndDefaultNaN, flags};
}

#endif

}  // namespace quorvel::test

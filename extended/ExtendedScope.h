#pragma once
// Runs a piece of extended arithmetic in the state FloatingPoint.h describes
// and hands the caller's floating-point environment back untouched.
//
// Inside the scope the x87 rounds to a 64-bit significand, to nearest, with
// every exception masked, and, where the code may use SSE, SSE exceptions are
// masked as well. On the way out, by any path, the caller's x87 control word,
// its exception flags and the SSE control/status register are put back
// exactly.
// The common case costs two reads and a compare: the control word is written
// only when it differs, and the x87 environment is reloaded only when our
// arithmetic raised a flag the caller did not already have and could not
// simply be cleared. With the software type (Extended.h) there is nothing to
// set and nothing to hand back.

#include <cstdint>

#include "extended/Extended.h"
#include "extended/FloatingPoint.h"

namespace quorvel::detail {

// Whether the code inside a scope may do SSE arithmetic (which can raise SSE
// flags) or runs on the x87 and integers alone, which cannot touch the SSE
// control/status register and so need not pay to save and restore it.
enum class SseUse { None, Some };

#if QUORVEL_SOFT_EXTENDED

// The software type touches no floating-point state at all: nothing to set,
// nothing to hand back.
template <SseUse kSse>
class BasicExtendedScope {
 public:
  BasicExtendedScope() noexcept {}
  BasicExtendedScope(const BasicExtendedScope&) = delete;
  BasicExtendedScope& operator=(const BasicExtendedScope&) = delete;
};

// Reading a value of the software type changes no state: nothing to hold back.
template <typename Number>
inline void KeepInPlace(Number&) noexcept {}

#else

template <SseUse kSse>
class BasicExtendedScope {
 public:
  BasicExtendedScope() noexcept {
    asm volatile("fnstcw %0" : "=m"(callerControl_)::"memory");
    asm volatile("fnstsw %0" : "=m"(callerStatus_)::"memory");
    const std::uint16_t wanted =
        static_cast<std::uint16_t>((callerControl_ | fpu::kX87MaskAll | fpu::kX87Precision64) & ~fpu::kX87RoundingBits);
    controlChanged_ = wanted != callerControl_;
    if (controlChanged_) LoadControl(wanted);
    if constexpr (kSse == SseUse::Some) {
      asm volatile("stmxcsr %0" : "=m"(callerMxcsr_)::"memory");
      const std::uint32_t wantedMxcsr = callerMxcsr_ | fpu::kSseMaskAll;
      if (wantedMxcsr != callerMxcsr_) LoadMxcsr(wantedMxcsr);
    }
  }

  ~BasicExtendedScope() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status)::"memory");
    if ((status & fpu::kX87FlagBits) != (callerStatus_ & fpu::kX87FlagBits)) {
      if ((callerStatus_ & fpu::kX87FlagBits) == 0) {
        asm volatile("fnclex" ::: "memory");
      } else {
        RestoreFlagsAndControl();
      }
    }
    if (controlChanged_) LoadControl(callerControl_);
    if constexpr (kSse == SseUse::Some) {
      std::uint32_t mxcsr;
      asm volatile("stmxcsr %0" : "=m"(mxcsr)::"memory");
      if (mxcsr != callerMxcsr_) LoadMxcsr(callerMxcsr_);
    }
  }

  BasicExtendedScope(const BasicExtendedScope&) = delete;
  BasicExtendedScope& operator=(const BasicExtendedScope&) = delete;

 private:
  static void LoadControl(std::uint16_t control) noexcept { asm volatile("fldcw %0" ::"m"(control) : "memory"); }
  static void LoadMxcsr(std::uint32_t mxcsr) noexcept { asm volatile("ldmxcsr %0" ::"m"(mxcsr) : "memory"); }

  // The x87 has no instruction that sets individual flags: the whole
  // environment is stored, the caller's flags and control word are patched in,
  // and it is loaded back in one go (flags before an unmasking control word
  // could ever see them).
  void RestoreFlagsAndControl() const noexcept {
    struct alignas(4) {
      std::uint16_t control, pad0, status, pad1;
      std::uint32_t rest[5];
    } env;
    asm volatile("fnstenv %0" : "=m"(env)::"memory");
    env.control = callerControl_;
    env.status = static_cast<std::uint16_t>((env.status & ~fpu::kX87FlagBits) | (callerStatus_ & fpu::kX87FlagBits));
    asm volatile("fldenv %0" ::"m"(env) : "memory");
  }

  std::uint16_t callerControl_;
  std::uint16_t callerStatus_;
  bool controlChanged_;
  std::uint32_t callerMxcsr_ = 0;
};

// Keeps `value` from being read before this point, so that the compiler cannot
// load it ahead of a scope set up just before: on the x87, loading a value
// (even comparing it, or widening a subnormal double) may raise a flag, which
// must happen inside the scope.
template <typename Number>
inline void KeepInPlace(Number& value) noexcept {
  asm volatile("" : "+m"(value));
}

#endif

// For the conversions, which keep to the x87 and integers.
using ExtendedScope = BasicExtendedScope<SseUse::None>;
// For the calculation, whose double quantities may pass through SSE.
using ExtendedScopeWithSse = BasicExtendedScope<SseUse::Some>;

}  // namespace quorvel::detail

#include "app/core/FloatingPoint.h"

#include <cstdint>

namespace quorvel {

void SetCalculationFloatingPoint() noexcept {
#if defined(__i386__) || defined(__x86_64__)
  // x87: all six exceptions masked, 64-bit significand, round to nearest.
  const std::uint16_t x87Control = 0x037F;
  // SSE: all exceptions masked, round to nearest, denormals kept.
  const std::uint32_t sseControl = 0x1F80;
  asm volatile("fnclex\n\tfldcw %0" ::"m"(x87Control) : "memory");
  asm volatile("ldmxcsr %0" ::"m"(sseControl) : "memory");
#endif
}

}  // namespace quorvel

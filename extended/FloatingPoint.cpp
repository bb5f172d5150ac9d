/*
 * On x86, clears pending x87 flags and then loads the calculation control word and SSE
 * control/status register; on other targets it does nothing.
 */
#include "extended/FloatingPoint.h"

namespace quorvel {

void SetCalculationFloatingPoint() noexcept {
#if defined(__i386__) || defined(__x86_64__)
  const std::uint16_t x87Control = fpu::kX87Calculation;
  const std::uint32_t sseControl = fpu::kSseCalculation;
  asm volatile("fnclex\n\tfldcw %0" ::"m"(x87Control) : "memory");
  asm volatile("ldmxcsr %0" ::"m"(sseControl) : "memory");
#endif
}

}  // namespace quorvel

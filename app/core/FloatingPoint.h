#pragma once
// The floating-point setting the program runs under.

namespace quorvel {

// Puts the x87 and SSE units into the state the calculation was written for:
// 64-bit significand, rounding to nearest, every exception masked. The
// calculation finds its faults by testing operands and results and raises its
// own errors for them, so nothing relies on hardware traps, and the toolkit's
// and system libraries' code, which is not written to survive them, never sees
// one.
void SetCalculationFloatingPoint() noexcept;

}  // namespace quorvel

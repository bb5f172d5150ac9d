#pragma once
// The floating-point setting, in one place: the state the arithmetic is
// written for, and who sets it.
//
// The state: the x87 rounds to a 64-bit significand, to nearest; SSE rounds
// to nearest; every exception of both is masked. Faults are found by testing
// operands and results and raised as the program's own errors, so nothing
// relies on hardware traps.
//
// Who sets it:
// - Every conversion and the calculation put the state in place around their
//   own arithmetic and hand the caller's environment back exactly
//   (ExtendedScope.h), so their results never depend on what the caller had.
// - The program sets the same state once at start-up
//   (SetCalculationFloatingPoint), as the process-wide default that the
//   toolkit's and the system's code then run under; that code is not written
//   to survive traps, so it must never meet an unmasked exception.

#include <cstdint>

namespace quorvel::fpu {

// x87 control word.
// clang-format off
inline constexpr std::uint16_t kX87MaskAll = 0x003F;       // IM DM ZM OM UM PM
inline constexpr std::uint16_t kX87AlwaysOne = 0x0040;     // reserved bit 6
inline constexpr std::uint16_t kX87Precision64 = 0x0300;   // PC = 11
inline constexpr std::uint16_t kX87RoundingBits = 0x0C00;  // RC; 00 is to nearest
inline constexpr std::uint16_t kX87Calculation = kX87AlwaysOne | kX87Precision64 | kX87MaskAll;  // 0x037F
// clang-format on
// x87 status word: the exception flags, stack fault and error summary.
inline constexpr std::uint16_t kX87FlagBits = 0x00FF;
// SSE control/status register: the six masks; rounding 00 (to nearest), and
// subnormals kept (FZ and DAZ clear).
inline constexpr std::uint32_t kSseMaskAll = 0x1F80;
inline constexpr std::uint32_t kSseCalculation = kSseMaskAll;

}  // namespace quorvel::fpu

namespace quorvel {

// Puts the x87 and SSE units into the state above and clears the x87's
// exception flags: the program's start-up step. Elsewhere than on x86 there
// is neither, and the software extended type depends on no floating-point
// state: nothing to do.
void SetCalculationFloatingPoint() noexcept;

}  // namespace quorvel

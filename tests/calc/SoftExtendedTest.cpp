// The software extended type against two references that owe nothing to it:
// the x87 itself where there is one (result bits and all six flags), and
// GNU MPFR at the extended precision and range, on every processor; for
// WebAssembly, which has no MPFR, binary128 in its place.

#include <stdint.h>  // before mpfr.h: it then offers the intmax_t functions

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extended/BitCast.h"
#include "extended/SoftExtended.h"
#ifndef __EMSCRIPTEN__
#include <mpfr.h>

#include "MpfrExtended.h"
#else
#include <bit>
#include <cstring>
#include <optional>

#include "Binary128Extended.h"
#endif

namespace quorvel::soft {

// For GoogleTest's messages: sign and exponent, then the significand.
void PrintTo(const Extended& x, std::ostream* out) {
  char text[24];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, x.signExponent, x.significand);
  *out << text;
}

}  // namespace quorvel::soft

namespace quorvel::test {
namespace {

using soft::Extended;
using soft::Order;

// Random cases per operation against the x87: as many as keep the program,
// MPFR's part included, short enough for every build of ./test, the
// sanitizers' too (ctest prints how long it takes).
[[maybe_unused]] constexpr int kX87RandomCases = 1 << 21;  // where there is an x87
// Random cases per operation against MPFR (binary128 for WebAssembly), which
// also has to run under emulation on other processors.
constexpr int kMpfrRandomCases = 1 << 18;

constexpr unsigned kAllFlags = 0x3F;
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

Extended Bits(std::uint16_t signExponent, std::uint64_t significand) { return {significand, signExponent}; }
// significand x 2^power, for a significand with its top bit set.
Extended Normal(std::uint64_t significand, int power) {
  return Bits(static_cast<std::uint16_t>(power + 63 + 16383), significand);
}
Extended Minus(Extended x) { return Bits(static_cast<std::uint16_t>(x.signExponent | 0x8000), x.significand); }

const Extended kPlusZero = Bits(0x0000, 0), kMinusZero = Bits(0x8000, 0);
const Extended kOne = Normal(kTop, -63), kOneAndAHalf = Normal(0xC000000000000000, -63), kTwo = Normal(kTop, -62);
const Extended kHalf = Normal(kTop, -64);
const Extended kInfinity = Bits(0x7FFF, kTop);
const Extended kMinSubnormal = Bits(0x0000, 1), kMaxSubnormal = Bits(0x0000, kTop - 1);
const Extended kMinNormal = Bits(0x0001, kTop), kMaxFinite = Bits(0x7FFE, ~std::uint64_t{0});
const Extended kQuietNaN = Bits(0x7FFF, 0xC000000000000123), kSignallingNaN = Bits(0x7FFF, 0x8000000000000123);
const Extended kIndefinite = Bits(0xFFFF, 0xC000000000000000);
// Encodings no operation produces.
const Extended kPseudoDenormal = Bits(0x0000, kTop | 5), kUnnormal = Bits(0x3FFF, 0x4000000000000000);
const Extended kPseudoZero = Bits(0x1234, 0), kPseudoInfinity = Bits(0x7FFF, 0);
const Extended kPseudoNaN = Bits(0x7FFF, 0x4000000000000001);

std::string Hex(Extended x) { return testing::PrintToString(x); }

// An operation's whole outcome, comparable bit for bit: an extended result
// in both fields, a double's bits, an integer or an Order in `low` alone.
struct Outcome {
  std::uint64_t low = 0;
  std::uint16_t high = 0;
  unsigned flags = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome Of(Extended value, unsigned flags) { return {value.significand, value.signExponent, flags & kAllFlags}; }
Outcome Of(double value, unsigned flags) { return {BitCast<std::uint64_t>(value), 0, flags & kAllFlags}; }
#if defined(__i386__) || defined(__x86_64__)  // only the x87 tests have these results
Outcome Of(std::int64_t value, unsigned flags) { return {static_cast<std::uint64_t>(value), 0, flags & kAllFlags}; }
Outcome Of(Order value, unsigned flags) { return {static_cast<std::uint64_t>(value), 0, flags & kAllFlags}; }
#endif

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  static const char* const kNames[] = {" IE", " DE", " ZE", " OE", " UE", " PE"};
  out << Hex(Bits(outcome.high, outcome.low)) << " flags";
  for (int bit = 0; bit < 6; ++bit) {
    if ((outcome.flags >> bit) & 1) out << kNames[bit];
  }
  return out;
}

template <auto kOperation>
Outcome SoftBinary(Extended a, Extended b) {
  unsigned flags = 0;
  const auto result = kOperation(a, b, flags);
  return Of(result, flags);
}

template <auto kOperation>
Outcome SoftUnary(Extended a, Extended) {
  unsigned flags = 0;
  const auto result = kOperation(a, flags);
  return Of(result, flags);
}

// Operands from the whole range, weighted toward where the formats have
// edges: the subnormals and smallest normals, the largest finite numbers,
// the double's limits (for ToDouble) and the integers up to 2^67 (for the
// integer conversions). Significands often end in long runs of ones or
// zeros, where ties and carries are.
class OperandSource {
 public:
  // numbersOnly: zeros, finite numbers and infinities in canonical
  // encodings, which MPFR can stand for; otherwise NaNs and any 80 bits too.
  OperandSource(std::uint64_t seed, bool numbersOnly) : random_(seed), numbersOnly_(numbersOnly) {}

  Extended Next() {
    if (numbersOnly_) return Number();
    switch (Below(16)) {
      case 0: return NaN();
      case 1: return Bits(static_cast<std::uint16_t>(random_()), random_());
      default: return Number();
    }
  }

  // A second operand: unrelated; close in exponent (cancellation and ties in
  // sums); or placed so that the product or the quotient lands near the
  // smallest normal or the largest finite number.
  Extended Partner(Extended a) {
    const int field = a.signExponent & 0x7FFF;
    const int edge = Below(2) != 0 ? 1 : 0x7FFE;
    const int offset = static_cast<int>(Below(133)) - 66;
    switch (Below(4)) {
      case 0: return NormalOrOther(field + offset);
      case 1: return NormalOrOther(edge - field + 16383 + offset);
      case 2: return NormalOrOther(field - edge + 16383 + offset);
      default: return Next();
    }
  }

 private:
  std::uint64_t Below(std::uint64_t bound) { return random_() % bound; }
  std::uint16_t Sign() { return Below(2) != 0 ? 0x8000 : 0; }

  Extended Number() {
    switch (Below(32)) {
      case 0: return Bits(static_cast<std::uint16_t>(Sign() | 0x7FFF), kTop);
      case 1: return Bits(Sign(), 0);
      case 2:
      case 3: return Bits(Sign(), Significand() >> (1 + Below(63)));  // subnormal
      default: return WithField(Field());
    }
  }

  Extended NaN() {
    const std::uint64_t quiet = Below(2) != 0 ? std::uint64_t{1} << 62 : 0;
    const std::uint64_t payload = (random_() >> (2 + Below(62))) | (quiet != 0 ? 0 : 1);
    return Bits(static_cast<std::uint16_t>(Sign() | 0x7FFF), kTop | quiet | payload);
  }

  Extended WithField(int field) { return Bits(static_cast<std::uint16_t>(Sign() | field), kTop | Significand()); }
  Extended NormalOrOther(int field) { return field >= 1 && field <= 0x7FFE ? WithField(field) : Next(); }

  int Field() {
    switch (Below(8)) {
      case 0: return 1 + static_cast<int>(Below(70));            // the smallest normals
      case 1: return 0x7FFE - static_cast<int>(Below(70));       // the largest finite
      case 2: return 0x3BCD - 12 + static_cast<int>(Below(70));  // the double's subnormals and smallest normals
      case 3: return 0x43FE - 8 + static_cast<int>(Below(10));   // the double's largest and 2^1024
      case 4: return 0x3FFF - 4 + static_cast<int>(Below(72));   // integers up to 2^67
      default: return 1 + static_cast<int>(Below(0x7FFE));
    }
  }

  std::uint64_t Significand() {
    const std::uint64_t bits = random_();
    switch (Below(4)) {
      case 0: return bits | (~std::uint64_t{0} >> Below(64));
      case 1: return bits & (~std::uint64_t{0} << Below(64));
      default: return bits;
    }
  }

  std::mt19937_64 random_;
  bool numbersOnly_;
};

// One operation of the software type beside the same on a reference, both
// taking two operands (a unary one ignores the second).
struct Operation {
  const char* name;
  bool binary;
  Outcome (*soft)(Extended, Extended);
  Outcome (*reference)(Extended, Extended);
};

// Each operation of a table over `cases` random operands, a fresh source for
// each; `same` compares one case with the reference, and only the first ten
// mismatches of an operation are shown.
template <class Operations, class Same>
void ExpectRandomOperandsAgree(const Operations& operations, std::uint64_t seed, bool numbersOnly, int cases,
                               const char* reference, Same same) {
  for (const auto& operation : operations) {
    OperandSource source(++seed, numbersOnly);
    int mismatches = 0;
    for (int i = 0; i < cases; ++i) {
      const Extended a = source.Next();
      const Extended b = operation.binary ? source.Partner(a) : kPlusZero;
      const testing::AssertionResult agrees = same(operation, a, b);
      if (!agrees && ++mismatches <= 10) ADD_FAILURE() << agrees.message();
    }
    EXPECT_EQ(mismatches, 0) << operation.name;
    std::printf("[ %-8s ] %-16s %d random cases\n", reference, operation.name, cases);
  }
}

// One case against a reference that tells only the flags `told` (MPFR and
// binary128 tell invalid, division by zero, overflow and inexact).
testing::AssertionResult SameAsReference(const Operation& operation, Extended a, Extended b, unsigned told,
                                         const char* reference) {
  Outcome soft = operation.soft(a, b);
  soft.flags &= told;
  const Outcome expected = operation.reference(a, b);
  if (soft == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << operation.name << "(" << Hex(a) << (operation.binary ? ", " + Hex(b) : "")
                                     << "): software " << soft << ", " << reference << " " << expected;
}

// ===== Against the x87 =====

#if defined(__i386__) || defined(__x86_64__)

// The control word the calculation runs under: 64-bit precision, rounding to
// nearest, every exception masked.
const std::uint16_t kControlWord = 0x037F;

// Each helper starts from a fresh x87 (fninit) under that control word,
// loads b and then a (a on top), runs one instruction, stores the result and
// reads the status word; storing an extended value raises nothing itself.
// fninit at the end leaves the x87 as the rest of the program expects it.
#define X87_ON_TOP(instruction)                                                         \
  [](Extended a, Extended b) {                                                          \
    Extended result;                                                                    \
    std::uint16_t status;                                                               \
    asm volatile("fninit\n\tfldcw %[control]\n\tfldt %[b]\n\tfldt %[a]\n\t" instruction \
                 "\n\tfstpt %[result]\n\tfnstsw %[status]\n\tfninit"                    \
                 : [result] "=m"(result), [status] "=m"(status)                         \
                 : [a] "m"(a), [b] "m"(b), [control] "m"(kControlWord));                \
    return Of(result, status);                                                          \
  }

// The same for a conversion: loads the value with `load`, stores it with
// `store` as Output. The lambda takes and ignores a second operand, so that
// it fits the operation table beside the binary ones.
#define X87_CONVERSION(Input, load, Output, store)                                            \
  [](Input value, auto...) {                                                                  \
    Output result;                                                                            \
    std::uint16_t status;                                                                     \
    asm volatile("fninit\n\tfldcw %[control]\n\t" load " %[value]\n\t" store " %[result]\n\t" \
                 "fnstsw %[status]\n\tfninit"                                                 \
                 : [result] "=m"(result), [status] "=m"(status)                               \
                 : [value] "m"(value), [control] "m"(kControlWord));                          \
    return Of(result, status);                                                                \
  }

constexpr auto X87ToDouble = X87_CONVERSION(Extended, "fldt", double, "fstpl");
constexpr auto X87ToInt64 = X87_CONVERSION(Extended, "fldt", std::int64_t, "fistpll");
constexpr auto X87FromDouble = X87_CONVERSION(double, "fldl", Extended, "fstpt");
constexpr auto X87FromInt64 = X87_CONVERSION(std::int64_t, "fildll", Extended, "fstpt");

// fucomi sets ZF, PF and CF: all three for unordered, CF for less, ZF for equal.
Outcome X87Compare(Extended a, Extended b) {
  bool zero, parity, carry;
  std::uint16_t status;
  asm volatile("fninit\n\tfldcw %[control]\n\tfldt %[b]\n\tfldt %[a]\n\t"
               "fucomi %%st(1), %%st\n\tfnstsw %[status]\n\tfninit"
               : [status] "=m"(status), "=@ccz"(zero), "=@ccp"(parity), "=@ccc"(carry)
               : [a] "m"(a), [b] "m"(b), [control] "m"(kControlWord));
  const Order order = parity ? Order::Unordered : zero ? Order::Equal : carry ? Order::Less : Order::Greater;
  return Of(order, status);
}

constexpr auto X87Add = X87_ON_TOP("fadd %%st(1), %%st");

const Operation kOperations[] = {
    {"Add", true, SoftBinary<soft::Add>, X87Add},
    {"Subtract", true, SoftBinary<soft::Subtract>, X87_ON_TOP("fsub %%st(1), %%st")},
    {"Multiply", true, SoftBinary<soft::Multiply>, X87_ON_TOP("fmul %%st(1), %%st")},
    {"Divide", true, SoftBinary<soft::Divide>, X87_ON_TOP("fdiv %%st(1), %%st")},
    {"Compare", true, SoftBinary<soft::Compare>, X87Compare},
    {"SquareRoot", false, SoftUnary<soft::SquareRoot>, X87_ON_TOP("fsqrt")},
    {"RoundToIntegral", false, SoftUnary<soft::RoundToIntegral>, X87_ON_TOP("frndint")},
    {"ToInt64", false, SoftUnary<soft::ToInt64>, X87ToInt64},
    {"ToDouble", false, SoftUnary<soft::ToDouble>, X87ToDouble},
};

// Success when the two outcomes agree; else a failure that shows both.
testing::AssertionResult SameAsX87(const Operation& operation, Extended a, Extended b) {
  const Outcome soft = operation.soft(a, b), x87 = operation.reference(a, b);
  if (soft == x87) return testing::AssertionSuccess();
  return testing::AssertionFailure() << operation.name << "(" << Hex(a) << (operation.binary ? ", " + Hex(b) : "")
                                     << "): software " << soft << ", x87 " << x87;
}

void ExpectBinaryOperationsAsX87(Extended a, Extended b, const char* why) {
  for (const Operation& operation : kOperations) {
    if (!operation.binary) continue;
    EXPECT_TRUE(SameAsX87(operation, a, b)) << why;
    EXPECT_TRUE(SameAsX87(operation, b, a)) << why << " (operands swapped)";
  }
}

void ExpectUnaryOperationsAsX87(Extended a, const char* why) {
  for (const Operation& operation : kOperations) {
    if (operation.binary) continue;
    EXPECT_TRUE(SameAsX87(operation, a, kPlusZero)) << why;
  }
}

TEST(SoftExtendedVersusX87, RoundingAtTheLastBit) {
  const struct {
    Extended a, b;
    const char* why;
  } cases[] = {
      {kOne, Normal(kTop, -127), "1 + 2^-64: half an ulp from an even significand stays"},
      {Normal(kTop | 1, -63), Normal(kTop, -127), "(1 + 2^-63) + 2^-64: half an ulp from an odd one goes up"},
      {kOne, Normal(kTop | 1, -127), "1 + just over half an ulp: up"},
      {kOne, Normal(~std::uint64_t{0}, -128), "1 + just under half an ulp: down"},
      {kOne, Normal(kTop, -128), "1 - 2^-65: half of the smaller ulp below a power of two"},
      {Normal(~std::uint64_t{0}, -63), Normal(kTop, -127), "(2 - 2^-63) + 2^-64: a tie whose carry starts a binade"},
      {Normal(~std::uint64_t{0}, -63), Normal(~std::uint64_t{0}, -63), "all ones twice: a carry out of the sum"},
      {kOneAndAHalf, Normal(kTop | 1, -63), "1.5 (1 + 2^-63): a product with exactly half an ulp, odd: up"},
      {kOneAndAHalf, Normal(kTop | 3, -63), "1.5 (1 + 3 2^-63): exactly half an ulp, even: kept"},
      {Normal(kTop | 1, -63), Normal(~std::uint64_t{0} - 1, -63), "(1 + 2^-63)(2 - 2^-62) rounds up into a new binade"},
      {Normal(~std::uint64_t{0}, -63), Normal(~std::uint64_t{0}, -63), "the largest significand squared"},
      {Normal(kTop | 1, -63), kOne, "(1 + 2^-63) - 1: all but the last bit cancel"},
      {kTwo, Normal(~std::uint64_t{0}, -63), "2 - (2 - 2^-63): a borrow across exponents one apart"},
      {kOne, Normal(kTop | 1, -200 - 63), "1 - just over 2^-200: only the sticky bit is left of it"},
      {kOne, kOne, "x - x is +0; x / x is 1"},
      {Minus(kOne), Minus(kOne), "(-x) - (-x) is +0 as well"},
      {kOne, kOneAndAHalf, "1 / 1.5: a quotient that never ends"},
      {Normal(~std::uint64_t{0}, -63), kOne, "a dividend with the larger significand"},
      {Normal(0xFFFFFFFE00000001, -63), Normal(0xFFFFFFFF00000000, -63), "(2^32 - 1)^2 / ((2^32 - 1) 2^32): exact"},
  };
  for (const auto& c : cases) ExpectBinaryOperationsAsX87(c.a, c.b, c.why);
}

TEST(SoftExtendedVersusX87, SubnormalAndOverflowBoundaries) {
  const struct {
    Extended a, b;
    const char* why;
  } cases[] = {
      {kMaxSubnormal, kMinSubnormal, "largest subnormal + smallest: the smallest normal, exactly"},
      {kMinNormal, kMinSubnormal, "smallest normal - smallest subnormal: the largest subnormal, exactly"},
      {kMinNormal, kHalf, "half the smallest normal: an exact subnormal, no underflow"},
      {kMinNormal, Normal(~std::uint64_t{0}, -64), "just under the smallest normal: rounds up to it, yet tiny"},
      {Normal(kTop | 1, -64), Normal(~std::uint64_t{0} - 1, -16445),
       "tiny only before rounding: up to the smallest normal, no underflow"},
      {kMaxSubnormal, Normal(kTop | 1, -63), "a subnormal rounded up into the normal range"},
      {kMinSubnormal, kTwo, "half the smallest subnormal: a tie, to zero, underflow"},
      {Bits(0, 3), kTwo, "one and a half of the last place: a tie, up to two"},
      {kMinSubnormal, kOneAndAHalf, "two thirds of the smallest subnormal: up to it"},
      {kMinSubnormal, kMinSubnormal, "far below the smallest subnormal: zero, underflow"},
      {kMaxSubnormal, kMaxSubnormal, "subnormals whose sum is normal"},
      {Normal(kTop, -16350), Normal(kTop | 7, -176), "a product whose last bits go to gradual underflow"},
      {kMaxFinite, Normal(kTop, 16383 - 127), "largest finite + half its ulp: odd, up to infinity: overflow"},
      {kMaxFinite, Normal(kTop, 16383 - 128), "largest finite + a quarter ulp: stays, inexact"},
      {kMaxFinite, kTwo, "twice the largest finite: overflow"},
      {kMaxFinite, kHalf, "the largest finite over one half: overflow in the division"},
      {kMaxFinite, kOne, "the largest finite, times and over one: exact"},
      {kMaxFinite, Normal(kTop | 1, -63), "a product that rounds up past the largest finite"},
      {kMinNormal, kMaxFinite, "the smallest normal over the largest finite: deep underflow"},
  };
  for (const auto& c : cases) ExpectBinaryOperationsAsX87(c.a, c.b, c.why);
}

// Zeros, infinities, NaNs and the encodings no operation makes, each against
// each in both positions: signed zeros, invalid operations, which NaN wins,
// quieting, and when the denormal and division-by-zero flags are raised.
// clang-format off
const Extended kSpecialValues[] = {
    kPlusZero, kMinusZero, kOne, Minus(kOne), kInfinity, Minus(kInfinity), kMinSubnormal, Minus(kMaxSubnormal),
    kMinNormal, kMaxFinite, Minus(kMaxFinite), kQuietNaN, Minus(kQuietNaN), Bits(0x7FFF, 0xC000000000000124),
    kSignallingNaN, Minus(kSignallingNaN), Bits(0xFFFF, 0x8000000000000124), kIndefinite, kPseudoDenormal,
    Minus(kPseudoDenormal), kUnnormal, kPseudoZero, kPseudoInfinity, kPseudoNaN,
};
// clang-format on

TEST(SoftExtendedVersusX87, SpecialValuesInEveryPosition) {
  for (const Extended a : kSpecialValues) {
    ExpectUnaryOperationsAsX87(a, "a special value alone");
    for (const Extended b : kSpecialValues) {
      for (const Operation& operation : kOperations) {
        if (!operation.binary) continue;
        EXPECT_TRUE(SameAsX87(operation, a, b)) << "special values";
      }
    }
  }
}

TEST(SoftExtendedVersusX87, ExponentDifferencesAtTheWordEdges) {
  // Sums whose smaller operand is shifted by about one or two 64-bit words:
  // its bits end in the low word, in the sticky bit, or nowhere.
  const std::uint64_t significands[] = {kTop, kTop | 1, ~std::uint64_t{0}, 0xC000000000000001};
  for (const int shift : {1, 2, 62, 63, 64, 65, 66, 126, 127, 128, 129, 130, 1000}) {
    for (const std::uint64_t first : significands) {
      for (const std::uint64_t second : significands) {
        ExpectBinaryOperationsAsX87(Normal(first, 0), Normal(second, -shift), "an exponent difference");
      }
    }
  }
}

TEST(SoftExtendedVersusX87, SingleOperandEdges) {
  const struct {
    Extended a;
    const char* why;
  } cases[] = {
      {Normal(kTop, -61), "4: an exact root"},
      {kTwo, "2: an inexact root"},
      {Normal(0xFFFFFFFE00000001, 0), "(2^32 - 1)^2: an exact root"},
      {Normal(0xFFFFFFFE00000001, 1), "twice that: inexact"},
      {Normal(~std::uint64_t{0}, -63), "just under 2: the largest root below the square"},
      {Normal(kTop | 1, -63), "just over 1"},
      {Normal(~std::uint64_t{0}, -64), "just under 1"},
      {kMaxFinite, "the largest finite"},
      {kMinSubnormal, "the smallest subnormal: its root is normal; zero as an integer"},
      {kMaxSubnormal, "the largest subnormal"},
      {Minus(kMinSubnormal), "a negative subnormal: invalid root, negative zero integral"},
      {kHalf, "0.5: to even, zero"},
      {kOneAndAHalf, "1.5: to even, two"},
      {Normal(0xA000000000000000, -62), "2.5: to even, two"},
      {Minus(kHalf), "-0.5: negative zero"},
      {Minus(kOneAndAHalf), "-1.5: -2"},
      {Minus(Normal(kTop, -65)), "-0.25: negative zero"},
      {Normal(~std::uint64_t{0}, -65), "just under one half: zero"},
      {Normal(kTop | 1, -64), "just over one half: one"},
      {Normal(~std::uint64_t{0}, -1), "2^63 - 0.5: a tie up to 2^63, too large for an integer"},
      {Minus(Normal(~std::uint64_t{0}, -1)), "-(2^63 - 0.5): a tie to -2^63, which fits"},
      {Normal(~std::uint64_t{0} - 1, -1), "2^63 - 1: the largest integer, exact"},
      {Normal(~std::uint64_t{0} - 2, -1), "2^63 - 1.5: a tie to 2^63 - 2"},
      {Normal(kTop, 0), "2^63: too large"},
      {Minus(Normal(kTop, 0)), "-2^63: the smallest integer, exact"},
      {Minus(Normal(kTop | 1, 0)), "-(2^63 + 1): too small"},
      {Normal(kTop, 1), "2^64: too large"},
      {Normal(kTop, 13000), "far too large, yet integral"},
      {Normal(0xFFFFFFFFFFFFF800, 960), "the largest double"},
      {Normal(0xFFFFFFFFFFFFFC00, 960), "the largest double + half its ulp: odd, up to infinity"},
      {Normal(0xFFFFFFFFFFFFFBFF, 960), "just under that: the largest double"},
      {Normal(kTop, 961), "2^1024: overflow of the double"},
      {Normal(kTop, -1022 - 63), "the smallest normal double"},
      {Normal(~std::uint64_t{0}, -1022 - 64), "just under it: rounds up to it, not tiny after rounding"},
      {Normal(0xFFFFFFFFFFFFF000, -1022 - 64), "the largest subnormal double: exact, no underflow"},
      {Normal(0xFFFFFFFFFFFFF800, -1022 - 64), "half an ulp over the largest subnormal double: a tie, up"},
      {Normal(kTop, -1074 - 63), "the smallest subnormal double"},
      {Normal(kTop, -1075 - 63), "half of it: a tie to zero, underflow"},
      {Normal(kTop | 1, -1075 - 63), "just over half of it: up to it"},
      {Normal(0xC000000000000000, -1074 - 63), "1.5 times it: a tie up to twice it"},
      {Minus(Normal(kTop, -1075 - 63)), "minus half of it: negative zero"},
      {kPseudoDenormal, "a pseudo-denormal: the normal number of its value"},
  };
  for (const auto& c : cases) {
    ExpectUnaryOperationsAsX87(c.a, c.why);
    ExpectUnaryOperationsAsX87(Minus(c.a), c.why);
  }
}

TEST(SoftExtendedVersusX87, LoadsOfDoubles) {
  const struct {
    double value;
    const char* why;
  } cases[] = {
      {0.0, "+0"},
      {-0.0, "-0"},
      {1.0 / 3.0, "every fraction bit in use"},
      {-DBL_MAX, "the largest double"},
      {DBL_MIN, "the smallest normal double"},
      {DBL_MIN - DBL_TRUE_MIN, "the largest subnormal double: normalized, denormal flag"},
      {-DBL_TRUE_MIN, "the smallest subnormal double"},
      {-HUGE_VAL, "infinity"},
      {BitCast<double>(0x7FF8000000000001), "a quiet NaN: its payload moves to the top"},
      {BitCast<double>(0xFFF0000000000001), "a signalling NaN: made quiet, invalid flag"},
      {BitCast<double>(0x7FF4000000000000), "a signalling NaN with the top of its payload set"},
  };
  for (const auto& c : cases) {
    unsigned flags = 0;
    const Extended loaded = soft::FromDouble(c.value, flags);
    EXPECT_EQ(Of(loaded, flags), X87FromDouble(c.value)) << c.why;
  }
}

TEST(SoftExtendedVersusX87, LoadsOfIntegers) {
  const struct {
    std::int64_t value;
    const char* why;
  } cases[] = {
      {0, "+0"},
      {-1, "a negative one; 2^64 - 1 unsigned, which needs all 64 bits"},
      {INT64_MAX, "the largest: 63 bits"},
      {INT64_MIN, "the smallest; 2^63 unsigned"},
      {(std::int64_t{1} << 53) + 1, "more bits than a double has"},
  };
  for (const auto& c : cases) {
    const Outcome loaded = X87FromInt64(c.value);
    EXPECT_EQ(Of(soft::FromInt64(c.value), 0), loaded) << c.why;
    // The x87 loads only signed integers; adding 2^64 back is exact.
    const Outcome asUnsigned = c.value >= 0 ? loaded : X87Add(Bits(loaded.high, loaded.low), Normal(kTop, 1));
    EXPECT_EQ(Of(soft::FromUint64(static_cast<std::uint64_t>(c.value)), 0), asUnsigned) << c.why << " (unsigned)";
  }
}

// fxam's class of a value as loaded (fldt takes any 80 bits as they are):
// C3, C2 and C0 of the status word.
enum class X87Class { Unsupported, NaN, Normal, Infinity, Zero, Empty, Denormal };

X87Class X87Examine(Extended a) {
  std::uint16_t status;
  asm volatile("fninit\n\tfldt %[a]\n\tfxam\n\tfnstsw %[status]\n\tfninit" : [status] "=m"(status) : [a] "m"(a));
  return static_cast<X87Class>((((status >> 14) & 1) << 2) | (((status >> 10) & 1) << 1) | ((status >> 8) & 1));
}

// What the x87 treats as not a number: a NaN, and an encoding it does not support
// (an unnormal, pseudo-zero, pseudo-infinity or pseudo-NaN), which every
// operation refuses as invalid. A pseudo-denormal it calls a denormal.
testing::AssertionResult ClassifiedAsX87(Extended a) {
  const X87Class x87 = X87Examine(a);
  const bool nan = x87 == X87Class::Unsupported || x87 == X87Class::NaN;
  if (soft::IsNaN(a) == nan && soft::IsInfinite(a) == (x87 == X87Class::Infinity) &&
      soft::IsZero(a) == (x87 == X87Class::Zero)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << Hex(a) << ": fxam class " << static_cast<int>(x87) << ", software IsNaN "
                                     << soft::IsNaN(a) << ", IsInfinite " << soft::IsInfinite(a) << ", IsZero "
                                     << soft::IsZero(a);
}

TEST(SoftExtendedVersusX87, ClassOfEveryEncoding) {
  // Each kind of exponent field (0, the lowest and highest of the normal
  // numbers', one between, all ones) with significands that set or clear the
  // integer bit, the quiet bit and the bits below, in either sign: every class
  // of the encoding, the ones no operation makes included.
  for (const std::uint16_t field : {0x0000, 0x0001, 0x3FFF, 0x7FFE, 0x7FFF}) {
    for (const std::uint64_t significand :
         {std::uint64_t{0}, std::uint64_t{1}, kTop >> 1, (kTop >> 1) | 1, ~std::uint64_t{0} >> 1, kTop, kTop | 1,
          kTop | (kTop >> 1), ~std::uint64_t{0}}) {
      for (const std::uint16_t sign : {0x0000, 0x8000}) {
        EXPECT_TRUE(ClassifiedAsX87(Bits(static_cast<std::uint16_t>(sign | field), significand)));
      }
    }
  }
  std::mt19937_64 random(0xC1A55);
  for (int i = 0; i < 1 << 16; ++i) {
    const Extended any = Bits(static_cast<std::uint16_t>(random()), random());
    ASSERT_TRUE(ClassifiedAsX87(any));
  }
}

TEST(SoftExtendedVersusX87, RandomOperands) {
  ExpectRandomOperandsAgree(kOperations, 0x5EED0000, false, kX87RandomCases, "x87", SameAsX87);
}

#else

TEST(SoftExtendedVersusX87, Unavailable) {
  GTEST_SKIP() << "no x87 on this processor: MPFR (binary128 for WebAssembly) is the reference here";
}

#endif

// The rounding edges of the x87 tests, for the references that stand in
// where there is no x87 (MPFR, or binary128 under WebAssembly).
// clang-format off
const Extended kReferenceBoundaryValues[] = {
    kPlusZero, kMinusZero, kOne, kOneAndAHalf, kTwo, kHalf, kInfinity, Minus(kInfinity), kMinSubnormal,
    kMaxSubnormal, kMinNormal, kMaxFinite, Normal(kTop | 1, -63), Normal(~std::uint64_t{0}, -63),
    Normal(kTop | 1, -64), Normal(~std::uint64_t{0} - 1, -16445), Normal(kTop, 16383 - 127), Normal(kTop, -127),
    Normal(0xFFFFFFFFFFFFFC00, 960), Normal(~std::uint64_t{0}, -1022 - 64), Normal(kTop, -1075 - 63),
};
// clang-format on

// ===== Against MPFR =====

#ifndef __EMSCRIPTEN__

// A 64-bit MPFR variable (the extended exponent range is MpfrExtended.h's).
class Mpfr {
 public:
  Mpfr() { mpfr_init2(value_, 64); }
  ~Mpfr() { mpfr_clear(value_); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

// The variables every case reuses: making an mpfr_t costs an allocation.
struct MpfrVariables {
  Mpfr x, y, result, scaled;
};
MpfrVariables& Variables() {
  static MpfrVariables variables;
  return variables;
}

// A canonical zero, finite number or infinity, exactly.
void SetExact(mpfr_ptr out, Extended x) {
  const bool negative = (x.signExponent & 0x8000) != 0;
  const int field = x.signExponent & 0x7FFF;
  if (field == 0x7FFF) {
    mpfr_set_inf(out, negative ? -1 : 1);
  } else if (x.significand == 0) {
    mpfr_set_zero(out, negative ? -1 : 1);
  } else {
    mpfr_set_uj_2exp(out, x.significand, std::max(field, 1) - 16383 - 63, MPFR_RNDN);
    if (negative) mpfr_neg(out, out, MPFR_RNDN);
  }
}

// MPFR's result in the x87's encoding; every NaN is the invalid operation's
// (the operands here are never NaNs).
Extended ToExtended(mpfr_ptr value) { return ExtendedBitsOf(value, Variables().scaled.get()); }

// The flags both can tell: invalid (MPFR's NaN flag, the operands being
// numbers), division by zero, overflow, and inexact (from the final ternary
// value). Not the denormal-operand flag, which MPFR has no notion of, nor
// underflow: MPFR raises it for every tiny result, the masked x87 only for a
// tiny and inexact one; the x87 tests prove those two.
constexpr unsigned kFlagsMpfrTells = soft::kInvalid | soft::kZeroDivide | soft::kOverflow | soft::kInexact;

Outcome MpfrOutcome(mpfr_ptr result, int ternary) {
  ternary = mpfr_check_range(result, ternary, MPFR_RNDN);
  ternary = mpfr_subnormalize(result, ternary, MPFR_RNDN);
  const unsigned flags = (mpfr_nanflag_p() ? soft::kInvalid : 0) | (mpfr_divby0_p() ? soft::kZeroDivide : 0) |
                         (mpfr_overflow_p() ? soft::kOverflow : 0) | (ternary != 0 ? soft::kInexact : 0);
  return Of(ToExtended(result), flags);
}

using MpfrBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

template <MpfrBinary kOperation>
Outcome MpfrBinaryOutcome(Extended a, Extended b) {
  MpfrVariables& v = Variables();
  SetExact(v.x.get(), a);
  SetExact(v.y.get(), b);
  mpfr_clear_flags();
  return MpfrOutcome(v.result.get(), kOperation(v.result.get(), v.x.get(), v.y.get(), MPFR_RNDN));
}

Outcome MpfrSquareRoot(Extended a, Extended) {
  MpfrVariables& v = Variables();
  SetExact(v.x.get(), a);
  mpfr_clear_flags();
  return MpfrOutcome(v.result.get(), mpfr_sqrt(v.result.get(), v.x.get(), MPFR_RNDN));
}

// mpfr_get_d rounds to nearest into the double's precision and range, its
// subnormals included; the flags follow from comparing the result with the
// exact value.
Outcome MpfrToDouble(Extended a, Extended) {
  const mpfr_ptr x = Variables().x.get();
  SetExact(x, a);
  const double result = mpfr_get_d(x, MPFR_RNDN);
  const bool overflow = std::isinf(result) && mpfr_number_p(x);
  const unsigned flags = (mpfr_cmp_d(x, result) != 0 ? soft::kInexact : 0) | (overflow ? soft::kOverflow : 0);
  return Of(result, flags);
}

const Operation kMpfrOperations[] = {
    {"Add", true, SoftBinary<soft::Add>, MpfrBinaryOutcome<mpfr_add>},
    {"Subtract", true, SoftBinary<soft::Subtract>, MpfrBinaryOutcome<mpfr_sub>},
    {"Multiply", true, SoftBinary<soft::Multiply>, MpfrBinaryOutcome<mpfr_mul>},
    {"Divide", true, SoftBinary<soft::Divide>, MpfrBinaryOutcome<mpfr_div>},
    {"SquareRoot", false, SoftUnary<soft::SquareRoot>, MpfrSquareRoot},
    {"ToDouble", false, SoftUnary<soft::ToDouble>, MpfrToDouble},
};

testing::AssertionResult SameAsMpfr(const Operation& operation, Extended a, Extended b) {
  return SameAsReference(operation, a, b, kFlagsMpfrTells, "MPFR");
}

TEST(SoftExtendedVersusMpfr, RandomOperands) {
  const ExtendedExponentRange range;
  ExpectRandomOperandsAgree(kMpfrOperations, 0x3F3F0000, true, kMpfrRandomCases, "MPFR", SameAsMpfr);
}

// The rounding edges of the x87 tests, where MPFR can tell the result.
TEST(SoftExtendedVersusMpfr, BoundaryOperands) {
  const ExtendedExponentRange range;
  for (const Extended a : kReferenceBoundaryValues) {
    for (const Extended b : kReferenceBoundaryValues) {
      for (const Operation& operation : kMpfrOperations) {
        EXPECT_TRUE(SameAsMpfr(operation, a, b));
        EXPECT_TRUE(SameAsMpfr(operation, Minus(a), b));
      }
    }
  }
}

#else

// ===== Against binary128 =====

// WebAssembly has no MPFR. Its long double, IEEE binary128 in the compiler's
// and the C library's software, stands in (Binary128Extended.h): every
// extended number is a binary128 number, each operation rounds once to 113
// bits, and the residual of that rounding, computed exactly (TwoSum, fmal),
// tells which way a result halfway between two extended values goes.

// A canonical zero, finite number or infinity, exactly.
long double ToBinary128(Extended x) {
  const int field = x.signExponent & 0x7FFF;
  const long double magnitude =
      field == 0x7FFF ? HUGE_VALL
                      : std::ldexp(static_cast<long double>(x.significand), std::max(field, 1) - 16383 - 63);
  return (x.signExponent & 0x8000) != 0 ? -magnitude : magnitude;
}

// The exponent of the lowest set bit of a finite number other than zero.
int LowestBitExponent(long double x) {
  std::uint64_t words[2];  // as in Binary128Extended.h
  std::memcpy(words, &x, sizeof words);
  const int field = static_cast<int>((words[1] >> 48) & 0x7FFF);
  const std::uint64_t high = (words[1] & ((std::uint64_t{1} << 48) - 1)) | (field != 0 ? std::uint64_t{1} << 48 : 0);
  const int trailing = words[0] != 0 ? std::countr_zero(words[0]) : 64 + std::countr_zero(high);
  return std::max(field, 1) - 16383 - 112 + trailing;
}

// Whether the exact product x y is a multiple of the smallest subnormal,
// 2^-16494, as every binary128 number is. Then the residual of a product,
// quotient or root is such a multiple too, of no more than 113 bits: a
// binary128 number, which fmal gives exactly. Else it may vanish below the
// subnormals, and is taken on operands scaled up instead.
bool ProductOnTheGrid(long double x, long double y) {
  return x == 0 || y == 0 || LowestBitExponent(x) + LowestBitExponent(y) >= -16494;
}

// One rounded binary128 operation, and where its exact value lies from the
// result, in magnitude.
struct Rounded {
  long double value;
  ExactValue exact;
};

// `residual`: the exact value less the result, or any number of its sign.
Rounded WithResidual(long double value, long double residual) {
  if (residual == 0) return {value, ExactValue::Equal};
  return {value, value == 0 || (residual > 0) == (value > 0) ? ExactValue::Above : ExactValue::Below};
}

// TwoSum: the rounding error of a sum, exactly, in any case but overflow.
Rounded Binary128Add(long double a, long double b) {
  const long double sum = a + b, bPart = sum - a;
  return WithResidual(sum, (a - (sum - bPart)) + (b - bPart));
}
Rounded Binary128Subtract(long double a, long double b) { return Binary128Add(a, -b); }

// Off the grid the product is tiny: the smaller operand and the result,
// scaled up until the result is about 1, stay exact and finite, and their
// residual is far above the subnormals.
Rounded Binary128Multiply(long double a, long double b) {
  const long double product = a * b;
  if (ProductOnTheGrid(a, b)) return WithResidual(product, std::fma(a, b, -product));
  if (product == 0) return {product, ExactValue::Above};
  const int scale = -std::ilogb(product);
  const bool aSmaller = std::fabs(a) < std::fabs(b);
  return WithResidual(product,
                      std::fma(std::ldexp(aSmaller ? a : b, scale), aSmaller ? b : a, -std::ldexp(product, scale)));
}

// The remainder a - q b has the residual's sign times b's. Off the grid, a and
// b are scaled up together until b is about 2^16000, which leaves the
// quotient as it is and puts the remainder far above the subnormals.
Rounded Binary128Divide(long double a, long double b) {
  const long double quotient = a / b;
  if (std::isinf(b)) return {quotient, ExactValue::Equal};  // zero, or not a number
  const int scale = ProductOnTheGrid(quotient, b) ? 0 : 16000 - std::ilogb(b);
  const long double remainder = std::fma(-quotient, std::ldexp(b, scale), std::ldexp(a, scale));
  return WithResidual(quotient, b > 0 ? remainder : -remainder);
}

// Off the grid the root is tiny: it and its operand, scaled up until the
// root is about 1, give the residual far above the subnormals.
Rounded Binary128SquareRoot(long double a, long double) {
  const long double root = std::sqrt(a);
  const int scale = ProductOnTheGrid(root, root) ? 0 : -std::ilogb(root);
  const long double scaledRoot = std::ldexp(root, scale);
  return WithResidual(root, std::fma(-scaledRoot, scaledRoot, std::ldexp(a, 2 * scale)));
}

// The flags binary128 can tell, those MPFR tells (kFlagsMpfrTells there):
// invalid, division by zero, overflow and inexact.
constexpr unsigned kFlagsBinary128Tells = soft::kInvalid | soft::kZeroDivide | soft::kOverflow | soft::kInexact;

// The once-rounded extended outcome of an operation.
template <Rounded (*kOperation)(long double, long double)>
Outcome Binary128Outcome(Extended a, Extended b) {
  const long double x = ToBinary128(a), y = ToBinary128(b);
  const Rounded rounded = kOperation(x, y);
  const bool finiteOperands = std::isfinite(x) && std::isfinite(y);
  if (std::isnan(rounded.value)) return Of(*NarrowToExtended(rounded.value, ExactValue::Equal), soft::kInvalid);
  if (std::isinf(rounded.value)) {
    const bool byZero = kOperation == Binary128Divide && y == 0 && std::isfinite(x);
    const unsigned flags = byZero ? soft::kZeroDivide : finiteOperands ? soft::kOverflow | soft::kInexact : 0;
    return Of(*NarrowToExtended(rounded.value, ExactValue::Equal), flags);
  }
  const std::optional<Extended> result = NarrowToExtended(rounded.value, rounded.exact);
  const bool inexact = rounded.exact != ExactValue::Equal || ToBinary128(*result) != rounded.value;
  return Of(*result, (inexact ? soft::kInexact : 0) | (soft::IsInfinite(*result) ? soft::kOverflow : 0));
}

// The conversion rounds once, in the compiler's own binary128 to double; the
// flags follow from comparing the result with the exact value.
Outcome Binary128ToDouble(Extended a, Extended) {
  const long double x = ToBinary128(a);
  const double result = static_cast<double>(x);
  const bool overflow = std::isinf(result) && std::isfinite(x);
  return Of(result, (static_cast<long double>(result) != x ? soft::kInexact : 0) | (overflow ? soft::kOverflow : 0));
}

const Operation kBinary128Operations[] = {
    {"Add", true, SoftBinary<soft::Add>, Binary128Outcome<Binary128Add>},
    {"Subtract", true, SoftBinary<soft::Subtract>, Binary128Outcome<Binary128Subtract>},
    {"Multiply", true, SoftBinary<soft::Multiply>, Binary128Outcome<Binary128Multiply>},
    {"Divide", true, SoftBinary<soft::Divide>, Binary128Outcome<Binary128Divide>},
    {"SquareRoot", false, SoftUnary<soft::SquareRoot>, Binary128Outcome<Binary128SquareRoot>},
    {"ToDouble", false, SoftUnary<soft::ToDouble>, Binary128ToDouble},
};

testing::AssertionResult SameAsBinary128(const Operation& operation, Extended a, Extended b) {
  return SameAsReference(operation, a, b, kFlagsBinary128Tells, "binary128");
}

TEST(SoftExtendedVersusBinary128, RandomOperands) {
  ExpectRandomOperandsAgree(kBinary128Operations, 0x3F3F0000, true, kMpfrRandomCases, "binary128", SameAsBinary128);
}

// The rounding edges of the x87 tests, where binary128 can tell the result.
TEST(SoftExtendedVersusBinary128, BoundaryOperands) {
  for (const Extended a : kReferenceBoundaryValues) {
    for (const Extended b : kReferenceBoundaryValues) {
      for (const Operation& operation : kBinary128Operations) {
        EXPECT_TRUE(SameAsBinary128(operation, a, b));
        EXPECT_TRUE(SameAsBinary128(operation, Minus(a), b));
      }
    }
  }
}

#endif

// ===== The parts =====

static_assert(soft::FromParts(std::uint64_t{1} << 63, -63) == Extended{std::uint64_t{1} << 63, 0x3FFF}, "1");
static_assert(soft::FromParts(0xA000000000000000, -60) == Extended{0xA000000000000000, 0x4002}, "10");
static_assert(soft::FromParts(3, -1) == Extended{0xC000000000000000, 0x3FFF}, "1.5, normalized");
static_assert(soft::FromParts(0, 5) == Extended{}, "zero");

TEST(SoftExtendedSigns, ClassifyAndChangeSignOfAnyEncoding) {
  const struct {
    Extended value;
    bool nan, infinite, zero;
    const char* why;
  } cases[] = {
      {kPlusZero, false, false, true, "zero"},
      {kMinSubnormal, false, false, false, "a subnormal"},
      {kOne, false, false, false, "1"},
      {kInfinity, false, true, false, "infinity"},
      {kQuietNaN, true, false, false, "a quiet NaN"},
      {kSignallingNaN, true, false, false, "a signalling NaN"},
      {kPseudoInfinity, true, false, false, "a pseudo-infinity is not a number"},
      {kPseudoNaN, true, false, false, "nor a pseudo-NaN"},
      {kPseudoDenormal, false, false, false, "a pseudo-denormal is the normal number of its value"},
      {kUnnormal, true, false, false, "an unnormal is an invalid operand: not a number"},
      {kPseudoZero, true, false, false, "a pseudo-zero is no zero: an unnormal, invalid"},
  };
  for (const auto& c : cases) {  // each value with either sign
    for (const Extended value : {c.value, Minus(c.value)}) {
      EXPECT_EQ(soft::IsNaN(value), c.nan) << c.why;
      EXPECT_EQ(soft::IsInfinite(value), c.infinite) << c.why;
      EXPECT_EQ(soft::IsZero(value), c.zero) << c.why;
      EXPECT_EQ(soft::Negate(value).signExponent, value.signExponent ^ 0x8000) << c.why;
      EXPECT_EQ(soft::Negate(value).significand, value.significand) << c.why;
      EXPECT_EQ(soft::Abs(value), c.value) << c.why;
    }
  }
}

#if defined(__SIZEOF_INT128__)

__extension__ typedef unsigned __int128 Native128;

TEST(SoftExtendedPortable, MultiplyAgreesWithInt128) {
  std::mt19937_64 random(7);
  // clang-format off
  std::vector<std::pair<std::uint64_t, std::uint64_t>> cases = {
      {0, 0}, {~std::uint64_t{0}, ~std::uint64_t{0}}, {0xFFFFFFFF, 0xFFFFFFFF}, {kTop, 2},
      {0xFFFFFFFF00000000, 0xFFFFFFFF},
  };
  // clang-format on
  for (int i = 0; i < 1 << 19; ++i) cases.emplace_back(random() >> (random() % 64), random());
  for (const auto& [a, b] : cases) {
    const Native128 expected = static_cast<Native128>(a) * b;
    const soft::portable::Product product = soft::portable::Multiply(a, b);
    ASSERT_EQ(product.high, static_cast<std::uint64_t>(expected >> 64)) << a << " x " << b;
    ASSERT_EQ(product.low, static_cast<std::uint64_t>(expected)) << a << " x " << b;
  }
}

TEST(SoftExtendedPortable, DivideAgreesWithInt128) {
  struct Case {
    std::uint64_t high, low, divisor;
  };
  // Each 32-bit digit's first estimate, from the divisor's top half, is
  // corrected by 0, 1 or 2; the rows marked [first, second] take each pair.
  // clang-format off
  std::vector<Case> cases = {
      {0, 0, kTop},                                            // the smallest divisor
      {kTop - 1, ~std::uint64_t{0}, kTop},                     // the largest quotient for it
      {~std::uint64_t{0} - 1, ~std::uint64_t{0}, ~std::uint64_t{0}},  // the largest dividend; [1, 1]
      {0x80000000FFFFFFFE, ~std::uint64_t{0}, 0x80000000FFFFFFFF},    // first estimate 2^32 + 1; [2, 2]
      {0xFFFFFFFE00000000, 0, 0xFFFFFFFF00000000},             // divisor's low half 0, as powers of ten have
      {0x7FFFFFFFFFFFFFFF, 0x8000000000000000, kTop | 1},
      {0x80000064658BFB7D, 0xB468DAE94683624A, 0x800000646648B785},   // [1, 1]
      {0x800000F3C7A80F33, 0x9C380DBC0DC49B5A, 0x800000F3C7A80FC9},   // [2, 1]
      {0x8000000032FDC5C1, 0x1DFBD50CC1690D86, 0x8000000032FDC788},   // [1, 0]
      {0x7FFFF8FA83FFE997, 0xBB3293FCBBC3287C, 0x800000D7FFFFFFFF},   // [2, 0]
      {0x8000003362B74038, 0x6071D0BB6A43F83D, 0x800000862CD4122A},   // [0, 1]
      {0x129425D869822AB4, 0xF2634DBF9720A1FA, 0x80000021FB07C731},   // [1, 2]
      {0x0AF6FCE0F4A05132, 0x933D1BB884EF57EA, 0x80000000FFFFFFFF},   // [0, 2]
  };
  // clang-format on
  // high = divisor - 1, the largest the precondition allows: the quotient is
  // all ones, with remainder 0 for low = -divisor and divisor - 1 for low =
  // all ones; for divisors from just above 2^63 to all ones.
  for (const std::uint64_t divisor : {kTop, kTop | 1, kTop | 0xFFFFFFFF, std::uint64_t{0x80000001FFFFFFFF},
                                      std::uint64_t{0xFFFFFFFF00000000}, ~std::uint64_t{0}}) {
    cases.push_back({divisor - 1, 0 - divisor, divisor});
    cases.push_back({divisor - 1, ~std::uint64_t{0}, divisor});
  }
  std::mt19937_64 random(11);
  for (int i = 0; i < 1 << 19; ++i) {
    const std::uint64_t divisor = kTop | (random() >> (random() % 64)) | ((random() % 2) * 0xFFFFFFFF);
    cases.push_back({random() % divisor, random(), divisor});
  }
  // Divisors whose top half is just above 2^31, with a large low half, and
  // high just under the divisor: where the estimates are most often too large.
  for (int i = 0; i < 1 << 19; ++i) {
    const std::uint64_t divisor = kTop | ((random() % 256) << 32) | (random() >> 32);
    cases.push_back({divisor - 1 - random() % (std::uint64_t{1} << (random() % 64)), random(), divisor});
  }
  for (const Case& c : cases) {
    const Native128 dividend = (static_cast<Native128>(c.high) << 64) | c.low;
    const soft::portable::Quotient division = soft::portable::Divide(c.high, c.low, c.divisor);
    ASSERT_EQ(division.quotient, static_cast<std::uint64_t>(dividend / c.divisor))
        << c.high << ":" << c.low << " / " << c.divisor;
    ASSERT_EQ(division.remainder, static_cast<std::uint64_t>(dividend % c.divisor))
        << c.high << ":" << c.low << " / " << c.divisor;
  }
}

#else

TEST(SoftExtendedPortable, MultiplyAgreesWithInt128) {
  GTEST_SKIP() << "no __int128 to hold the portable steps against";
}

#endif

}  // namespace
}  // namespace quorvel::test

#include "extended/SoftExtended.h"

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <tuple>

namespace quorvel::soft {

namespace detail {
namespace {

constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
// "Real indefinite": the x87's result of an invalid operation.
constexpr Extended kIndefinite{kIntegerBit | kQuietBit, kSign | kExponentField};

constexpr std::uint64_t kDoubleQuietBit = std::uint64_t{1} << 51;
constexpr std::uint64_t kDoubleIndefinite = kDoubleSign | kDoubleExponentField | kDoubleQuietBit;

// ---- Operands ----

// In order: the kinds from QuietNaN on stop the arithmetic.
enum class Kind { Zero, Finite, Infinite, QuietNaN, SignallingNaN, Unsupported };

// An operand taken apart. A finite one is significand x 2^(exponent - 63)
// with the significand's top bit set, whatever its encoding.
struct Operand {
  Kind kind;
  bool negative;
  bool denormal;  // encoded with exponent field 0: flagged when computed with
  int exponent;
  std::uint64_t significand;
};

Operand Unpack(Extended value) {
  const bool negative = (value.signExponent & kSign) != 0;
  const int field = value.signExponent & kExponentField;
  const std::uint64_t significand = value.significand;
  if (IsNormal(value)) return {Kind::Finite, negative, false, field - kBias, significand};
  if (field == 0 && significand == 0) return {Kind::Zero, negative, false, 0, 0};
  if (field == 0) {
    // A subnormal, and a pseudo-denormal (integer bit set) too, has the
    // exponent of field value 1.
    const int shift = std::countl_zero(significand);
    return {Kind::Finite, negative, true, 1 - kBias - shift, significand << shift};
  }
  // Without the integer bit: an unnormal, a pseudo-infinity or a pseudo-NaN.
  if ((significand & kIntegerBit) == 0) return {Kind::Unsupported, negative, false, 0, significand};
  if ((significand << 1) == 0) return {Kind::Infinite, negative, false, 0, significand};
  return {(significand & kQuietBit) != 0 ? Kind::QuietNaN : Kind::SignallingNaN, negative, false, 0, significand};
}

Finite PartsOf(const Operand& finite) { return {finite.negative, finite.exponent, finite.significand}; }

unsigned DenormalFlag(const Operand& x) { return x.denormal ? kDenormal : 0; }

bool StopsArithmetic(const Operand& x) { return x.kind >= Kind::QuietNaN; }
bool IsNaNKind(const Operand& x) { return x.kind == Kind::QuietNaN || x.kind == Kind::SignallingNaN; }
unsigned InvalidFlag(const Operand& x) { return x.kind >= Kind::SignallingNaN ? kInvalid : 0; }

Extended Zero(bool negative) { return {0, negative ? kSign : std::uint16_t{0}}; }
Extended Infinity(bool negative) {
  return {kIntegerBit, static_cast<std::uint16_t>((negative ? kSign : 0) | kExponentField)};
}
Extended Quiet(Extended nan) { return {nan.significand | kQuietBit, nan.signExponent}; }
Extended Invalid(unsigned& flags) {
  flags |= kInvalid;
  return kIndefinite;
}

// The result when an operand is a NaN or an unsupported encoding; the
// operation itself, and any denormal operand, then go unflagged.
Extended NaNResult(Extended a, const Operand& x, Extended b, const Operand& y, unsigned& flags) {
  flags |= InvalidFlag(x) | InvalidFlag(y);
  if (x.kind == Kind::Unsupported || y.kind == Kind::Unsupported) return kIndefinite;
  if (!IsNaNKind(y)) return Quiet(a);
  if (!IsNaNKind(x)) return Quiet(b);
  // The quiet bit makes a quiet NaN's significand larger than any signalling
  // one's, so a quiet NaN wins over a signalling one.
  if (a.significand != b.significand) return Quiet(a.significand > b.significand ? a : b);
  return Quiet(a.signExponent < b.signExponent ? a : b);
}

Extended NaNResult(Extended a, const Operand& x, unsigned& flags) {
  flags |= InvalidFlag(x);
  return x.kind == Kind::Unsupported ? kIndefinite : Quiet(a);
}

// ---- Rounding ----

struct Format {
  int precision;                 // significand bits
  int minExponent, maxExponent;  // of the normal numbers
};
constexpr Format kExtendedFormat{64, kMinExponent, kMaxExponent};
constexpr Format kDoubleFormat{53, -1022, 1023};

struct Shifted {
  std::uint64_t value;
  bool inexact;
  bool carry;  // rounding up overflowed the 64 - drop bits kept
};

// (high x 2^64 + low) / 2^(64 + drop), rounded to nearest even.
Shifted ShiftRightToEven(std::uint64_t high, std::uint64_t low, int drop) {
  std::uint64_t kept = 0, dropped = high;  // dropped: the bits shifted out, from the top
  bool beyond = low != 0;                  // anything below those
  if (drop == 0) {
    kept = high, dropped = low, beyond = false;
  } else if (drop < 64) {
    kept = high >> drop, dropped = high << (64 - drop);
  } else if (drop > 64) {
    dropped = 0, beyond = (high | low) != 0;
  }
  const bool half = (dropped >> 63) != 0;
  const bool belowHalf = (dropped << 1) != 0 || beyond;
  const bool up = half && (belowHalf || (kept & 1) != 0);
  return {kept + up, half || belowHalf, up && drop < 64 && kept == (~std::uint64_t{0} >> drop)};
}

// A rounded result: `precision` significand bits with the integer bit at the
// top, clear for a subnormal or zero (exponent then minExponent); an
// exponent above maxExponent stands for an overflow to infinity.
struct Rounded {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

// Tiny as the x87 judges underflow: below the smallest normal number even
// after rounding to the full precision with an unbounded exponent.
bool TinyAfterRounding(const Unrounded& x, Format format) {
  return x.exponent < format.minExponent - 1 || !ShiftRightToEven(x.high, x.low, 64 - format.precision).carry;
}

Rounded Round(const Unrounded& x, Format format, unsigned& flags) {
  const int lostToUnderflow = std::max(format.minExponent - x.exponent, 0);
  const Shifted shifted = ShiftRightToEven(x.high, x.low, 64 - format.precision + lostToUnderflow);
  Rounded rounded{x.negative, x.exponent + lostToUnderflow, shifted.value};
  if (shifted.carry && lostToUnderflow == 0) {  // up to the next power of two
    rounded.significand = std::uint64_t{1} << (format.precision - 1);
    ++rounded.exponent;
  }
  if (shifted.inexact) {
    flags |= kInexact;
    if (lostToUnderflow > 0 && TinyAfterRounding(x, format)) flags |= kUnderflow;
  }
  if (rounded.exponent > format.maxExponent) flags |= kOverflow | kInexact;
  return rounded;
}

Extended PackExtended(const Rounded& rounded) {
  if (rounded.exponent > kExtendedFormat.maxExponent) return Infinity(rounded.negative);
  const std::uint16_t sign = rounded.negative ? kSign : 0;
  const bool normal = (rounded.significand & kIntegerBit) != 0;
  return {rounded.significand, static_cast<std::uint16_t>(sign | (normal ? rounded.exponent + kBias : 0))};
}

std::uint64_t PackDouble(const Rounded& rounded) {
  const std::uint64_t sign = rounded.negative ? kDoubleSign : 0;
  if (rounded.exponent > kDoubleFormat.maxExponent) return sign | kDoubleExponentField;
  const bool normal = (rounded.significand >> 52) != 0;
  const std::uint64_t field = normal ? static_cast<std::uint64_t>(rounded.exponent + 1023) << 52 : 0;
  return sign | field | (rounded.significand & kDoubleFraction);
}

// The operand in its canonical encoding (a pseudo-denormal becomes normal).
Extended Canonical(const Operand& x, unsigned& flags) {
  return RoundToExtended({x.negative, x.exponent, x.significand, 0}, flags);
}

Extended AddInfinity(const Operand& x, const Operand& y, unsigned& flags) {
  if (x.kind == y.kind && x.negative != y.negative) return Invalid(flags);
  flags |= DenormalFlag(x) | DenormalFlag(y);
  return Infinity(x.kind == Kind::Infinite ? x.negative : y.negative);
}

// Sums with a zero, an infinity, a NaN or an invalid encoding.
Extended AddSpecial(Extended a, const Operand& x, Extended b, const Operand& y, unsigned& flags) {
  if (StopsArithmetic(x) || StopsArithmetic(y)) return NaNResult(a, x, b, y, flags);
  if (x.kind == Kind::Infinite || y.kind == Kind::Infinite) return AddInfinity(x, y, flags);
  flags |= DenormalFlag(x) | DenormalFlag(y);
  if (y.kind != Kind::Zero) return Canonical(y, flags);
  return x.kind == Kind::Zero ? Zero(x.negative && y.negative) : Canonical(x, flags);
}

Extended MultiplySpecial(Extended a, const Operand& x, Extended b, const Operand& y, unsigned& flags) {
  if (StopsArithmetic(x) || StopsArithmetic(y)) return NaNResult(a, x, b, y, flags);
  const bool negative = x.negative != y.negative;
  const bool zero = x.kind == Kind::Zero || y.kind == Kind::Zero;
  const bool infinite = x.kind == Kind::Infinite || y.kind == Kind::Infinite;
  if (zero && infinite) return Invalid(flags);
  flags |= DenormalFlag(x) | DenormalFlag(y);
  return infinite ? Infinity(negative) : Zero(negative);
}

Extended DivideSpecial(Extended a, const Operand& x, Extended b, const Operand& y, unsigned& flags) {
  if (StopsArithmetic(x) || StopsArithmetic(y)) return NaNResult(a, x, b, y, flags);
  const bool negative = x.negative != y.negative;
  if (x.kind == y.kind) return Invalid(flags);  // 0/0, inf/inf
  if (y.kind == Kind::Zero) {                   // decided before a denormal dividend is looked at
    if (x.kind == Kind::Finite) flags |= kZeroDivide;
    return Infinity(negative);
  }
  flags |= DenormalFlag(x) | DenormalFlag(y);
  return x.kind == Kind::Infinite ? Infinity(negative) : Zero(negative);
}

// ---- Beyond the common path ----

Extended AddOtherOperands(Extended a, Extended b, bool subtract, unsigned& flags) {
  const Operand x = Unpack(a);
  Operand y = Unpack(b);
  if (subtract) y.negative = !y.negative;  // for the arithmetic only: a NaN b comes back as it was
  if (x.kind != Kind::Finite || y.kind != Kind::Finite) return AddSpecial(a, x, b, y, flags);
  flags |= DenormalFlag(x) | DenormalFlag(y);
  return AddFinite(PartsOf(x), PartsOf(y), flags);
}

Extended MultiplyOtherOperands(Extended a, Extended b, unsigned& flags) {
  const Operand x = Unpack(a), y = Unpack(b);
  if (x.kind != Kind::Finite || y.kind != Kind::Finite) return MultiplySpecial(a, x, b, y, flags);
  flags |= DenormalFlag(x) | DenormalFlag(y);
  return MultiplyFinite(PartsOf(x), PartsOf(y), flags);
}

Extended DivideOtherOperands(Extended a, Extended b, unsigned& flags) {
  const Operand x = Unpack(a), y = Unpack(b);
  if (x.kind != Kind::Finite || y.kind != Kind::Finite) return DivideSpecial(a, x, b, y, flags);
  flags |= DenormalFlag(x) | DenormalFlag(y);
  return DivideFinite(PartsOf(x), PartsOf(y), flags);
}

// ---- Square root ----

// floor(sqrt(i x 2^56)) for the top bytes i = 64..256 of a value from 2^62
// on, made at compile time, one bit at a time. The root is concave, so the
// chord between two neighbours lies below it.
constexpr std::uint64_t CompileTimeRoot(std::uint64_t value) {
  std::uint64_t root = 0;
  for (std::uint64_t bit = std::uint64_t{1} << 31; bit != 0; bit >>= 1) {
    if ((root + bit) * (root + bit) <= value) root += bit;
  }
  return root;
}
constexpr auto kRootsAtTopBytes = [] {
  std::array<std::uint64_t, 193> roots{};
  for (std::uint64_t i = 0; i + 1 < roots.size(); ++i) roots[i] = CompileTimeRoot((i + 64) << 56);
  roots.back() = std::uint64_t{1} << 32;  // the root of 2^64, which a 64-bit value cannot hold
  return roots;
}();

// floor(sqrt(value)) for 2^62 <= value < 2^64. The chord through the top
// byte's neighbours, read at the next 16 bits, starts below the root by at
// most its sag, (2^56)^2 / 8 x |root''(2^62)| = 2^14, plus 2^8 for the 40 bits
// left out and 2 for truncation. One Newton step (one division) from there
// ends at most 16642^2 / 2^32 < 0.07 above
// the root, so never below it and at most one above once truncated.
std::uint64_t RootOf64(std::uint64_t value) {
  const std::size_t byte = (value >> 56) - 64;
  const std::uint64_t below = kRootsAtTopBytes[byte], rise = kRootsAtTopBytes[byte + 1] - below;
  std::uint64_t root = below + ((rise * ((value >> 40) & 0xFFFF)) >> 16);
  root = (root + value / root) >> 1;
  root = std::min<std::uint64_t>(root, 0xFFFFFFFF);  // the root is below 2^32
  if (root * root > value) --root;
  return root;
}

// floor(sqrt(high x 2^64 + low)) for high >= 2^62, or one more: the root of
// the top 64 bits extended by one step of long division, as in Zimmermann's
// Karatsuba square root with 32-bit digits.
std::uint64_t EstimateRoot(std::uint64_t high, std::uint64_t low) {
  const std::uint64_t top = RootOf64(high);
  const std::uint64_t rest = high - top * top;  // at most 2 top
  // (rest x 2^32 + the next 32 bits) / (2 top), halved above and below so
  // that the dividend fits in 64 bits.
  const std::uint64_t next = ((rest << 31) + (low >> 33)) / top;
  const std::uint64_t root = (top << 32) + next;
  return root < (top << 32) ? ~std::uint64_t{0} : root;  // 2^64 is one too many
}

bool IsAbove(portable::Product a, portable::Product b) { return std::tie(a.high, a.low) > std::tie(b.high, b.low); }

// x = R x 2^(2e) with R = significand x 2^63 or x 2^64, whichever makes the
// power even, so that sqrt(R) has exactly 64 bits before the point. The root
// is never exactly halfway between integers: it lies above root + 1/2 when
// R - root^2 > root.
Unrounded RootOfSignificand(const Operand& x) {
  const bool oddExponent = (x.exponent & 1) != 0;
  const std::uint64_t high = oddExponent ? x.significand : x.significand >> 1;
  const std::uint64_t low = oddExponent ? 0 : x.significand << 63;
  std::uint64_t root = EstimateRoot(high, low);
  portable::Product square = WideMultiply(root, root);
  if (IsAbove(square, {high, low})) {
    --root;
    square = WideMultiply(root, root);
  }
  const std::uint64_t remainderLow = low - square.low;
  const std::uint64_t remainderHigh = high - square.high - (low < square.low);
  const bool aboveHalf = remainderHigh != 0 || remainderLow > root;
  const bool exact = remainderHigh == 0 && remainderLow == 0;
  return {false, x.exponent >> 1, root, aboveHalf ? kIntegerBit | 1 : exact ? 0 : 1};
}

// ---- Comparison ----

std::strong_ordering CompareMagnitudes(const Operand& x, const Operand& y) {
  // Zero < Finite < Infinite; finite ones by exponent, then significand.
  // (Field by field: not every C++ library compares tuples with <=> yet.)
  if (x.kind != y.kind) return x.kind <=> y.kind;
  if (x.exponent != y.exponent) return x.exponent <=> y.exponent;
  return x.significand <=> y.significand;
}

Order ToOrder(std::strong_ordering ordering) {
  if (ordering < 0) return Order::Less;
  return ordering > 0 ? Order::Greater : Order::Equal;
}

Extended FromOtherDoubleBits(std::uint64_t bits, unsigned& flags) {
  const std::uint16_t sign = (bits & kDoubleSign) != 0 ? kSign : 0;
  const std::uint64_t fraction = bits & kDoubleFraction;
  if ((bits & kDoubleExponentField) != 0) {
    if (fraction == 0) return Infinity(sign != 0);
    if ((fraction & kDoubleQuietBit) == 0) flags |= kInvalid;
    return {kIntegerBit | kQuietBit | (fraction << 11), static_cast<std::uint16_t>(sign | kExponentField)};
  }
  if (fraction == 0) return {0, sign};
  flags |= kDenormal;
  const int shift = std::countl_zero(fraction);  // fraction x 2^-1074, normalized
  return {fraction << shift, static_cast<std::uint16_t>(sign | (63 - shift - 1074 + kBias))};
}

double ToDoubleOfOther(Extended value, unsigned& flags) {
  const Operand x = Unpack(value);
  const std::uint64_t sign = x.negative ? kDoubleSign : 0;
  switch (x.kind) {
    case Kind::Zero: return BitCast<double>(sign);
    case Kind::Finite:
      return BitCast<double>(PackDouble(Round({x.negative, x.exponent, x.significand, 0}, kDoubleFormat, flags)));
    case Kind::Infinite: return BitCast<double>(sign | kDoubleExponentField);
    case Kind::Unsupported: flags |= kInvalid; return BitCast<double>(kDoubleIndefinite);
    default:  // a NaN keeps the top of its payload
      flags |= InvalidFlag(x);
      return BitCast<double>(sign | kDoubleExponentField | kDoubleQuietBit | ((x.significand >> 11) & kDoubleFraction));
  }
}

Order CompareOtherOperands(Extended a, Extended b, unsigned& flags) {
  const Operand x = Unpack(a), y = Unpack(b);
  if (StopsArithmetic(x) || StopsArithmetic(y)) {
    flags |= InvalidFlag(x) | InvalidFlag(y);
    return Order::Unordered;
  }
  flags |= DenormalFlag(x) | DenormalFlag(y);
  if (x.kind == Kind::Zero && y.kind == Kind::Zero) return Order::Equal;
  if (x.negative != y.negative) return x.negative ? Order::Less : Order::Greater;
  return ToOrder(x.negative ? CompareMagnitudes(y, x) : CompareMagnitudes(x, y));
}

// The step's result with the flags it raised.
template <class Operation, class... Arguments>
auto WithFlags(Operation operation, Arguments... arguments) {
  unsigned flags = 0;
  auto value = operation(arguments..., flags);
  return Flagged<decltype(value)>{value, flags};
}

}  // namespace

// ---- The steps the inline common path calls out of line ----

Flagged<Extended> RoundAtTheEdges(bool negative, int exponent, std::uint64_t high, std::uint64_t low) noexcept {
  unsigned flags = 0;
  const Extended rounded = PackExtended(Round({negative, exponent, high, low}, kExtendedFormat, flags));
  return {rounded, flags};
}

Flagged<Extended> AddOther(std::uint64_t aSignificand, std::uint16_t aSignExponent, std::uint64_t bSignificand,
                           std::uint16_t bSignExponent, bool subtract) noexcept {
  return WithFlags(AddOtherOperands, Extended{aSignificand, aSignExponent}, Extended{bSignificand, bSignExponent},
                   subtract);
}

Flagged<Extended> MultiplyOther(std::uint64_t aSignificand, std::uint16_t aSignExponent, std::uint64_t bSignificand,
                                std::uint16_t bSignExponent) noexcept {
  return WithFlags(MultiplyOtherOperands, Extended{aSignificand, aSignExponent}, Extended{bSignificand, bSignExponent});
}

Flagged<Extended> DivideOther(std::uint64_t aSignificand, std::uint16_t aSignExponent, std::uint64_t bSignificand,
                              std::uint16_t bSignExponent) noexcept {
  return WithFlags(DivideOtherOperands, Extended{aSignificand, aSignExponent}, Extended{bSignificand, bSignExponent});
}

Flagged<Order> CompareOther(std::uint64_t aSignificand, std::uint16_t aSignExponent, std::uint64_t bSignificand,
                            std::uint16_t bSignExponent) noexcept {
  return WithFlags(CompareOtherOperands, Extended{aSignificand, aSignExponent}, Extended{bSignificand, bSignExponent});
}

Flagged<Extended> FromOtherDouble(std::uint64_t bits) noexcept { return WithFlags(FromOtherDoubleBits, bits); }

Flagged<double> ToDoubleOther(std::uint64_t significand, std::uint16_t signExponent) noexcept {
  return WithFlags(ToDoubleOfOther, Extended{significand, signExponent});
}

}  // namespace detail

// ---- The operations that are not inline ----

using namespace detail;

Extended SquareRoot(Extended a, unsigned& flags) noexcept {
  const Operand x = Unpack(a);
  if (StopsArithmetic(x)) return NaNResult(a, x, flags);
  if (x.kind == Kind::Zero) return a;  // the root of -0 is -0
  if (x.negative) return Invalid(flags);
  if (x.kind == Kind::Infinite) return a;
  flags |= DenormalFlag(x);
  return RoundToExtended(RootOfSignificand(x), flags);
}

Extended RoundToIntegral(Extended a, unsigned& flags) noexcept {
  const Operand x = Unpack(a);
  if (StopsArithmetic(x)) return NaNResult(a, x, flags);
  if (x.kind != Kind::Finite) return a;
  flags |= DenormalFlag(x);
  if (x.exponent >= 63) return a;  // no bits below the units
  const Shifted integer = ShiftRightToEven(x.significand, 0, 63 - x.exponent);
  if (integer.inexact) flags |= kInexact;
  return FromMagnitude(x.negative, integer.value);
}

std::int64_t ToInt64(Extended a, unsigned& flags) noexcept {
  constexpr auto kIntegerIndefinite = static_cast<std::int64_t>(kIntegerBit);
  const Operand x = Unpack(a);
  if (x.kind == Kind::Zero) return 0;
  if (x.kind != Kind::Finite || x.exponent > 63) {
    flags |= kInvalid;
    return kIntegerIndefinite;
  }
  const Shifted magnitude = ShiftRightToEven(x.significand, 0, 63 - x.exponent);
  if (magnitude.value > kIntegerBit - (x.negative ? 0 : 1)) {  // out of range: invalid, but not inexact
    flags |= kInvalid;
    return kIntegerIndefinite;
  }
  if (magnitude.inexact) flags |= kInexact;
  return static_cast<std::int64_t>(x.negative ? 0 - magnitude.value : magnitude.value);
}

}  // namespace quorvel::soft

#include "calc/ReadNumber.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "errors/Exception.h"

namespace quorvel::detail {

// The x87 multiplies and adds a digit in two instructions; the software type
// needs many more, so it reads long mantissas on integers first, rounding
// exactly as extended does.
#if QUORVEL_SOFT_EXTENDED && defined(__SIZEOF_INT128__)
#define QUORVEL_INTEGER_DIGITS 1
namespace {

__extension__ typedef unsigned __int128 Wide;

// A mantissa past 10^18: significand x 2^scale, every value on the way being
// an integer. With a scale above 0 the significand's top bit is set.
struct Scaled {
  std::uint64_t significand;
  int scale;
};

// From 2^68 on, the last bit of A is worth 32 or more, so adding a digit (at
// most 9, under half of that) never changes it: a step is A x 10, rounded.
constexpr int kDigitsVanishFrom = 68;
// Far under the top of the extended range; the extended loop, which knows
// about overflow, takes the rest.
constexpr int kScaleLimit = 16000;

// x rounded to 64 significant bits, ties to even: what extended makes of the
// integer x. x < 2^127, so at most 63 bits are dropped and every part but the
// result fits 64 bits.
[[gnu::always_inline]] inline Wide RoundToSignificand(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  if (high == 0) return x;
  const int dropped = 64 - std::countl_zero(high);
  const auto kept = static_cast<std::uint64_t>(x >> dropped);
  const std::uint64_t rest = static_cast<std::uint64_t>(x) & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  const bool up = rest > half || (rest == half && (kept & 1) != 0);
  return (Wide{kept} + up) << dropped;
}

// A x 10 rounded to 64 bits, for a significand with its top bit set: the
// product has 67 or 68 bits.
Scaled TimesTen(Scaled a) {
  const Wide product = Wide{a.significand} * 10;
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const auto low = static_cast<std::uint64_t>(product);
  const int dropped = 64 - std::countl_zero(high);
  const std::uint64_t kept = (high << (64 - dropped)) | (low >> dropped);
  const std::uint64_t rest = low & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  const std::uint64_t rounded = kept + (rest > half || (rest == half && (kept & 1) != 0));
  if (rounded == 0) return {std::uint64_t{1} << 63, a.scale + dropped + 1};  // carried up to 2^64
  return {rounded, a.scale + dropped};
}

const char* ReadScaledDigits(const char* p, const char* end, Scaled& a) {
  if (a.scale < kDigitsVanishFrom - 63) {
    // Under 2^68 both roundings of a step, on a wide integer.
    Wide wide = Wide{a.significand} << a.scale;
    for (; p != end && IsDigit(*p) && (wide >> kDigitsVanishFrom) == 0; ++p)
      wide = RoundToSignificand(RoundToSignificand(wide * 10) + static_cast<unsigned>(*p - '0'));
    const auto high = static_cast<std::uint64_t>(wide >> 64);
    const int scale = high == 0 ? 0 : 64 - std::countl_zero(high);
    a = {static_cast<std::uint64_t>(wide >> scale), scale};
  }
  for (; p != end && IsDigit(*p) && a.scale < kScaleLimit; ++p) a = TimesTen(a);
  return p;
}

// The mantissa held in extended, when a text with 19 digits or more before
// the mark comes back for its fraction digits.
bool ToScaled(Extended value, Scaled& a) {
  const soft::Extended bits = BitsOf(value);
  const int exponent = (bits.signExponent & soft::kExponentField) - soft::kBias;  // at least 59: A >= 10^18
  a = exponent >= 63 ? Scaled{bits.significand, exponent - 63} : Scaled{bits.significand >> (63 - exponent), 0};
  return a.scale < kScaleLimit;
}

}  // namespace
#endif

const char* ReadExtendedDigits(const char* p, const char* end, Mantissa& mantissa) noexcept {
#if defined(QUORVEL_INTEGER_DIGITS)
  Scaled scaled{mantissa.exact, 0};
  if (!mantissa.inExtended || ToScaled(mantissa.extended, scaled)) {
    p = ReadScaledDigits(p, end, scaled);
    mantissa.extended = MakeExtended(scaled.significand, scaled.scale);
    mantissa.inExtended = true;
  }
#endif
  if (!mantissa.inExtended) {
    mantissa.extended = Extended(mantissa.exact);
    mantissa.inExtended = true;
  }
  Extended a = mantissa.extended;
  for (; p != end && IsDigit(*p); ++p) {
    a = a * Extended(10);
    a = a + Extended(*p - '0');
  }
  mantissa.extended = a;
  return p;
}

void ThrowNotANumber(std::string_view text) {
  static constexpr std::string_view kTail = "' is not a valid floating point value";
  std::string message;
  message.reserve(text.size() + kTail.size() + 1);
  message += '\'';
  message += text;
  message += kTail;
  throw EConvertError(std::move(message));
}

}  // namespace quorvel::detail

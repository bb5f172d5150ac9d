#include "calc/ReadNumber.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "errors/Exception.h"

namespace quorvel::detail {

// The x87 multiplies and adds a digit in two instructions; the software type
// needs many more, so it takes a wide-integer stage first.
#if QUORVEL_SOFT_EXTENDED && defined(__SIZEOF_INT128__)
#define QUORVEL_WIDE_DIGITS 1
namespace {

__extension__ typedef unsigned __int128 Wide;

// Up to here A x 10 + 9 stays below 2^127, so rounding never carries out.
constexpr Wide kWideLimit = ((Wide{1} << 127) - 10) / 10;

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

// a has at most 64 significant bits, so the conversion is exact.
Extended ExactlyExtended(Wide a) {
  const auto high = static_cast<std::uint64_t>(a >> 64);
  if (high == 0) return Extended(static_cast<std::uint64_t>(a));
  const int shift = 64 - std::countl_zero(high);
  const Extended powerOfTwo = FromBits({std::uint64_t{1} << 63, static_cast<std::uint16_t>(16383 + shift)});
  return Extended(static_cast<std::uint64_t>(a >> shift)) * powerOfTwo;
}

// The integer a mantissa of 19 digits or more holds in extended, when it fits
// a wide integer (a text with that many digits before the mark gets here again
// for its fraction digits).
bool ToWide(Extended a, Wide& wide) {
  const soft::Extended bits = BitsOf(a);
  const int exponent = (bits.signExponent & 0x7FFF) - 16383;
  if (exponent >= 127) return false;
  wide = exponent >= 63 ? Wide{bits.significand} << (exponent - 63) : Wide{bits.significand >> (63 - exponent)};
  return true;
}

}  // namespace
#endif

const char* ReadExtendedDigits(const char* p, const char* end, Mantissa& mantissa) noexcept {
#if defined(QUORVEL_WIDE_DIGITS)
  // Every A on the way is an integer, so while A x 10 + d fits a wide integer
  // both roundings of a step can be done on integers, exactly as extended
  // does them, at a fraction of the cost.
  Wide wide = mantissa.exact;
  if (!mantissa.inExtended || ToWide(mantissa.extended, wide)) {
    for (; p != end && IsDigit(*p) && wide <= kWideLimit; ++p)
      wide = RoundToSignificand(RoundToSignificand(wide * 10) + static_cast<unsigned>(*p - '0'));
    mantissa.extended = ExactlyExtended(wide);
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

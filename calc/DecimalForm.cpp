#include "calc/DecimalForm.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "calc/PowerOfTen.h"
#include "extended/BitCast.h"

namespace quorvel::detail {
namespace {

// e with |v| = m x 2^e, 1 <= m < 2, read from the bits so that extended
// subnormals get their true exponent too. v must be finite and non-zero.
int BinaryExponent(Extended magnitude) {
  const soft::Extended bits = BitsOf(magnitude);
  const int biased = bits.signExponent & soft::kExponentField;
  if (biased != 0) return biased - soft::kBias;
  // A subnormal's lowest bit is worth 2^(1 - bias - 63).
  return (63 - std::countl_zero(bits.significand)) + (1 - soft::kBias - 63);
}

// The decimal exponent E of the 18 digits, estimated from the binary one:
// 19728 / 65536 is just under log10 2, so the estimate is never too high and
// at most one too low.
int EstimateDecimalExponent(int binaryExponent) { return ((binaryExponent * 19728) >> 16) + 1; }

// A finite double's magnitude as significand x 2^power, the significand with
// its leading bit set where the double is normal.
struct BinaryParts {
  std::uint64_t significand;
  int power;
};

BinaryParts PartsOf(double value) {
  using soft::detail::kDoubleExponentField, soft::detail::kDoubleFraction;
  const auto bits = BitCast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits & kDoubleExponentField) >> 52);
  if (biased == 0) return {bits & kDoubleFraction, -1074};
  return {(bits & kDoubleFraction) | (kDoubleFraction + 1), biased - 1075};
}

constexpr Extended kTwoToTheSixtyThree = MakeExtended(std::uint64_t{1} << 63, 0);
constexpr std::uint64_t kTenToTheEighteenInteger = 1'000'000'000'000'000'000u;

// The nearest integer, ties to even, of a value below 2^63.
std::uint64_t RoundToInteger(Extended value) { return static_cast<std::uint64_t>(RoundToInt64(value)); }

// n / 10 rounded to the nearest integer, ties to even. For n below 2.3 x 10^19
// this is exactly what dividing in extended and rounding again gives: the
// quotient then has at least three fraction bits, so a fraction of one half
// stays one half and no other tenth crosses it.
std::uint64_t DivideByTenToEven(std::uint64_t n) {
  const std::uint64_t quotient = n / 10;
  const std::uint64_t remainder = n % 10;
  return quotient + (remainder > 5 || (remainder == 5 && (quotient & 1) != 0));
}

// Brings a count of 19 digits back to 18, by tens.
void DropExtraDigits(SignificantDigits& digits) {
  while (digits.integer >= kTenToTheEighteenInteger) {
    digits.integer = DivideByTenToEven(digits.integer);
    ++digits.exponent;
  }
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Wide;
#endif

#if defined(__SIZEOF_INT128__)
// x / 2^shift rounded to the nearest integer, ties to even.
std::uint64_t ShiftRightToEven(std::uint64_t x, int shift) {
  if (shift <= 0) return x;
  if (shift >= 64) return shift == 64 && x > (std::uint64_t{1} << 63) ? 1 : 0;
  const std::uint64_t quotient = x >> shift;
  const std::uint64_t remainder = x & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return quotient + (remainder > half || (remainder == half && (quotient & 1) != 0));
}

int BitLength(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

constexpr auto kPowersOfFive = [] {
  std::array<std::uint64_t, 28> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 5;
  return powers;
}();
#endif

}  // namespace

SignificantDigits ExtendedDigits(Extended magnitude) {
  SignificantDigits digits{0, EstimateDecimalExponent(BinaryExponent(magnitude))};
  const Extended scaled = ScaleByPowerOfTen(magnitude, 18 - digits.exponent);
  if (scaled < kTwoToTheSixtyThree) {
    digits.integer = RoundToInteger(scaled);
  } else {
    // Only when the estimate was one short and the 19 digits lie above 2^63,
    // which the integer store cannot take: the first ten comes off in
    // extended, any further one below.
    digits.integer = RoundToInteger(RoundToIntegral(RoundToIntegral(scaled) / Extended(10)));
    ++digits.exponent;
  }
  DropExtraDigits(digits);
  return digits;
}

bool DoubleDigits(double magnitude, SignificantDigits& digits) {
#if !defined(__SIZEOF_INT128__)
  (void)magnitude, (void)digits;
  return false;  // 32-bit targets take the extended path for every value
#else
  const auto [significand, binaryPower] = PartsOf(magnitude);
  const int exponent = EstimateDecimalExponent(63 - std::countl_zero(significand) + binaryPower);
  const int power = 18 - exponent;
  if (power < 0 || power >= static_cast<int>(kPowersOfFive.size())) return false;

  // magnitude x 10^power = significand x 5^power x 2^(binaryPower + power),
  // rounded to a 64-bit significand as the extended multiplication by the
  // exact table entry rounds it...
  const Wide product = Wide{significand} * kPowersOfFive[static_cast<std::size_t>(power)];
  int shift = binaryPower + power;
  auto rounded = static_cast<std::uint64_t>(product);
  // The product has at most 53 + 63 bits, so at most 52 are dropped and what
  // is dropped fits the low word.
  if (const int excess = BitLength(product) - 64; excess > 0) {
    const auto kept = static_cast<std::uint64_t>(product >> excess);
    const std::uint64_t dropped = rounded & ((std::uint64_t{1} << excess) - 1);
    const std::uint64_t half = std::uint64_t{1} << (excess - 1);
    rounded = kept + (dropped > half || (dropped == half && (kept & 1) != 0));
    shift += excess;
    if (rounded == 0) {  // rounded up to 2^64
      rounded = std::uint64_t{1} << 63;
      ++shift;
    }
  }
  // ...then to an integer, ties to even. The scaled value is below 10^19 < 2^64.
  digits.integer = shift >= 0 ? rounded << shift : ShiftRightToEven(rounded, -shift);
  digits.exponent = exponent;
  DropExtraDigits(digits);
  return true;
#endif
}

namespace {

constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, DecimalForm::kMaxDigits + 1> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();

// Writes n < 10^count as exactly `count` digits, leading zeros included.
template <typename Unsigned>
void WriteDigitPairs(Unsigned n, int count, char* out) {
  static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                   "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                   "8081828384858687888990919293949596979899";
  for (; count >= 2; count -= 2) {
    std::memcpy(out + count - 2, kPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (count == 1) out[0] = static_cast<char>('0' + n);
}

// The same, in 32-bit arithmetic where n fits (the results' sizes): its
// division by 100 is shorter.
void WriteDigits(std::uint64_t n, int count, char* out) {
  if (n <= UINT32_MAX) {
    WriteDigitPairs(static_cast<std::uint32_t>(n), count, out);
  } else {
    WriteDigitPairs(n, count, out);
  }
}

// Room left in front of a text for a short padding, so that the string is made
// in one go.
constexpr int kPaddingRoom = 24;

// The text at [text, text + length), which has kPaddingRoom bytes of its
// buffer in front of it, padded on the left with spaces to `width`.
std::string PadLeft(char* text, int length, int width) {
  const int padding = width > length ? width - length : 0;
  if (padding <= kPaddingRoom) {
    for (int i = 1; i <= padding; ++i) text[-i] = ' ';
    return std::string(text - padding, static_cast<std::size_t>(length + padding));
  }
  std::string padded(static_cast<std::size_t>(padding), ' ');
  padded.append(text, static_cast<std::size_t>(length));
  return padded;
}

// The form of the `count` digits of `kept` (leading zeros included) with the
// exponent of the first: trailing zeros dropped, and a form without digits,
// whatever the sign of the value it came from, is not negative. Into the
// caller's form, field by field.
void SetDigits(std::uint64_t kept, int count, int exponent, bool negative, DecimalForm& form) {
  // Eight at a time first: 18 digits may end in as many as 17 zeros.
  while (count > 8 && kept % 100'000'000 == 0) {
    kept /= 100'000'000;
    count -= 8;
  }
  while (count > 0 && kept % 10 == 0) {
    kept /= 10;
    --count;
  }
  std::memset(form.digits, '0', sizeof form.digits);
  WriteDigits(kept, count, form.digits);
  form.kind = DecimalForm::Kind::Number;
  form.exponent = static_cast<std::int16_t>(exponent);
  form.count = static_cast<std::uint8_t>(count);
  form.negative = count > 0 && negative;
}

// The form of rounded x 10^-decimals.
void SetRounded(std::uint64_t rounded, bool negative, int decimals, DecimalForm& form) {
  // The number of digits of `rounded` (none for zero): the whole part of its
  // bit length x log10 2 (1233 / 4096 is near enough for 64 bits) is that
  // count or one less, and the table says which.
  const int estimate = ((64 - std::countl_zero(rounded | 1)) * 1233) >> 12;
  const int count = estimate + 1 - (rounded < kPowersOfTen[static_cast<std::size_t>(estimate)]);
  SetDigits(rounded, count, count - decimals, negative, form);
}

// Rounds 18 significant digits to `decimals` places: keeps K digits, halves
// away from zero, drops trailing zeros. On the integer, so that only the digits
// kept are ever written.
void RoundToDecimals(const SignificantDigits& digits, bool negative, int decimals, DecimalForm& form) {
  const int keep = digits.exponent + decimals;
  if (keep < 0) {
    form = DecimalForm{};
    return;
  }
  int exponent = digits.exponent;
  int count = std::min(keep, DecimalForm::kMaxDigits);
  std::uint64_t kept = digits.integer;
  if (count < DecimalForm::kMaxDigits) {
    const std::uint64_t unit = kPowersOfTen[static_cast<std::size_t>(DecimalForm::kMaxDigits - count)];
    const bool up = kept % unit >= unit / 2;  // the first digit dropped is 5 or more
    kept = kept / unit + up;
    if (kept == kPowersOfTen[static_cast<std::size_t>(count)]) {  // all nines carried into a new digit
      kept = 1;
      count = 1;
      ++exponent;
    }
  }
  SetDigits(kept, count, exponent, negative, form);
}

}  // namespace

DecimalForm ToDecimalForm(Extended value, int decimals) {
  if (IsNaN(value)) return DecimalForm{.kind = DecimalForm::Kind::NaN};
  if (IsInf(value)) return DecimalForm{.kind = DecimalForm::Kind::Infinity, .negative = value < Extended(0)};
  if (value == Extended(0)) return DecimalForm{};
  // A value that is a double gets its digits in integer arithmetic: the same
  // roundings without touching the x87, whose status flags would then have to
  // be cleared again (slow). The test below is exact for such a value and
  // raises no flag.
  const Extended magnitude = Abs(value);
  const double nearest = ToDouble(magnitude);
  SignificantDigits digits;
  if (Extended(nearest) != magnitude || !DoubleDigits(nearest, digits)) {
    digits = ExtendedDigits(magnitude);
  }
  DecimalForm form;
  RoundToDecimals(digits, value < Extended(0), decimals, form);
  return form;
}

bool RoundToFixed(double value, int decimals, std::uint64_t& rounded) {
  const auto [significand, power] = PartsOf(value);
  // |value| = significand / 2^shift; times 10^3 a normal significand (below
  // 2^53) stays below 2^63.
  const int shift = -power;
  const bool normal = significand > soft::detail::kDoubleFraction;
  if (!normal || shift < 0 || shift > 63 || decimals < 0 || decimals > 3) return false;
  const std::uint64_t scaled = significand * kPowersOfTen[static_cast<std::size_t>(decimals)];
  const std::uint64_t whole = scaled >> shift;
  // Below 10^16 at least one of the 18 digits lies beyond the decimals kept,
  // so (whole + 1/2) is itself a whole number of 18-digit units, which no
  // rounding on the way moves.
  if (whole >= kPowersOfTen[16]) return false;
  if (shift == 0) {
    rounded = whole;
    return true;
  }
  const std::uint64_t fraction = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  // The 18 digits stray from the exact value by at most 0.58 of a unit of the
  // 18th digit: the 64-bit rounding and the integer one together move a value
  // below 10^19 by at most 0.75 of a unit (0.54 below 10^18), and dividing off
  // a 19th digit leaves a tenth of that plus 0.5. The 18 digits are at least
  // 10^17, so that is below scaled x 0.58 x 10^-17 in units of 2^-shift, and
  // scaled / 2^56 (about 1.39 x 10^-17) is more than twice that.
  const std::uint64_t margin = (scaled >> 56) + 1;
  if (fraction >= half) {  // a half or more: the 18 digits are at or above it too
    rounded = whole + 1;
    return true;
  }
  if (half - fraction > margin) {
    rounded = whole;
    return true;
  }
  return false;
}

DecimalForm RoundedForm(std::uint64_t rounded, bool negative, int decimals) {
  DecimalForm form;
  SetRounded(rounded, negative, decimals, form);
  return form;
}

// Flattened (every call inside it inlined): the results' formats pass through
// several small steps, whose calls would otherwise cost a good share of the
// whole.
[[gnu::flatten]] bool ToDecimalForm(double value, int decimals, DecimalForm& form) {
  const auto bits = BitCast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  // The results' sizes first; RoundToFixed turns zeros and infinities away.
  if (std::uint64_t rounded; RoundToFixed(value, decimals, rounded)) {
    SetRounded(rounded, negative, decimals, form);
    return true;
  }
  const double magnitude = BitCast<double>(bits & ~(std::uint64_t{1} << 63));
  if ((bits << 1) == 0) {  // either zero
    form = DecimalForm{};
    return true;
  }
  if ((bits >> 52 & 0x7FF) == 0x7FF) return false;  // not finite
  SignificantDigits digits;
  if (!DoubleDigits(magnitude, digits)) return false;
  RoundToDecimals(digits, negative, decimals, form);
  return true;
}

std::string WriteDecimalForm(const DecimalForm& form, int width, int decimals, char mark) {
  // The text is written after the room for a padding. The longest is "-", 18
  // integer digits, the mark and 18 decimals.
  char buffer[kPaddingRoom + 40];
  char* const text = buffer + kPaddingRoom;
  char* p = text;
  if (form.negative) *p++ = '-';
  if (form.kind != DecimalForm::Kind::Number) {
    std::memcpy(p, form.kind == DecimalForm::Kind::NaN ? "NAN" : "INF", 3);
    p += 3;
  } else if (form.exponent > DecimalForm::kMaxDigits) {
    *p++ = form.digits[0];
    if (form.count > 1) {
      *p++ = mark;
      std::memcpy(p, form.digits + 1, form.count - 1u);
      p += form.count - 1;
    }
    *p++ = 'E';
    int shown = form.exponent - 1;  // above 17 here, so never negative
    char reversed[8];
    int n = 0;
    do {
      reversed[n++] = static_cast<char>('0' + shown % 10);
      shown /= 10;
    } while (shown != 0);
    while (n > 0) *p++ = reversed[--n];
  } else {
    // The digits fill the integer part and then the decimals; zeros stand in
    // where they run out (the form holds zeros past its digits), and ahead of
    // them when the exponent is negative. (Loops, not copies of a fixed
    // length: such a copy reads the digits just written in pieces of other
    // sizes, and waits for those writes to land.)
    int next = 0;  // the digit to write next
    if (form.exponent <= 0) {
      *p++ = '0';
    } else {
      for (; next < form.exponent; ++next) *p++ = form.digits[next];
    }
    if (decimals > 0) {
      *p++ = mark;
      int i = 0;
      for (; i < decimals && i < -form.exponent; ++i) *p++ = '0';
      for (; i < decimals; ++i, ++next) *p++ = next < DecimalForm::kMaxDigits ? form.digits[next] : '0';
    }
  }
  return PadLeft(text, static_cast<int>(p - text), width);
}

}  // namespace quorvel::detail

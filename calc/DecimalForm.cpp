#include "calc/DecimalForm.h"

#include <bit>
#include <cstring>

#include "calc/PowerOfTen.h"

namespace quorvel::detail {
namespace {

constexpr long double kTenToTheEighteen = 1e18L;  // exact in extended

// e with |v| = m x 2^e, 1 <= m < 2, read from the bits so that extended
// subnormals get their true exponent too. v must be finite and non-zero.
int BinaryExponent(long double magnitude) {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, &magnitude, sizeof significand);
  std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&magnitude) + 8, sizeof signAndExponent);
  const int biased = signAndExponent & 0x7FFF;
  if (biased != 0) return biased - 16383;
  return (63 - std::countl_zero(significand)) - 16445;
}

// The integer value of a whole extended number below 2^63, by one x87 store
// (the value is exact, so the rounding mode plays no part and no library call
// or control-word switch is needed).
std::uint64_t WholeToInteger(long double whole) {
  std::int64_t integer;
  asm("fistpll %0" : "=m"(integer) : "t"(whole) : "st");
  return static_cast<std::uint64_t>(integer);
}

// Writes n < 10^18 as exactly 18 digits, leading zeros included.
void WriteEighteenDigits(std::uint64_t n, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::uint32_t high = static_cast<std::uint32_t>(n / 1'000'000'000u);
  std::uint32_t low = static_cast<std::uint32_t>(n % 1'000'000'000u);
  for (int i = 8; i >= 2; i -= 2) {
    std::memcpy(out + 9 + i - 1, kPairs + 2 * (low % 100), 2);
    std::memcpy(out + i - 1, kPairs + 2 * (high % 100), 2);
    low /= 100;
    high /= 100;
  }
  out[9] = static_cast<char>('0' + low);
  out[0] = static_cast<char>('0' + high);
}

}  // namespace

DecimalForm ToDecimalForm(long double value, int decimals) {
  DecimalForm form;
  if (value == 0.0L) return form;

  // Eighteen significant digits. The estimate of the exponent (19728 / 65536
  // is just under log10 2) is never too high and at most one too low; a value
  // that scaled to 10^18 or more is brought back by tens.
  const long double magnitude = __builtin_fabsl(value);
  int exponent = ((BinaryExponent(magnitude) * 19728) >> 16) + 1;
  long double integral = __builtin_rintl(ScaleByPowerOfTen(magnitude, 18 - exponent));
  while (integral >= kTenToTheEighteen) {
    integral = __builtin_rintl(integral / 10.0L);
    ++exponent;
  }
  char raw[DecimalForm::kMaxDigits];
  WriteEighteenDigits(WholeToInteger(integral), raw);

  // Round to `decimals` places: keep K digits, halves away from zero.
  const int keep = exponent + decimals;
  int count = DecimalForm::kMaxDigits;
  if (keep < 0) {
    return form;
  } else if (keep < DecimalForm::kMaxDigits) {
    count = keep;
    if (raw[keep] >= '5') {
      int i = keep - 1;
      while (i >= 0 && raw[i] == '9') raw[i--] = '0';
      if (i >= 0) {
        ++raw[i];
      } else {
        raw[0] = '1';
        count = 1;
        ++exponent;
      }
    }
  }
  while (count > 0 && raw[count - 1] == '0') --count;

  form.exponent = static_cast<std::int16_t>(exponent);
  form.count = static_cast<std::uint8_t>(count);
  form.negative = count > 0 && value < 0.0L;
  std::memcpy(form.digits, raw, static_cast<std::size_t>(count));
  return form;
}

void WriteDecimalForm(const DecimalForm& form, int width, int decimals, char mark, std::string& out) {
  char text[64];  // the longest: "-" + 18 integer digits + mark + 18 decimals
  char* p = text;
  if (form.negative) *p++ = '-';
  if (form.exponent > DecimalForm::kMaxDigits) {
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
    int next = 0;  // next digit of the form to write
    auto digitOrZero = [&] { return next < form.count ? form.digits[next++] : '0'; };
    if (form.exponent <= 0) {
      *p++ = '0';
    } else {
      for (int i = 0; i < form.exponent; ++i) *p++ = digitOrZero();
    }
    if (decimals > 0) {
      *p++ = mark;
      int i = 0;
      for (; i < decimals && i < -form.exponent; ++i) *p++ = '0';
      for (; i < decimals; ++i) *p++ = digitOrZero();
    }
  }
  const auto length = static_cast<std::size_t>(p - text);
  if (width > 0 && static_cast<std::size_t>(width) > length) out.append(static_cast<std::size_t>(width) - length, ' ');
  out.append(text, length);
}

}  // namespace quorvel::detail

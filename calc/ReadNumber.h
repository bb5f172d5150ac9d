#pragma once
// The reading half of number text conversion, without the error and without
// the floating-point scope, so that the calculation can read its nine boxes
// under one scope of its own. Inline: it is the hot path of both callers.

#include <cstdint>
#include <string>
#include <string_view>

#include "calc/PowerOfTen.h"
#include "extended/Extended.h"
#include "extended/ExtendedScope.h"

namespace quorvel::detail {

// Raises EConvertError("'<text>' is not a valid floating point value"), the
// text quoted whole: the error for a text ReadNumber did not accept. Out of
// line, so that the reader itself stays free of the error's code.
[[noreturn]] void ThrowNotANumber(std::string_view text);

// The mantissa's digits accumulate as A = A x 10 + d, each operation rounded
// to extended. While A stays below 10^18 every step is exact, so it runs on an
// integer; from there on it continues in extended, which gives the same bits
// as if it had been extended all along (the integer, below 2^64, converts
// exactly). Out of line, the software type carries on in integers further still.
struct Mantissa {
  static constexpr std::uint64_t kExactLimit = 1'000'000'000'000'000'000u;
  std::uint64_t exact = 0;
  bool inExtended = false;
  Extended extended = Extended(0);

  Extended Value() const { return inExtended ? extended : Extended(exact); }
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The rest of a run of digits once the mantissa has left the integer range;
// out of line, as only texts of 19 digits and more get here.
const char* ReadExtendedDigits(const char* p, const char* end, Mantissa& mantissa) noexcept;

inline const char* ReadDigits(const char* p, const char* end, Mantissa& mantissa) noexcept {
  if (!mantissa.inExtended) {
    for (; p != end && IsDigit(*p); ++p) {
      if (mantissa.exact >= Mantissa::kExactLimit) return ReadExtendedDigits(p, end, mantissa);
      mantissa.exact = mantissa.exact * 10 + static_cast<unsigned>(*p - '0');
    }
    return p;
  }
  return ReadExtendedDigits(p, end, mantissa);
}

inline const char* SkipSpaces(const char* p, const char* end) {
  while (p != end && *p == ' ') ++p;
  return p;
}

// Exponent digits stop being read once the exponent reaches 500: no text can
// ask for more than 10^4999, and a digit left over rejects the text.
inline constexpr int kExponentReadLimit = 500;

// An integer mantissa (below 10^19) times 10^4912 is still below the largest
// extended value (about 1.19 x 10^4932) whatever the three roundings do, so
// only larger powers, or a mantissa that went extended, can overflow.
inline constexpr std::int64_t kPowerSafeForIntegers = 4912;

// A text taken apart: (-1)^negative x mantissa x 10^power.
struct ScannedNumber {
  bool negative = false;
  Mantissa mantissa;
  std::int64_t power = 0;

  // A whole mantissa below 2^53 whose decimals and exponent cancel ("12",
  // "1.2e1"): its extended value and the double nearest to that are the
  // mantissa itself.
  bool IsSmallWholeNumber() const { return !mantissa.inExtended && power == 0 && mantissa.exact < kTwoToTheFiftyThree; }
  static constexpr std::uint64_t kTwoToTheFiftyThree = std::uint64_t{1} << 53;
};

// Takes `text` apart with `mark` as the decimal separator. Returns false when
// its form is not accepted. Must run inside an ExtendedScope (a mantissa of 19
// digits and more is accumulated in extended).
[[gnu::always_inline]] inline bool ScanNumber(std::string_view text, char mark, ScannedNumber& number) noexcept {
  const char* p = text.data();
  const char* const end = p + text.size();

  p = SkipSpaces(p, end);
  if (p != end && (*p == '+' || *p == '-')) number.negative = *p++ == '-';

  const char* const mantissaStart = p;
  p = ReadDigits(p, end, number.mantissa);
  if (p != end && *p == mark) {
    const char* const fractionStart = ++p;
    p = ReadDigits(p, end, number.mantissa);
    number.power = -(p - fractionStart);
  }
  if (p == mantissaStart) return false;

  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponentNegative = false;
    if (p != end && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
    int exponent = 0;
    while (exponent < kExponentReadLimit && p != end && IsDigit(*p)) exponent = exponent * 10 + (*p++ - '0');
    number.power += exponentNegative ? -exponent : exponent;
  }

  return SkipSpaces(p, end) == end;
}

// The extended value of a scanned text. Returns false for a value beyond the
// extended range. Must run inside an ExtendedScope.
[[gnu::always_inline]] inline bool ToExtended(const ScannedNumber& number, Extended& value) noexcept {
  // Overflow is the only fault possible: every operand is finite and positive
  // and the scaling multiplies or divides by finite powers, so an overflow
  // anywhere leaves an infinity behind.
  const Mantissa& mantissa = number.mantissa;
  Extended magnitude = mantissa.Value();
  if (mantissa.inExtended && IsInf(magnitude)) return false;
  magnitude = ScaleByPowerOfTen(magnitude, number.power);
  if ((mantissa.inExtended || number.power > kPowerSafeForIntegers) && IsInf(magnitude)) return false;
  value = number.negative ? -magnitude : magnitude;
  Settle(value);
  return true;
}

// Reads `text` with `mark` as the decimal separator. Returns false when the text
// is not accepted, including a value beyond the extended range. Must run inside
// an ExtendedScope.
[[gnu::always_inline]] inline bool ReadNumber(std::string_view text, char mark, Extended& value) noexcept {
  ScannedNumber number;
  return ScanNumber(text, mark, number) && ToExtended(number, value);
}

}  // namespace quorvel::detail

#include "calc/ReadNumber.h"

#include <cstdint>

#include "calc/PowerOfTen.h"

namespace quorvel::detail {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of the mantissa accumulate as A = A x 10 + d, each operation
// rounded to extended. While A stays below 10^18 every step is exact, so it
// runs on an integer instead; from there on it continues in extended, which
// gives the same bits as if it had been extended all along (the integer, below
// 2^64, converts exactly).
class Accumulator {
 public:
  void Add(unsigned digit) {
    if (!inExtended_) {
      if (exact_ < kExactLimit) {
        exact_ = exact_ * 10 + digit;
        return;
      }
      extended_ = static_cast<long double>(exact_);
      inExtended_ = true;
    }
    extended_ = extended_ * 10.0L;
    extended_ = extended_ + static_cast<long double>(digit);
  }
  long double Value() const { return inExtended_ ? extended_ : static_cast<long double>(exact_); }

 private:
  static constexpr std::uint64_t kExactLimit = 1'000'000'000'000'000'000u;
  std::uint64_t exact_ = 0;
  long double extended_ = 0.0L;
  bool inExtended_ = false;
};

// Exponent digits stop being read once the exponent reaches 500: no text can
// ask for more than 10^4999, and a digit left over rejects the text.
constexpr int kExponentReadLimit = 500;

const char* SkipSpaces(const char* p, const char* end) {
  while (p != end && *p == ' ') ++p;
  return p;
}

}  // namespace

bool ReadNumber(std::string_view text, char mark, long double& value) noexcept {
  const char* p = text.data();
  const char* const end = p + text.size();

  p = SkipSpaces(p, end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  const char* const mantissaStart = p;
  Accumulator accumulator;
  while (p != end && IsDigit(*p)) accumulator.Add(static_cast<unsigned>(*p++ - '0'));
  std::int64_t power = 0;
  if (p != end && *p == mark) {
    const char* const fractionStart = ++p;
    while (p != end && IsDigit(*p)) accumulator.Add(static_cast<unsigned>(*p++ - '0'));
    power = -(p - fractionStart);
  }
  if (p == mantissaStart) return false;

  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponentNegative = false;
    if (p != end && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
    int exponent = 0;
    while (exponent < kExponentReadLimit && p != end && IsDigit(*p)) exponent = exponent * 10 + (*p++ - '0');
    power += exponentNegative ? -exponent : exponent;
  }

  if (SkipSpaces(p, end) != end) return false;

  // Overflow is the only fault possible: every operand is finite and positive
  // and the scaling multiplies or divides by finite powers, so an overflow
  // anywhere leaves an infinity behind.
  long double magnitude = accumulator.Value();
  if (__builtin_isinf(magnitude)) return false;
  magnitude = ScaleByPowerOfTen(magnitude, power);
  if (__builtin_isinf(magnitude)) return false;
  value = negative ? -magnitude : magnitude;
  Settle(value);
  return true;
}

std::string NotANumberMessage(std::string_view text) {
  std::string message;
  static constexpr std::string_view kTail = "' is not a valid floating point value";
  message.reserve(text.size() + kTail.size() + 1);
  message += '\'';
  message += text;
  message += kTail;
  return message;
}

}  // namespace quorvel::detail

#include "calc/ReadNumber.h"

#include <utility>

#include "errors/Exception.h"

namespace quorvel::detail {

const char* ReadExtendedDigits(const char* p, const char* end, Mantissa& mantissa) noexcept {
  if (!mantissa.inExtended) {
    mantissa.extended = static_cast<long double>(mantissa.exact);
    mantissa.inExtended = true;
  }
  long double a = mantissa.extended;
  for (; p != end && IsDigit(*p); ++p) {
    a = a * 10.0L;
    a = a + static_cast<long double>(*p - '0');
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

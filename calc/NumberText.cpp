#include "calc/NumberText.h"

#include <algorithm>

#include "calc/DecimalForm.h"
#include "calc/Exception.h"
#include "calc/ExtendedScope.h"
#include "calc/ReadNumber.h"

namespace quorvel {

char DecimalMark = '.';

long double ParseNumberText(std::string_view text) {
  long double value = 0.0L;
  bool accepted;
  {
    detail::ExtendedScope scope;
    accepted = detail::ReadNumber(text, DecimalMark, value);
  }
  if (!accepted) throw EConvertError(detail::NotANumberMessage(text));
  return value;
}

std::string FormatFixed(long double value, int width, int decimals) {
  std::string text;
  if (__builtin_isnan(value) || __builtin_isinf(value)) {
    text = __builtin_isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
    if (width > static_cast<int>(text.size())) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
  }
  decimals = std::clamp(decimals, 0, static_cast<int>(detail::DecimalForm::kMaxDigits));
  detail::DecimalForm form;
  {
    detail::ExtendedScope scope;
    form = detail::ToDecimalForm(value, decimals);
  }
  detail::WriteDecimalForm(form, width, decimals, DecimalMark, text);
  return text;
}

}  // namespace quorvel

#include "calc/NumberText.h"

#include <algorithm>
#include <cstring>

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
  decimals = std::clamp(decimals, 0, static_cast<int>(detail::DecimalForm::kMaxDigits));
  // Even comparing an extended subnormal raises a flag, so the value is not
  // looked at before the scope is in place.
  detail::DecimalForm form;
  const char* nonFinite = nullptr;
  {
    detail::ExtendedScope scope;
    if (__builtin_isnan(value)) {
      nonFinite = "NAN";
    } else if (__builtin_isinf(value)) {
      nonFinite = value < 0 ? "-INF" : "INF";
    } else {
      form = detail::ToDecimalForm(value, decimals);
    }
  }
  if (nonFinite == nullptr) return detail::WriteDecimalForm(form, width, decimals, DecimalMark);
  std::string text = nonFinite;
  if (width > static_cast<int>(text.size())) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace quorvel

#include "calc/NumberText.h"

#include <algorithm>

#include "calc/DecimalForm.h"
#include "calc/ReadNumber.h"
#include "extended/ExtendedScope.h"

namespace quorvel {

char DecimalMark = '.';

Extended ParseNumberText(std::string_view text) {
  Extended value = Extended(0);
  bool accepted;
  {
    detail::ExtendedScope scope;
    accepted = detail::ReadNumber(text, DecimalMark, value);
  }
  if (!accepted) detail::ThrowNotANumber(text);
  return value;
}

namespace {

// Any value, through the scope. A double is widened only once the scope is in
// place, because loading a subnormal double into the x87 raises a flag too.
// Out of line, so that a double's common route does not set up the registers
// and stack of this rare one on every call.
template <typename Number>
[[gnu::noinline]] std::string FormatInScope(Number value, int width, int decimals) {
  detail::DecimalForm form;
  {
    // Even comparing an extended subnormal raises a flag, so the value is not
    // looked at before the scope is in place.
    detail::ExtendedScope scope;
    detail::KeepInPlace(value);
    form = detail::ToDecimalForm(Extended(value), decimals);
  }
  return detail::WriteDecimalForm(form, width, decimals, DecimalMark);
}

int ClampDecimals(int decimals) { return std::clamp(decimals, 0, static_cast<int>(detail::DecimalForm::kMaxDigits)); }

}  // namespace

std::string FormatFixed(Extended value, int width, int decimals) {
  return FormatInScope(value, width, ClampDecimals(decimals));
}

std::string FormatFixed(double value, int width, int decimals) {
  decimals = ClampDecimals(decimals);
  // The results' own sizes in integer arithmetic; the rest through the scope.
  detail::DecimalForm form;
  if (!detail::ToDecimalForm(value, decimals, form)) return FormatInScope(value, width, decimals);
  return detail::WriteDecimalForm(form, width, decimals, DecimalMark);
}

}  // namespace quorvel

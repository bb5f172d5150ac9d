#include "calc/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "calc/DecimalForm.h"
#include "calc/ExtendedScope.h"
#include "calc/ReadNumber.h"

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

// Keeps `value` from being read before this point: on the x87, loading it
// (even comparing it) may raise a flag, which must happen inside the scope.
template <typename Number>
void KeepInPlace(Number& value) {
#if !QUORVEL_SOFT_EXTENDED
  asm volatile("" : "+m"(value));
#else
  (void)value;
#endif
}

// Any value, through the scope. A double is widened only once the scope is in
// place, because loading a subnormal double into the x87 raises a flag too.
template <typename Number>
std::string FormatInScope(Number value, int width, int decimals) {
  detail::DecimalForm form;
  const char* nonFinite = nullptr;
  {
    // Even comparing an extended subnormal raises a flag, so the value is not
    // looked at before the scope is in place.
    detail::ExtendedScope scope;
    KeepInPlace(value);
    const Extended extended = Extended(value);
    if (IsNaN(extended)) {
      nonFinite = "NAN";
    } else if (IsInf(extended)) {
      nonFinite = extended < Extended(0) ? "-INF" : "INF";
    } else {
      form = detail::ToDecimalForm(extended, decimals);
    }
  }
  if (nonFinite == nullptr) return detail::WriteDecimalForm(form, width, decimals, DecimalMark);
  std::string text = nonFinite;
  if (width > static_cast<int>(text.size())) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

int ClampDecimals(int decimals) {
  return std::clamp(decimals, 0, static_cast<int>(detail::DecimalForm::kMaxDigits));
}

}  // namespace

std::string FormatFixed(Extended value, int width, int decimals) {
  return FormatInScope(value, width, ClampDecimals(decimals));
}

std::string FormatFixed(double value, int width, int decimals) {
  decimals = ClampDecimals(decimals);
  // The results' own formats, straight from the bits; the rest through the
  // 18 digits.
  if (std::uint64_t rounded; detail::RoundToFixed(value, decimals, rounded)) {
    return detail::WriteFixed(rounded, std::signbit(value), width, decimals, DecimalMark);
  }
  detail::DecimalForm form;
  if (!detail::ToDecimalForm(value, decimals, form)) return FormatInScope(value, width, decimals);
  return detail::WriteDecimalForm(form, width, decimals, DecimalMark);
}

}  // namespace quorvel

#pragma once
// The extended value nearest to a decimal text, from a correctly rounding
// reader that is not ours: the C library's strtold where long double is the
// x87's own format (x86), GNU MPFR at 64 bits and the extended exponent range
// elsewhere, and for WebAssembly, which has no MPFR, the C library's strtold
// to binary128 rounded once more.

#include <cfloat>
#include <cstring>
#include <string>

#include "extended/Extended.h"

#if LDBL_MANT_DIG == 64
#include <locale.h>

#include <cstdlib>
#elif defined(__EMSCRIPTEN__)
#include <cstdio>
#include <cstdlib>

#include "Binary128Extended.h"
#else
#include "MpfrExtended.h"
#endif

namespace quorvel::test {

#if LDBL_MANT_DIG == 64

inline Extended ReferenceReading(const std::string& text) {
#ifdef _WIN32
  // Windows has no POSIX locale objects; mingw-w64's own strtold is a
  // correctly rounded reader too, and the tests never leave "C".
  const long double read = std::strtold(text.c_str(), nullptr);
#else
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const long double read = strtold_l(text.c_str(), nullptr, c);
#endif
  soft::Extended bits;
  std::memcpy(&bits.significand, &read, sizeof bits.significand);
  std::memcpy(&bits.signExponent, reinterpret_cast<const char*>(&read) + 8, sizeof bits.signExponent);
  return FromBits(bits);
}

#elif defined(__EMSCRIPTEN__)

// A decimal number's magnitude as 0.d1d2... x 10^power, its digits without
// leading or trailing zeros, so that equal numbers have equal forms whatever
// their text. The sign is left out; zero has no digits.
struct DecimalDigits {
  std::string digits;
  long power = 0;
};

inline DecimalDigits DecimalDigitsOf(const std::string& text) {
  DecimalDigits form;
  bool fraction = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (c == '0' && form.digits.empty()) {
        form.power -= fraction ? 1 : 0;  // a leading zero after the point
        continue;
      }
      form.digits += c;
      form.power += fraction ? 0 : 1;
    } else if (c == '.') {
      fraction = true;
    } else if (c == 'e' || c == 'E') {
      form.power += std::strtol(text.c_str() + i + 1, nullptr, 10);
      break;
    }
  }
  form.digits.erase(form.digits.find_last_not_of('0') + 1);
  if (form.digits.empty()) form.power = 0;
  return form;
}

// Which side of `read` (finite, not zero) the text's exact value lies on, in
// magnitude. printf writes a binary128 number's decimal expansion exactly
// when asked for all of its digits: a number m x 2^-k (m odd, k > 0) has as
// many as m x 5^k, fewer than 11,600 with m below 2^113 and k at most 16494.
inline ExactValue SideOfRead(const std::string& text, long double read) {
  std::string expansion(12000, '\0');
  std::snprintf(expansion.data(), expansion.size(), "%.11600Le", read);
  const DecimalDigits exact = DecimalDigitsOf(text), rounded = DecimalDigitsOf(expansion.c_str());
  if (exact.power != rounded.power) return exact.power > rounded.power ? ExactValue::Above : ExactValue::Below;
  const int order = exact.digits.compare(rounded.digits);
  return order == 0 ? ExactValue::Equal : order > 0 ? ExactValue::Above : ExactValue::Below;
}

// The read rounds once, to 113 bits, and NarrowToExtended a second time: the
// same as one rounding to 64 bits unless the first gave a point halfway
// between two extended values, where the text itself, held against that
// point's exact expansion, tells which way the one rounding goes.
inline Extended ReferenceReading(const std::string& text) {
  const long double read = std::strtold(text.c_str(), nullptr);
  if (const std::optional<soft::Extended> bits = NarrowToExtended(read, ExactValue::Unknown)) return FromBits(*bits);
  return FromBits(*NarrowToExtended(read, SideOfRead(text, read)));
}

#else

inline Extended ReferenceReading(const std::string& text) {
  const ExtendedExponentRange range;
  mpfr_t value, scratch;
  mpfr_inits2(64, value, scratch, static_cast<mpfr_ptr>(nullptr));
  const int rounding = mpfr_strtofr(value, text.c_str(), nullptr, 10, MPFR_RNDN);
  mpfr_subnormalize(value, mpfr_check_range(value, rounding, MPFR_RNDN), MPFR_RNDN);
  const soft::Extended bits = ExtendedBitsOf(value, scratch);
  mpfr_clears(value, scratch, static_cast<mpfr_ptr>(nullptr));
  return FromBits(bits);
}

#endif

}  // namespace quorvel::test

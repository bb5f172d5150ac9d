#pragma once
// The extended value nearest to a decimal text, from a correctly rounding
// reader that is not ours: the C library's strtold where long double is the
// x87's own format (x86), GNU MPFR at 64 bits and the extended exponent range
// elsewhere.

#include <cfloat>
#include <cstring>
#include <string>

#include "extended/Extended.h"

#if LDBL_MANT_DIG == 64
#include <locale.h>

#include <cstdlib>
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

#pragma once
// The extended value nearest to a decimal text, from a correctly rounding
// reader that is not ours: the C library's strtold where long double is the
// x87's own format (x86), GNU MPFR at 64 bits and the extended exponent range
// elsewhere.

#include <cfloat>
#include <cstring>
#include <string>

#include "calc/Extended.h"

#if LDBL_MANT_DIG == 64
#include <locale.h>

#include <cstdlib>
#else
#include <stdint.h>  // before mpfr.h: it then offers the intmax_t functions

#include <mpfr.h>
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
  // The extended range: normal values 2^-16382 to below 2^16384, subnormals
  // down to 2^-16445; MPFR counts the exponent of 0.1b x 2^e.
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
  mpfr_t value;
  mpfr_init2(value, 64);
  const int rounding = mpfr_strtofr(value, text.c_str(), nullptr, 10, MPFR_RNDN);
  mpfr_subnormalize(value, mpfr_check_range(value, rounding, MPFR_RNDN), MPFR_RNDN);
  soft::Extended bits;
  const std::uint16_t sign = mpfr_signbit(value) ? 0x8000 : 0;
  if (mpfr_zero_p(value)) {
    bits = {0, sign};
  } else if (mpfr_inf_p(value)) {
    bits = {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7FFF)};
  } else {
    // value = 0.1xxx x 2^e with 64 significant bits: the significand's top
    // bit is the integer bit of 1.xxx x 2^(e-1).
    mpfr_t scaled;
    mpfr_init2(scaled, 64);
    mpfr_abs(scaled, value, MPFR_RNDN);
    const long exponent = mpfr_get_exp(scaled);
    mpfr_set_exp(scaled, 64);
    std::uint64_t significand = mpfr_get_uj(scaled, MPFR_RNDZ);  // an integer from 2^63 to below 2^64
    mpfr_clear(scaled);
    long biased = exponent - 1 + 16383;
    if (biased <= 0) {  // a subnormal: already rounded to the bits it keeps
      significand >>= 1 - biased;
      biased = 0;
    }
    bits = {significand, static_cast<std::uint16_t>(sign | biased)};
  }
  mpfr_clear(value);
  return FromBits(bits);
}

#endif

}  // namespace quorvel::test

#pragma once
// GNU MPFR as the reference for the extended format: its exponent range set
// to the format's, and a result of 64 bits in that range turned into the
// x87's encoding.

#include <stdint.h>  // before mpfr.h: it then offers the intmax_t functions

#include <cstdint>

#include <mpfr.h>

#include "extended/SoftExtended.h"

namespace quorvel::test {

// For as long as it lives, MPFR's exponents are the extended format's:
// normal values 2^-16382 to below 2^16384, subnormals down to 2^-16445
// (MPFR counts the exponent of 0.1b x 2^e).
class ExtendedExponentRange {
 public:
  ExtendedExponentRange() {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
  }
  ~ExtendedExponentRange() {
    mpfr_set_emin(savedMin_);
    mpfr_set_emax(savedMax_);
  }
  ExtendedExponentRange(const ExtendedExponentRange&) = delete;
  ExtendedExponentRange& operator=(const ExtendedExponentRange&) = delete;

 private:
  mpfr_exp_t savedMin_ = mpfr_get_emin(), savedMax_ = mpfr_get_emax();
};

// A value already rounded to 64 bits inside the extended range, exactly, in
// the x87's encoding; any NaN is the invalid operation's. `scratch` is a
// 64-bit variable the conversion may use.
inline soft::Extended ExtendedBitsOf(mpfr_srcptr value, mpfr_ptr scratch) {
  const std::uint16_t sign = mpfr_signbit(value) ? soft::kSign : 0;
  if (mpfr_nan_p(value)) return {soft::kIntegerBit | soft::kIntegerBit >> 1, soft::kSign | soft::kExponentField};
  if (mpfr_inf_p(value)) return {soft::kIntegerBit, static_cast<std::uint16_t>(sign | soft::kExponentField)};
  if (mpfr_zero_p(value)) return {0, sign};
  mpfr_abs(scratch, value, MPFR_RNDN);
  const long exponent = mpfr_get_exp(scratch) - 1;  // of the top bit
  mpfr_set_exp(scratch, 64);                        // |value| as an integer of 64 bits
  const std::uint64_t significand = mpfr_get_uj(scratch, MPFR_RNDN);
  constexpr long kMinNormal = 1 - soft::kBias;
  if (exponent >= kMinNormal) return {significand, static_cast<std::uint16_t>(sign | (exponent + soft::kBias))};
  return {significand >> (kMinNormal - exponent), sign};  // subnormal: the bits shifted out are zeros
}

}  // namespace quorvel::test

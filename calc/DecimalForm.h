#pragma once
// The decimal form of a value as the result boxes show it: between scaling and
// rounding a number and writing its text. Kept apart so that each half can be
// checked alone. Every way of rounding a value ends in this form, and one
// writer (WriteDecimalForm) makes every text from it, so that a rule of the
// text (the sign of a zero, the padding, the mark, scientific form) is written
// once.

#include <cstdint>
#include <string>

#include "extended/Extended.h"

namespace quorvel::detail {

// 0.d1 d2 ... x 10^exponent, at most 18 digits, no trailing zeros; no digits
// for zero, and then never negative. For exponent > 0 the first `exponent`
// digits are the integer part. An infinity keeps its sign; a NaN has none.
struct DecimalForm {
  static constexpr int kMaxDigits = 18;
  enum class Kind : std::uint8_t { Number, Infinity, NaN };
  Kind kind = Kind::Number;
  bool negative = false;
  std::int16_t exponent = 0;
  std::uint8_t count = 0;
  // '0' to '9', and '0' past `count`, so that a writer can read on to the
  // end without checking where the digits stop.
  char digits[kMaxDigits] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
};

// A value's 18 significant digits: |v| ~ integer x 10^(exponent - 18), the
// integer below 10^18.
struct SignificantDigits {
  std::uint64_t integer = 0;
  int exponent = 0;
};

// The digits of a finite, positive value: scaled by a power of ten in extended
// and rounded to the nearest integer, ties to even. Must run inside an
// ExtendedScope.
SignificantDigits ExtendedDigits(Extended magnitude);

// The same digits for a positive double, in integer arithmetic, where the
// power of ten is one of the exact table entries (10^0 to 10^27); false
// elsewhere.
bool DoubleDigits(double magnitude, SignificantDigits& digits);

// The 18 significant digits of a finite value (round to nearest integer, ties
// to even, after scaling), then rounded to `decimals` places with halves going
// away from zero; an infinity or a NaN gives the form of its kind. Must run
// inside an ExtendedScope.
DecimalForm ToDecimalForm(Extended value, int decimals);

// The same for a double, in integer arithmetic alone, so that it touches no
// floating-point state and needs no scope: from the bits by RoundToFixed where
// that decides, else through DoubleDigits. False where the double is not
// finite or needs the extended path (below about 1e-9 or from 1e18 on).
bool ToDecimalForm(double value, int decimals, DecimalForm& form);

// |value| x 10^decimals rounded to a whole number exactly as the two roundings
// above round it (18 significant digits, then the decimals), found straight
// from the double's bits: only the digits shown are made. False where this
// cannot decide: decimals outside 0 to 3, |value| below 2^-11 (more fraction
// bits than a word holds) or from 2^53 on, |value| x 10^decimals from 10^16
// on, zero, subnormals, infinities, NaN, and a fraction so close below one
// half that the 18 digits could round it up.
bool RoundToFixed(double value, int decimals, std::uint64_t& rounded);

// The form of rounded x 10^-decimals, a value RoundToFixed gave (below 10^17).
DecimalForm RoundedForm(std::uint64_t rounded, bool negative, int decimals);

// The text of a form rounded to `decimals` places: fixed notation below 10^18,
// scientific from there on, "INF", "-INF" or "NAN" for the other kinds; padded
// on the left with spaces to `width`.
std::string WriteDecimalForm(const DecimalForm& form, int width, int decimals, char mark);

}  // namespace quorvel::detail

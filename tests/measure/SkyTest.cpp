// Positions on the sky read from catalogue texts, the separation between two
// against an independent high-precision reference, and an angle as the arc
// minutes and seconds of the separation boxes.

#include "measure/Sky.h"

#include <cmath>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <mpfr.h>

#include "errors/Exception.h"

namespace {

using quorvel::EConvertError;
using quorvel::measure::AngularSeparation;
using quorvel::measure::ParseDeclination;
using quorvel::measure::ParseRightAscension;
using quorvel::measure::ToArcMinutesSeconds;

// Far below anything a position's text can say (0.01" is 2.8e-6 degrees),
// far above the few roundings between a text and its value.
constexpr double kParsedTolerance = 1e-12;  // degrees

// Right ascension as hours, minutes and seconds of time, turned into degrees at 15 degrees an
// hour: Hours(20, 30, 45.2) is 15 × 20.512556, about 307.68833.
double Hours(double hours, double minutes, double seconds) { return 15 * (hours + minutes / 60 + seconds / 3600); }
// Applies no sign, so a southern declination is written as the negated whole value, as in
// -Degrees(5, 3, 7).
double Degrees(double degrees, double minutes, double seconds) { return degrees + minutes / 60 + seconds / 3600; }

// The message the window shows, or "" when nothing was thrown.
template <class Parse>
std::string ErrorOf(Parse parse, std::string_view text) {
  // Only EConvertError is caught; any other exception escapes and fails the test on its own. A
  // text that parses falls through and returns "", so a refused case that was accepted fails with
  // an empty message shown.
  try {
    parse(text);
  } catch (const EConvertError& error) {
    return error.Message();
  }
  return "";
}

// One text the parser must take: the degrees it must give, and a reason printed if it does not.
struct Accepted {
  const char* text;
  double degrees;
  const char* why;
};

// One text the parser must refuse, with the reason printed if it is taken or gives another
// message.
struct Refused {
  const char* text;
  const char* why;
};

TEST(ParseRightAscension, AcceptedTexts) {
  // "23 59 59.99999999999999" expects 0, not 360: the parser must fold a value that reads as the
  // full circle back to 0 degrees, within kParsedTolerance.
  const Accepted cases[] = {
      {"20 30 45.2", Hours(20, 30, 45.2), "spaces"},
      {"20:30:45.2", Hours(20, 30, 45.2), "colons"},
      {"20h30m45.2s", Hours(20, 30, 45.2), "marks"},
      {"20h 30m 45.2s", Hours(20, 30, 45.2), "marks followed by spaces"},
      {"20h30m45.2", Hours(20, 30, 45.2), "the last mark left out"},
      {"20h30.5m", Hours(20, 30.5, 0), "decimal minutes, marked"},
      {"20h 30m", Hours(20, 30, 0), "hours and minutes, marked"},
      {"20h30", Hours(20, 30, 0), "hours and minutes, the minutes' mark left out"},
      {"5h", 75, "hours alone, marked"},
      {"20 30", Hours(20, 30, 0), "hours and minutes, spaces"},
      {"20:30.75", Hours(20, 30.75, 0), "decimal minutes, colon"},
      {"  20 30 45.2\t", Hours(20, 30, 45.2), "spaces and tabs around the text"},
      {"20   30  45.2", Hours(20, 30, 45.2), "runs of spaces between the fields"},
      {"05 04 03", Hours(5, 4, 3), "leading zeros"},
      {"0 0 0", 0, "the start of the circle"},
      {"00:00:00.5", 0.5 / 240, "half a second of time"},
      {"23 59 59.99", Hours(23, 59, 59.99), "the last hundredth of a second below 24h"},
      {"23 59 59.99999999999999", 0, "a hair below 24h rounds to 360 degrees, the same direction as 0h"},
      {"307.688", 307.688, "a single number is decimal degrees"},
      {"20", 20, "even when it is a whole number: degrees, not hours"},
      {"359.999", 359.999, "the largest decimal degrees are below 360"},
      {"0", 0, ""},
  };
  for (const Accepted& c : cases) {
    // The streamed text and reason are printed only when the check fails, so each case names
    // itself.
    EXPECT_NEAR(ParseRightAscension(c.text), c.degrees, kParsedTolerance) << c.text << ": " << c.why;
  }
}

TEST(ParseRightAscension, RefusedTexts) {
  const Refused cases[] = {
      {"", "empty"},
      {"   ", "only spaces"},
      {"abc", "letters"},
      {"2O 30 45", "a letter O among the digits"},
      {"20 30 4x", "trailing garbage"},
      {"20h30m45.2s x", "garbage after the seconds"},
      {"20 30 45 10", "four fields"},
      {"24 00 00", "24 hours: the day has 0h to 23h"},
      {"24h", "24 hours, marked"},
      {"25 00 00", "25 hours"},
      {"20 60 00", "60 minutes"},
      {"20 30 60", "60 seconds"},
      {"20:60", "60 minutes, colon"},
      {"20 59.9999999999999999", "decimal minutes that read as 60"},
      {"360", "decimal degrees: the full circle"},
      {"400.5", "decimal degrees beyond it"},
      {"-20 30 45", "a right ascension has no sign"},
      {"+307.688", "not even a plus"},
      {"20.5 30", "decimals before the last field"},
      {"20 30.5 12", "decimal minutes followed by seconds"},
      {"20:30 45", "colon then spaces"},
      {"20h30:45", "mark then colon"},
      {"20 30m", "spaces then a mark"},
      {"20::30", "two colons"},
      {"20:30:", "a colon with nothing after it"},
      {":20:30", "a colon before the hours"},
      {"20 h 30 m", "a space between a field and its mark"},
      {"20h45s", "seconds where the minutes belong"},
      {"20H30M45S", "capital marks"},
      {"20d30m45s", "degrees' marks"},
      {"20°30'45\"", "degrees' symbols"},
      {"20 30 45,2", "a decimal comma: catalogues write a point"},
      {"20,5", "a decimal comma in degrees"},
      {".5", "no digit before the point"},
      {"5.", "no digit after it"},
      {"20 30 45.2.3", "two points"},
      {"1e2", "an exponent"},
      {"inf", "an infinity"},
      {"nan", ""},
      {"20 30 1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       "seconds beyond the double range"},
  };
  for (const Refused& c : cases) {
    // The whole message is compared, so each refusal must come from EConvertError with exactly
    // this wording around the text as given.
    EXPECT_EQ(ErrorOf(ParseRightAscension, c.text), "'" + std::string(c.text) + "' is not a right ascension") << c.why;
  }
}

TEST(ParseDeclination, AcceptedTexts) {
  const Accepted cases[] = {
      {"+40 15 12", Degrees(40, 15, 12), "spaces, a plus"},
      {"40 15 12", Degrees(40, 15, 12), "no sign"},
      {"-05°03'07\"", -Degrees(5, 3, 7), "degree sign, apostrophe and quote"},
      {"-05°03'07''", -Degrees(5, 3, 7), "two apostrophes for the seconds"},
      {"-05°03′07″", -Degrees(5, 3, 7), "the Unicode primes"},
      {"−05°03′07″", -Degrees(5, 3, 7), "and the typeset minus"},
      {"-05° 03′ 07″", -Degrees(5, 3, 7), "marks followed by spaces"},
      {"-5:03:07", -Degrees(5, 3, 7), "colons"},
      {"40d15m12s", Degrees(40, 15, 12), "letter marks"},
      {"40d15'12\"", Degrees(40, 15, 12), "letters and symbols together: any spelling of each field's mark"},
      {"40d15m12", Degrees(40, 15, 12), "the last mark left out"},
      {"40°", 40, "degrees alone, marked"},
      {"+40 15.2", Degrees(40, 15.2, 0), "decimal minutes"},
      {"-5.052", -5.052, "decimal degrees"},
      {"  -5.052 ", -5.052, "spaces around the text"},
      {"-0 30 00", -0.5, "the sign is the whole value's, even with 0 degrees"},
      {"-00:00:30", -30.0 / 3600, "and with 0 degrees and 0 minutes"},
      {"-00°30'", -0.5, "and with marks"},
      {"−0 30", -0.5, "and with the typeset minus"},
      {"+90", 90, "the north pole"},
      {"-90 00 00", -90, "the south pole"},
      {"90d", 90, "marked"},
      {"-89 59 59.99", -Degrees(89, 59, 59.99), "a hundredth of a second from the pole"},
      {"0", 0, ""},
  };
  for (const Accepted& c : cases) {
    // The same tolerance as for right ascension, since both parsers end in degrees.
    EXPECT_NEAR(ParseDeclination(c.text), c.degrees, kParsedTolerance) << c.text << ": " << c.why;
  }
}

TEST(ParseDeclination, ANegativeZeroIsZero) {
  for (const char* text : {"-0", "-0 00 00", "-00:00:00.0", "−0°"}) {
    const double degrees = ParseDeclination(text);
    // EXPECT_EQ passes for -0.0 as well as +0.0, which compare equal; the signbit check is what
    // catches a minus left on the zero.
    EXPECT_EQ(degrees, 0) << text;
    EXPECT_FALSE(std::signbit(degrees)) << text << ": no minus on the zero";
  }
}

TEST(ParseDeclination, RefusedTexts) {
  const Refused cases[] = {
      {"", "empty"},
      {"-", "a lone sign"},
      {"+", ""},
      {"−", "a lone typeset minus"},
      {"+-5", "two signs"},
      {"--5", ""},
      {"- 5", "a space after the sign"},
      {"+ 40 15 12", ""},
      {"5-", "a sign after the number"},
      {"5°-03'", "a sign inside"},
      {"abc", "letters"},
      {"4O 15 12", "a letter O among the digits"},
      {"40°15'12\"x", "trailing garbage"},
      {"40°15'12\" N", "a hemisphere letter"},
      {"40 15 12 5", "four fields"},
      {"91", "91 degrees"},
      {"91 00 00", "91 degrees, sexagesimal"},
      {"-91 00 00", "and south"},
      {"90 01 00", "90 degrees 1 minute"},
      {"90 00 00.1", "90 degrees and a tenth of a second"},
      {"-90 00 01", "a second past the south pole"},
      {"90.5", "decimal degrees past the pole"},
      {"90d30m", ""},
      {"40 60 00", "60 minutes"},
      {"40 15 60", "60 seconds"},
      {"40:15:60.0", ""},
      {"20h30m45.2s", "a right ascension's marks"},
      {"40 15.5 12", "decimals before the last field"},
      {"+40:15 12", "colon then spaces"},
      {"40°15:12", "mark then colon"},
      {"40°12\"", "seconds where the minutes belong"},
      {"40°15''12", "the seconds' mark after the minutes"},
      {"40 ° 15", "a space between a field and its mark"},
      {"-5,052", "a decimal comma"},
      {"1e1", "an exponent"},
  };
  for (const Refused& c : cases) {
    // As for right ascension, the message must quote the text unchanged, in the declination's own
    // wording.
    EXPECT_EQ(ErrorOf(ParseDeclination, c.text), "'" + std::string(c.text) + "' is not a declination") << c.why;
  }
}

TEST(ParsePosition, TheMessageQuotesTheTextAsTyped) {
  // The quote is the text before any trimming, so the spaces around " 25h " stay inside the
  // quotes.
  EXPECT_EQ(ErrorOf(ParseRightAscension, " 25h "), "' 25h ' is not a right ascension") << "spaces kept";
  // The typeset minus and degree sign are multi-byte UTF-8, and the message keeps those bytes as
  // they came.
  EXPECT_EQ(ErrorOf(ParseDeclination, "−91°"), "'−91°' is not a declination") << "UTF-8 kept";
}

// ---- The separation ----

// An MPFR number at the reference's precision: 200 bits leave every rounding
// of the reference some 140 bits below a double's.
class Real {
 public:
  // Each Real owns one mpfr_t, set up at 200 bits and released in the destructor; copying is
  // deleted so that two objects never clear the same number.
  static constexpr mpfr_prec_t kBits = 200;
  Real() { mpfr_init2(value_, kBits); }
  // A double has a 53-bit significand, so at 200 bits the conversion is exact and the rounding
  // mode never comes into play.
  explicit Real(double exact) : Real() { mpfr_set_d(value_, exact, MPFR_RNDN); }
  ~Real() { mpfr_clear(value_); }
  Real(const Real&) = delete;
  Real& operator=(const Real&) = delete;
  // The implicit conversion lets a Real be passed straight to any mpfr function that takes an
  // mpfr_ptr.
  operator mpfr_ptr() { return value_; }

 private:
  mpfr_t value_;
};

// `degrees` in radians.
void ToRadians(mpfr_ptr radians, double degrees) {
  // Computes pi × degrees / 180, each step rounded at 200 bits, so the error lies far below the
  // tolerance being tested.
  mpfr_const_pi(radians, MPFR_RNDN);
  mpfr_mul_d(radians, radians, degrees, MPFR_RNDN);
  mpfr_div_ui(radians, radians, 180, MPFR_RNDN);
}

// The point of the unit sphere at (rightAscension, declination), degrees.
void UnitVector(Real (&vector)[3], double rightAscension, double declination) {
  // The point is (cos α cos δ, sin α cos δ, sin δ); cos δ is computed once and shared by the first
  // two coordinates.
  Real alpha, delta, cosDelta;
  ToRadians(alpha, rightAscension);
  ToRadians(delta, declination);
  mpfr_cos(cosDelta, delta, MPFR_RNDN);
  mpfr_cos(vector[0], alpha, MPFR_RNDN);
  mpfr_mul(vector[0], vector[0], cosDelta, MPFR_RNDN);
  mpfr_sin(vector[1], alpha, MPFR_RNDN);
  mpfr_mul(vector[1], vector[1], cosDelta, MPFR_RNDN);
  mpfr_sin(vector[2], delta, MPFR_RNDN);
}

// The reference: the chord between the two unit vectors, c, subtends
// 2 asin(c / 2), a formula that shares no step with Vincenty's. Returns
// `separation` - reference, in arc seconds.
double ErrorInArcSeconds(double separation, double rightAscension1, double declination1, double rightAscension2,
                         double declination2) {
  Real point1[3], point2[3];
  UnitVector(point1, rightAscension1, declination1);
  UnitVector(point2, rightAscension2, declination2);
  Real chord, difference;
  // The sign argument 1 makes the starting sum +0.
  mpfr_set_zero(chord, 1);
  for (int i = 0; i < 3; ++i) {
    mpfr_sub(difference, point1[i], point2[i], MPFR_RNDN);
    // Each step adds difference² to the running sum with one rounding, so after three steps chord
    // holds the squared chord length.
    mpfr_fma(chord, difference, difference, chord, MPFR_RNDN);
  }
  // The chord runs from 0 for identical points to 2 for antipodal ones, so chord / 2 falls in the
  // domain of asin.
  mpfr_sqrt(chord, chord, MPFR_RNDN);
  Real reference, pi;
  mpfr_div_ui(reference, chord, 2, MPFR_RNDN);
  mpfr_asin(reference, reference, MPFR_RNDN);
  // 1296000 is 2 × 180 × 3600; with the division by pi that follows, it turns 2 asin(c / 2)
  // radians into arc seconds.
  mpfr_mul_ui(reference, reference, 2 * 180 * 3600, MPFR_RNDN);
  mpfr_const_pi(pi, MPFR_RNDN);
  mpfr_div(reference, reference, pi, MPFR_RNDN);  // arc seconds
  // The separation is brought into MPFR before it is scaled and subtracted, so the difference is
  // formed at 200 bits and only the final error is rounded to a double.
  Real error(separation);
  mpfr_mul_ui(error, error, 3600, MPFR_RNDN);
  mpfr_sub(error, error, reference, MPFR_RNDN);
  return mpfr_get_d(error, MPFR_RNDN);
}

// One pair of positions, in degrees, with the reason printed when the separation misses.
struct Pair {
  double rightAscension1, declination1, rightAscension2, declination2;  // degrees
  const char* why;
};

// One arc second in degrees, used to build the small offsets in kPairs.
constexpr double kArcSecond = 1.0 / 3600;  // degrees

// The pairs cover identical points, separations from 0.1" up to antipodal, crossings of 0h in both
// orders, and points at or near either pole, where right ascension barely matters.
const Pair kPairs[] = {
    {10, 20, 10, 20, "identical positions"},
    {0, 90, 123, 90, "the pole under two right ascensions"},
    {200, 45, 200, 45 + 0.1 * kArcSecond, "0.1\" in declination"},
    {150, 30, 150, 30 + kArcSecond, "1\" in declination"},
    {150, 0, 150 + kArcSecond, 0, "1\" along the equator"},
    {83.8, -5.4, 83.8 + 3 * kArcSecond, -5.4 + 4 * kArcSecond, "about 5\" on a slant"},
    {359.9998, 10, 0.0002, 10, "about 1.4\" across 0h"},
    {0.0002, -10, 359.9998, -10, "the same the other way"},
    {0, 89.9999, 180, 89.9999, "0.72\" over the north pole"},
    {0, 90, 45, 89.9997, "1.08\" from the pole"},
    {10, -89.99, 100, -89.99, "51\" near the south pole"},
    {0, -90, 270, -89.5, "half a degree from the south pole"},
    {100, -30, 100, -29.6, "24' in declination"},
    {307.688, 40.25, 308.0, 40.5, "about 21' on a slant"},
    {359.5, -20, 0.5, -20, "about 56' across 0h"},
    {0, 0, 90, 0, "90 degrees along the equator"},
    {0, 0, 0, 90, "90 degrees from the equator to the pole"},
    {45, 30, 160, -25, "about 120 degrees"},
    {0, 0, 180, 0.0001, "0.36\" short of antipodal"},
    {10, 20, 190.0001, -20, "nearly antipodal off the equator"},
    {0, 0, 180, 0, "antipodal on the equator"},
    {30, 45, 210, -45, "antipodal off it"},
    {0, 90, 0, -90, "the two poles"},
};

// What double arithmetic can give, for any separation: the sines and cosines
// are of angles up to pi and the right ascensions' difference is of degrees
// up to 360, so each of those steps may be off by about a unit in the last
// place of such an angle, 2.2e-16 radians (4.6e-11") or 5.7e-14 degrees
// (2e-10"); the result itself, up to 180 degrees, is held to 2.8e-14 degrees
// (1e-10"). The errors are absolute, not relative to the separation, so one
// absolute bound serves a 0.1" pair as it does an antipodal one: a few such
// units. The law of cosines misses it by orders of magnitude for pairs a
// few seconds apart, the haversine form for nearly antipodal ones.
constexpr double kSeparationTolerance = 1e-9;  // arc seconds

TEST(AngularSeparation, AgreesWithTheChordAtHighPrecision) {
  for (const Pair& p : kPairs) {
    // Each pair goes through AngularSeparation once; the reference computes its own value from the
    // same four inputs.
    const double separation = AngularSeparation(p.rightAscension1, p.declination1, p.rightAscension2, p.declination2);
    const double error =
        ErrorInArcSeconds(separation, p.rightAscension1, p.declination1, p.rightAscension2, p.declination2);
    // The error is signed, printed in arc seconds, and compared in absolute value with the one
    // bound used for every pair.
    EXPECT_LE(std::fabs(error), kSeparationTolerance) << p.why << ": off by " << error << "\"";
  }
}

// ---- The separation boxes ----

// The double whose product with 360000, rounded as the conversion rounds it,
// is exactly `hundredths` (of an arc second): a tie for the rounding to 0.01".
// NaN when none of the doubles nearest hundredths / 360000 is.
double DegreesWithHundredths(double hundredths) {
  // Starts from the nearest double to the quotient and walks by one unit in the last place, upward
  // while the product falls short and toward zero while it overshoots, for at most 8 steps. With
  // 5999.5 it finds a double whose product is exactly 5999.5, a tie at 59.995".
  double degrees = hundredths / 360000;
  for (int step = 0; step < 8; ++step) {
    if (degrees * 360000 == hundredths) return degrees;
    degrees = std::nextafter(degrees, degrees * 360000 < hundredths ? HUGE_VAL : 0.0);
  }
  // Returning NaN lets the test's ASSERT report a missing tie instead of testing a case that does
  // not exist.
  return NAN;
}

TEST(ToArcMinutesSeconds, WholeMinutesAndSecondsToTheHundredth) {
  // The minutes are a whole count. The seconds are the double nearest the two-decimal value and
  // are compared with exact equality, so the conversion must round to the very double that the
  // literal denotes.
  const struct {
    double degrees;
    long long minutes;
    double seconds;  // the double nearest the two-decimal value, as the box shows it
    const char* why;
  } cases[] = {
      {0, 0, 0, "zero"},
      {1.0 / 60, 1, 0, "exactly one minute"},
      {2.5 / 60, 2, 30, "2' 30\""},
      {59.994 / 3600, 0, 59.99, "rounds down below the minute"},
      {59.9951 / 3600, 1, 0, "rounds up into the next minute, the seconds 0"},
      {59.996 / 3600, 1, 0, ""},
      {DegreesWithHundredths(5999.5), 1, 0, "a tie at 59.995\" goes away from zero, into the next minute"},
      {(60 + 59.996) / 3600, 2, 0, "the carry from a later minute"},
      {1.0 / 128, 0, 28.13, "28.125\" exactly, a tie: away from zero (to even would give 28.12)"},
      {5.0 / 128, 2, 20.63, "2' 20.625\" exactly: away from zero (to even would give 20.62)"},
      {0.004 / 3600, 0, 0, "below half a hundredth"},
      {12.345678 / 3600, 0, 12.35, "more decimals than the box shows"},
      {24.0 / 60, 24, 0, "24', about the separation of a wide pair"},
      {123.456789, 7407, 24.44, "degrees x 60 minutes: 444444.44\""},
      {180, 10800, 0, "the largest separation"},
      {180 - 0.001 / 3600, 10800, 0, "0.001\" below it carries into 10800'"},
      {-2.5 / 60, -2, -30, "a negative angle gives both parts negative"},
  };
  for (const auto& c : cases) {
    // DegreesWithHundredths gives NaN when no tie exists; ASSERT stops the test there rather than
    // checking a meaningless case.
    ASSERT_FALSE(std::isnan(c.degrees)) << c.why << ": no such double";
    // Worked case: 123.456789 degrees is 7407.40734 minutes; the fraction 0.40734 × 60 is
    // 24.4404", shown as 7407' 24.44".
    const auto angle = ToArcMinutesSeconds(c.degrees);
    EXPECT_EQ(angle.Minutes, c.minutes) << c.why;
    // A tie such as 1/128 degree, 28.125", must give 28.13, rounding away from zero; the box then
    // holds exactly the double nearest 28.13.
    EXPECT_EQ(angle.Seconds, c.seconds) << c.why;
  }
}

TEST(ToArcMinutesSeconds, ATinyNegativeAngleIsZero) {
  // -0.001" is below half a hundredth, so it rounds to zero seconds and zero minutes.
  const auto angle = ToArcMinutesSeconds(-0.001 / 3600);
  EXPECT_EQ(angle.Minutes, 0);
  EXPECT_EQ(angle.Seconds, 0);
  // EXPECT_EQ accepts -0.0 as equal to 0, so only signbit shows whether a minus would appear in
  // the box.
  EXPECT_FALSE(std::signbit(angle.Seconds)) << "no minus in the box";
}

}  // namespace

#include "measure/Sky.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "errors/Exception.h"

// The texts are catalogue positions, copied rather than typed, so they are
// read in the forms catalogues and web pages write them, and in no other:
//
//   [sign] field [separator field [separator field]]
//
// with one to three fields (hours or degrees, minutes, seconds). A field is
// digits with an optional point and more digits ("45.2", never ".5" or "5.");
// only the last field may have decimals. The separators are all of one kind:
// runs of spaces ("20 30 45.2"), single colons ("20:30:45.2"), or each field's
// own mark ("20h30m45.2s", "-05°03'07\""), which may be followed by spaces and
// which the last field may leave out ("20h30"). A single field without a mark
// is decimal degrees. Only declinations take a sign ("+", "-" or the typeset
// minus U+2212), written right before the first digit. Spaces and tabs around
// the whole text are ignored.
//
// The decimal separator is always the point, whatever the user's regional
// settings: catalogues write a point.

namespace quorvel::measure {

namespace {

// The ways a field's unit is written after it, for each of the three fields.
// Declinations take the Unicode degree sign and primes as web pages write
// them, in UTF-8, beside the letters, the ASCII apostrophe and quote, and two
// apostrophes for the seconds.
using FieldMarks = std::array<std::array<std::string_view, 4>, 3>;
constexpr FieldMarks kHourMarks = {{{"h"}, {"m"}, {"s"}}};
constexpr FieldMarks kDegreeMarks = {{
    {"d", "\xC2\xB0"},                  // U+00B0 degree sign
    {"m", "'", "\xE2\x80\xB2"},         // U+2032 prime
    {"s", "\"", "''", "\xE2\x80\xB3"},  // U+2033 double prime
}};
// U+2212, the minus sign of typeset negative declinations.
constexpr std::string_view kMinusSign = "\xE2\x88\x92";

constexpr double kSecondsPerMinute = 60;
constexpr double kSecondsPerUnit = 3600;       // per hour, per degree
constexpr double kTimeSecondsPerDegree = 240;  // 24 h of right ascension are 360 degrees
constexpr double kFullCircle = 360;
constexpr double kRightAngle = 90;
constexpr double kHoursPerDay = 24;
constexpr double kHundredthsPerDegree = 360000;  // of an arc second
constexpr double kHundredthsPerArcSecond = 100;
constexpr long long kHundredthsPerArcMinute = 6000;
// Both are the doubles nearest to the true ratios.
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

[[noreturn]] void ThrowNotA(std::string_view text, std::string_view what) {
  throw EConvertError("'" + std::string(text) + "' is not a " + std::string(what));
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The part of a text still to be read.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : rest_(text) {
    while (!rest_.empty() && IsSpace(rest_.front())) rest_.remove_prefix(1);
    while (!rest_.empty() && IsSpace(rest_.back())) rest_.remove_suffix(1);
  }

  bool AtEnd() const { return rest_.empty(); }

  bool Take(std::string_view expected) {
    if (expected.empty() || !rest_.starts_with(expected)) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }

  bool TakeAny(const FieldMarks::value_type& choices) {
    for (std::string_view choice : choices) {
      if (Take(choice)) return true;
    }
    return false;
  }

  bool TakeSpaces() {
    if (AtEnd() || !IsSpace(rest_.front())) return false;
    while (!rest_.empty() && IsSpace(rest_.front())) rest_.remove_prefix(1);
    return true;
  }

  // Digits, optionally followed by a point and digits.
  struct Field {
    double value = 0;
    bool hasDecimals = false;
  };
  std::optional<Field> TakeField() {
    std::size_t length = DigitsFrom(0);
    if (length == 0) return std::nullopt;
    const bool hasDecimals = length < rest_.size() && rest_[length] == '.';
    if (hasDecimals) {
      const std::size_t decimals = DigitsFrom(length + 1);
      if (decimals == 0) return std::nullopt;
      length += 1 + decimals;
    }
    // Only digits and a point are left to it: no sign, exponent or "inf".
    Field field{0, hasDecimals};
    const auto [end, error] =
        std::from_chars(rest_.data(), rest_.data() + length, field.value, std::chars_format::fixed);
    if (error != std::errc{} || end != rest_.data() + length) return std::nullopt;
    rest_.remove_prefix(length);
    return field;
  }

 private:
  std::size_t DigitsFrom(std::size_t start) const {
    std::size_t end = start;
    while (end < rest_.size() && IsDigit(rest_[end])) ++end;
    return end - start;
  }

  std::string_view rest_;
};

// What a position's text says, before its range is checked.
struct Reading {
  bool negative = false;
  std::array<double, 3> fields{};  // hours or degrees, minutes, seconds; 0 when absent
  int count = 0;
  bool marked = false;  // the separators were the fields' marks

  // A single number with no mark: decimal degrees.
  bool IsDecimalDegrees() const { return count == 1 && !marked; }
  double Units() const { return fields[0]; }
  double Minutes() const { return fields[1]; }
  double Seconds() const { return fields[2]; }
  // Hours or degrees, minutes and seconds together, in seconds: exact for
  // whole fields, rounded only where the last field has decimals.
  double TotalSeconds() const { return Units() * kSecondsPerUnit + Minutes() * kSecondsPerMinute + Seconds(); }
  bool MinutesAndSecondsBelowSixty() const { return Minutes() < kSecondsPerMinute && Seconds() < kSecondsPerMinute; }
};

enum class Separator { None, Spaces, Colon, Marks };

// The separator after field `index`, which the cursor has just read; None at
// the end of the text or when what follows separates nothing.
Separator TakeSeparator(Cursor& cursor, const FieldMarks& marks, int index) {
  if (cursor.TakeAny(marks[index])) {
    cursor.TakeSpaces();
    return Separator::Marks;
  }
  if (cursor.Take(":")) return Separator::Colon;
  if (cursor.TakeSpaces()) return Separator::Spaces;
  return Separator::None;
}

std::optional<Reading> ReadPosition(std::string_view text, const FieldMarks& marks, bool takesSign) {
  Cursor cursor(text);
  Reading reading;
  if (takesSign) {
    reading.negative = cursor.Take("-") || cursor.Take(kMinusSign);
    if (!reading.negative) cursor.Take("+");
  }
  Separator kind = Separator::None;
  for (int index = 0; index < 3; ++index) {
    const auto field = cursor.TakeField();
    if (!field) return std::nullopt;
    reading.fields[index] = field->value;
    reading.count = index + 1;
    const Separator separator = TakeSeparator(cursor, marks, index);
    if (separator != Separator::None) {
      if (kind != Separator::None && separator != kind) return std::nullopt;
      kind = separator;
    }
    if (cursor.AtEnd()) {
      if (separator == Separator::Colon) return std::nullopt;
      reading.marked = kind == Separator::Marks;
      return reading;
    }
    // Another field follows: this one must be whole and separated from it.
    if (field->hasDecimals || separator == Separator::None) return std::nullopt;
  }
  return std::nullopt;  // something after the seconds
}

}  // namespace

double ParseRightAscension(std::string_view text) {
  constexpr std::string_view kWhat = "right ascension";
  const auto reading = ReadPosition(text, kHourMarks, /*takesSign=*/false);
  if (!reading) ThrowNotA(text, kWhat);
  if (reading->IsDecimalDegrees()) {
    if (!(reading->Units() < kFullCircle)) ThrowNotA(text, kWhat);
    return reading->Units();
  }
  if (!(reading->Units() < kHoursPerDay && reading->MinutesAndSecondsBelowSixty())) ThrowNotA(text, kWhat);
  const double degrees = reading->TotalSeconds() / kTimeSecondsPerDegree;
  // Seconds a hair below 24h round to 360, the same direction as 0.
  return degrees < kFullCircle ? degrees : 0;
}

double ParseDeclination(std::string_view text) {
  constexpr std::string_view kWhat = "declination";
  const auto reading = ReadPosition(text, kDegreeMarks, /*takesSign=*/true);
  if (!reading) ThrowNotA(text, kWhat);
  const bool inRange = reading->Units() < kRightAngle ||
                       (reading->Units() == kRightAngle && reading->Minutes() == 0 && reading->Seconds() == 0);
  if (!(inRange && reading->MinutesAndSecondsBelowSixty())) ThrowNotA(text, kWhat);
  const double magnitude = reading->TotalSeconds() / kSecondsPerUnit;
  // The sign is the whole value's ("-0 30" is -0.5); a zero is +0 whatever it says.
  return reading->negative && magnitude != 0 ? -magnitude : magnitude;
}

double AngularSeparation(double rightAscension1, double declination1, double rightAscension2, double declination2) {
  // The difference is taken in degrees and brought into [-180, 180] before
  // it becomes radians (remainder is exact), so that two positions either
  // side of 0h are as close in it as they are on the sky.
  const double deltaAlpha = std::remainder(rightAscension2 - rightAscension1, kFullCircle) * kRadiansPerDegree;
  const double delta1 = declination1 * kRadiansPerDegree;
  const double delta2 = declination2 * kRadiansPerDegree;
  const double sinDelta1 = std::sin(delta1), cosDelta1 = std::cos(delta1);
  const double sinDelta2 = std::sin(delta2), cosDelta2 = std::cos(delta2);
  const double sinDeltaAlpha = std::sin(deltaAlpha), cosDeltaAlpha = std::cos(deltaAlpha);

  const double across = cosDelta2 * sinDeltaAlpha;
  const double along = cosDelta1 * sinDelta2 - sinDelta1 * cosDelta2 * cosDeltaAlpha;
  const double sine = std::hypot(across, along);
  const double cosine = sinDelta1 * sinDelta2 + cosDelta1 * cosDelta2 * cosDeltaAlpha;
  return std::atan2(sine, cosine) * kDegreesPerRadian;
}

// The hundredths of an arc second are the double nearest to degrees x 360000,
// rounded half away from zero; a negative angle gives both parts negative.
// For finite angles below about 2.5e10 degrees, where the hundredths are
// still whole doubles.
ArcMinutesSeconds ToArcMinutesSeconds(double degrees) {
  const double hundredths = std::round(std::fabs(degrees) * kHundredthsPerDegree);
  const long long whole = static_cast<long long>(hundredths);
  const long long minutes = whole / kHundredthsPerArcMinute;
  const double seconds = static_cast<double>(whole % kHundredthsPerArcMinute) / kHundredthsPerArcSecond;
  if (degrees < 0 && whole != 0) return {-minutes, -seconds};
  return {minutes, seconds};
}

}  // namespace quorvel::measure

#pragma once
// Positions on the sky and the angle between two of them: what turns two
// catalogue positions into the separation the calculation needs.

#include <string_view>

namespace quorvel::measure {

// A right ascension, in degrees from 0 to 360: sexagesimal hours, minutes and
// seconds ("20 30 45.2", "20:30:45.2", "20h30m45.2s", "20h 30m"), or decimal
// degrees ("307.688"). Throws EConvertError naming the text when it is none of
// these or out of range.
double ParseRightAscension(std::string_view text);

// A declination, in degrees from -90 to +90: sexagesimal degrees, minutes and
// seconds ("+40 15 12", "-05°03'07\"", "-5:03:07", "40d15m12s"), or decimal
// degrees ("-5.052"). Throws EConvertError naming the text when it is none of
// these or out of range.
double ParseDeclination(std::string_view text);

// The angle between two positions on the sphere, in degrees, by Vincenty's
// formula (the arc tangent form of the great-circle distance), which stays
// accurate for a few arc seconds as for 180 degrees, where the law of cosines
// loses digits near 0 and the haversine form near 180.
double AngularSeparation(double rightAscension1, double declination1, double rightAscension2, double declination2);

// An angle as whole arc minutes and arc seconds rounded to 0.01: the two
// boxes of the separation. The seconds are below 60 (59.996 rounds up into
// the next minute).
struct ArcMinutesSeconds {
  long long Minutes = 0;
  double Seconds = 0;
};
ArcMinutesSeconds ToArcMinutesSeconds(double degrees);

}  // namespace quorvel::measure

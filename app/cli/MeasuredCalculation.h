#pragma once
// A calculation whose inputs are partly measured rather than typed: the two
// stars' coordinates, refined on an image from rough positions, with the
// pixel size from the image's header unless given; the separation from two
// catalogue positions. What was measured is printed first:
//   Star 1: 120.370 95.619
//   Star 2: 372.121 268.140
//   Image scale (arcsec/pixel): 0.491
//   Field of view (arcmin): 3.9 x 2.9
// then the results, as for typed inputs.

#include <ostream>

#include "app/cli/CommandLine.h"

namespace quorvel::cli {

// Runs the calculation `line` asks for when it measures (line.Measure); a
// failed measurement is reported on `err` as a failed calculation is. Returns
// the exit code.
int CalculateMeasured(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace quorvel::cli

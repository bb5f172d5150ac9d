#pragma once
// One calculation as the command reports it: what the window's Calculate
// would show, either its two results or its error box.

#include <ostream>
#include <string>
#include <string_view>

#include "calc/Optics.h"

namespace quorvel::cli {

// Plain members rather than an optional, so that the results are made in
// place: moving them in was, on every line of a batch, a measurable share of
// what the command adds to the calculation.
struct Outcome {
  bool Computed = false;
  OpticsResult Results;  // when computed: both texts, as the window writes them
  std::string Failure;   // when not: the window's error box text
};

// ComputeOptics on the texts exactly as typed, as the window's Calculate runs
// it, with any error it raises turned into the error box's text.
Outcome Calculate(const OpticsInput& texts);

// Calculates and reports as the command does: the two results on `out` under
// the window's captions, or the error box's text on `err`. Returns the exit
// code.
int CalculateOnce(const OpticsInput& texts, std::ostream& out, std::ostream& err);

// A result text without the spaces that pad it to the width of the window's
// box (" 31" -> "31"). The command prints results after ": " or between tabs,
// where the padding would only be a second space for scripts to strip and
// would line up nothing.
std::string_view WithoutPadding(std::string_view resultText);

}  // namespace quorvel::cli

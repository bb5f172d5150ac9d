/*
 * Calculate runs ComputeOptics and turns any std::exception it throws into an Outcome that carries
 * the error box's text. CalculateOnce prints that outcome's results on `out` or its failure on
 * `err`, and returns the exit code. WithoutPadding trims the results before they are printed.
 */
#include "app/cli/Calculation.h"

#include <exception>
#include <optional>
#include <utility>

#include "app/cli/OpticsCommand.h"
#include "app/core/ErrorText.h"
#include "app/core/TFORM1.h"

namespace quorvel::cli {

Outcome Calculate(const OpticsInput& texts) {
  try {
    return Outcome{.Computed = true, .Results = ComputeOptics(texts), .Failure = {}};
  } catch (const std::exception& error) {
    // The silent kind, which the window drops without a box, still means no
    // results here; its own message says what happened.
    std::optional<std::string> failure = ErrorBoxText(error);
    // ErrorBoxText gives nothing for the silent kind, so that error's own message, ended with a
    // full stop, is used instead.
    if (!failure) failure = WithFullStop(error.what());
    return Outcome{.Computed = false, .Results = {}, .Failure = std::move(*failure)};
  }
}

int CalculateOnce(const OpticsInput& texts, std::ostream& out, std::ostream& err) {
  const Outcome outcome = Calculate(texts);
  if (!outcome.Computed) {
    SayError(err, outcome.Failure);
    return kExitFailed;
  }
  out << form::kFocalLengthCaption << ": " << WithoutPadding(outcome.Results.FocalLength) << '\n'
      << form::kRatioCaption << ": " << WithoutPadding(outcome.Results.Ratio) << '\n';
  return kExitComputed;
}

std::string_view WithoutPadding(std::string_view resultText) {
  const std::size_t first = resultText.find_first_not_of(' ');
  // A text that is empty or all spaces gives an empty view; substr(npos) would throw.
  return first == std::string_view::npos ? std::string_view() : resultText.substr(first);
}

}  // namespace quorvel::cli

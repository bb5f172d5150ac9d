#include "app/cli/Calculation.h"

#include <exception>

#include "app/core/ErrorText.h"

namespace quorvel::cli {

Outcome Calculate(const OpticsInput& texts) {
  Outcome outcome;
  try {
    outcome.Results = ComputeOptics(texts);
  } catch (const std::exception& error) {
    // The silent kind, which the window drops without a box, still means no
    // results here; its own message says what happened.
    outcome.Failure = ErrorBoxText(error).value_or(WithFullStop(error.what()));
  }
  return outcome;
}

std::string_view WithoutPadding(std::string_view resultText) {
  const std::size_t first = resultText.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : resultText.substr(first);
}

}  // namespace quorvel::cli

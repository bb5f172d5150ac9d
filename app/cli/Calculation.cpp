#include "app/cli/Calculation.h"

#include <exception>
#include <optional>
#include <utility>

#include "app/core/ErrorText.h"

namespace quorvel::cli {

Outcome Calculate(const OpticsInput& texts) {
  try {
    return Outcome{.Computed = true, .Results = ComputeOptics(texts), .Failure = {}};
  } catch (const std::exception& error) {
    // The silent kind, which the window drops without a box, still means no
    // results here; its own message says what happened.
    std::optional<std::string> failure = ErrorBoxText(error);
    if (!failure) failure = WithFullStop(error.what());
    return Outcome{.Computed = false, .Results = {}, .Failure = std::move(*failure)};
  }
}

std::string_view WithoutPadding(std::string_view resultText) {
  const std::size_t first = resultText.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : resultText.substr(first);
}

}  // namespace quorvel::cli

#pragma once
// What the page's Calculate does, apart from the browser: the nine texts as
// typed go to ComputeOptics under the page's decimal mark, and the outcome is
// either both results or the error's message with the text its box shows.

#include <array>
#include <exception>
#include <string>
#include <string_view>

namespace quorvel::web {

struct PageOutcome {
  bool Calculated = false;
  std::string FocalLength;  // the results, when Calculated
  std::string Ratio;
  std::string Message;  // the error's own message, when not
  std::string BoxText;  // what the error box shows for it (with its full stop)
};

// `texts` in the window's tab order (OpticsInputInTabOrder).
PageOutcome CalculatePage(const std::array<std::string_view, 9>& texts, char decimalMark);

// The outcome of a calculation that failed with `error`, with the message
// and box text the window gives it.
PageOutcome FailedWith(const std::exception& error);

}  // namespace quorvel::web

#include "web/PageCalculation.h"

#include <exception>
#include <utility>

#include "app/core/ErrorText.h"
#include "calc/NumberText.h"
#include "calc/Optics.h"
#include "errors/Exception.h"

namespace quorvel::web {

PageOutcome FailedWith(const std::exception& error) {
  // Our own kinds, and the library's (out of memory for a pasted text too
  // long to hold twice, say), shown as the window shows them.
  const auto* ours = dynamic_cast<const Exception*>(&error);
  PageOutcome outcome;
  outcome.Message = ours != nullptr ? ours->Message() : error.what();
  outcome.BoxText = ErrorBoxText(error).value_or("");
  return outcome;
}

PageOutcome CalculatePage(const std::array<std::string_view, 9>& texts, char decimalMark) {
  // The page is the process: its decimal mark is the one the calculation
  // reads, set anew on each call so that a change of the browser's language
  // takes effect at the next Calculate, as a settings change does on the desktop.
  DecimalMark = decimalMark;
  PageOutcome outcome;
  try {
    OpticsResult result = ComputeOptics(OpticsInputInTabOrder(texts));
    outcome.Calculated = true;
    outcome.FocalLength = std::move(result.FocalLength);
    outcome.Ratio = std::move(result.Ratio);
  } catch (const std::exception& error) {
    return FailedWith(error);
  }
  return outcome;
}

}  // namespace quorvel::web

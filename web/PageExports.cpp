// The page's calls into the calculation, as plain C functions of the
// WebAssembly module. JavaScript writes the nine texts as UTF-8 into one buffer
// of the module's memory, one after another, with their lengths beside them,
// and reads each outcome text by its address and length: a text may hold any
// character, a NUL too, and none is copied more than once each way.

#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "web/PageCalculation.h"

namespace {

// The outcome of the last call, which JavaScript reads before the next.
quorvel::web::PageOutcome lastOutcome;

const std::string& OutcomeText(int which) {
  static const std::string none;
  switch (which) {
    case 0: return lastOutcome.FocalLength;
    case 1: return lastOutcome.Ratio;
    case 2: return lastOutcome.Message;
    case 3: return lastOutcome.BoxText;
    default: return none;
  }
}

}  // namespace

extern "C" {

// `texts` holds the nine inputs in the window's tab order, back to back;
// `lengths` their byte counts. Returns 1 when both results were made, 0 for
// an error.
EMSCRIPTEN_KEEPALIVE int QuorvelCalculate(const char* texts, const std::uint32_t* lengths, char decimalMark) {
  std::array<std::string_view, 9> inputs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    inputs[i] = std::string_view(texts, lengths[i]);
    texts += lengths[i];
  }
  lastOutcome = quorvel::web::CalculatePage(inputs, decimalMark);
  return lastOutcome.Calculated ? 1 : 0;
}

// Makes the last outcome the failure for want of memory: for the page when it
// cannot get the memory to hand its texts over.
EMSCRIPTEN_KEEPALIVE void QuorvelOutOfMemory() { lastOutcome = quorvel::web::FailedWith(std::bad_alloc()); }

// The last outcome's texts: 0 focal length, 1 ratio, 2 the error's message,
// 3 the error box's text.
EMSCRIPTEN_KEEPALIVE const char* QuorvelOutcomeText(int which) { return OutcomeText(which).data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t QuorvelOutcomeLength(int which) {
  return static_cast<std::uint32_t>(OutcomeText(which).size());
}

}  // extern "C"

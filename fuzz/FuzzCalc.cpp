// libFuzzer target over the calculation's public entry points. Besides the
// sanitizers' own checks it asserts what callers rely on:
//   - only the documented error kinds leave a call;
//   - the caller's floating-point environment (x87 control word and flags,
//     SSE control/status) is the same afterwards, success or failure;
//   - a rejected text is quoted whole in the message;
//   - an accepted text reads the same with spaces added around it;
//   - a written result is at least as wide as asked, never shows "-0",
//     and reads back as a number; a double writes as its extended value.
// The first input byte chooses the entry point and the caller's settings.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/NumberText.h"
#include "calc/Optics.h"
#include "errors/Exception.h"
#include "tests/calc/FloatEnvironment.h"

namespace {

using quorvel::test::FloatEnvironment;

// Every exception masked, so that the fuzzer's own code between the calls
// cannot trap; precision, rounding and pending flags vary with the input.
FloatEnvironment CallerEnvironment(std::uint8_t selector) {
  static constexpr std::uint16_t kPrecisions[] = {0x0000, 0x0200, 0x0300, 0x0300};
  const auto control = static_cast<std::uint16_t>(0x007F | kPrecisions[selector & 3] | ((selector >> 2) & 3) << 10);
  const auto flags = static_cast<std::uint16_t>(selector & 0x21);
  const std::uint32_t mxcsr = 0x1F80 | static_cast<std::uint32_t>((selector >> 4) & 3) << 13 | (selector >> 6 & 1);
  return {control, flags, mxcsr};
}

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "property violated: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

template <typename Call>
void WithCallerEnvironment(std::uint8_t selector, Call call) {
  const FloatEnvironment original = quorvel::test::ReadFloatEnvironment();
  const FloatEnvironment caller = CallerEnvironment(selector);
  quorvel::test::LoadFloatEnvironment(caller);
  call();
  const FloatEnvironment after = quorvel::test::ReadFloatEnvironment();
  quorvel::test::LoadFloatEnvironment(original);
  if (!(after == caller)) Fail("floating-point environment changed");
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "' is not a valid floating point value"; }

bool SameValue(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

void CheckParse(std::uint8_t selector, std::string_view text) {
  long double value = 0;
  bool accepted = false;
  WithCallerEnvironment(selector, [&] {
    try {
      value = quorvel::ParseNumberText(text);
      accepted = true;
    } catch (const quorvel::EConvertError& error) {
      if (error.Message() != Quoted(text)) Fail("message does not quote the text", text);
    }
  });
  if (!accepted) return;
  if (__builtin_isinf(value) || __builtin_isnan(value)) Fail("accepted a value that is not finite", text);
  const std::string spaced = "  " + std::string(text) + " ";
  if (!SameValue(quorvel::ParseNumberText(spaced), value)) Fail("spaces around changed the value", text);
}

void CheckFormat(std::uint8_t selector, std::string_view data) {
  if (data.size() < 12) return;
  long double value;
  std::memcpy(&value, data.data(), 10);
  if (__builtin_isinf(value) || __builtin_isnan(value) || !(__builtin_fabsl(value) <= 1.18e4932L)) return;
  const int width = static_cast<unsigned char>(data[10]) % 40;
  const int decimals = static_cast<unsigned char>(data[11]) % 19;
  std::string text;
  WithCallerEnvironment(selector, [&] { text = quorvel::FormatFixed(value, width, decimals); });
  if (text.size() < static_cast<std::size_t>(width)) Fail("narrower than the width", text);
  const std::string_view shown = std::string_view(text).substr(text.find_first_not_of(' '));
  const std::string zeroCharacters = {'-', '0', quorvel::DecimalMark};
  if (shown.starts_with('-') && shown.find_first_not_of(zeroCharacters) == std::string_view::npos) {
    Fail("negative zero", text);
  }
  try {
    quorvel::ParseNumberText(text);
  } catch (const quorvel::EConvertError&) {
    Fail("the written text does not read back", text);
  }

  // A double has a way of its own; it must write what its extended value
  // writes.
  double asDouble;
  std::memcpy(&asDouble, data.data(), sizeof asDouble);
  if (__builtin_isnan(asDouble) || __builtin_isinf(asDouble)) return;
  std::string viaDouble;
  WithCallerEnvironment(selector, [&] { viaDouble = quorvel::FormatFixed(asDouble, width, decimals); });
  if (viaDouble != quorvel::FormatFixed(static_cast<long double>(asDouble), width, decimals)) {
    Fail("a double writes differently from its extended value", viaDouble);
  }
}

void CheckOptics(std::uint8_t selector, std::string_view data) {
  std::string_view boxes[9];
  for (auto& box : boxes) {
    const auto cut = data.find('|');
    box = data.substr(0, cut);
    data = cut == std::string_view::npos ? std::string_view{} : data.substr(cut + 1);
  }
  WithCallerEnvironment(selector, [&] {
    try {
      const quorvel::OpticsResult result = quorvel::ComputeOptics(quorvel::OpticsInputInTabOrder(boxes));
      if (result.FocalLength.size() < 3 || result.Ratio.size() < 3) Fail("a result narrower than three");
    } catch (const quorvel::EConvertError& error) {
      bool quotesABox = false;
      for (const auto& box : boxes) quotesABox = quotesABox || error.Message() == Quoted(box);
      if (!quotesABox) Fail("message quotes no box", error.Message());
    } catch (const quorvel::EMathError& error) {
      const std::string& m = error.Message();
      if (m != "Invalid floating point operation" && m != "Floating point division by zero" &&
          m != "Floating point overflow") {
        Fail("unknown arithmetic message", m);
      }
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t selector = bytes[0];
  // Any byte can be the separator except those that already mean something
  // in a number text; a locale never has those.
  const char candidate = static_cast<char>(bytes[1]);
  const bool meaningful = (candidate >= '0' && candidate <= '9') || std::strchr(" +-eE", candidate) != nullptr;
  const char mark = meaningful ? '.' : candidate;
  const std::string_view data(reinterpret_cast<const char*>(bytes + 2), size - 2);
  quorvel::DecimalMark = (selector & 0x80) ? mark : '.';
  switch (selector % 3) {
    case 0: CheckParse(selector, data); break;
    case 1: CheckFormat(selector, data); break;
    default: CheckOptics(selector, data); break;
  }
  return 0;
}

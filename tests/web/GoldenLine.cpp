/*
 * Turns golden cases into tab-separated lines. Calculate runs ComputeOptics on a case's nine texts
 * under the case's decimal mark and keeps either both results or the exception's kind and message.
 * CaseLine joins the mark, the texts and that outcome through EscapeField. WriteCases draws COUNT
 * cases from one CaseMaker, writes each line and counts every (kind, error kind) pair.
 */
#include <exception>
#include <utility>

#include "calc/Optics.h"
#include "errors/Exception.h"
#include "tests/calc/DecimalMarkScope.h"
#include "tests/web/GoldenCases.h"

namespace quorvel::golden {

std::string_view KindName(CaseKind kind) {
  switch (kind) {
    case CaseKind::Plain: return "plain";
    case CaseKind::Realistic: return "realistic";
    case CaseKind::LongMantissa: return "long mantissa";
    case CaseKind::FocalLengthHalf: return "focal length near a half";
    case CaseKind::RatioHalf: return "ratio near a half";
    case CaseKind::Fault: return "fault";
  }
  // Reached only for a value outside the enumerators; a terminate keeps a nameless kind from
  // reaching the output.
  std::terminate();
}

Outcome Calculate(const GoldenCase& golden) {
  // (The Box enum lists the boxes in the same tab order.)
  const OpticsInput boxes = OpticsInputInTabOrder(golden.texts);
  // The mark is the process's; the caller's is given back however this ends.
  const test::DecimalMarkScope mark(golden.mark);
  Outcome outcome;
  // Only quorvel's Exception is caught here; any other exception leaves Calculate.
  try {
    OpticsResult result = ComputeOptics(boxes);
    outcome.focalLength = std::move(result.FocalLength);
    outcome.ratio = std::move(result.Ratio);
  } catch (const Exception& error) {
    outcome.errorKind = error.KindName();
    outcome.message = error.Message();
  }
  return outcome;
}

std::string EscapeField(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      // The backslash is doubled so that a typed backslash and t stays apart from an escaped tab.
      case '\\': escaped += "\\\\"; continue;
      case '\t': escaped += "\\t"; continue;
      case '\n': escaped += "\\n"; continue;
      case '\r': escaped += "\\r"; continue;
      default: break;
    }
    // Other control bytes and DEL become \x with two upper-case digits, e.g. 0x1B gives "\x1B";
    // bytes from 0x80 pass as they are, so UTF-8 stays whole.
    if (byte < 0x20 || byte == 0x7F) {
      ((escaped += "\\x") += kHexDigits[byte >> 4]) += kHexDigits[byte & 0xF];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string CaseLine(const GoldenCase& golden, const Outcome& outcome) {
  std::string line(1, golden.mark);
  const auto addField = [&line](std::string_view field) { (line += '\t') += EscapeField(field); };
  for (const std::string& text : golden.texts) addField(text);
  // A success gives 13 fields ("=" and two results), an error 12 ("!" and the message).
  if (outcome.errorKind.empty()) {
    addField("=");
    addField(outcome.focalLength);
    addField(outcome.ratio);
  } else {
    addField("!");
    addField(outcome.message);
  }
  line += '\n';
  return line;
}

Tally WriteCases(std::uint64_t seed, std::size_t count, std::ostream& out) {
  CaseMaker maker(seed);
  Tally tally;
  for (std::size_t i = 0; i < count; ++i) {
    const GoldenCase golden = maker.Next();
    const Outcome outcome = Calculate(golden);
    out << CaseLine(golden, outcome);
    ++tally[{golden.kind, outcome.errorKind}];
  }
  return tally;
}

}  // namespace quorvel::golden

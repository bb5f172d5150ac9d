#include "app/cli/CommandLine.h"

#include <getopt.h>

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "app/cli/InputOptions.h"

namespace quorvel::cli {
namespace {

// Option values past any character, so that none is taken for a short option;
// the nine inputs are kFirstInput + their row in kInputOptions.
enum OptionValue : int { kBatch = 256, kHelp, kVersion, kFirstInput };

// The inputs, then --batch, --help and --version.
constexpr std::size_t kOptionCount = kInputOptions.size() + 3;

constexpr std::array<option, kOptionCount + 1> MakeOptionTable() {
  std::array<option, kOptionCount + 1> table{};
  for (std::size_t i = 0; i < kInputOptions.size(); ++i) {
    table[i] = {kInputOptions[i].Name, required_argument, nullptr, kFirstInput + static_cast<int>(i)};
  }
  table[kInputOptions.size()] = {"batch", no_argument, nullptr, kBatch};
  table[kInputOptions.size() + 1] = {"help", no_argument, nullptr, kHelp};
  table[kInputOptions.size() + 2] = {"version", no_argument, nullptr, kVersion};
  return table;  // ends in the zeroed row getopt_long looks for
}

constexpr std::array<option, kOptionCount + 1> kOptionTable = MakeOptionTable();

// "+": stop at the first operand rather than look past it (any operand is a
// mistake anyway); ":": report a missing value as ':' and print nothing, the
// caller says what is wrong.
constexpr const char* kShortOptions = "+:";

// Appended piece by piece: GCC 12 at -O3 takes "'" + string for an
// overlapping copy (a false -Wrestrict).
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

std::string OptionName(std::string_view name) { return "--" + std::string(name); }
std::string OptionName(const option& entry) { return OptionName(entry.name); }

// getopt_long gives '?' with optopt 0 both for a name it does not know and for
// an abbreviation of more than one; it tells them apart only in the messages
// it would print itself, so the names the argument abbreviates are counted
// again here.
std::string UnknownLongOption(std::string_view argument) {
  const std::string_view typed = argument.substr(2, argument.find('=') - 2);
  std::string possibilities;
  int matches = 0;
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    if (std::string_view(kOptionTable[i].name).starts_with(typed)) {
      possibilities += ' ';
      possibilities += Quoted(OptionName(kOptionTable[i]));
      ++matches;
    }
  }
  if (matches > 1) {
    return "option " + Quoted(argument.substr(0, argument.find('='))) + " is ambiguous; possibilities:" + possibilities;
  }
  return "unrecognized option " + Quoted(argument);
}

// The option whose value getopt_long put in optopt, or nullptr.
const option* OptionByValue(int value) {
  for (std::size_t i = 0; i < kOptionCount; ++i)
    if (kOptionTable[i].val == value) return &kOptionTable[i];
  return nullptr;
}

// What getopt_long's '?' means for the argument it stopped at.
std::string RefusedOption(const char* argument, int optopt) {
  if (optopt == 0) return UnknownLongOption(argument);
  if (const option* entry = OptionByValue(optopt)) {
    return "option " + Quoted(OptionName(*entry)) + " doesn't allow an argument";
  }
  return "invalid option -- " + Quoted(std::string(1, static_cast<char>(optopt)));
}

std::string MissingOptions(const std::array<bool, kInputOptions.size()>& given) {
  std::string names;
  int missing = 0;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i]) continue;
    names += (missing++ == 0 ? " " : ", ") + Quoted(OptionName(kInputOptions[i].Name));
  }
  return (missing == 1 ? "missing option" : "missing options") + names;
}

// Built by assignment: the fields a request leaves out keep their defaults.
CommandLine Asking(CommandLine::Request request) {
  CommandLine line;
  line.Asked = request;
  return line;
}

CommandLine Mistake(std::string what) {
  CommandLine line = Asking(CommandLine::Request::Mistake);
  line.Mistake = std::move(what);
  return line;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char* argv[]) {
  // 0 rather than 1 makes glibc start afresh, forgetting where it stood in the
  // previous argv.
  optind = 0;
  opterr = 0;
  CommandLine line = Asking(CommandLine::Request::Calculate);
  std::array<bool, kInputOptions.size()> given{};
  const option* firstInput = nullptr;  // for the --batch mistake
  for (int value; (value = getopt_long(argc, argv, kShortOptions, kOptionTable.data(), nullptr)) != -1;) {
    switch (value) {
      case kHelp:
        return Asking(CommandLine::Request::Help);
      case kVersion:
        return Asking(CommandLine::Request::Version);
      case kBatch:
        line.Asked = CommandLine::Request::Batch;
        break;
      case ':':
        return Mistake("option " + Quoted(OptionName(*OptionByValue(optopt))) + " requires an argument");
      case '?':
        return Mistake(RefusedOption(argv[optind - 1], optopt));
      default: {
        const auto row = static_cast<std::size_t>(value - kFirstInput);
        line.Texts.*kInputOptions[row].Field = optarg;
        given[row] = true;
        if (firstInput == nullptr) firstInput = &kOptionTable[row];
      }
    }
  }
  if (optind < argc) return Mistake("extra operand " + Quoted(argv[optind]));
  if (line.Asked == CommandLine::Request::Batch) {
    // A batch reads every input from its lines; an option beside it would
    // either be ignored or silently override a field.
    if (firstInput != nullptr) {
      return Mistake("option " + Quoted(OptionName(*OptionByValue(kBatch))) + " takes no input options, but " +
                     Quoted(OptionName(*firstInput)) + " was given");
    }
    return line;
  }
  for (bool present : given)
    if (!present) return Mistake(MissingOptions(given));
  return line;
}

}  // namespace quorvel::cli

#include "app/cli/CommandLine.h"

#include <getopt.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/InputOptions.h"
#include "app/core/ErrorText.h"

namespace quorvel::cli {
namespace {

// Option values past any character, so that none is taken for a short option;
// the nine inputs are kFirstInput + their row in kInputOptions, the measuring
// options kFirstMeasure + their row in kMeasureOptions.
enum OptionValue : int {
  kBatch = 256,
  kDecimalMark,
  kFormat,
  kHelp,
  kVersion,
  kFirstInput,
  kFirstMeasure = kFirstInput + static_cast<int>(kInputOptions.size())
};

// The inputs, the measuring options, then --batch, --decimal-mark, --format,
// --help and --version.
constexpr std::size_t kOptionCount = kInputOptions.size() + kMeasureOptions.size() + 5;

constexpr std::array<option, kOptionCount + 1> MakeOptionTable() {
  std::array<option, kOptionCount + 1> table{};
  std::size_t row = 0;
  for (std::size_t i = 0; i < kInputOptions.size(); ++i)
    table[row++] = {kInputOptions[i].Name, required_argument, nullptr, kFirstInput + static_cast<int>(i)};
  for (std::size_t i = 0; i < kMeasureOptions.size(); ++i)
    table[row++] = {kMeasureOptions[i].Name, required_argument, nullptr, kFirstMeasure + static_cast<int>(i)};
  table[row++] = {"batch", no_argument, nullptr, kBatch};
  table[row++] = {"decimal-mark", required_argument, nullptr, kDecimalMark};
  table[row++] = {"format", required_argument, nullptr, kFormat};
  table[row++] = {"help", no_argument, nullptr, kHelp};
  table[row] = {"version", no_argument, nullptr, kVersion};
  return table;  // ends in the zeroed row getopt_long looks for
}

constexpr std::array<option, kOptionCount + 1> kOptionTable = MakeOptionTable();

// "-": give each operand where it stands, as the value 1, so that they keep
// their order and argv is not reordered; ":": report a missing value as ':'
// and print nothing, the caller says what is wrong.
constexpr const char* kShortOptions = "-:";
constexpr int kOperand = 1;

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

// Which options were given, by their value.
class Given {
 public:
  void Mark(int value) { given_.at(static_cast<std::size_t>(value - kFirstInput)) = true; }
  bool operator[](int value) const { return given_.at(static_cast<std::size_t>(value - kFirstInput)); }

 private:
  std::array<bool, kInputOptions.size() + kMeasureOptions.size()> given_{};
};

constexpr int Input(std::string_view name) {
  for (std::size_t i = 0; i < kInputOptions.size(); ++i)
    if (kInputOptions[i].Name == name) return kFirstInput + static_cast<int>(i);
  throw "no such input option";  // in a constant expression: does not compile
}

constexpr int Measured(std::string_view name) {
  for (std::size_t i = 0; i < kMeasureOptions.size(); ++i)
    if (kMeasureOptions[i].Name == name) return kFirstMeasure + static_cast<int>(i);
  throw "no such measuring option";
}

constexpr std::array kCoordinates = {Input("x1"), Input("y1"), Input("x2"), Input("y2")};
constexpr std::array kSeparation = {Input("sep-min"), Input("sep-sec")};
constexpr std::array kPixelSize = {Input("pixel-x"), Input("pixel-y")};
constexpr std::array kStars = {Measured("star1"), Measured("star2")};
constexpr std::array kCatalogue = {Measured("ra1"), Measured("dec1"), Measured("ra2"), Measured("dec2")};

template <std::size_t N>
const option* FirstGiven(const Given& given, const std::array<int, N>& values) {
  for (int value : values)
    if (given[value]) return OptionByValue(value);
  return nullptr;
}

// The options that must be given with the ones that were: the measuring
// options stand for the inputs they measure.
std::vector<int> Required(const Given& given) {
  const bool fromImage = given[Measured("image")];
  const bool fromCatalogue = FirstGiven(given, kCatalogue) != nullptr;
  std::vector<int> required = {Input("aperture")};
  if (!fromImage) required.insert(required.end(), kCoordinates.begin(), kCoordinates.end());
  if (!fromCatalogue) required.insert(required.end(), kSeparation.begin(), kSeparation.end());
  if (!fromImage) required.insert(required.end(), kPixelSize.begin(), kPixelSize.end());
  if (fromImage) required.insert(required.end(), kStars.begin(), kStars.end());
  if (fromCatalogue) required.insert(required.end(), kCatalogue.begin(), kCatalogue.end());
  return required;
}

std::string MissingOptions(const Given& given) {
  std::string names;
  int missing = 0;
  for (int value : Required(given)) {
    if (given[value]) continue;
    names += (missing++ == 0 ? " " : ", ") + Quoted(OptionName(*OptionByValue(value)));
  }
  return missing == 0 ? std::string() : (missing == 1 ? "missing option" : "missing options") + names;
}

// An option given with one that measures what it would type.
std::string Conflict(const Given& given) {
  const bool fromImage = given[Measured("image")];
  if (const option* star = FirstGiven(given, kStars); star != nullptr && !fromImage)
    return "option " + Quoted(OptionName(*star)) + " needs '--image'";
  if (const option* typed = FirstGiven(given, kCoordinates); typed != nullptr && fromImage)
    return "option " + Quoted(OptionName(*typed)) + " cannot be used with '--image'";
  const option* catalogue = FirstGiven(given, kCatalogue);
  if (const option* typed = FirstGiven(given, kSeparation); typed != nullptr && catalogue != nullptr)
    return "option " + Quoted(OptionName(*typed)) + " cannot be used with " + Quoted(OptionName(*catalogue));
  return {};
}

// What --format names.
constexpr std::array<std::pair<std::string_view, AnswerFormat>, 3> kFormats = {{
    {"tsv", AnswerFormat::Tsv},
    {"csv", AnswerFormat::Csv},
    {"json", AnswerFormat::Json},
}};

std::optional<AnswerFormat> FormatNamed(std::string_view name) {
  for (const auto& [formatName, format] : kFormats)
    if (formatName == name) return format;
  return std::nullopt;
}

// A decimal mark must be one visible character that a number cannot
// otherwise hold, so that every number still reads one way.
std::optional<char> DecimalMarkFrom(std::string_view value) {
  if (value.size() != 1) return std::nullopt;
  const char mark = value[0];
  const bool visible = mark > ' ' && mark <= '~';
  const bool inNumbers = (mark >= '0' && mark <= '9') || std::string_view("+-eE").find(mark) != std::string_view::npos;
  return visible && !inNumbers ? std::optional<char>(mark) : std::nullopt;
}

std::string InvalidArgument(std::string_view value, int option, std::string_view valid) {
  return "invalid argument " + Quoted(value) + " for " + Quoted(OptionName(*OptionByValue(option))) + "; " +
         std::string(valid);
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
  Given given;
  const option* firstInput = nullptr;  // for the --batch mistake
  bool formatGiven = false;
  for (int value; (value = getopt_long(argc, argv, kShortOptions, kOptionTable.data(), nullptr)) != -1;) {
    switch (value) {
      case kHelp: return Asking(CommandLine::Request::Help);
      case kVersion: return Asking(CommandLine::Request::Version);
      case kBatch: line.Asked = CommandLine::Request::Batch; break;
      case kOperand: line.Files.emplace_back(optarg); break;
      case kDecimalMark:
        line.DecimalMark = DecimalMarkFrom(optarg);
        if (!line.DecimalMark) {
          return Mistake(InvalidArgument(optarg, kDecimalMark,
                                         "give one visible character other than a digit, a sign, 'e' or 'E'"));
        }
        break;
      case kFormat:
        if (const std::optional<AnswerFormat> format = FormatNamed(optarg)) {
          line.Format = *format;
          formatGiven = true;
        } else {
          return Mistake(InvalidArgument(optarg, kFormat, "valid arguments are 'tsv', 'csv' and 'json'"));
        }
        break;
      case ':': return Mistake("option " + Quoted(OptionName(*OptionByValue(optopt))) + " requires an argument");
      case '?': return Mistake(RefusedOption(argv[optind - 1], optopt));
      default:
        if (value < kFirstMeasure) {
          line.Texts.*kInputOptions[static_cast<std::size_t>(value - kFirstInput)].Field = optarg;
        } else {
          line.Measure.*kMeasureOptions[static_cast<std::size_t>(value - kFirstMeasure)].Field = optarg;
        }
        given.Mark(value);
        if (firstInput == nullptr) firstInput = OptionByValue(value);
    }
  }
  // What follows "--" is operands only.
  for (; optind < argc; ++optind) line.Files.emplace_back(argv[optind]);
  if (line.Asked == CommandLine::Request::Batch) {
    // A batch reads every input from its lines; an option beside it would
    // either be ignored or silently override a field.
    if (firstInput != nullptr) {
      return Mistake("option " + Quoted(OptionName(*OptionByValue(kBatch))) + " takes no input options, but " +
                     Quoted(OptionName(*firstInput)) + " was given");
    }
    return line;
  }
  if (!line.Files.empty()) return Mistake("extra operand " + Quoted(line.Files.front()));
  if (formatGiven) return Mistake("option " + Quoted(OptionName(*OptionByValue(kFormat))) + " needs '--batch'");
  if (std::string conflict = Conflict(given); !conflict.empty()) return Mistake(std::move(conflict));
  if (std::string missing = MissingOptions(given); !missing.empty()) return Mistake(std::move(missing));
  line.Measure.FromImage = given[Measured("image")];
  line.Measure.FromCatalogue = FirstGiven(given, kCatalogue) != nullptr;
  return line;
}

}  // namespace quorvel::cli

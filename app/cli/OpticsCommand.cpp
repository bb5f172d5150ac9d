#include "app/cli/OpticsCommand.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/cli/Batch.h"
#include "app/cli/Calculation.h"
#include "app/cli/CommandLine.h"
#include "app/cli/InputOptions.h"
#include "app/core/TFORM1.h"
#include "app/core/VersionInfo.h"

namespace quorvel::cli {
namespace {

// The window's captions beside its two results, so that the command's lines
// read like the window.
constexpr std::string_view kFocalLengthLabel = form::TFORM1.Find("Label14")->Caption;
constexpr std::string_view kRatioLabel = form::TFORM1.Find("Label15")->Caption;

// --help fits a terminal of 80 columns.
constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpMeaningColumn = 18;

std::string OptionWithValue(const InputOption& input) {
  return "--" + std::string(input.Name) + "=" + std::string(input.ValueName);
}

// The synopsis lists the nine options, wrapped under the first.
std::string Synopsis() {
  const std::string head = "Usage: " + std::string(kProgramName);
  std::string text = head;
  std::size_t lineLength = text.size();
  for (const InputOption& input : kInputOptions) {
    const std::string word = ' ' + OptionWithValue(input);
    if (lineLength + word.size() > kHelpWidth) {
      text += '\n';
      text.append(head.size(), ' ');
      lineLength = head.size();
    }
    text += word;
    lineLength += word.size();
  }
  return text + "\n  or:  " + std::string(kProgramName) + " --batch\n";
}

std::string HelpLine(const std::string& option, std::string_view meaning) {
  std::string line = "  " + option;
  line.resize(std::max(kHelpMeaningColumn, line.size() + 2), ' ');
  return line + std::string(meaning) + "\n";
}

std::string FieldOrder() {
  std::string order;
  for (const InputOption& input : kInputOptions) order += (order.empty() ? "" : ", ") + std::string(input.Name);
  return order;
}

std::string HelpText() {
  std::string text = Synopsis();
  text += "Work out the equivalent focal length of a telescope with its camera, and the\n"
          "overall focal ratio, from an image of two stars whose separation is known.\n\n";
  for (const InputOption& input : kInputOptions) text += HelpLine(OptionWithValue(input), input.Meaning);
  text += HelpLine("--batch", "read one calculation per line from standard input");
  text += HelpLine("--help", "display this help and exit");
  text += HelpLine("--version", "output version information and exit");
  text += "\nNumbers are written as in the window, with the decimal mark of the user's\n"
          "locale (LC_ALL, LC_NUMERIC, LANG).\n\n"
          "With --batch, each line of standard input holds the nine values separated by\n"
          "tabs, in this order:\n"
          "  " + FieldOrder() + "\n"
          "Each line gives one line of output: the focal length and the focal ratio\n"
          "separated by a tab, or the reason the line computed nothing.\n\n"
          "Exit status: 0 if every calculation was made, 1 if one failed or the output\n"
          "could not be written, 2 if the command line was wrong.\n";
  return text;
}

// The GNU form: the program, its package and version, then one short line.
std::string VersionText() {
  return std::string(kProgramName) + " (" + std::string(version::FileDescription) + ") " +
         std::string(version::ProductVersion) + "\n" + std::string(version::LegalCopyright) + "\n";
}

int CalculateOnce(const OpticsInput& texts, std::ostream& out, std::ostream& err) {
  const Outcome outcome = Calculate(texts);
  if (!outcome.Computed) {
    err << kProgramName << ": " << outcome.Failure << '\n';
    return kExitFailed;
  }
  out << kFocalLengthLabel << ": " << WithoutPadding(outcome.Results.FocalLength) << '\n'
      << kRatioLabel << ": " << WithoutPadding(outcome.Results.Ratio) << '\n';
  return kExitComputed;
}

int Answer(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err) {
  switch (line.Asked) {
    case CommandLine::Request::Calculate:
      return CalculateOnce(line.Texts, out, err);
    case CommandLine::Request::Batch:
      return RunBatch(in, out) ? kExitComputed : kExitFailed;
    case CommandLine::Request::Help:
      out << HelpText();
      return kExitComputed;
    case CommandLine::Request::Version:
      out << VersionText();
      return kExitComputed;
    case CommandLine::Request::Mistake:
      break;
  }
  err << kProgramName << ": " << line.Mistake << "\nTry '" << kProgramName << " --help' for more information.\n";
  return kExitUsage;
}

}  // namespace

int RunOpticsCommand(int argc, char* argv[], std::istream& in, std::ostream& out, std::ostream& err) {
  int exitCode = Answer(ReadCommandLine(argc, argv), in, out, err);
  // Results that never arrive are a failure, even when every one was made
  // (a full disk, say). A closed pipe usually ends the process before this,
  // by SIGPIPE, as it ends any filter.
  if (!out.flush()) {
    err << kProgramName << ": write error\n";
    exitCode = kExitFailed;
  }
  return exitCode;
}

}  // namespace quorvel::cli

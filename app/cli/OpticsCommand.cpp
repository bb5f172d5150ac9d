#include "app/cli/OpticsCommand.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/cli/Batch.h"
#include "app/cli/Calculation.h"
#include "app/cli/CommandLine.h"
#include "app/cli/InputOptions.h"
#include "app/cli/MeasuredCalculation.h"
#include "app/core/TFORM1.h"
#include "app/core/VersionInfo.h"

namespace quorvel::cli {
namespace {

// --help fits a terminal of 80 columns.
constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpMeaningColumn = 18;

template <class Option>
std::string OptionWithValue(const Option& option) {
  return "--" + std::string(option.Name) + "=" + std::string(option.ValueName);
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
  const std::string alternative = "\n  or:  " + std::string(kProgramName);
  return text + alternative + " --aperture=MM --image=FILE --star1=X,Y --star2=X,Y [OPTION]..." + alternative +
         " --batch\n";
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
  text += "\nMeasured instead of typed:\n";
  for (const MeasureOption& measured : kMeasureOptions)
    text += HelpLine(OptionWithValue(measured), measured.Meaning);
  text += "\n";
  text += HelpLine("--batch", "read one calculation per line from standard input");
  text += HelpLine("--help", "display this help and exit");
  text += HelpLine("--version", "output version information and exit");
  text += "\nNumbers are written as in the window, with the decimal mark of the user's\n"
          "locale (LC_ALL, LC_NUMERIC, LANG).\n\n"
          "With --image, --star1 and --star2 give each star's position within a few\n"
          "pixels; its centre is measured on the image and stands for --x1 and --y1 (or\n"
          "--x2 and --y2). Positions count from 1,1 at the centre of the first pixel, as\n"
          "FITS counts them. The pixel size comes from the image's FITS header (XPIXSZ\n"
          "and YPIXSZ, or PIXSIZE1 and PIXSIZE2 times the binning) unless --pixel-x or\n"
          "--pixel-y give it. The stars' centres and the image's scale and field of view\n"
          "are printed before the results. --ra1, --dec1, --ra2 and --dec2, catalogue\n"
          "positions, stand for --sep-min and --sep-sec.\n\n"
          "With --batch, each line of standard input holds the nine values separated by\n"
          "tabs, in this order:\n"
          "  " + FieldOrder() + "\n"
          "Each line gives one line of output: the focal length and the focal ratio\n"
          "separated by a tab, or the reason the line computed nothing.\n\n"
          "Exit status: 0 if every calculation was made, 1 if one failed or the output\n"
          "could not be written, 2 if the command line was wrong.\n";
  return text;
}

int Answer(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err) {
  switch (line.Asked) {
    case CommandLine::Request::Calculate:
      if (line.Measure.FromImage || line.Measure.FromCatalogue) return CalculateMeasured(line, out, err);
      return CalculateOnce(line.Texts, out, err);
    case CommandLine::Request::Batch:
      return RunBatch(in, out) ? kExitComputed : kExitFailed;
    case CommandLine::Request::Help:
      out << HelpText();
      return kExitComputed;
    case CommandLine::Request::Version:
      out << version::VersionText(kProgramName);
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

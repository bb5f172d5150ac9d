/*
 * Runs one invocation of the command. RunOpticsCommand reads the command line and puts
 * --decimal-mark in DecimalMark for the run. It then hands the request to Answer, which runs a
 * typed or measured calculation, a batch, the help, the version or the usage message. A batch goes
 * through RunBatchCommand, which feeds each file, or standard input, to RunBatch through
 * RunBatchOn and carries on past files that fail. The help is built from the kInputOptions and
 * kMeasureOptions tables, so every row of either table appears in it. After Answer returns or
 * throws, the caller's mark is restored and `out` is flushed; only then are an early stop and a
 * write failure reported, and either one makes the exit code 1.
 */
#include "app/cli/OpticsCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/cli/Batch.h"
#include "app/cli/Calculation.h"
#include "app/cli/CommandLine.h"
#include "app/cli/DescriptorInput.h"
#include "app/cli/InputOptions.h"
#include "app/cli/MeasuredCalculation.h"
#include "app/cli/Quoting.h"
#include "app/core/ErrorText.h"
#include "app/core/TFORM1.h"
#include "app/core/VersionInfo.h"
#include "calc/NumberText.h"

namespace quorvel::cli {
namespace {

// --help fits a terminal of 80 columns.
constexpr std::size_t kHelpWidth = 79;
// Meanings start at this column after two spaces of indent and the option. "  --batch" (9
// characters) is padded to 18. "  --decimal-mark=CHAR" (21 characters) already passes it, so it
// gets two spaces and its meaning starts at 23.
constexpr std::size_t kHelpMeaningColumn = 18;

// Serves both tables, since InputOption and MeasureOption each have Name and ValueName: the
// "image" row gives "--image=FILE".
template <class Option>
std::string OptionWithValue(const Option& option) {
  return "--" + std::string(option.Name) + "=" + std::string(option.ValueName);
}

// The synopsis lists the nine options, wrapped under the first.
std::string Synopsis() {
  // The head's length is also the indent of each continuation line, so wrapped options line up
  // under the first one.
  const std::string head = "Usage: " + std::string(kProgramName);
  std::string text = head;
  std::size_t lineLength = text.size();
  for (const InputOption& input : kInputOptions) {
    const std::string word = ' ' + OptionWithValue(input);
    // A word carries its leading space, so a line never passes kHelpWidth unless one word alone is
    // that long. After a break, the indent plus that space puts the option in the same column as
    // the first one.
    if (lineLength + word.size() > kHelpWidth) {
      text += '\n';
      text.append(head.size(), ' ');
      lineLength = head.size();
    }
    text += word;
    lineLength += word.size();
  }
  // Starts with a newline, so it both ends the wrapped first usage line and separates the second
  // usage line from the third.
  const std::string alternative = "\n  or:  " + std::string(kProgramName);
  return text + alternative + " --aperture=MM --image=FILE --star1=X,Y --star2=X,Y [OPTION]..." + alternative +
         " --batch [--format=FORMAT] [FILE]...\n";
}

std::string HelpLine(const std::string& option, std::string_view meaning) {
  std::string line = "  " + option;
  // Pads with spaces to kHelpMeaningColumn, or to two spaces past the option when the option
  // reaches that column.
  line.resize(std::max(kHelpMeaningColumn, line.size() + 2), ' ');
  return line + std::string(meaning) + "\n";
}

std::string FieldOrder() {
  std::string order;
  // The names in table order, joined by ", ". The help gives this as the order of a batch line's
  // fields.
  for (const InputOption& input : kInputOptions) order += (order.empty() ? "" : ", ") + std::string(input.Name);
  return order;
}

std::string HelpText() {
  std::string text = Synopsis();
  text += "Work out the equivalent focal length of a telescope with its camera, and the\n"
          "overall focal ratio, from an image of two stars whose separation is known.\n\n";
  for (const InputOption& input : kInputOptions) text += HelpLine(OptionWithValue(input), input.Meaning);
  text += "\nMeasured instead of typed:\n";
  for (const MeasureOption& measured : kMeasureOptions) text += HelpLine(OptionWithValue(measured), measured.Meaning);
  text += "\n";
  text += HelpLine("--batch", "read one calculation a line, from each FILE or standard input");
  text += HelpLine("--format=FORMAT", "write the batch's answers as tsv (the default), csv or json");
  text += HelpLine("--decimal-mark=CHAR", "read and write numbers with CHAR, whatever the locale");
  text += HelpLine("--help", "display this help and exit");
  text += HelpLine("--version", "output version information and exit");
  text += "\nNumbers are written as in the window, with the decimal mark of the user's\n"
          "locale (LC_ALL, LC_NUMERIC, LANG) unless --decimal-mark gives one.\n\n"
          "With --image, --star1 and --star2 give each star's position within a few\n"
          "pixels; its centre is measured on the image and stands for --x1 and --y1 (or\n"
          "--x2 and --y2). Positions count from 1,1 at the centre of the first pixel, as\n"
          "FITS counts them. The pixel size comes from the image's FITS header (XPIXSZ\n"
          "and YPIXSZ, or PIXSIZE1 and PIXSIZE2 times the binning) unless --pixel-x or\n"
          "--pixel-y give it. The stars' centres and the image's scale and field of view\n"
          "are printed before the results. --ra1, --dec1, --ra2 and --dec2, catalogue\n"
          "positions, stand for --sep-min and --sep-sec.\n\n"
          "With --batch, each line of the files (standard input when there is none, or\n"
          "for -) holds the nine values separated by tabs, in this order:\n"
          "  " +
          FieldOrder() +
          "\n"
          "Lines that are blank or start with # are skipped. Each other line gives one\n"
          "line of output: the focal length and the focal ratio separated by a tab, or\n"
          "the reason the line computed nothing, with control characters escaped (\\t),\n"
          "or that it is longer than " +
          std::to_string(kMaxLineLength) +
          " bytes. --format=csv separates the two by a\n"
          "comma and quotes as RFC 4180 does; --format=json writes one object a line\n"
          "with the line's number (\"line\") and \"focal_length\" and \"focal_ratio\", or\n"
          "\"error\".\n\n"
          "Exit status: 0 if every calculation was made, 1 if one failed, an input could\n"
          "not be read or the output could not be written, 2 if the command line was\n"
          "wrong.\n";
  return text;
}

// The system's reason for `error`, through error_code (strerror is not
// thread-safe).
std::string Reason(int error) { return std::error_code(error, std::generic_category()).message(); }

// A file the command opened, closed with its owner.
class OpenFile {
 public:
  // Takes the descriptor as open returned it. A negative value (a failed open) is never closed.
  explicit OpenFile(int fd) : fd_(fd) {}
  // Not copyable, so exactly one owner closes the descriptor.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

constexpr std::string_view kStandardInput = "-";

// One of the batch's inputs to `out`; sets `failure` when it could not be
// opened or read to its end.
BatchEnd RunBatchOn(std::string_view file, std::istream& in, std::ostream& out, const BatchOptions& options,
                    std::string& failure) {
  // "-" means the command's own input stream, not a file of that name.
  if (file == kStandardInput) {
    const BatchEnd end = RunBatch(in, out, options);
    if (end.ReadFailure) failure = "cannot read standard input: " + end.ReadFailure.message();
    return end;
  }
  // O_CLOEXEC keeps the descriptor from passing to any process started later. Until the check
  // below, errno is still the one open set.
  const OpenFile opened(open(std::string(file).c_str(), O_RDONLY | O_CLOEXEC));
  if (opened.Get() < 0) {
    failure = "cannot open " + Quoted(file) + ": " + Reason(errno);
    return {};
  }
  // The buffer and the stream over it live only for this file. The descriptor is closed when
  // `opened` goes out of scope, after RunBatch has returned.
  DescriptorInput buffer(opened.Get());
  std::istream lines(&buffer);
  const BatchEnd end = RunBatch(lines, out, options);
  if (end.ReadFailure) failure = "cannot read " + Quoted(file) + ": " + end.ReadFailure.message();
  return end;
}

// Each file in turn, as cat reads them: one that fails is reported once the
// answers before it are out, and the next is still read. Nothing more is read
// once the output has failed.
int RunBatchCommand(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err) {
  // No file arguments means standard input alone.
  const std::vector<std::string_view> files =
      line.Files.empty() ? std::vector<std::string_view>{kStandardInput} : line.Files;
  bool allComputed = true;
  bool allRead = true;
  for (const std::string_view file : files) {
    // Once a write has failed, no further file is opened or read.
    if (!out.good()) break;
    // A name is passed only when files were named (including "-"). Standard input read by default
    // has none.
    const BatchOptions options{.Format = line.Format, .FileName = line.Files.empty() ? std::string_view() : file};
    std::string failure;
    const BatchEnd end = RunBatchOn(file, in, out, options, failure);
    // A line that computed nothing in one file makes the exit code 1, but later files still run.
    allComputed = allComputed && end.AllComputed;
    if (!failure.empty()) {
      allRead = false;
      // Flushing first puts the error after the answers already made from earlier lines.
      out.flush();
      SayError(err, failure);
    }
  }
  // 0 only when every line computed and every file could be opened and read to its end.
  return allComputed && allRead ? kExitComputed : kExitFailed;
}

int Answer(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err) {
  switch (line.Asked) {
    case CommandLine::Request::Calculate:
      // Any measuring option sends the run through CalculateMeasured; otherwise the typed texts go
      // straight to the calculation.
      if (line.Measure.FromImage || line.Measure.FromCatalogue) return CalculateMeasured(line, out, err);
      return CalculateOnce(line.Texts, out, err);
    case CommandLine::Request::Batch: return RunBatchCommand(line, in, out, err);
    case CommandLine::Request::Help: out << HelpText(); return kExitComputed;
    case CommandLine::Request::Version: out << version::VersionText(kProgramName); return kExitComputed;
    // Leaves the switch for the usage message below, which returns 2.
    case CommandLine::Request::Mistake: break;
  }
  SayError(err, line.Mistake);
  err << "Try '" << kProgramName << " --help' for more information.\n";
  return kExitUsage;
}

}  // namespace

// Escaping keeps a user's text (a file name, a batch field) to one line with no terminal control
// bytes.
void SayError(std::ostream& err, std::string_view text) { err << kProgramName << ": " << Escaped(text) << '\n'; }

int RunOpticsCommand(int argc, char* argv[], std::istream& in, std::ostream& out, std::ostream& err) {
  const CommandLine line = ReadCommandLine(argc, argv);
  // Saved so that the caller's mark is back in DecimalMark after the run, whether it ended
  // normally or by an exception.
  const char localeMark = DecimalMark;
  if (line.DecimalMark) DecimalMark = *line.DecimalMark;
  int exitCode = kExitFailed;
  std::string stopped;  // why the run ended early: said once what was answered before it is out
  errno = 0;            // so that a write error names a reason only when a system call gave one
  try {
    exitCode = Answer(line, in, out, err);
  } catch (const std::bad_alloc&) {
    stopped = "memory exhausted";
  } catch (const std::exception& error) {
    stopped = error.what();
  }
  DecimalMark = localeMark;
  // Results that never arrive are a failure, even when every one was made
  // (a full disk, say). A closed pipe usually ends the process before this,
  // by SIGPIPE, as it ends any filter. A stream that failed earlier left
  // errno as its write did.
  if (out.good()) errno = 0;
  // errno is read right after the flush, so it holds either the flush's error or the error an
  // earlier failed write left.
  const bool written = static_cast<bool>(out.flush());
  const int writeError = errno;
  // Said only now, after the flush, so every answer made before the stop is written out first.
  if (!stopped.empty()) {
    SayError(err, stopped);
    exitCode = kExitFailed;
  }
  if (!written) {
    // A reason is given only when errno is nonzero; an empty reason would read as an explanation.
    err << kProgramName << ": write error" << (writeError != 0 ? ": " + Reason(writeError) : std::string()) << '\n';
    exitCode = kExitFailed;
  }
  return exitCode;
}

}  // namespace quorvel::cli

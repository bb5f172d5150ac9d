// The real quorvel-optics --batch as scripts run it, as a child process: input
// that fails or arrives slowly, lines too long to keep, output that fails,
// texts that would break the answers' lines, and the files, skipped lines,
// formats and decimal mark scripts ask for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "OpticsProgram.h"
#include "app/cli/Batch.h"
#include "tests/PlainCase.h"
#include "tests/measure/FitsWriting.h"

namespace quorvel::test {
namespace {

using testing::Eq;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string kPlainLine = test::PlainBatchLine();
const std::string kPlainAnswer = test::PlainBatchAnswer();
const std::string kOtherLine = "254\t512.5\t300\t80.25\t610\t4\t12.5\t6.8\t7.4\n";  // answered "3085\t12.1"

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A line that is a field of `length` letters and nothing else.
std::string LongLine(std::size_t length) { return std::string(length, 'a') + "\n"; }

// The streams the tests change, one at a time; the others stay RunChild's.
ChildStreams InputFrom(ChildStreams::Input input, const std::string& path = "") {
  ChildStreams streams;
  streams.StandardInput = input;
  streams.InputPath = path;
  streams.PauseMs = 100;  // for SlowPipe: long enough that the program reads the pipe empty between lines
  return streams;
}

ChildStreams OutputTo(const std::string& path) {
  ChildStreams streams;
  streams.OutputPath = path;
  return streams;
}

ChildStreams ReaderLeavesEarly() {
  ChildStreams streams;
  streams.ReaderLeavesAfter = 1;
  streams.IgnoreSigpipe = true;
  return streams;
}

class OpticsBatch : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::getenv("LOCPATH"), nullptr) << "the test needs its generated locales"; }

  // The test's files, in a folder of its own that goes with the test however
  // it ends: other build trees and clones run the same tests at the same time.
  TemporaryFolder folder_;
};

// A failed read is no end of the input: the answers made before it go out,
// then the reason, and the run fails.
TEST_F(OpticsBatch, AFailedReadIsReportedAfterTheAnswers) {
  // clang-format off
  const struct {
    ChildStreams streams;
    std::vector<std::string> arguments;
    std::string err;
    const char* why;
  } cases[] = {
      {InputFrom(ChildStreams::Input::Closed), {"--batch"},
       "quorvel-optics: cannot read standard input: Bad file descriptor\n", "no standard input at all"},
      {InputFrom(ChildStreams::Input::Path, "/"), {"--batch"},
       "quorvel-optics: cannot read standard input: Is a directory\n", "a directory as standard input"},
      {{}, {"--batch", "/", "-"}, "quorvel-optics: cannot read '/': Is a directory\n",
       "a directory among the files: the next file is still read"},
      {{}, {"--batch", "/nonexistent/stars.tsv", "-"},
       "quorvel-optics: cannot open '/nonexistent/stars.tsv': No such file or directory\n",
       "a file that is not there: the next is still read"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Finished finished = RunChild(OpticsCommand(c.arguments), "", kPlainLine, c.streams);
    const bool readsStandardInputAfter = c.arguments.back() == "-";
    EXPECT_EQ(finished.Out, readsStandardInputAfter ? kPlainAnswer : "");
    EXPECT_EQ(finished.Err, c.err);
    EXPECT_EQ(finished.ExitCode, 1);
  }
}

// A pipe shared with a program that made it non-blocking: a read that would
// block waits for the next line.
TEST_F(OpticsBatch, ANonBlockingPipeIsWaitedOn) {
  const Finished finished = RunChild(OpticsCommand({"--batch"}), "", kPlainLine + kOtherLine + kPlainLine,
                                     InputFrom(ChildStreams::Input::SlowPipe));
  EXPECT_EQ(finished.Out, kPlainAnswer + "3085\t12.1\n" + kPlainAnswer);
  EXPECT_EQ(finished.Err, "");
  EXPECT_EQ(finished.ExitCode, 0);
}

// A line longer than the limit gets one answer, and the run goes on; the
// limit itself is a line like any other.
TEST_F(OpticsBatch, ALineOverTheLimitIsAnsweredAndTheRunGoesOn) {
  const std::string tooLong = "Line longer than " + std::to_string(cli::kMaxLineLength) + " bytes.\n";
  const std::string oneField = "Expected 9 tab-separated fields, found 1.\n";
  const struct {
    std::string input;
    std::string out;
    const char* why;
  } cases[] = {
      {kPlainLine + LongLine(cli::kMaxLineLength) + kOtherLine, kPlainAnswer + oneField + "3085\t12.1\n",
       "as long as allowed: read whole"},
      {kPlainLine + LongLine(cli::kMaxLineLength + 1) + kOtherLine, kPlainAnswer + tooLong + "3085\t12.1\n",
       "one byte longer"},
      {kPlainLine + std::string(cli::kMaxLineLength + 1, 'a'), kPlainAnswer + tooLong,
       "too long and the last line, without a line end"},
      {kPlainLine + LongLine(3 * cli::kMaxLineLength + 5) + LongLine(cli::kMaxLineLength + 1) + kOtherLine,
       kPlainAnswer + tooLong + tooLong + "3085\t12.1\n", "several times the limit, and two such lines in a row"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Finished finished = RunChild(OpticsCommand({"--batch"}), "", c.input);
    EXPECT_EQ(finished.Out, c.out);
    EXPECT_EQ(finished.Err, "");
    EXPECT_EQ(finished.ExitCode, 1);
  }
}

// The memory a run needs is bounded by the limit, not by its longest line:
// a line of 64 MiB between good lines, as a broken export makes, neither
// costs the program that much memory nor stops it. The line is written to a
// file piece by piece: a child started while the test held it would count the
// test's memory as its own (Linux keeps the peak across exec). For the same
// reason the peak is compared with a run on a short input, which starts from
// the test's peak too.
TEST_F(OpticsBatch, ALongLineTakesNoMoreMemoryThanTheLimit) {
  constexpr std::size_t kHugeLength = std::size_t{64} << 20;
  const std::string path = folder_.File("long-line.tsv");
  {
    std::ofstream file(path, std::ios::binary);
    const std::string piece(std::size_t{1} << 20, 'a');
    file << kPlainLine << "200\t";  // a field that is no number, which the error would quote whole
    for (std::size_t written = 0; written < kHugeLength; written += piece.size()) file << piece;
    file << "\t100\t400\t500\t2\t30\t9\t9\n" << kOtherLine << "bad\n";
    ASSERT_TRUE(file.flush());
  }
  const Finished shortRun = RunChild(OpticsCommand({"--batch"}), "", kPlainLine);
  const Finished finished = RunChild(OpticsCommand({"--batch"}), "", "", InputFrom(ChildStreams::Input::Path, path));
  EXPECT_EQ(finished.Out, kPlainAnswer + "Line longer than " + std::to_string(cli::kMaxLineLength) +
                              " bytes.\n3085\t12.1\nExpected 9 tab-separated fields, found 1.\n");
  EXPECT_EQ(finished.ExitCode, 1);
  // Well above what the line adds (the limit, and the sanitizers' own share
  // when the program runs under them), well below the line itself.
  EXPECT_LT(finished.PeakMemoryKiB - shortRun.PeakMemoryKiB, 16 * 1024);
}

// Once the output fails, nothing more is read: the input here is far longer
// than the program reads at a time, so reading on would take all of it.
TEST_F(OpticsBatch, WritingStopsAtTheFirstFailedWrite) {
  const std::string input = Repeated(kPlainLine, 100000);
  const struct {
    ChildStreams streams;
    std::string err;
    const char* why;
  } cases[] = {
      {OutputTo("/dev/full"), "quorvel-optics: write error: No space left on device\n", "a full disk"},
      {ReaderLeavesEarly(), "quorvel-optics: write error: Broken pipe\n",
       "the reader gone, and SIGPIPE ignored, so that the program must see it itself"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Finished finished = RunChild(OpticsCommand({"--batch"}), "", input, c.streams);
    EXPECT_EQ(finished.Err, c.err);
    EXPECT_EQ(finished.ExitCode, 1);
    EXPECT_LT(finished.InputRead, input.size() / 10);
  }
}

// Whatever bytes a field holds, each answered line is one output line, and
// no control character reaches the reader: they are escaped as GNU tools
// quote them.
TEST_F(OpticsBatch, ControlCharactersInTheInputAreEscaped) {
  const std::string rest = "\t100\t400\t500\t2\t30\t9\t9\n";  // after x1, the first field read
  const std::string notValid = "' is not a valid floating point value.\n";
  // clang-format off
  const struct {
    std::string field;
    std::string shown;
    const char* why;
  } cases[] = {
      {"3\r0", "3\\r0", "a carriage return, a line end to text-mode readers"},
      {"\x1B[2J", "\\x1B[2J", "an escape sequence that would clear the terminal"},
      {"3\v0\f\x7F", "3\\v0\\f\\x7F", "the other controls, DEL too"},
      {"9\xB5m", "9\\xB5m", "Latin-1, not UTF-8"},
      {"\xC2\x9B" "2J", "\\xC2\\x9B2J", "a C1 control (CSI) in UTF-8"},
      {"\xE2\x80\xA8", "\\xE2\\x80\\xA8", "the Unicode line separator"},
      {"5\xC2\xB0", "5\xC2\xB0", "a degree sign is printable: as it is"},
      {"a\\r", "a\\\\r", "a backslash, doubled, so that it is no escape"},
  };
  // clang-format on
  std::string input, out;
  for (const auto& c : cases) {
    input += "200\t" + c.field + rest;
    out += "'" + c.shown + notValid;
  }
  const Finished finished = RunChild(OpticsCommand({"--batch"}), "", input);
  EXPECT_EQ(finished.Out, out);
  EXPECT_EQ(finished.ExitCode, 1);
  // The same texts are escaped on standard error after one calculation.
  const Finished once = RunChild(OpticsCommand({"--aperture=200", "--x1=\x1B[2J\t", "--y1=1", "--x2=1", "--y2=1",
                                                "--sep-min=1", "--sep-sec=1", "--pixel-x=1", "--pixel-y=1"}),
                                 "", "");
  EXPECT_EQ(once.Err, "quorvel-optics: '\\x1B[2J\\t" + notValid);
}

// What scripts do with a batch: several files, comments and blank lines, a
// file written with a point read under a comma locale, and answers for other
// readers than a tab-separated one.
TEST_F(OpticsBatch, ForScripts) {
  const std::string first = folder_.File("first.tsv");
  const std::string second = folder_.File("second.tsv");
  std::ofstream(first) << "# aperture\tx1\ty1\tx2\ty2\tsep-min\tsep-sec\tpixel-x\tpixel-y\n" << kPlainLine;
  std::ofstream(second) << "\n \t \r\n" << kOtherLine;
  const std::string german = "200\t100\t100\t400\t500\t2,5\t0\t9\t9\n";
  // clang-format off
  const Case cases[] = {
      {"files in order, standard input for -; comments and blank lines get no answer", {"--batch", second, "-", first},
       "", "#\n" + kPlainLine, Eq("3085\t12.1\n" + kPlainAnswer + kPlainAnswer), Eq(""), 0},
      {"a file written with a point, read under the comma locale", {"--batch", "--decimal-mark=.", first}, kGerman, "",
       Eq(kPlainAnswer), Eq(""), 0},
      {"and the other way round", {"--batch", "--decimal-mark", ","}, "", german, Eq("6188\t30,9\n"), Eq(""), 0},
      {"the locale's mark stays the default", {"--batch"}, kGerman, german, Eq("6188\t30,9\n"), Eq(""), 0},
      {"--decimal-mark for one calculation too",
       {"--decimal-mark=,", "--aperture=200", "--x1=100", "--y1=100", "--x2=400", "--y2=500", "--sep-min=2,5",
        "--sep-sec=0", "--pixel-x=9", "--pixel-y=9"},
       "", "", Eq("Equivalent Focal Length (mm): 6188\nOverall Focal Ratio: 30,9\n"), Eq(""), 0},
      {"CSV: a field with the decimal comma is quoted, as is a reason with a comma or a quote",
       {"--batch", "--format=csv"}, kGerman, german + "200\t\"1,5\"\t1\t1\t1\t1\t1\t1\t1\n",
       Eq("6188,\"30,9\"\n\"'\"\"1,5\"\"' is not a valid floating point value.\"\n"), Eq(""), 1},
      {"JSON lines: the line's number in its file, numbers with a point, the error as a JSON string",
       {"--batch", "--format=json"}, kGerman, "# header\n" + german + "200\t\x1B\"\xE9\\\t1\t1\t1\t1\t1\t1\t1\n",
       Eq("{\"line\":2,\"focal_length\":6188,\"focal_ratio\":30.9}\n"
          "{\"line\":3,\"error\":\"'\\u001B\\\"\\uFFFD\\\\' is not a valid floating point value.\"}\n"),
       Eq(""), 1},
      {"JSON names the file when files are given", {"--batch", "--format=json", first, "-"}, "", "bad\n",
       Eq("{\"file\":\"" + first + "\",\"line\":2,\"focal_length\":6188,\"focal_ratio\":30.9}\n"
          "{\"file\":\"-\",\"line\":1,\"error\":\"Expected 9 tab-separated fields, found 1.\"}\n"),
       Eq(""), 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

TEST_F(OpticsBatch, CommandLineMistakes) {
  // clang-format off
  const Case cases[] = {
      {"a format nobody knows", {"--batch", "--format=xml"}, "", "", Eq(""),
       Eq("quorvel-optics: invalid argument 'xml' for '--format'; valid arguments are 'tsv', 'csv' and 'json'\n" +
          kTryHelp),
       2},
      {"a decimal mark a number could not tell from its digits", {"--batch", "--decimal-mark=e"}, "", "", Eq(""),
       Eq("quorvel-optics: invalid argument 'e' for '--decimal-mark'; give one visible character other than a "
          "digit, a sign, 'e' or 'E'\n" + kTryHelp),
       2},
      {"a decimal mark of two characters", {"--batch", "--decimal-mark=.,"}, "", "", Eq(""),
       HasSubstr("invalid argument '.,' for '--decimal-mark'"), 2},
      {"--format is for the batch", {"--format=csv", "--aperture=1"}, "", "", Eq(""),
       Eq("quorvel-optics: option '--format' needs '--batch'\n" + kTryHelp), 2},
      {"a file is for the batch", {"stars.tsv", "--aperture=1"}, "", "", Eq(""),
       Eq("quorvel-optics: extra operand 'stars.tsv'\n" + kTryHelp), 2},
      {"an operand's control characters are escaped", {"--x1=1", "\x1B[2J"}, "", "", Eq(""),
       Eq("quorvel-optics: extra operand '\\x1B[2J'\n" + kTryHelp), 2},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace quorvel::test

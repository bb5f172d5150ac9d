// The command's core in memory, for what running the program once cannot
// show: that it runs again in the same process, that output which never
// arrives is a failure, and that a batch typed line by line is answered line
// by line.

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "app/cli/Batch.h"
#include "app/cli/InputOptions.h"
#include "app/cli/OpticsCommand.h"
#include "tests/PlainCase.h"

namespace quorvel::cli {
namespace {

// Runs the command on a command line as main gets it, behind the program's name.
int RunCommand(std::vector<std::string> arguments, std::istream& in, std::ostream& out, std::ostream& err) {
  arguments.insert(arguments.begin(), "quorvel-optics");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return RunOpticsCommand(static_cast<int>(arguments.size()), argv.data(), in, out, err);
}

// The same record as a child process's, made in memory.
test::Finished RunInMemory(std::vector<std::string> arguments) {
  std::istringstream in;
  std::ostringstream out, err;
  const int exitCode = RunCommand(std::move(arguments), in, out, err);
  return {out.str(), err.str(), exitCode};
}

const std::vector<std::string> kPlain = test::PlainOptions();
const std::string kPlainLine = test::PlainBatchLine();
const std::string kPlainAnswer = test::PlainBatchAnswer();

// getopt_long keeps where it stood between calls, a pointer into the previous
// command line included; each row leaves it somewhere else, and the plain
// command after it must still be read from the start.
TEST(OpticsCommandInMemory, EachCommandLineIsReadAfresh) {
  const struct {
    std::vector<std::string> before;
    const char* why;
  } cases[] = {
      {{"-qx"}, "stopped inside a group of short options"},
      {{"--x1"}, "stopped at an option without its value"},
      {{"--aperture=1", "extra"}, "stopped at an operand"},
      {kPlain, "read to the end"},
  };
  for (const auto& c : cases) {
    RunInMemory(c.before);
    const test::Finished plain = RunInMemory(kPlain);
    EXPECT_EQ(plain.ExitCode, kExitComputed) << c.why << ": " << plain.Err;
    EXPECT_EQ(plain.Out, "Equivalent Focal Length (mm): " + std::string(test::kPlainFocalLength) +
                             "\nOverall Focal Ratio: " + std::string(test::kPlainRatio) + "\n")
        << c.why;
  }
}

// A disk that is full: writes seem to succeed into the buffer until it fills,
// and then fail. Flushing what the buffer holds fails too, unless the device
// takes that last part (so only the failed writes tell).
class FullDisk : public std::streambuf {
 public:
  explicit FullDisk(bool flushFails) : flushFails_(flushFails) { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  int overflow(int) override { return traits_type::eof(); }
  int sync() override { return flushFails_ ? -1 : 0; }

 private:
  bool flushFails_;
  char buffer_[16];
};

TEST(OpticsCommandInMemory, OutputThatNeverArrivesFails) {
  // clang-format off
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    bool flushFails;
    const char* why;
  } cases[] = {
      {kPlain, "", true, "results that fill the buffer"},
      {{"--version"}, "", true, "even what is no calculation"},
      {{"--batch"}, kPlainLine, true, "one batch line, lost only when flushed"},
      {{"--batch"}, kPlainLine + kPlainLine, false,
       "a batch answer that did not fit, though the flush then succeeds"},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    FullDisk disk(c.flushFails);
    std::ostream out(&disk);
    std::ostringstream err;
    EXPECT_EQ(RunCommand(c.arguments, in, out, err), kExitFailed) << c.why;
    EXPECT_EQ(err.str(), "quorvel-optics: write error\n") << c.why;
  }
}

// A device that refuses one write and takes the ones after it, as a
// non-blocking pipe or a disk that is briefly full may. What it took is kept
// with what its buffer still holds.
class RefusesOnce : public std::streambuf {
 public:
  RefusesOnce() { setp(buffer_, buffer_ + sizeof buffer_); }
  std::string Everything() const { return taken_ + std::string(pbase(), pptr()); }

 protected:
  int overflow(int c) override {
    if (!refused_) {
      refused_ = true;
      return traits_type::eof();
    }
    sync();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override {
    taken_.append(pbase(), pptr());
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  bool refused_ = false;
  std::string taken_;
  char buffer_[16];
};

TEST(OpticsCommandInMemory, NoAnswerFollowsOneTornByAFailedWrite) {
  std::istringstream in(kPlainLine + kPlainLine + kPlainLine + kPlainLine);
  RefusesOnce device;
  std::ostream out(&device);
  std::ostringstream err;
  EXPECT_EQ(RunCommand({"--batch"}, in, out, err), kExitFailed);
  EXPECT_EQ(err.str(), "quorvel-optics: write error\n");
  // The second answer fills the buffer and is torn there; the third and fourth
  // must not follow it, one line off from their inputs.
  EXPECT_EQ(device.Everything(), (kPlainAnswer + kPlainAnswer).substr(0, 16));  // 16: the device's buffer
}

// Input as a terminal gives it: a line at a time, and nothing more at hand
// until it is read. Notes what the output held whenever the next line was
// asked for.
class TypedLines : public std::streambuf {
 public:
  TypedLines(std::vector<std::string> lines, const std::ostringstream& out) : lines_(std::move(lines)), out_(out) {}
  std::vector<std::string> seenBeforeEachRead;

 protected:
  int underflow() override {
    if (next_ == lines_.size()) return traits_type::eof();
    seenBeforeEachRead.push_back(out_.str());
    std::string& line = lines_[next_++];
    setg(line.data(), line.data(), line.data() + line.size());
    return traits_type::to_int_type(line[0]);
  }
  std::streamsize showmanyc() override { return 0; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  const std::ostringstream& out_;
};

TEST(OpticsCommandInMemory, ABatchAnswersEachLineBeforeReadingTheNext) {
  std::ostringstream out, err;
  TypedLines typed({kPlainLine, "too few\n", "200\t1\t1\t1\t1\t0\t0\t9\t9\n"}, out);
  std::istream in(&typed);
  EXPECT_EQ(RunCommand({"--batch"}, in, out, err), kExitFailed);
  const std::string first = kPlainAnswer;
  const std::string second = "Expected 9 tab-separated fields, found 1.\n";
  EXPECT_EQ(typed.seenBeforeEachRead, (std::vector<std::string>{"", first, first + second}));
  EXPECT_EQ(out.str(), first + second + "Invalid floating point operation.\n");
}

// Input that gives one line and then throws, as a buffer may that runs out of
// memory.
class ThrowsAfterOneLine : public std::streambuf {
 public:
  explicit ThrowsAfterOneLine(std::string line) : line_(std::move(line)) {}

 protected:
  int underflow() override {
    if (given_) throw std::bad_alloc();
    given_ = true;
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  std::string line_;
  bool given_ = false;
};

// What was answered before an error that ends the run still goes out, and
// the error is said after it: it is neither taken for the end of the input
// nor lets the program end without its answers.
TEST(OpticsCommandInMemory, AnErrorInTheBatchKeepsTheAnswersBeforeIt) {
  ThrowsAfterOneLine lines(kPlainLine);
  std::istream in(&lines);
  std::ostringstream out, err;
  EXPECT_EQ(RunCommand({"--batch"}, in, out, err), kExitFailed);
  EXPECT_EQ(out.str(), kPlainAnswer);
  EXPECT_EQ(err.str(), "quorvel-optics: memory exhausted\n");
}

// A batch line's fields. The line is scanned eight characters at a time, so
// the tabs sit at and around the word boundaries, in lines shorter and longer
// than a word, and beside characters whose bits differ from a tab's in one
// place or in the top bit only.
TEST(SplitFields, FindsEveryTabAndOnlyTabs) {
  // clang-format off
  const struct {
    std::string line;
    std::size_t fields;
    std::vector<std::string> texts;  // the first ones, in the box order
    const char* why;
  } cases[] = {
      {"", 1, {""}, "an empty line is one empty field"},
      {"200", 1, {"200"}, "shorter than a word, no tab"},
      {"1\t2", 2, {"1", "2"}, "a tab in a short line"},
      {"1234567\t89", 2, {"1234567", "89"}, "the last character of the first word"},
      {"12345678\t9", 2, {"12345678", "9"}, "the first character after it"},
      {"\t\t\t\t\t\t\t\t", 9, {"", "", "", "", "", "", "", "", ""}, "a word of tabs: nine empty fields"},
      {kPlainLine.substr(0, kPlainLine.size() - 1), 9, {test::kPlainInputs.begin(), test::kPlainInputs.end()},
       "the plain case, without its line end"},
      {"1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11", 11, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "more than nine: only nine kept, all counted"},
      {"\x08\x0B\x01\x89\t\x08\x19\x49\xC9", 2, {"\x08\x0B\x01\x89", "\x08\x19\x49\xC9"},
       "a bit away from a tab, or the top bit set, is no tab, even just after one"},
      {"a\tb\tc\td\te\tf\tg\th\ti\r", 9, {"a", "b", "c", "d", "e", "f", "g", "h", "i\r"}, "a CR stays in the last field here"},
  };
  // clang-format on
  for (const auto& c : cases) {
    OpticsInput texts;
    EXPECT_EQ(SplitFields(c.line, texts), c.fields) << c.why;
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(texts.*kInputOptions[i].Field, c.texts[i]) << c.why << ", field " << i;
    }
  }
}

}  // namespace
}  // namespace quorvel::cli

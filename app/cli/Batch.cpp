#include "app/cli/Batch.h"

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "app/cli/Calculation.h"
#include "app/cli/InputOptions.h"
#include "app/cli/Quoting.h"
#include "calc/NumberText.h"

namespace quorvel::cli {
namespace {

constexpr char kFieldSeparator = '\t';

// The window's error texts end in a full stop; these sit in the same column
// of the output and are written alike.
std::string WrongFieldCount(std::size_t found) {
  return "Expected " + std::to_string(kInputOptions.size()) + " tab-separated fields, found " + std::to_string(found) +
         ".";
}

std::string LineTooLong() { return "Line longer than " + std::to_string(kMaxLineLength) + " bytes."; }

// The tabs among the eight characters at `p`, as the top bit of each byte that
// holds one, the first character's lowest. A line is a few dozen characters
// with a tab every few, so it is scanned a word at a time. The test is the
// exact one for a zero byte, on the characters with the tab's bits flipped:
// no carry crosses from one byte into the next.
std::uint64_t TabsAmongEight(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLowSevenBits = kOnes * 0x7F;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  const std::uint64_t flipped = word ^ (kOnes * static_cast<unsigned char>(kFieldSeparator));
  return ~(((flipped & kLowSevenBits) + kLowSevenBits) | flipped | kLowSevenBits);
}

// Puts an answer into `out`'s buffer as ostream::write would: nothing once
// the stream has failed, so that no answer follows a torn one; a short write,
// or a buffer that throws, marks the stream bad. Left out is only the
// sentry's work for a tie or unitbuf, which the program's output has neither
// of: that work is paid on every line, and a batch line should cost little
// more than its calculation (bench/compare prints the one beside the other).
// errno is cleared first, so that it says why a write failed only when a
// system call did (RunOpticsCommand names it).
void PutAnswer(std::ostream& out, std::string_view answer) {
  if (!out.good()) return;
  const auto size = static_cast<std::streamsize>(answer.size());
  errno = 0;
  try {
    if (out.rdbuf()->sputn(answer.data(), size) == size) return;
  } catch (...) {
  }
  out.setstate(std::ios::badbit);
}

}  // namespace

std::size_t SplitFields(std::string_view line, OpticsInput& texts) {
  std::size_t found = 0;
  const char* start = line.data();
  const auto endField = [&](const char* separator) {
    if (found < kInputOptions.size()) {
      texts.*kInputOptions[found].Field = std::string_view(start, static_cast<std::size_t>(separator - start));
    }
    ++found;
    start = separator + 1;
  };
  const char* p = line.data();
  const char* const end = p + line.size();
  for (; end - p >= 8; p += 8) {
    for (std::uint64_t tabs = TabsAmongEight(p); tabs != 0; tabs &= tabs - 1) {
      endField(p + std::countr_zero(tabs) / 8);
    }
  }
  for (; p != end; ++p) {
    if (*p == kFieldSeparator) endField(p);
  }
  endField(end);
  return found;
}

namespace {

// The lines of an istream, each kept only when it fits kMaxLineLength; the
// rest of a longer one is skipped unread. Their buffer is allocated once, and
// istream's getline and ignore scan the stream's own buffer for the line end.
class LineReader {
 public:
  enum class Got { Line, TooLong, End };

  // Sets badbit among `in`'s exceptions: a stream passes on what its buffer
  // throws only then, and otherwise takes a failed read for the end. A stream
  // that is bad already (standard input named twice, say) throws at once.
  explicit LineReader(std::istream& in) : in_(in), buffer_(new char[kMaxLineLength + 1]) {
    try {
      in_.exceptions(std::ios::badbit);
    } catch (const std::ios_base::failure& failure) {
      failure_ = failure.code();
    }
  }

  // The next line, without its '\n', valid until the next call. End after the
  // last line, and after a failed read, whose reason ReadFailure then gives.
  Got Next(std::string_view& line) {
    if (failure_) return Got::End;
    try {
      in_.getline(buffer_.get(), kMaxLineLength + 1);
      const auto got = static_cast<std::size_t>(in_.gcount());
      if (in_.eof()) {
        line = std::string_view(buffer_.get(), got);  // the last line, without a line end
        return got == 0 ? Got::End : Got::Line;
      }
      if (in_.fail()) {  // the buffer is full and no line end came
        in_.clear();
        in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        return Got::TooLong;
      }
      line = std::string_view(buffer_.get(), got - 1);
      return Got::Line;
    } catch (const std::system_error& failure) {
      failure_ = failure.code();
      return Got::End;
    }
  }

  std::error_code ReadFailure() const { return failure_; }

 private:
  std::istream& in_;
  std::unique_ptr<char[]> buffer_;
  std::error_code failure_;
};

// A line that is no calculation: nothing on it, or a comment. A line of
// numbers is told at its first byte.
bool IsSkipped(std::string_view line) {
  if (line.empty() || line[0] == '#') return true;
  if (line[0] != ' ' && line[0] != kFieldSeparator) return false;
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

void BeginJsonAnswer(std::string& answer, const BatchOptions& options, std::size_t lineNumber) {
  answer += '{';
  if (!options.FileName.empty()) {
    answer += "\"file\":";
    AppendJsonString(answer, options.FileName);
    answer += ',';
  }
  answer += "\"line\":";
  answer += std::to_string(lineNumber);
}

// A result text as a JSON number, whose decimal mark is always a point.
void AppendJsonNumber(std::string& answer, std::string_view resultText) {
  for (const char c : resultText) answer += c == DecimalMark ? '.' : c;
}

void AppendResults(std::string& answer, const OpticsResult& results, const BatchOptions& options,
                   std::size_t lineNumber) {
  const std::string_view focalLength = WithoutPadding(results.FocalLength);
  const std::string_view ratio = WithoutPadding(results.Ratio);
  switch (options.Format) {
    case AnswerFormat::Tsv:
      answer += focalLength;
      answer += kFieldSeparator;
      answer += ratio;
      break;
    case AnswerFormat::Csv:
      AppendCsvField(answer, focalLength);
      answer += ',';
      AppendCsvField(answer, ratio);
      break;
    case AnswerFormat::Json:
      BeginJsonAnswer(answer, options, lineNumber);
      answer += ",\"focal_length\":";
      AppendJsonNumber(answer, focalLength);
      answer += ",\"focal_ratio\":";
      AppendJsonNumber(answer, ratio);
      answer += '}';
      break;
  }
  answer += '\n';
}

void AppendFailure(std::string& answer, std::string_view reason, const BatchOptions& options, std::size_t lineNumber) {
  switch (options.Format) {
    case AnswerFormat::Tsv: AppendEscaped(answer, reason); break;
    case AnswerFormat::Csv: AppendCsvField(answer, Escaped(reason)); break;
    case AnswerFormat::Json:
      BeginJsonAnswer(answer, options, lineNumber);
      answer += ",\"error\":";
      AppendJsonString(answer, reason);
      answer += '}';
      break;
  }
  answer += '\n';
}

// Appends the answer to one line that is not skipped to `answer`; true when
// the line computed. Allocates nothing of its own once `answer` has room,
// unless the line fails.
bool AppendLineAnswer(std::string_view line, std::string& answer, const BatchOptions& options, std::size_t lineNumber) {
  OpticsInput texts;
  const std::size_t found = SplitFields(line, texts);
  if (found != kInputOptions.size()) {
    AppendFailure(answer, WrongFieldCount(found), options, lineNumber);
    return false;
  }
  const Outcome outcome = Calculate(texts);
  if (!outcome.Computed) {
    AppendFailure(answer, outcome.Failure, options, lineNumber);
    return false;
  }
  AppendResults(answer, outcome.Results, options, lineNumber);
  return true;
}

}  // namespace

BatchEnd RunBatch(std::istream& in, std::ostream& out, const BatchOptions& options) {
  BatchEnd end;
  LineReader reader(in);
  std::string answer;  // one line's, reused so that it is allocated once
  std::size_t lineNumber = 0;
  for (std::string_view line; out.good();) {
    const LineReader::Got got = reader.Next(line);
    if (got == LineReader::Got::End) break;
    ++lineNumber;
    answer.clear();
    if (got == LineReader::Got::TooLong) {
      AppendFailure(answer, LineTooLong(), options, lineNumber);
      end.AllComputed = false;
    } else {
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (IsSkipped(line)) continue;
      if (!AppendLineAnswer(line, answer, options, lineNumber)) end.AllComputed = false;
    }
    PutAnswer(out, answer);
  }
  end.ReadFailure = reader.ReadFailure();
  return end;
}

}  // namespace quorvel::cli

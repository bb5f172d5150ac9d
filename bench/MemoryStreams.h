#pragma once
// Streams for measuring the batch in memory: input read in place from a text
// that outlives it, and output into a buffer that is emptied, not written,
// whenever it fills, as a file's would be but with no system call.

#include <streambuf>
#include <string_view>

namespace quorvel::bench {

class TextInput : public std::streambuf {
 public:
  // The buffer interface takes char*, but input is only ever read.
  explicit TextInput(std::string_view text) {
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

class DiscardedOutput : public std::streambuf {
 public:
  DiscardedOutput() { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  int overflow(int c) override {
    setp(buffer_, buffer_ + sizeof buffer_);
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override {
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  char buffer_[8192];  // as large as a file stream's
};

}  // namespace quorvel::bench

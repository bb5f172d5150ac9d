#pragma once
// The decimal mark for one test or one row of a test: set when made, the one
// before given back when gone, so that no test leaves its mark to the next.

#include "calc/NumberText.h"

namespace quorvel::test {

class DecimalMarkScope {
 public:
  explicit DecimalMarkScope(char mark) : saved_(DecimalMark) { DecimalMark = mark; }
  ~DecimalMarkScope() { DecimalMark = saved_; }
  DecimalMarkScope(const DecimalMarkScope&) = delete;
  DecimalMarkScope& operator=(const DecimalMarkScope&) = delete;

 private:
  char saved_;
};

}  // namespace quorvel::test

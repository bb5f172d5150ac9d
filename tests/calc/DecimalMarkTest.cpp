// The separator comes from the user's numeric locale as the environment names
// it, one byte or else the point, and reading it leaves the process's C locale
// alone. The locales are generated for the test (LOCPATH), so the result does
// not depend on what the machine has installed.

#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "calc/NumberText.h"
#include "tests/calc/DecimalMarkScope.h"

// glibc keeps the LOCPATH search list it builds in newlocale() and never frees
// it; only tests set LOCPATH, so LeakSanitizer is told about it here.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

class DecimalMarkFromEnvironment : public testing::Test {
 protected:
  void SetUp() override {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "emscripten's C library has no locales of its own: whatever locale is named, it gives the C "
                    "locale's point; in a browser the decimal mark comes from the page, not from the environment";
#endif
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) unsetenv(name);
  }
  const quorvel::test::DecimalMarkScope stale_{'?'};  // what LoadDecimalMark must replace
};

struct Case {
  const char* lcAll;
  const char* lcNumeric;
  const char* lang;
  char mark;
  const char* why;
};

TEST_F(DecimalMarkFromEnvironment, OneByteSeparatorOrThePoint) {
  ASSERT_NE(std::getenv("LOCPATH"), nullptr) << "the test needs its generated locales";
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", ',', "the comma of German"},
      {nullptr, nullptr, "en_US.UTF-8", '.', "the point of US English"},
      {nullptr, nullptr, "ps_AF.UTF-8", '.', "a separator of two bytes in UTF-8 does not fit"},
      {nullptr, nullptr, "xx_YY.UTF-8", '.', "a locale the system does not have"},
      {nullptr, nullptr, nullptr, '.', "nothing set: the C locale"},
      {nullptr, "de_DE.UTF-8", "en_US.UTF-8", ',', "LC_NUMERIC wins over LANG"},
      {"en_US.UTF-8", "de_DE.UTF-8", nullptr, '.', "LC_ALL wins over LC_NUMERIC"},
  };
  for (const Case& c : cases) {
    for (auto [name, value] : {std::pair{"LC_ALL", c.lcAll}, {"LC_NUMERIC", c.lcNumeric}, {"LANG", c.lang}}) {
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    }
    const quorvel::test::DecimalMarkScope stale('?');  // not the row before's
    quorvel::LoadDecimalMark();
    EXPECT_EQ(quorvel::DecimalMark, c.mark) << c.why;
  }
}

TEST_F(DecimalMarkFromEnvironment, LeavesTheProcessLocaleAlone) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  setenv("LANG", "de_DE.UTF-8", 1);
  quorvel::LoadDecimalMark();
  EXPECT_EQ(quorvel::DecimalMark, ',');
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_EQ(std::localeconv()->decimal_point, std::string("."));
}

TEST_F(DecimalMarkFromEnvironment, ConversionsUseTheLoadedMark) {
  setenv("LANG", "de_DE.UTF-8", 1);
  quorvel::LoadDecimalMark();
  EXPECT_TRUE(quorvel::ParseNumberText("1,5") == quorvel::Extended(1.5));
  EXPECT_EQ(quorvel::FormatFixed(1.5, 3, 1), "1,5");
}

}  // namespace

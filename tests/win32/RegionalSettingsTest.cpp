// The decimal separator comes from the regional settings of the calling
// thread's locale, through the system's own GetLocaleInfoA, and both number
// conversions follow it.

#include <windows.h>

#include <gtest/gtest.h>

#include "calc/NumberText.h"
#include "errors/Exception.h"
#include "tests/calc/DecimalMarkScope.h"

namespace {

constexpr LCID kGerman = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
constexpr LCID kUsEnglish = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

class ThreadLocale : public testing::Test {
 protected:
  void SetUp() override { before_ = GetThreadLocale(); }
  void TearDown() override { SetThreadLocale(before_); }
  // Loads the mark of `locale` and gives it back; it stays loaded.
  static char MarkFor(LCID locale) {
    EXPECT_TRUE(SetThreadLocale(locale));
    quorvel::LoadDecimalMark();
    return quorvel::DecimalMark;
  }

 private:
  LCID before_ = 0;
  const quorvel::test::DecimalMarkScope stale_{'?'};  // what the first load must replace
};

TEST_F(ThreadLocale, DecimalMarkIsTheLocalesSeparator) {
  struct Case {
    LCID locale;
    char mark;
    const char* why;
  } const cases[] = {
      {kGerman, ',', "German writes a comma"},
      {kUsEnglish, '.', "US English writes a point"},
      {kGerman, ',', "and back: each load asks again"},
  };
  for (const Case& c : cases) {
    const quorvel::test::DecimalMarkScope stale('?');  // not the row before's
    EXPECT_EQ(MarkFor(c.locale), c.mark) << c.why;
  }
}

TEST_F(ThreadLocale, ConversionsFollowTheLoadedMark) {
  ASSERT_EQ(MarkFor(kGerman), ',');
  EXPECT_EQ(quorvel::ParseNumberText("1,5"), 1.5L);
  EXPECT_THROW(quorvel::ParseNumberText("1.5"), quorvel::EConvertError);
  EXPECT_EQ(quorvel::FormatFixed(30.93975, 3, 1), "30,9");
  ASSERT_EQ(MarkFor(kUsEnglish), '.');
  EXPECT_EQ(quorvel::FormatFixed(30.93975, 3, 1), "30.9");
}

}  // namespace

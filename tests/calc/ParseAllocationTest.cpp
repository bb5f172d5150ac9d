// Reading an accepted text allocates nothing: the program reads nine boxes per
// press and the library may be embedded where allocation is costly. Only the
// error of a rejected text builds a string.

#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "calc/NumberText.h"
#include "errors/Exception.h"

namespace {
int allocations = 0;
}

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(ParseNumberText, AnAcceptedTextAllocatesNothing) {
  const std::string texts[] = {"100",
                               " 254 ",
                               "-30",
                               "1e-3",
                               "12345678901234567890123.456e-7",
                               std::string(3000, '1') + "e-3000",
                               "." + std::string(6000, '0') + "1"};
  for (const std::string& text : texts) {
    allocations = 0;
    const quorvel::Extended value = quorvel::ParseNumberText(text);
    EXPECT_EQ(allocations, 0) << text.substr(0, 40);
    EXPECT_FALSE(quorvel::IsNaN(value));
  }
}

TEST(ParseNumberText, ARejectedTextAllocatesItsMessage) {
  allocations = 0;
  EXPECT_THROW(quorvel::ParseNumberText("x"), quorvel::EConvertError);
  EXPECT_GT(allocations, 0) << "the counter must see allocations at all";
}

}  // namespace

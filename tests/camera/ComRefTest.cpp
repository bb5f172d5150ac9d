// The counted reference: who counts and who releases, and in which order.

#include "camera/ComRef.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/camera/CountingObject.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// log comes before a and b, which keep a reference to it. Each object starts at a count of 1,
// which Adopt takes over without an AddRef.
class ComRefTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  CountingErrorInfo a{"a", log};
  CountingErrorInfo b{"b", log};
};

TEST_F(ComRefTest, AdoptingTakesTheCountAndGoingReleasesIt) {
  { const auto held = ComRef<IErrorInfo>::Adopt(&a); }
  EXPECT_THAT(log, ElementsAre("Release a -> 0"));
}

TEST_F(ComRefTest, CopyingCountsOnce) {
  auto first = ComRef<IErrorInfo>::Adopt(&a);
  { const ComRef<IErrorInfo> second = first; }
  EXPECT_THAT(log, ElementsAre("AddRef a -> 2", "Release a -> 1"));
}

TEST_F(ComRefTest, AssigningCountsTheNewOneBeforeReleasingTheOld) {
  auto target = ComRef<IErrorInfo>::Adopt(&a);
  const auto source = ComRef<IErrorInfo>::Adopt(&b);
  target = source;
  EXPECT_THAT(log, ElementsAre("AddRef b -> 2", "Release a -> 0"));
  EXPECT_EQ(target.Get(), &b);
}

// With a at 2, assigning from a copy or from itself still AddRefs first (3) and then releases (2).
// So a is never released to 0 in between, even when the target is its own source.
TEST_F(ComRefTest, AssigningTheSameObjectAgainKeepsItAlive) {
  auto target = ComRef<IErrorInfo>::Adopt(&a);
  const ComRef<IErrorInfo> same = target;
  log.clear();
  target = same;
  target = target;
  EXPECT_THAT(log, ElementsAre("AddRef a -> 3", "Release a -> 2", "AddRef a -> 3", "Release a -> 2"));
  EXPECT_EQ(a.Count(), 2u);
}

// The moved-from holder ends empty, and the target's old b is released to 0. a keeps its count of
// 1 with no AddRef.
TEST_F(ComRefTest, MovingHandsTheCountOverWithoutCounting) {
  auto source = ComRef<IErrorInfo>::Adopt(&a);
  auto target = ComRef<IErrorInfo>::Adopt(&b);
  target = std::move(source);
  EXPECT_THAT(log, ElementsAre("Release b -> 0"));
  EXPECT_FALSE(source);
  EXPECT_EQ(target.Get(), &a);
}

// Receive releases what is held and returns the address of the now-null pointer, so writing into
// it leaks nothing. What is written there is then owned as if adopted, and Reset releases it.
TEST_F(ComRefTest, ReceivingReleasesWhatWasHeldFirst) {
  auto holder = ComRef<IErrorInfo>::Adopt(&a);
  IErrorInfo** const slot = holder.Receive();
  EXPECT_THAT(log, ElementsAre("Release a -> 0"));
  EXPECT_EQ(*slot, nullptr);
  *slot = &b;  // what a COM call does with its out-parameter
  log.clear();
  holder.Reset();
  EXPECT_THAT(log, ElementsAre("Release b -> 0"));
}

TEST_F(ComRefTest, EmptyHoldersCountNothing) {
  ComRef<IErrorInfo> empty;
  ComRef<IErrorInfo> other = empty;
  other = empty;
  other.Reset();
  EXPECT_THAT(log, IsEmpty());
}

}  // namespace
}  // namespace quorvel

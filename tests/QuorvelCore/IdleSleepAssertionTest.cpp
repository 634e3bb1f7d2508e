/*
 * Tests a holder that asks for a hold against idle sleep when it is made and gives it back on
 * release() or when it is destroyed, whichever comes first. The number the inhibitor answers is
 * both the sign that the hold exists and what has to be handed back, so without one nothing is
 * released. A fake inhibitor records the names and the numbers it is given. The tests share it
 * with the holders by pointer and can read its lists after a holder is gone.
 */
#include "QuorvelCore/Desktop/IdleSleepAssertion.h"

#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QuorvelCore/Text/GraphemeText.h"

namespace quorvel {
namespace {

// Answers every request with the same preset value and notes what was asked. The mutex guards both
// lists because one test releases from several threads at once, and the getters return copies so
// that no reference to a list leaves the lock.
class FakeSleepInhibitor final : public SleepInhibiting {
 public:
  explicit FakeSleepInhibitor(std::optional<std::uint32_t> answer) : answer_(answer) {}

  std::optional<std::uint32_t> inhibit(const std::string& name) override {
    std::lock_guard lock(mutex_);
    names_.push_back(name);
    return answer_;
  }
  void release(std::uint32_t hold) override {
    std::lock_guard lock(mutex_);
    released_.push_back(hold);
  }

  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    return names_;
  }
  std::vector<std::uint32_t> released() const {
    std::lock_guard lock(mutex_);
    return released_;
  }

 private:
  std::optional<std::uint32_t> answer_;
  mutable std::mutex mutex_;
  std::vector<std::string> names_;
  std::vector<std::uint32_t> released_;
};

TEST(IdleSleepAssertion, HoldsUntilTheFirstReleaseAndGivesBackOnce) {
  auto inhibitor = std::make_shared<FakeSleepInhibitor>(41);
  IdleSleepAssertion assertion("Quorvel screenshot series", inhibitor);
  EXPECT_EQ(inhibitor->names(), std::vector<std::string>{"Quorvel screenshot series"});
  EXPECT_TRUE(assertion.isHeld());
  EXPECT_EQ(assertion.assertionID(), 41u);
  EXPECT_TRUE(inhibitor->released().empty());

  assertion.release();
  EXPECT_FALSE(assertion.isHeld());
  EXPECT_EQ(assertion.assertionID(), std::nullopt);
  // The second release finds no hold any more, so 41 appears in the list below a single time.
  assertion.release();
  EXPECT_EQ(inhibitor->released(), std::vector<std::uint32_t>{41});
}

TEST(IdleSleepAssertion, ADroppedHolderGivesItsHoldBack) {
  auto inhibitor = std::make_shared<FakeSleepInhibitor>(5);
  { IdleSleepAssertion assertion("series", inhibitor); }
  EXPECT_EQ(inhibitor->released(), std::vector<std::uint32_t>{5});

  {
    IdleSleepAssertion assertion("series", inhibitor);
    // Released by hand and then destroyed at the end of the block. The destructor must add
    // nothing, so the list grows by one 5 and not by two.
    assertion.release();
  }
  EXPECT_EQ(inhibitor->released(), (std::vector<std::uint32_t>{5, 5}));
}

TEST(IdleSleepAssertion, WithoutAHoldThereIsNothingToGiveBack) {
  auto inhibitor = std::make_shared<FakeSleepInhibitor>(std::nullopt);
  {
    IdleSleepAssertion assertion("series", inhibitor);
    EXPECT_FALSE(assertion.isHeld());
    EXPECT_EQ(assertion.assertionID(), std::nullopt);
    assertion.release();
  }
  EXPECT_TRUE(inhibitor->released().empty());
}

TEST(IdleSleepAssertion, TheNameIsTheReasonsFirst128CharactersNeverSplittingOne) {
  auto inhibitor = std::make_shared<FakeSleepInhibitor>(1);
  std::string accented;
  for (int i = 0; i < 150; ++i) accented += "e\xCC\x81";  // "e" and a combining acute: one character, 3 bytes
  const std::string cases[] = {std::string(300, 'r'), accented, std::string(128, 'x'), "short"};
  // Each holder is destroyed at the end of its round, but the names stay in the fake in the order
  // of the cases.
  for (const auto& reason : cases) IdleSleepAssertion assertion(reason, inhibitor);

  const auto names = inhibitor->names();
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], std::string(128, 'r'));
  // 128 characters of 3 bytes make 384 bytes. A limit of 128 bytes would cut into the 43rd
  // character, since 42 of them take 126 bytes, and a limit of 128 code points would keep only 64
  // characters.
  EXPECT_EQ(names[1], accented.substr(0, 128 * 3));
  EXPECT_EQ(GraphemeText::count(names[1]), 128u);
  EXPECT_EQ(names[2], std::string(128, 'x'));
  EXPECT_EQ(names[3], "short");
}

TEST(IdleSleepAssertion, ThreadsReleasingTogetherGiveTheHoldBackOnce) {
  auto inhibitor = std::make_shared<FakeSleepInhibitor>(9);
  for (int round = 0; round < 50; ++round) {
    IdleSleepAssertion assertion("series", inhibitor);
    constexpr int threadCount = 8;
    std::latch start(threadCount);
    // Declared after the holder and the latch, so at the end of a round the threads are joined
    // before either of them is destroyed.
    std::vector<std::jthread> threads;
    for (int i = 0; i < threadCount; ++i) {
      threads.emplace_back([&] {
        start.arrive_and_wait();
        assertion.release();
        // Must hold for every thread once its own release() returns, even if another thread's call
        // was the one that gave the hold back.
        EXPECT_FALSE(assertion.isHeld());
      });
    }
  }
  // One 9 for each of the 50 rounds. A longer list would mean that two threads had both found the
  // hold still there.
  EXPECT_EQ(inhibitor->released(), std::vector<std::uint32_t>(50, 9));
}

}  // namespace
}  // namespace quorvel

/*
 * Checks how long a callback added to Observers keeps being called: until its token is dropped,
 * even if that happens in the middle of a notify. Some callbacks change or destroy the list that
 * is calling them, and the expected logs and counts settle whom that round still reaches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {
namespace {

TEST(ObserversTest, NotifiesEveryObserverUntilItsTokenIsDropped) {
  Observers observers;
  std::vector<std::string> log;
  Observers::Token first = observers.add([&] { log.push_back("first"); });
  std::optional<Observers::Token> second = observers.add([&] { log.push_back("second"); });
  observers.notify();
  second.reset();
  observers.notify();
  first.reset();
  observers.notify();
  // The first round logs both, the second only "first", and the third nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "first"}));
}

TEST(ObserversTest, ObserversMayChangeTheListWhileBeingNotified) {
  Observers observers;
  std::vector<std::string> log;
  Observers::Token self;
  Observers::Token later;
  Observers::Token added;
  self = observers.add([&] {
    log.push_back("self");
    self.reset();
    later.reset();
    added = observers.add([&] { log.push_back("added"); });
  });
  later = observers.add([&] { log.push_back("later"); });
  observers.notify();
  // `later` lost its token before its turn, and `added` joined too late for this round; it is
  // called in the next.
  EXPECT_EQ(log, (std::vector<std::string>{"self"}));
  observers.notify();
  EXPECT_EQ(log, (std::vector<std::string>{"self", "added"}));
}

TEST(ObserversTest, TheListMayGoAwayBeforeItsTokensAndDuringNotify) {
  auto observers = std::make_unique<Observers>();
  int calls = 0;
  Observers::Token token = observers->add([&] {
    ++calls;
    // Destroys the list from within its own notify; the round still reaches both observers, which
    // makes two calls.
    observers.reset();
  });
  Observers::Token other = observers->add([&] { ++calls; });
  observers->notify();
  EXPECT_EQ(calls, 2);
  // The list is gone by now, so dropping a token must not depend on it.
  token.reset();
}

}  // namespace
}  // namespace quorvel

/*
 * Checks the settings storage through its in-memory double: typed reads, comparing values,
 * replacing and removing, listing keys, and use from several threads. A value keeps the kind it
 * was written as, and a typed read of another kind answers nothing instead of converting. The one
 * exception is an integer, which can also be read as a double.
 */
#include "QuorvelCore/Doubles/InMemorySettingsStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SettingsStorage, EachReadAnswersOnlyForTheKindThatWasWritten) {
  struct Case {
    const char* what;
    SettingsValue stored;
    std::optional<bool> asBool;
    std::optional<std::int64_t> asInteger;
    std::optional<double> asDouble;
    std::optional<std::string> asString;
    std::optional<Bytes> asData;
  };
  // After the stored value come the expected Boolean, integer, double, text and data; empty braces
  // mean no answer. The integer rows fill two columns, the others one.
  const std::vector<Case> cases{
      {"bool", true, true, {}, {}, {}, {}},
      {"integer 1 is no Boolean", std::int64_t{1}, {}, 1, 1.0, {}, {}},
      {"integer 0 is no Boolean", std::int64_t{0}, {}, 0, 0.0, {}, {}},
      {"double 2.5 is no integer", 2.5, {}, {}, 2.5, {}, {}},
      {"text is never converted", std::string("1"), {}, {}, {}, "1", {}},
      {"data", Bytes{1, 2}, {}, {}, {}, {}, Bytes{1, 2}},
  };
  for (const Case& c : cases) {
    InMemorySettingsStorage storage;
    storage.set(c.stored, "key");
    EXPECT_EQ(storage.value("key"), c.stored) << c.what;
    EXPECT_EQ(storage.boolValue("key"), c.asBool) << c.what;
    EXPECT_EQ(storage.integerValue("key"), c.asInteger) << c.what;
    EXPECT_EQ(storage.doubleValue("key"), c.asDouble) << c.what;
    EXPECT_EQ(storage.stringValue("key"), c.asString) << c.what;
    EXPECT_EQ(storage.dataValue("key"), c.asData) << c.what;
  }
}

TEST(SettingsStorage, LargeIntegersReadAsTheNearestDouble) {
  InMemorySettingsStorage storage;
  // 2^53 + 1 has no exact double. It lies halfway between 9007199254740992 and 9007199254740994,
  // and the tie goes to the even neighbour, here the lower one.
  storage.set(std::int64_t{(1LL << 53) + 1}, "big");
  EXPECT_EQ(storage.doubleValue("big"), 9007199254740992.0);
}

TEST(SettingsStorage, ValuesCompareByKindAndPayload) {
  // Doubles compare as numbers and not by their bits, so the sign of zero makes no difference.
  EXPECT_EQ(SettingsValue(0.0), SettingsValue(-0.0));
  EXPECT_NE(SettingsValue(true), SettingsValue(std::int64_t{1}));
  EXPECT_NE(SettingsValue(1.0), SettingsValue(std::int64_t{1}));
  EXPECT_NE(SettingsValue(std::string("a")), SettingsValue(Bytes{'a'}));
}

TEST(SettingsStorage, WritingReplacesAnyKindAndNothingRemoves) {
  InMemorySettingsStorage storage;
  // Removing an absent key is allowed and must not create an entry for it.
  storage.removeValue("absent");
  EXPECT_EQ(storage.value("absent"), std::nullopt);
  EXPECT_TRUE(storage.keys().empty());

  storage.set(true, "key");
  storage.set(std::string("text"), "key");
  // The old Boolean must be gone: a key holds one value, not one for each kind.
  EXPECT_EQ(storage.boolValue("key"), std::nullopt);
  EXPECT_EQ(storage.stringValue("key"), "text");

  // Setting nothing removes the key itself, so the key list checked at the end is empty.
  storage.set(std::nullopt, "key");
  EXPECT_EQ(storage.value("key"), std::nullopt);
  storage.set(std::int64_t{3}, "other");
  storage.removeValue("other");
  EXPECT_TRUE(storage.keys().empty());
}

TEST(SettingsStorage, ListsItsKeysInByteOrder) {
  InMemorySettingsStorage storage;
  // Upper-case letters have smaller byte values than lower-case ones, so "Zeta" comes first.
  for (const char* key : {"shell.welcomeSeen", "capture.entry", "Zeta", "capture.windowShadow"}) {
    storage.set(true, key);
  }
  EXPECT_EQ(storage.keys(),
            (std::vector<std::string>{"Zeta", "capture.entry", "capture.windowShadow", "shell.welcomeSeen"}));
}

TEST(SettingsStorage, InMemoryStorageMayBeSharedBetweenThreads) {
  InMemorySettingsStorage storage;
  std::vector<std::thread> writers;
  // Each thread has its own keys, so it can rely on reading back what it wrote while the others
  // insert. Calling keys() walks the whole storage during those inserts. Four threads with 200
  // keys each leave 800, so no write was lost.
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&storage, t] {
      for (int i = 0; i < 200; ++i) {
        const std::string key = "key." + std::to_string(t) + "." + std::to_string(i);
        storage.set(std::int64_t{i}, key);
        EXPECT_EQ(storage.integerValue(key), i);
        storage.keys();
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(storage.keys().size(), 800u);
}

}  // namespace
}  // namespace quorvel

// The source value: its kinds, who is listed for recording, equality, and its keyed form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "SourceCatalog/AudioSource.h"

namespace quorvel {
namespace {

// These tests pin down the value contract of an audio source by altering one complete sample.
// Apart from the test of kind names, each one starts from the fully filled source built here and
// changes only the fields it is about, so a failure points at those fields. Together they hold the
// listing rule, equality with hashing in step, and the JSON form in both directions, including the
// reads that must fail.
AudioSource sampleSource() {
  return {"org.example.Player",
          "Player",
          "org.example.Player",
          42,
          std::filesystem::path("/opt/my player"),
          AudioSourceKind::app,
          {7, 3},
          {42, 43},
          true,
          false};
}

TEST(AudioSourceTest, KindsAreReadOnlyFromTheirExactRawValues) {
  EXPECT_EQ(audioSourceKind("webKitHost"), AudioSourceKind::webKitHost);
  EXPECT_EQ(audioSourceKind("app"), AudioSourceKind::app);
  EXPECT_EQ(audioSourceKind("App"), std::nullopt);
  EXPECT_EQ(audioSourceKind(""), std::nullopt);
}

TEST(AudioSourceTest, ALoneProcessIsListedOnlyWhilePlaying) {
  struct Case {
    AudioSourceKind kind;
    bool output;
    bool input;
    bool listed;
  };
  // Input alone does not list a lone process, while the two other kinds are listed with both flags
  // off.
  for (const Case& each :
       {Case{AudioSourceKind::process, false, false, false}, Case{AudioSourceKind::process, false, true, false},
        Case{AudioSourceKind::process, true, false, true}, Case{AudioSourceKind::app, false, false, true},
        Case{AudioSourceKind::webKitHost, false, false, true}}) {
    AudioSource source = sampleSource();
    source.kind = each.kind;
    source.isRunningOutput = each.output;
    source.isRunningInput = each.input;
    EXPECT_EQ(source.isListedForRecording(), each.listed) << rawValue(each.kind);
  }
}

TEST(AudioSourceTest, AnyFieldMakesTwoSourcesDifferentAndTheirHashesFollow) {
  AudioSource playing = sampleSource();
  playing.isRunningOutput = false;
  AudioSource reordered = sampleSource();
  // The sample holds {7, 3}, so the order of the members is part of equality.
  reordered.memberObjectIDs = {3, 7};
  EXPECT_NE(playing, sampleSource());
  EXPECT_NE(reordered, sampleSource());
  const std::unordered_set<AudioSource> set{sampleSource(), sampleSource(), playing, reordered};
  // Four values go in, but the two equal samples must hash alike and collapse into one, which
  // leaves 3.
  EXPECT_EQ(set.size(), 3U);
}

TEST(AudioSourceTest, TheKeyedFormRoundTripsAndLeavesOutWhatIsAbsent) {
  const AudioSource full = sampleSource();
  const nlohmann::json fullJson = full;
  EXPECT_EQ(fullJson.at("bundleURL"), "file:///opt/my%20player");
  EXPECT_EQ(fullJson.get<AudioSource>(), full);

  AudioSource bare = sampleSource();
  bare.bundleID.reset();
  bare.bundleURL.reset();
  const nlohmann::json bareJson = bare;
  // The sample has ten fields, and the two absent ones are left out rather than written as null:
  // 10 - 2 = 8.
  EXPECT_EQ(bareJson.size(), 8U);
  EXPECT_EQ(bareJson.get<AudioSource>(), bare);

  nlohmann::json withNull = fullJson;
  withNull["bundleURL"] = nullptr;
  withNull["extra"] = "ignored";
  EXPECT_EQ(withNull.get<AudioSource>().bundleURL, std::nullopt);
}

TEST(AudioSourceTest, AMissingMistypedOrUnknownFieldFailsTheRead) {
  const nlohmann::json valid = sampleSource();
  struct Case {
    std::string key;
    nlohmann::json value;
  };
  // 4294967296 is 2^32, which a bare cast to 32 bits would turn into 0, as it would turn -1 into
  // 4294967295, so these rows need a range check.
  for (const Case& each :
       {Case{"memberPIDs", nullptr}, Case{"kind", "App"}, Case{"ownerPID", "42"}, Case{"ownerPID", 4294967296LL},
        Case{"memberObjectIDs", nlohmann::json::array({-1})}, Case{"bundleURL", "https://example.org/"}}) {
    nlohmann::json broken = valid;
    // A null in a row stands for a missing key, not for a key holding null.
    if (each.value.is_null()) {
      broken.erase(each.key);
    } else {
      broken[each.key] = each.value;
    }
    EXPECT_THROW((void)broken.get<AudioSource>(), nlohmann::json::exception) << each.key;
  }
}

}  // namespace
}  // namespace quorvel

/*
 * Checks the JSON form of now-playing events: which keys are written, that an event read back
 * equals the one written, and which values reading refuses. Refusals surface as JSON exceptions,
 * while the lookups from text to enum are also tested directly and give no value for unknown text.
 * The last test covers equality of automation permission results.
 */
#include "MediaModel/NowPlayingEvent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MediaModel/AutomationPermission.h"

namespace quorvel {
namespace {

// Absent optional fields leave no key behind, rather than a null. The host time is the largest
// 64-bit value, which must be written digit for digit.
TEST(NowPlayingEventTest, RequiredFieldsAloneMakeFourKeys) {
  const NowPlayingEvent event{
      .source = NowPlayingSourceKind::manual, .hostTime = 18446744073709551615ULL, .state = PlayerState::paused};
  const nlohmann::json json = event;
  EXPECT_EQ(json.dump(),
            R"({"hostTime":18446744073709551615,"isAdvertisement":false,"source":"manual","state":"paused"})");
  EXPECT_EQ(json.get<NowPlayingEvent>(), event);
}

TEST(NowPlayingEventTest, EveryFieldRoundTrips) {
  // An empty title, a false flag and a position of 0 are present values and must survive; a writer
  // that drops falsy fields would fail here.
  const NowPlayingEvent event{
      .source = NowPlayingSourceKind::music,
      .hostTime = 42,
      .state = PlayerState::playing,
      .trackID = "t1",
      .track = TrackMetadata{.title = "",
                             .trackNumber = 3,
                             .isCompilation = false,
                             .artwork = Artwork{.data = {0, 1, 2, 250}, .mimeType = "image/png", .height = 9}},
      .duration = 180.5,
      .position = 0,
      .isAdvertisement = true,
  };
  const nlohmann::json json = event;
  // Bytes 0, 1, 2 give AAEC and the lone 250 gives +g with two padding signs, in the standard
  // Base64 alphabet.
  EXPECT_EQ(json["track"]["artwork"]["data"], "AAEC+g==");
  EXPECT_EQ(json["track"].size(), 4U);
  EXPECT_EQ(json.get<NowPlayingEvent>(), event);
}

TEST(NowPlayingEventTest, UnknownOrMistypedValuesFail) {
  const nlohmann::json good = NowPlayingEvent{};
  const std::vector<std::pair<const char*, nlohmann::json>> bad = {
      {"state", "rewinding"}, {"source", "radio"},    {"hostTime", -1},
      {"hostTime", 1.5},      {"isAdvertisement", 0}, {"track", {{"artwork", {{"data", "AAE"}, {"mimeType", "x"}}}}},
  };
  for (const auto& [key, value] : bad) {
    // Each bad value goes into a fresh copy, so only one field is wrong at a time. The artwork
    // data AAE fails because three characters without padding are not whole Base64.
    nlohmann::json json = good;
    json[key] = value;
    EXPECT_THROW(json.get<NowPlayingEvent>(), nlohmann::json::exception) << key << " " << value.dump();
  }
  nlohmann::json missing = good;
  missing.erase("isAdvertisement");
  EXPECT_THROW(missing.get<NowPlayingEvent>(), nlohmann::json::exception);
  EXPECT_EQ(nowPlayingSourceKind("tonePlayer"), NowPlayingSourceKind::tonePlayer);
  // Names are matched case-sensitively.
  EXPECT_EQ(playerState("Playing"), std::nullopt);
}

TEST(NowPlayingEventTest, FailedPermissionsCompareByStatus) {
  // Both the status and the kind take part: a failure with status 0 still differs from a denial.
  EXPECT_EQ(AutomationPermission::failed(-1743), AutomationPermission::failed(-1743));
  EXPECT_NE(AutomationPermission::failed(-1743), AutomationPermission::failed(-600));
  EXPECT_NE(AutomationPermission::failed(0), AutomationPermission{AutomationPermission::Kind::denied});
}

}  // namespace
}  // namespace quorvel

/*
 * Checks the plain data around reading a series in parts: how many parts a length gives and where
 * they start, the text shown in one part, and the list of pictures. Parts are 3600 seconds long
 * and numbered from 0. The value types are compared, hashed, joined to plain text and taken
 * through JSON, without any reader or recogniser.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "QuorvelCore/Json/Json.h"
#include "Understanding/Text/SeriesPictureList.h"
#include "Understanding/Text/SeriesShownText.h"
#include "Understanding/Text/SeriesTextParts.h"

namespace quorvel {
namespace {

TEST(SeriesTextParts, Count) {
  struct Case {
    double seconds;
    std::int64_t parts;
  };
  // The count rounds up and is at least 1: 3600 gives 1 and 3600.5 gives 2. Lengths that are zero,
  // negative or not finite also give 1, so infinity differs from the largest finite double, which
  // is held to 24.
  const std::vector<Case> cases = {
      {0, 1},
      {-5, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1},
      {std::numeric_limits<double>::infinity(), 1},
      {-std::numeric_limits<double>::infinity(), 1},
      {std::numeric_limits<double>::denorm_min(), 1},
      {1, 1},
      {3600, 1},
      {3600.5, 2},
      {7200, 2},
      {7200.5, 3},
      {86400, 24},
      // A corrupt length never asks for more parts than the longest series has.
      {86400.5, 24},
      {1e15, 24},
      {std::numeric_limits<double>::max(), 24},
  };
  for (const Case& c : cases) EXPECT_EQ(SeriesTextParts::count(c.seconds), c.parts) << c.seconds;
}

TEST(SeriesTextParts, Start) {
  // Negative part numbers start where part 0 does instead of before the series.
  EXPECT_EQ(SeriesTextParts::start(-3), 0.0);
  EXPECT_EQ(SeriesTextParts::start(0), 0.0);
  EXPECT_EQ(SeriesTextParts::start(2), 7200.0);
}

TEST(SeriesShownText, PlainText) {
  EXPECT_EQ(SeriesShownText{}.plainText(), "");
  EXPECT_EQ((SeriesShownText{0, {{"a", 0, 1}}}).plainText(), "a");
  EXPECT_EQ((SeriesShownText{0, {{"a", 0, 1}, {"b", 1, 2}}}).plainText(), "a\nb");
}

TEST(SeriesShownText, EqualityAndHashing) {
  // Both lines read café, with é as one code point or as e plus a combining accent, and must be
  // equal with equal hashes.
  const SeriesShownText a{1, {{"caf\xC3\xA9", 3600, 3606}}};
  const SeriesShownText b{1, {{"cafe\xCC\x81", 3600, 3606}}};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<SeriesShownText>{}(a), std::hash<SeriesShownText>{}(b));
  EXPECT_NE(a, (SeriesShownText{2, a.lines}));
}

TEST(SeriesShownTextJson, WritesAndReadsBothKeys) {
  const SeriesShownText empty{1, {}};
  const std::string written = Json::dump(nlohmann::json(empty)).value();
  // A part without text still writes both keys, since reading requires them.
  EXPECT_EQ(written, R"({"lines":[],"part":1})");
  EXPECT_EQ(nlohmann::json::parse(written).get<SeriesShownText>(), empty);
  const SeriesShownText full{0, {{"a", 6, 12}}};
  EXPECT_EQ(Json::dump(nlohmann::json(full)).value(), R"({"lines":[{"end":12.0,"start":6.0,"text":"a"}],"part":0})");
}

TEST(SeriesShownTextJson, RefusesMissingOrMistypedKeys) {
  // The part must be a whole number: nlohmann's own conversion would cut 1.5 to 1 without
  // complaint, so the reader has to check the type itself. The last row fails inside a line, which
  // lacks its times.
  for (const std::string text : {R"({"lines":[]})", R"({"part":1})", R"({"part":1.5,"lines":[]})",
                                 R"({"part":"1","lines":[]})", R"({"part":1,"lines":[{"text":"a"}]})"}) {
    EXPECT_THROW(nlohmann::json::parse(text).get<SeriesShownText>(), nlohmann::json::exception) << text;
  }
  EXPECT_EQ(nlohmann::json::parse(R"({"part":2,"lines":[],"other":1})").get<SeriesShownText>(),
            (SeriesShownText{2, {}}));
}

TEST(SeriesPictureList, EqualityComparesOffsetsUrlsAndOrder) {
  const SeriesPictureList list{7, {{0, "/s/1.heic"}, {3, "/s/2.heic"}}};
  EXPECT_EQ(list, (SeriesPictureList{7, {{0, "/s/1.heic"}, {3, "/s/2.heic"}}}));
  EXPECT_NE(list, (SeriesPictureList{7, {{3, "/s/2.heic"}, {0, "/s/1.heic"}}}));
  // The length counts too, even when the pictures are the same.
  EXPECT_NE(list, (SeriesPictureList{8, list.pictures}));
}

}  // namespace
}  // namespace quorvel

/*
 * Checks spans of text with a start and an end, and lists of them, for what callers rely on:
 * durations, joining into plain text, equality with a matching hash, and the JSON form. The JSON
 * tests go both ways, from value to exact string and back, then feed in objects that must be
 * refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "QuorvelCore/Json/Json.h"
#include "Understanding/Text/ShownText.h"

namespace quorvel {
namespace {

TEST(ShownText, DurationIsNeverNegative) {
  // The end lies before the start, so the difference of -2 is raised to 0.
  EXPECT_EQ((ShownText{"a", 3, 1}).duration(), 0);
  EXPECT_EQ((ShownText{"a", 1, 3.5}).duration(), 2.5);
}

TEST(OnScreenText, PlainTextJoinsLinesWithLineFeeds) {
  EXPECT_EQ(OnScreenText{}.plainText(), "");
  EXPECT_TRUE(OnScreenText{}.isEmpty());
  EXPECT_EQ((OnScreenText{{{"A", 0, 1}, {"B", 1, 2}}}).plainText(), "A\nB");
}

TEST(ShownText, EqualityAndHashing) {
  const ShownText zero{"caf\xC3\xA9", 0.0, 1};
  const ShownText negativeZero{"cafe\xCC\x81", -0.0, 1};
  EXPECT_EQ(zero, negativeZero);
  // 0.0 and -0.0 compare equal but differ in their bits, so a hash over the raw bytes of the
  // number or the text would break lookups in unordered containers.
  EXPECT_EQ(std::hash<ShownText>{}(zero), std::hash<ShownText>{}(negativeZero));
  EXPECT_NE(zero, (ShownText{"caf\xC3\xA9", 0.0, 2}));
}

TEST(ShownTextJson, WritesAndReadsEveryField) {
  const OnScreenText text{{{"Total 42", 0, 2.5}, {"B", 1, 1}}};
  const std::string written = Json::dump(nlohmann::json(text)).value();
  // nlohmann::json sorts keys by name, hence "end" first, and writes whole doubles with ".0".
  EXPECT_EQ(written, R"({"lines":[{"end":2.5,"start":0.0,"text":"Total 42"},{"end":1.0,"start":1.0,"text":"B"}]})");
  EXPECT_EQ(nlohmann::json::parse(written).get<OnScreenText>(), text);
}

TEST(ShownTextJson, NeedsEveryKeyAndIgnoresOthers) {
  EXPECT_EQ(nlohmann::json::parse(R"({"text":"a","start":1,"end":2,"more":[]})").get<ShownText>(),
            (ShownText{"a", 1, 2}));
  for (const std::string text :
       {R"({"text":"a","start":1})", R"({"text":"a","start":1,"end":"2"})", R"({"text":null,"start":1,"end":2})"}) {
    EXPECT_THROW(nlohmann::json::parse(text).get<ShownText>(), nlohmann::json::exception) << text;
  }
  EXPECT_THROW(nlohmann::json::parse(R"({"lines":null})").get<OnScreenText>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace quorvel

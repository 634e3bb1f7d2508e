/*
 * Checks the Transcript value and its JSON form, and the states of the speech asset. Transcripts
 * are compared, hashed, joined to plain text and taken through JSON and back. The asset states are
 * mapped to the reason why transcription is unavailable. Both of those enums are written as an
 * object whose single key is the case name, and the last two tests fix that form and what a reader
 * accepts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "QuorvelCore/Json/Json.h"
#include "Understanding/Speech/SpeechAssetState.h"
#include "Understanding/Speech/Transcript.h"

namespace quorvel {
namespace {

TEST(Transcript, PlainTextJoinsWordsWithSpaces) {
  EXPECT_EQ(Transcript{}.plainText(), "");
  EXPECT_TRUE(Transcript{}.isEmpty());
  const Transcript two{{{"a", 0, 1}, {"b", 1, 1}}, "en-US"};
  EXPECT_EQ(two.plainText(), "a b");
  // The end is derived from start and duration: 1 + 1 = 2.
  EXPECT_EQ(two.words[1].end(), 2);
}

TEST(Transcript, EqualityAndHashing) {
  // The same word spelt two ways: é as one code point, and as e with a combining accent. Their
  // starts are 0.0 and -0.0, which compare equal but differ in their bits. Equal words must hash
  // alike, so a hash over raw bytes would break unordered containers.
  const TranscriptWord zero{"caf\xC3\xA9", 0.0, 1};
  const TranscriptWord negativeZero{"cafe\xCC\x81", -0.0, 1};
  EXPECT_EQ(zero, negativeZero);
  EXPECT_EQ(std::hash<TranscriptWord>{}(zero), std::hash<TranscriptWord>{}(negativeZero));
  EXPECT_NE(zero, (TranscriptWord{"caf\xC3\xA9", 0.0, 2}));
  EXPECT_NE((Transcript{{zero}, "en"}), (Transcript{{zero}, "de"}));
  // The transcript's hash has to carry the same rule down into its words.
  EXPECT_EQ(std::hash<Transcript>{}(Transcript{{zero}, "en"}),
            std::hash<Transcript>{}(Transcript{{negativeZero}, "en"}));
}

TEST(TranscriptJson, WritesAndReadsEveryField) {
  const Transcript transcript{{{"Hi,", 1, 0.5}, {"you", 1.5, 0.5}}, "en-US"};
  const std::string written = Json::dump(nlohmann::json(transcript)).value();
  // Whole numbers appear as 1.0 because the times are doubles, and the keys come out sorted.
  EXPECT_EQ(written, R"({"language":"en-US","words":[{"duration":0.5,"start":1.0,"text":"Hi,"},)"
                     R"({"duration":0.5,"start":1.5,"text":"you"}]})");
  EXPECT_EQ(nlohmann::json::parse(written).get<Transcript>(), transcript);
  // Reading is more lenient than writing: integers serve as times, and the unknown key x is
  // ignored.
  EXPECT_EQ(nlohmann::json::parse(R"({"text":"a","start":2,"duration":0,"x":1})").get<TranscriptWord>(),
            (TranscriptWord{"a", 2, 0}));
}

TEST(TranscriptJson, RefusesMissingKeys) {
  // The last text has the start key but with null, which is refused just like a missing key.
  for (const std::string text :
       {R"({"text":"a","start":1})", R"({"start":1,"duration":1})", R"({"text":"a","start":null,"duration":1})"}) {
    EXPECT_THROW(nlohmann::json::parse(text).get<TranscriptWord>(), nlohmann::json::exception) << text;
  }
  // An empty word list is no excuse for a missing language.
  EXPECT_THROW(nlohmann::json::parse(R"({"words":[]})").get<Transcript>(), nlohmann::json::exception);
}

TEST(SpeechAssetState, UnavailableReason) {
  EXPECT_EQ(unavailable(SpeechAssetState::notSupported), TranscriptionUnavailable::languageNotSupported);
  EXPECT_EQ(unavailable(SpeechAssetState::notInstalled), TranscriptionUnavailable::assetNotInstalled);
  // An asset still downloading cannot be used yet, so it gives the same reason as one that is not
  // installed.
  EXPECT_EQ(unavailable(SpeechAssetState::downloading), TranscriptionUnavailable::assetNotInstalled);
  EXPECT_EQ(unavailable(SpeechAssetState::installed), std::nullopt);
}

TEST(CaseObjectJson, WritesTheCaseNameOverAnEmptyObject) {
  EXPECT_EQ(Json::dump(nlohmann::json(TranscriptionUnavailable::assetNotInstalled)).value(),
            R"({"assetNotInstalled":{}})");
  EXPECT_EQ(Json::dump(nlohmann::json(TranscriptionUnavailable::languageNotSupported)).value(),
            R"({"languageNotSupported":{}})");
  for (SpeechAssetState state : allSpeechAssetStates) {
    const nlohmann::json written = state;
    // The expected object is built from toString(), so the key in JSON and the case's text must
    // stay the same for each state.
    EXPECT_EQ(written, nlohmann::json::object({{std::string(toString(state)), nlohmann::json::object()}}));
    EXPECT_EQ(written.get<SpeechAssetState>(), state);
  }
}

TEST(CaseObjectJson, ReadsExactlyOneCaseNameAndIgnoresOtherKeys) {
  EXPECT_EQ(nlohmann::json::parse(R"({"assetNotInstalled":{}})").get<TranscriptionUnavailable>(),
            TranscriptionUnavailable::assetNotInstalled);
  // What the inner object holds does not matter, nor does a further key that names no case.
  EXPECT_EQ(nlohmann::json::parse(R"({"assetNotInstalled":{"x":1},"other":5})").get<TranscriptionUnavailable>(),
            TranscriptionUnavailable::assetNotInstalled);
  EXPECT_EQ(nlohmann::json::parse(R"({"downloading":{}})").get<SpeechAssetState>(), SpeechAssetState::downloading);

  // Texts with no known case name, or with two. The last one also has true where an object
  // belongs, yet it must fail with the message about the number of keys, so the names are counted
  // before the value is looked at.
  for (const std::string text : {"{}", R"({"other":{}})", R"({"assetNotInstalled":{},"languageNotSupported":{}})",
                                 R"({"assetNotInstalled":true,"languageNotSupported":{}})"}) {
    try {
      nlohmann::json::parse(text).get<TranscriptionUnavailable>();
      // Reached only if nothing was thrown. The try block stands in for EXPECT_THROW because the
      // message is checked as well as the type.
      ADD_FAILURE() << text << " was read";
    } catch (const nlohmann::json::type_error& error) {
      EXPECT_NE(std::string(error.what()).find("Invalid number of keys found, expected one."), std::string::npos)
          << error.what();
    }
  }
  // Here the count is not the trouble in the first two: one right name, but its value is no
  // object. Then comes a bare string, and last a name that belongs to SpeechAssetState and is
  // unknown to this enum.
  for (const std::string text : {R"({"assetNotInstalled":true})", R"({"assetNotInstalled":null})",
                                 R"("assetNotInstalled")", R"({"notInstalled":{}})"}) {
    EXPECT_THROW(nlohmann::json::parse(text).get<TranscriptionUnavailable>(), nlohmann::json::type_error) << text;
  }
}

}  // namespace
}  // namespace quorvel

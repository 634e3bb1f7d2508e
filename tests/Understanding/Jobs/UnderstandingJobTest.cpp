/*
 * Checks how an UnderstandingJob is written as JSON for the journal and read back, what the reader
 * refuses, and how jobs compare and hash. The job tests start from shotJob(), a valid job built
 * anew on each call, and change a field or a JSON key of it, so a failure points at that change.
 * The JSON tests go through the nlohmann conversions, with Json::dump giving the text where the
 * exact form matters. The last test checks on its own the escaping of paths into file URLs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "QuorvelCore/Json/Json.h"
#include "Understanding/FileUrlText.h"
#include "Understanding/Jobs/UnderstandingJob.h"

namespace quorvel {
namespace {

// Takes the value of the parse unconditionally, so pass only well-formed UUID text; the refusal of
// bad text is tested through the JSON reader instead.
Uuid uuid(std::string_view text) { return Uuid::parse(text).value(); }

// The base job leaves both optional fields absent. Its path mixes a space, parentheses, a two-byte
// UTF-8 letter and a #, so the written URL shows both escaped and kept characters. The half second
// is exact in binary, which lets the date be compared as text.
UnderstandingJob shotJob() {
  return UnderstandingJob{uuid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                          UnderstandingJobKind::shotText,
                          uuid("0F8FAD5B-D9CB-469F-A165-70867728950E"),
                          "/home/me/Pictures/Shot 1 (caf\xC3\xA9)#2.png",
                          std::nullopt,
                          std::nullopt,
                          dateFromReferenceSeconds(789654321.5).value()};
}

TEST(UnderstandingJobKind, OnlyTheExactRawValuesAreKinds) {
  for (UnderstandingJobKind kind : allUnderstandingJobKinds) {
    EXPECT_EQ(understandingJobKindFromString(toString(kind)), kind);
  }
  EXPECT_EQ(toString(UnderstandingJobKind::seriesText), "seriesText");
  // Near misses: other capitals, a space on either side, nothing at all and a mere beginning of a
  // name. The lookup must neither trim nor fold case.
  for (const std::string text : {"ShotText", "shottext", "shotText ", " shotText", "", "series"}) {
    EXPECT_EQ(understandingJobKindFromString(text), std::nullopt) << text;
  }
}

TEST(UnderstandingJobJson, WritesTheJournalForm) {
  // nlohmann::json keeps object keys sorted, hence addedAt first and kind last whatever order the
  // writer sets them in. The absent part and language leave no key behind, not even a null.
  EXPECT_EQ(Json::dump(nlohmann::json(shotJob())).value(),
            R"({"addedAt":789654321.5,"file":"file:///home/me/Pictures/Shot%201%20(caf%C3%A9)%232.png",)"
            R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","item":"0F8FAD5B-D9CB-469F-A165-70867728950E",)"
            R"("kind":"shotText"})");
  UnderstandingJob series = shotJob();
  series.kind = UnderstandingJobKind::seriesText;
  // The path ends in a slash, and the URL must keep it.
  series.file = "/home/me/Pictures/Screenshot Series/";
  series.part = 3;
  series.language = "en-US";
  const nlohmann::json written = series;
  EXPECT_EQ(written["part"], 3);
  EXPECT_EQ(written["language"], "en-US");
  EXPECT_EQ(written["file"], "file:///home/me/Pictures/Screenshot%20Series/");
  EXPECT_EQ(written["kind"], "seriesText");
}

TEST(UnderstandingJobJson, ReadsBackWhatItWrites) {
  UnderstandingJob job = shotJob();
  EXPECT_EQ(nlohmann::json::parse(Json::dump(nlohmann::json(job)).value()).get<UnderstandingJob>(), job);
  job.language = "de";
  // Zero is a part like any other: a reader or writer that took 0 for absent would fail the
  // comparison below.
  job.part = 0;
  EXPECT_EQ(nlohmann::json::parse(Json::dump(nlohmann::json(job)).value()).get<UnderstandingJob>(), job);
}

// Returning a job as json runs the implicit conversion, which gives the tests below a json value
// they can edit key by key.
nlohmann::json written(const UnderstandingJob& job) { return job; }

TEST(UnderstandingJobJson, AbsentAndNullOptionalsReadAsAbsent) {
  nlohmann::json json = written(shotJob());
  EXPECT_EQ(json.get<UnderstandingJob>().part, std::nullopt);
  json["part"] = nullptr;
  json["language"] = nullptr;
  EXPECT_EQ(json.get<UnderstandingJob>().part, std::nullopt);
  EXPECT_EQ(json.get<UnderstandingJob>().language, std::nullopt);
  json["part"] = 3;
  EXPECT_EQ(json.get<UnderstandingJob>().part, 3);
}

TEST(UnderstandingJobJson, RefusesWhatIsNotAJob) {
  struct Case {
    std::string key;
    nlohmann::json value;
  };
  // Each entry overwrites one key of a valid job. Among them are a URL with another scheme, one
  // with a host, an escape cut short (%2), a number too large for a date (1e300) and a fraction
  // where a whole part is needed. A null is refused for addedAt, though part and language accept
  // it.
  const std::vector<Case> changes = {
      {"kind", "ShotText"},
      {"kind", "video"},
      {"kind", 1},
      {"id", "E621E1F8"},
      {"id", 5},
      {"item", "not a uuid"},
      {"file", "https://x/a"},
      {"file", "file://server/a"},
      {"file", "file:///a%2"},
      {"file", 3},
      {"addedAt", "2024-01-01"},
      {"addedAt", true},
      {"addedAt", 1e300},
      {"part", 1.5},
      {"part", "3"},
      {"language", 7},
      {"addedAt", nullptr},
  };
  for (const Case& change : changes) {
    nlohmann::json json = written(shotJob());
    json[change.key] = change.value;
    EXPECT_THROW(json.get<UnderstandingJob>(), nlohmann::json::exception) << change.key << " " << change.value;
  }
  // Just the required keys are erased here; part and language may be missing.
  for (const std::string key : {"id", "kind", "item", "file", "addedAt"}) {
    nlohmann::json json = written(shotJob());
    json.erase(key);
    EXPECT_THROW(json.get<UnderstandingJob>(), nlohmann::json::exception) << key;
  }
}

TEST(UnderstandingJob, EqualityAndHashingCoverEveryField) {
  const UnderstandingJob job = shotJob();
  UnderstandingJob withPart = job;
  withPart.part = 0;
  UnderstandingJob later = job;
  later.addedAt += std::chrono::seconds(1);
  EXPECT_NE(job, withPart);
  EXPECT_NE(job, later);
  // Four jobs go in and three stay: shotJob() builds an equal of job, so the set must drop it,
  // while the changed part and the later date keep the other two apart.
  const std::unordered_set<UnderstandingJob> jobs = {job, shotJob(), withPart, later};
  EXPECT_EQ(jobs.size(), 3u);
}

TEST(FileUrlText, EscapesEveryByteOutsideThePathCharacters) {
  // These characters pass through as they are, the slash included, so a path keeps its separators.
  EXPECT_EQ(fileUrlText("/a-b_c.d~e/!$&'()*+,;=:@"), "file:///a-b_c.d~e/!$&'()*+,;=:@");
  EXPECT_EQ(fileUrlText("/a b/%?#[]\"\\"), "file:///a%20b/%25%3F%23%5B%5D%22%5C");
  // Escaping works on UTF-8 bytes, not on characters: one é becomes the two escapes %C3 and %A9.
  EXPECT_EQ(fileUrlText("/\xC3\xA9"), "file:///%C3%A9");
}

}  // namespace
}  // namespace quorvel

/*
 * Checks the JSON record that is kept beside a recording: its name, its exact text, and how
 * writing and reading fail. The tests start from one sample record, write it to a temporary folder
 * and compare what is read back with the whole record. A failed write must leave the earlier file
 * as it was, and a damaged file must give an error of the right kind and not a partly filled
 * record.
 */
#include "MediaModel/CaptureSessionRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

// The marks are out of order in time on purpose, the later one first, and its host time is the
// largest 64-bit value. That puts both the sorting of the timeline and the exactness of large
// integers to the test.
CaptureSessionRecord sampleRecord() {
  return CaptureSessionRecord{
      .audioFileName = "take.wav",
      .sampleRate = 48000,
      .channelCount = 2,
      .timeline =
          CaptureTimeline(48000, 1e9,
                          {{std::numeric_limits<std::uint64_t>::max(), 48000, 48000, 512, TimelineMark::Flag::stamped},
                           {1'000'000, 0, 0, 512, TimelineMark::Flag::stamped}}),
      .events = {NowPlayingEvent{.source = NowPlayingSourceKind::tonePlayer,
                                 .hostTime = 5,
                                 .state = PlayerState::playing,
                                 .track = TrackMetadata{.title = "Tone"}}},
      .sourceDescription = "tone player",
      .startedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1'765'000'000)),
  };
}

TEST(CaptureSessionRecordTest, NamesTheRecordAfterTheSoundFile) {
  EXPECT_EQ(CaptureSessionRecord::url("/a/take.wav"), "/a/take.session.json");
  // Only the last extension gives way, so the inner dot stays; a name without an extension just
  // gets the ending added.
  EXPECT_EQ(CaptureSessionRecord::url("/a/a.b.caf"), "/a/a.b.session.json");
  EXPECT_EQ(CaptureSessionRecord::url("/a/take"), "/a/take.session.json");
}

TEST(CaptureSessionRecordTest, WritesTheSameBytesTwiceAndReadsBack) {
  TemporaryFolder folder;
  const CaptureSessionRecord record = sampleRecord();
  ASSERT_TRUE(record.write(folder / "one.session.json"));
  ASSERT_TRUE(record.write(folder / "two.session.json"));
  const std::string text = testing::readFile(folder / "one.session.json");
  EXPECT_EQ(text, testing::readFile(folder / "two.session.json"));
  // A double cannot hold this value and would round it up to 2^64, so finding all its digits shows
  // that it was written as an integer.
  EXPECT_NE(text.find("\"hostTime\": 18446744073709551615"), std::string::npos);
  // The order of the keys is fixed, which the same bytes in both files depend on.
  EXPECT_LT(text.find("\"audioFileName\""), text.find("\"version\""));
  EXPECT_NE(text.find("\"startedAt\": \"2025-12-06T05:46:40Z\""), std::string::npos);

  const auto read = CaptureSessionRecord::read(folder / "one.session.json");
  ASSERT_TRUE(read) << read.error().reason();
  EXPECT_EQ(*read, record);
  // The mark given second in the sample comes first, as its host time is the earlier one.
  EXPECT_EQ(read->timeline.marks.front().hostTime, 1'000'000U);

  CaptureSessionRecord bare = record;
  bare.startedAt.reset();
  // A missing start time leaves its key out, while an empty event list is still written as an
  // empty array, because reading refuses a record without the events key.
  bare.events.clear();
  ASSERT_TRUE(bare.write(folder / "bare.session.json"));
  const auto json = nlohmann::json::parse(testing::readFile(folder / "bare.session.json"));
  EXPECT_FALSE(json.contains("startedAt"));
  EXPECT_EQ(json["events"], nlohmann::json::array());
  EXPECT_EQ(*CaptureSessionRecord::read(folder / "bare.session.json"), bare);
}

TEST(CaptureSessionRecordTest, ANumberThatIsNotFiniteWritesNothing) {
  TemporaryFolder folder;
  CaptureSessionRecord record = sampleRecord();
  // A good file comes first, so that the refused write has something it could spoil.
  ASSERT_TRUE(record.write(folder / "take.session.json"));
  // JSON has no form for NaN, so the write fails as an encoding error and the file keeps the
  // sample.
  record.timeline.marks[0].sampleTime = std::numeric_limits<double>::quiet_NaN();
  const auto written = record.write(folder / "take.session.json");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind, CaptureSessionRecordError::Kind::encoding);
  EXPECT_EQ(*CaptureSessionRecord::read(folder / "take.session.json"), sampleRecord());
}

TEST(CaptureSessionRecordTest, AFailedRenameLeavesTheOldFileAndNoLeftover) {
  TemporaryFolder folder;
  ASSERT_TRUE(sampleRecord().write(folder / "take.session.json"));
  FaultInjectingFileSystemCalls calls;
  // Fails the step that would put the new file in place of the old one. By then the new text has
  // been written under another name, and the single entry counted at the end shows that this file
  // was removed again.
  calls.failNext(FileSystemCallKind::rename, ENOSPC);
  CaptureSessionRecord changed = sampleRecord();
  changed.sourceDescription = "other";
  const auto written = changed.write(folder / "take.session.json", calls);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().errorNumber, ENOSPC);
  EXPECT_EQ(*CaptureSessionRecord::read(folder / "take.session.json"), sampleRecord());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(CaptureSessionRecordTest, ReadingRefusesDamagedFilesWhole) {
  TemporaryFolder folder;
  const nlohmann::json good = sampleRecord();
  struct Case {
    nlohmann::json json;
    CaptureSessionRecordError::Kind kind;
  };
  nlohmann::json noEvents = good;
  noEvents.erase("events");
  nlohmann::json backwards = good;
  // The first mark is the earlier one in time. Placing it at frame 10 and the later one at frame 0
  // makes the file position fall as time rises; the JSON itself stays well formed, so the error is
  // one of the timeline and not of decoding.
  backwards["timeline"]["marks"][1]["fileFrame"] = 0;
  backwards["timeline"]["marks"][0]["fileFrame"] = 10;
  nlohmann::json badDate = good;
  // A space stands in place of the T, and the Z at the end is missing.
  badDate["startedAt"] = "2025-12-06 05:46:40";
  nlohmann::json version2 = good;
  version2["version"] = 2;
  const std::vector<Case> cases = {{noEvents, CaptureSessionRecordError::Kind::decoding},
                                   {backwards, CaptureSessionRecordError::Kind::timeline},
                                   {badDate, CaptureSessionRecordError::Kind::decoding}};
  for (const Case& test : cases) {
    testing::writeFile(folder / "case.session.json", test.json.dump());
    const auto read = CaptureSessionRecord::read(folder / "case.session.json");
    ASSERT_FALSE(read) << test.json.dump();
    EXPECT_EQ(read.error().kind, test.kind);
  }
  // Written again because the loop left the file with the bad date behind.
  testing::writeFile(folder / "case.session.json", backwards.dump());
  EXPECT_EQ(CaptureSessionRecord::read(folder / "case.session.json").error().reason(),
            "The recording's timeline is damaged: its clock marks go backwards in the file as time goes on.");
  // A higher version number is no reason to refuse a file, and it is kept as read.
  testing::writeFile(folder / "case.session.json", version2.dump());
  EXPECT_EQ(CaptureSessionRecord::read(folder / "case.session.json")->version, 2);
  // Balanced brackets, 300 deep: input like this must end in an ordinary decoding error.
  testing::writeFile(folder / "case.session.json", std::string(300, '[') + std::string(300, ']'));
  EXPECT_EQ(CaptureSessionRecord::read(folder / "case.session.json").error().kind,
            CaptureSessionRecordError::Kind::decoding);
  std::filesystem::create_symlink(folder / "one.session.json", folder / "link.session.json");
  EXPECT_EQ(CaptureSessionRecord::read(folder / "link.session.json").error().kind,
            CaptureSessionRecordError::Kind::fileSystem);
}

}  // namespace
}  // namespace quorvel

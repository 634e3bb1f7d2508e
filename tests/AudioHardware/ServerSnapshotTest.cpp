/*
 * Checks how a plain picture of a sound server is turned into audio objects, without any server
 * running. A ServerSnapshot lists sinks, clients and sink inputs; ServerObjects gives the
 * processes behind the clients their numbers in learn, answers property reads from a snapshot, and
 * compares two snapshots to find what to announce. The process numbers live in ServerObjects and
 * not in the snapshot, so a test that asks about processes lets it learn the snapshot first.
 */
#include "AudioHardware/Live/ServerSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace quorvel {
namespace {

using Kind = ServerObjects::Kind;
using Changes = std::vector<std::pair<AudioObjectID, std::vector<AudioObjectPropertyAddress>>>;

AudioObjectPropertyAddress global(std::uint32_t selector) { return {selector, AudioObjects::globalScope, 0}; }

// A value answer as 32-bit numbers.
std::vector<std::uint32_t> words(const ServerObjects::Answer& answer) {
  // An answer may also hold text; std::get throws in that case, so a wrong kind of answer fails
  // the test.
  const auto& bytes = std::get<std::vector<std::byte>>(answer);
  std::vector<std::uint32_t> values(bytes.size() / sizeof(std::uint32_t));
  // The bytes are copied into real integers instead of being read through a cast pointer, which
  // could be misaligned. The copy is as long as the whole numbers, so leftover bytes are not
  // touched.
  const std::span<std::byte> into = std::as_writable_bytes(std::span(values));
  std::copy_n(bytes.begin(), into.size(), into.begin());
  return values;
}

ServerSnapshot playing() {
  ServerSnapshot snapshot;
  snapshot.defaultSinkName = "quorvel_null";
  snapshot.sinks = {{3, "quorvel_null", "Null Output", 48000, 2, 20000}};
  // Clients 10 and 12 share PID 700 and must become one process, while client 11 has PID 0. The
  // playing sink input belongs to 12, although the bundle ID is on 10.
  snapshot.clients = {{10, 700, "org.example.player"}, {11, 0, ""}, {12, 700, ""}};
  snapshot.sinkInputs = {{20, 12, false}};
  return snapshot;
}

TEST(ServerObjectsTest, ProcessesAreNumberedPerProcessIDAndKeepTheirNumbers) {
  ServerObjects objects;
  const ServerSnapshot snapshot = playing();
  objects.learn(snapshot);
  // Numbers are given from 1 in the order in which new processes appear among the clients.
  const AudioObjectID player = ServerObjects::objectID(Kind::process, 1);
  const AudioObjectID unknownPID = ServerObjects::objectID(Kind::process, 2);
  EXPECT_EQ(words(*objects.answer(snapshot, AudioObjects::systemObject, global(AudioProperty::processObjectList), {})),
            (std::vector<std::uint32_t>{player, unknownPID}));
  // The PID is passed as its four raw bytes, the form in which the qualifier is taken.
  const std::int32_t pid = 700;
  EXPECT_EQ(
      words(*objects.answer(snapshot, AudioObjects::systemObject, global(AudioProperty::translatePIDToProcessObject),
                            std::as_bytes(std::span(&pid, 1)))),
      std::vector<std::uint32_t>{player});
  // The process gathers what its clients have between them: the bundle ID from client 10 here, the
  // running output from client 12 below.
  EXPECT_EQ(std::get<std::optional<std::string>>(
                *objects.answer(snapshot, player, global(AudioProperty::processBundleID), {})),
            "org.example.player");
  EXPECT_EQ(words(*objects.answer(snapshot, player, global(AudioProperty::processIsRunningOutput), {})),
            std::vector<std::uint32_t>{1});
  EXPECT_EQ(words(*objects.answer(snapshot, unknownPID, global(AudioProperty::processIsRunning), {})),
            std::vector<std::uint32_t>{0});

  // Gone and back: the same number, while a newcomer gets the next one.
  ServerSnapshot later;
  // The newcomer is listed before the returning process, so the order alone would swap their
  // numbers. The list follows the clients, 900 first, but the numbers stick to the PIDs: 3 and
  // then 1.
  later.clients = {{30, 900, ""}, {31, 700, ""}};
  objects.learn(later);
  EXPECT_EQ(words(*objects.answer(later, AudioObjects::systemObject, global(AudioProperty::processObjectList), {})),
            (std::vector<std::uint32_t>{ServerObjects::objectID(Kind::process, 3), player}));
  // Having once had a number is not enough: an object missing from the snapshot asked about is a
  // bad object.
  EXPECT_EQ(objects.answer(later, unknownPID, global(AudioProperty::processPID), {}).error(),
            AudioStatusCode::badObject);
}

TEST(ServerObjectsTest, DevicesAnswerTheirPropertiesInTheirScope) {
  ServerObjects objects;
  const ServerSnapshot snapshot = playing();
  // A sink is numbered by the index the server gave it, so nothing has to be learned before it can
  // be asked about.
  const AudioObjectID sink = ServerObjects::objectID(Kind::sink, 3);
  // The default is found by name: the snapshot's default sink name is matched to sink 3.
  EXPECT_EQ(
      words(*objects.answer(snapshot, AudioObjects::systemObject, global(AudioProperty::defaultOutputDevice), {})),
      std::vector<std::uint32_t>{sink});
  // The latency of 20000 microseconds turned into frames at the sink's rate: 48000 * 0.02 = 960.
  EXPECT_EQ(words(*objects.answer(snapshot, sink, global(AudioProperty::bufferFrameSize), {})),
            std::vector<std::uint32_t>{960});
  // A sink plays and does not record, so its streams exist in the output scope alone.
  EXPECT_TRUE(objects.hasProperty(snapshot, sink, {AudioProperty::streams, AudioObjects::outputScope, 0}));
  EXPECT_FALSE(objects.hasProperty(snapshot, sink, {AudioProperty::streams, AudioObjects::inputScope, 0}));
  EXPECT_FALSE(objects.hasProperty(snapshot, sink, global(AudioProperty::bufferFrameSizeRange)));
  // The number is well formed, but the snapshot has no sink 4.
  EXPECT_EQ(objects.answer(snapshot, ServerObjects::objectID(Kind::sink, 4), global(AudioProperty::deviceIsAlive), {})
                .error(),
            AudioStatusCode::badObject);
}

// A server with nothing on it: the system object's lists are there, and empty.
TEST(ServerObjectsTest, AnEmptyServerAnswersEmptyLists) {
  ServerObjects objects;
  const ServerSnapshot empty;
  for (const std::uint32_t list : {AudioProperty::devices, AudioProperty::processObjectList}) {
    const auto answered = objects.answer(empty, AudioObjects::systemObject, global(list), {});
    // The answer must succeed with no bytes in it; an error would read as a server that cannot be
    // asked.
    ASSERT_TRUE(answered) << list;
    EXPECT_TRUE(words(*answered).empty()) << list;
  }
}

TEST(ServerObjectsTest, ChangesAreAnnouncedOnTheObjectsTheyConcern) {
  ServerObjects objects;
  const ServerSnapshot before = playing();
  objects.learn(before);
  const AudioObjectID player = ServerObjects::objectID(Kind::process, 1);
  const AudioObjectID sink = ServerObjects::objectID(Kind::sink, 3);
  ServerSnapshot after = before;
  // The player's one sink input is paused. The process stays, but it no longer runs output, so
  // both running properties change.
  after.sinkInputs[0].corked = true;
  after.sinks[0].sampleRate = 44100;
  EXPECT_EQ(
      objects.changes(before, after),
      (Changes{{sink, {global(AudioProperty::nominalSampleRate)}},
               {player, {global(AudioProperty::processIsRunning), global(AudioProperty::processIsRunningOutput)}}}));

  ServerSnapshot gone = before;
  gone.sinks.clear();
  // Keeps client 10 alone. The process with PID 700 thus lives on without a stream, while the one
  // behind client 11 goes and changes the process list.
  gone.clients.resize(1);
  gone.sinkInputs.clear();
  // The system object comes first, then the devices, then the processes. The sink is told that it
  // is no longer alive though it is missing from the new snapshot, since listeners on it would not
  // hear otherwise; the default output changes as its name now matches no sink.
  EXPECT_EQ(
      objects.changes(before, gone),
      (Changes{{AudioObjects::systemObject,
                {global(AudioProperty::processObjectList), global(AudioProperty::devices),
                 global(AudioProperty::defaultOutputDevice)}},
               {sink, {global(AudioProperty::deviceIsAlive)}},
               {player, {global(AudioProperty::processIsRunning), global(AudioProperty::processIsRunningOutput)}}}));
  // Equal snapshots announce nothing, so looking at an unchanged server again wakes no listener.
  EXPECT_TRUE(objects.changes(before, before).empty());
}

}  // namespace
}  // namespace quorvel

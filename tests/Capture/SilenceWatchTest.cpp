/*
 * Plays scripted rounds of silence and sound, each with its own elapsed time, through a silence
 * watch and checks which texts come out and when the warning stands. No real time passes, so ten
 * seconds of silence cost nothing. The last test turns to the source box, whose answer to whether
 * anything plays is checked against processes set up in memory.
 */
#include "Capture/SilenceWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "AudioHardware/AudioHardware.h"
#include "AudioHardware/Doubles/InMemoryAudioHardware.h"
#include "Capture/CaptureSourceBox.h"

namespace quorvel {
namespace {

// One drain round: frames moved, all silent, at what elapsed time.
struct Round {
  std::int64_t frames;
  bool silent;
  double at;
};

// texts holds only what was said, while standing has one entry for each round, so its indexes
// match those of the rounds.
struct Watched {
  std::vector<std::string_view> texts;
  std::vector<bool> standing;
  int playingQuestions = 0;
};

// Each call starts a new watch, and the answer to whether the source plays stays the same for the
// whole run.
Watched watch(const std::vector<Round>& rounds, bool playing, double limit = 3.0) {
  SilenceWatch silence(limit);
  Watched run;
  const auto isPlaying = [&] {
    ++run.playingQuestions;
    return playing;
  };
  for (const Round& round : rounds) {
    if (const auto text = silence.observe(round.frames, round.silent, round.at, isPlaying)) run.texts.push_back(*text);
    run.standing.push_back(silence.silentWhileSourceRunning());
  }
  return run;
}

// Every quarter second, a step a double holds exactly.
std::vector<Round> silentRounds(double from, double to) {
  std::vector<Round> rounds;
  // `to` itself is left out, so a caller can put a round of its own there: 0.25 to 10 ends at
  // 9.75.
  for (double at = from; at < to; at += 0.25) rounds.push_back({480, true, at});
  return rounds;
}

TEST(SilenceWatchTest, WarnsOnceAfterTheLimitAndWithdrawsOnceWhenSoundComes) {
  auto rounds = silentRounds(0.25, 10);
  rounds.push_back({480, false, 10});
  // This second silence lasts well over the limit too, yet must bring no second warning.
  for (const Round& later : silentRounds(10.25, 20)) rounds.push_back(later);
  rounds.push_back({480, false, 20});
  const Watched run = watch(rounds, true);
  EXPECT_EQ(run.texts, (std::vector<std::string_view>{SilenceWatch::warning, SilenceWatch::withdrawal}));
  // The warning stands from the round at 3.25 s (silence timed from 0.25 s) until sound arrives.
  const auto warnedAt =
      static_cast<std::size_t>(std::find(run.standing.begin(), run.standing.end(), true) - run.standing.begin());
  EXPECT_EQ(rounds[warnedAt].at, 3.25);
  EXPECT_FALSE(run.standing.back());
  // Asked once a second over 20 s, not every round.
  EXPECT_LE(run.playingQuestions, 21);
}

TEST(SilenceWatchTest, NoWarningWithoutAPlayingSourceOrAfterSound) {
  // These rounds span 9.5 s, over three times the limit, so only the answer that nothing plays
  // holds the warning back.
  EXPECT_TRUE(watch(silentRounds(0.25, 10), false).texts.empty());
  auto soundFirst = std::vector<Round>{{480, false, 0}};
  for (const Round& later : silentRounds(0.25, 10)) soundFirst.push_back(later);
  EXPECT_TRUE(watch(soundFirst, true).texts.empty());
}

TEST(SilenceWatchTest, EmptyRoundsRestartTheSilence) {
  std::vector<Round> rounds;
  for (double at = 0; at < 10; at += 1) {
    rounds.push_back({480, true, at});
    rounds.push_back({480, true, at + 0.5});
    // Silence lasts 0.5 s before each empty round. Timed from 0 without a restart, it would reach
    // the 3 s limit in the round at 3 s.
    rounds.push_back({0, false, at + 0.9});
  }
  EXPECT_TRUE(watch(rounds, true).texts.empty());
}

TEST(SilenceWatchTest, TheSourceBoxAsksOnlyItsProcesses) {
  InMemoryAudioHardware hardware;
  const auto running = [&](AudioObjectID process, std::uint32_t value) {
    hardware.setValue(
        process, {AudioProperty::processIsRunningOutput, AudioObjects::globalScope, AudioObjects::mainElement}, value);
  };
  running(7, 0);
  running(9, 1);
  running(11, 1);
  // 13 is listed but has no running state set, so reading it fails.
  hardware.setArray(AudioObjects::systemObject,
                    {AudioProperty::processObjectList, AudioObjects::globalScope, AudioObjects::mainElement},
                    std::vector<AudioObjectID>{7, 9, 11, 13});
  CaptureSourceBox box(CaptureSource::processes({7}));
  EXPECT_FALSE(box.isPlaying(hardware, std::nullopt));
  // One playing process is enough: 7 is silent, 9 plays.
  box.replace(CaptureSource::processes({7, 9}));
  EXPECT_TRUE(box.isPlaying(hardware, std::nullopt));
  box.replace(CaptureSource::processes({13}));  // unreadable: silent
  EXPECT_FALSE(box.isPlaying(hardware, std::nullopt));

  box.replace(CaptureSource::systemMix({9}));
  EXPECT_TRUE(box.isPlaying(hardware, std::nullopt));
  // With 9 excluded and 11 passed as the process to leave out, only the silent 7 and the
  // unreadable 13 remain.
  EXPECT_FALSE(box.isPlaying(hardware, AudioObjectID{11}));
  hardware.fail(InMemoryAudioHardware::Call::data, AudioObjects::systemObject, AudioProperty::processObjectList,
                AudioStatusCode::notReady);
  // A process list that cannot be read counts as nothing playing.
  EXPECT_FALSE(box.isPlaying(hardware, std::nullopt));
}

}  // namespace
}  // namespace quorvel

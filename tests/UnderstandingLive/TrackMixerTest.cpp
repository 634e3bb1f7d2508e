#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "UnderstandingLive/TrackMixer.h"

namespace quorvel {
namespace {

// What the pieces add up to, frame by frame.
std::vector<std::int16_t> flatten(const std::vector<MixedPiece>& pieces) {
  std::vector<std::int16_t> frames;
  for (const MixedPiece& piece : pieces) {
    frames.insert(frames.end(), static_cast<std::size_t>(piece.silence), 0);
    frames.insert(frames.end(), piece.sound.begin(), piece.sound.end());
  }
  return frames;
}

std::int64_t silenceIn(const std::vector<MixedPiece>& pieces) {
  std::int64_t silence = 0;
  for (const MixedPiece& piece : pieces) {
    silence += piece.silence;
  }
  return silence;
}

std::vector<float> level(float value, std::size_t frames) { return std::vector<float>(frames, value); }

TrackMixer::Settings settings(std::size_t tracks, float gain = 1, std::optional<std::int64_t> silenceEnd = 1000000) {
  TrackMixer::Settings settings;
  settings.trackCount = tracks;
  settings.sampleRate = 100;
  settings.gain = gain;
  settings.silenceEnd = silenceEnd;
  return settings;
}

TEST(TrackMixerTest, SoundThatStartsLateIsPrecededBySilenceAndFollowedByNothing) {
  TrackMixer mixer(settings(1));
  mixer.add(0, 1.5, level(0.25F, 10));
  mixer.finish(0);
  const auto pieces = mixer.takeReady();
  ASSERT_EQ(pieces.size(), 1U);
  EXPECT_EQ(pieces[0].silence, 150);
  EXPECT_EQ(pieces[0].sound, std::vector<std::int16_t>(10, 8192));
}

TEST(TrackMixerTest, TracksAreMixedAtTheirGainByTime) {
  TrackMixer mixer(settings(2, 0.5F));
  mixer.add(0, 0.0, level(0.5F, 20));
  mixer.add(1, 0.1, level(0.25F, 5));
  // The second track may still bring sound from frame 15 on: only what both have passed goes out.
  std::vector<std::int16_t> expected(10, 8192);
  expected.insert(expected.end(), 5, 8192 + 4096);
  EXPECT_EQ(flatten(mixer.takeReady()), expected);
  mixer.finish(0);
  mixer.finish(1);
  EXPECT_EQ(flatten(mixer.takeReady()), std::vector<std::int16_t>(5, 8192));
}

TEST(TrackMixerTest, LoudTracksAreClippedRatherThanWrapped) {
  TrackMixer mixer(settings(3));
  for (std::size_t track = 0; track < 3; ++track) {
    mixer.add(track, 0.0, level(track == 2 ? -1.0F : 0.75F, 4));
    mixer.finish(track);
  }
  EXPECT_EQ(flatten(mixer.takeReady()), std::vector<std::int16_t>(4, 16384));

  TrackMixer loud(settings(2));
  loud.add(0, 0.0, level(0.75F, 2));
  loud.add(1, 0.0, level(0.75F, 2));
  loud.finish(0);
  loud.finish(1);
  EXPECT_EQ(flatten(loud.takeReady()), std::vector<std::int16_t>(2, 32767));
}

TEST(TrackMixerTest, GapsBecomeSilenceAndOverlapsAreKeptWhole) {
  TrackMixer mixer(settings(1));
  mixer.add(0, 0.0, level(0.5F, 10));
  mixer.add(0, std::nullopt, level(0.25F, 5));  // follows at frame 10
  mixer.add(0, 0.2, level(0.5F, 5));            // a gap of 5 frames
  mixer.add(0, 0.1, level(0.25F, 5));           // starts before the end of the previous block: follows it
  mixer.finish(0);
  std::vector<std::int16_t> expected(10, 16384);
  expected.insert(expected.end(), 5, 8192);
  expected.insert(expected.end(), 5, 0);
  expected.insert(expected.end(), 5, 16384);
  expected.insert(expected.end(), 5, 8192);
  EXPECT_EQ(flatten(mixer.takeReady()), expected);
}

TEST(TrackMixerTest, SilenceNeverReachesPastItsEnd) {
  // A forged start time far beyond the movie's end.
  TrackMixer capped(settings(1, 1, 300));
  capped.add(0, 0.0, level(0.5F, 100));
  capped.add(0, 1.0e6, level(0.5F, 10));
  capped.finish(0);
  const auto pieces = capped.takeReady();
  EXPECT_EQ(silenceIn(pieces), 200);
  EXPECT_EQ(flatten(pieces).size(), 310U);

  // Without a known end a single gap lasts one second at most.
  TrackMixer unknownEnd(settings(1, 1, std::nullopt));
  unknownEnd.add(0, 1.0e6, level(0.5F, 10));
  unknownEnd.add(0, 2.0e6, level(0.5F, 10));
  unknownEnd.finish(0);
  EXPECT_EQ(silenceIn(unknownEnd.takeReady()), 200);
}

TEST(TrackMixerTest, ATrackThatFallsTooFarBehindIsLeftBehind) {
  auto limited = settings(2);
  limited.maximumPendingFrames = 50;
  TrackMixer mixer(limited);
  mixer.add(0, 0.0, level(0.5F, 40));
  EXPECT_TRUE(mixer.takeReady().empty());  // the second track may still bring sound from frame 0
  mixer.add(0, std::nullopt, level(0.5F, 40));
  const auto early = flatten(mixer.takeReady());
  EXPECT_EQ(early.size(), 40U);
  // The late sound comes after what was handed out, whole.
  mixer.add(1, 0.0, level(0.25F, 10));
  mixer.finish(0);
  mixer.finish(1);
  std::vector<std::int16_t> expected(10, 16384 + 8192);
  expected.insert(expected.end(), 30, 16384);
  EXPECT_EQ(flatten(mixer.takeReady()), expected);
}

}  // namespace
}  // namespace quorvel

/*
 * Plays made-up frames and sound into the monitor and checks whether it reports protected content,
 * only warns about a blank picture, or lets the recording go on. feed() adds one stretch of a
 * single picture kind, and later stretches continue from the time where the previous one ended.
 * decision() judges the recent window while recording runs, and decisionAtEnd() judges the stretch
 * up to a stop. A detection also tells how much real picture there was and up to which time the
 * recording is worth keeping.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "VideoAnalysis/ProtectedContentMonitor.h"

namespace quorvel {
namespace {

using Monitor = ProtectedContentMonitor;

// The first three kinds are complete frames with a size and differ only in their measurements. The
// last two have no picture at all, so feed() does not count them as complete.
enum class Shown { normal, uniform, mostlyBlack, blankStatus, nothing };

FrameSample sampleOf(Shown shown, double time) {
  FrameSample sample{.status = FrameStatus::complete, .width = 1920, .height = 1080, .time = time};
  switch (shown) {
    case Shown::normal:
      sample.uniqueColourEstimate = 500;
      break;
    case Shown::uniform:
      sample.isUniform = true;
      break;
    case Shown::mostlyBlack:
      sample.blackBlockShare = 0.75;
      break;
    case Shown::blankStatus:
      return FrameSample::withoutPicture(FrameStatus::blank, time);
    case Shown::nothing:
      return FrameSample::withoutPicture(FrameStatus::suspended, time);
  }
  return sample;
}

// Frames at `fps` over [from, to), each with its sound stretch when `sound` plays.
void feed(Monitor& monitor, double from, double to, Shown shown, bool sound, double fps = 10) {
  // Adding 0.1 again and again leaves rounding errors, so the last step can land just below the
  // end. The small margin keeps that from adding one frame too many.
  for (double time = from; time < to - 1e-9; time += 1.0 / fps) {
    if (shown != Shown::blankStatus && shown != Shown::nothing) monitor.countCompleteFrame(time);
    monitor.addFrame(sampleOf(shown, time));
    monitor.addAudio(time, 1.0 / fps, sound);
  }
}

// A wrong kind of decision fails the expectation but still returns an empty detection, so the
// caller's remaining checks run instead of std::get throwing.
Monitor::Detection detection(const Monitor::Decision& decision) {
  EXPECT_TRUE(std::holds_alternative<Monitor::Detection>(decision));
  return std::holds_alternative<Monitor::Detection>(decision) ? std::get<Monitor::Detection>(decision)
                                                              : Monitor::Detection{};
}

TEST(ProtectedContentMonitorTest, UniformPictureWithSoundAfterRealPicture) {
  Monitor monitor(Monitor::Configuration::standard, 0);
  feed(monitor, 0, 2, Shown::normal, true);
  feed(monitor, 2, 12, Shown::uniform, true);
  // The standard window is 10 s long, so at 12 it covers exactly the uniform stretch from 2 to 12.
  // The real picture before it ends at 2, which becomes the keep point.
  const auto found = detection(monitor.decision(12));
  EXPECT_EQ(found.detectedAt, 12);
  EXPECT_NEAR(found.keepUntil, 2, 1e-9);
  EXPECT_NEAR(found.realPictureSeconds, 2, 1e-9);
  EXPECT_TRUE(found.hasRealPicture);
  EXPECT_EQ(found.reason, "picture uniform or blank 100.0 % of the time while audio played 100.0 % of it");
}

TEST(ProtectedContentMonitorTest, WithoutRealPictureNothingIsKept) {
  Monitor monitor(Monitor::Configuration::standard, 0);
  feed(monitor, 0, 10, Shown::blankStatus, true);
  const auto found = detection(monitor.decision(10));
  // No normal picture was ever seen, so the keep point stays at the start time.
  EXPECT_EQ(found.keepUntil, 0);
  EXPECT_EQ(found.realPictureSeconds, 0);
  EXPECT_FALSE(found.hasRealPicture);
}

TEST(ProtectedContentMonitorTest, RealPictureDroppedFromTheWindowIsStillTheKeepPoint) {
  Monitor monitor(Monitor::Configuration::standard, 0);
  feed(monitor, 0, 3, Shown::normal, false);
  feed(monitor, 3, 23, Shown::uniform, true);
  // At 23 the window reaches back only to 13. The end of the real picture at 3 must therefore be
  // remembered apart from the window.
  const auto found = detection(monitor.decision(23));
  EXPECT_NEAR(found.keepUntil, 3, 1e-9);
  EXPECT_NEAR(found.realPictureSeconds, 3, 1e-9);
}

TEST(ProtectedContentMonitorTest, ShortRecordingIsJudgedAtItsEnd) {
  Monitor monitor(Monitor::Configuration::standard, 0);
  feed(monitor, 0, 2, Shown::uniform, true);
  // Two seconds are too little for a decision during recording. At the end a recording without
  // real picture needs only 1 s in the standard configuration, so the same data leads to a
  // detection.
  EXPECT_EQ(monitor.decision(2), Monitor::Decision(Monitor::KeepRecording{}));
  EXPECT_EQ(detection(monitor.decisionAtEnd(2)).keepUntil, 0);
}

TEST(ProtectedContentMonitorTest, BlankWithoutSoundWarnsButIsNotProtected) {
  Monitor uniform(Monitor::Configuration::standard, 0);
  feed(uniform, 0, 10, Shown::uniform, false);
  // Ten blank seconds without sound may simply be a paused video, so the running decision only
  // warns. At the end the warning no longer applies and the recording is kept.
  EXPECT_EQ(uniform.decision(10), Monitor::Decision(Monitor::BlankWithoutSustainedSound{}));
  EXPECT_EQ(uniform.decisionAtEnd(10), Monitor::Decision(Monitor::KeepRecording{}));

  // Mostly black picture is not blank for the warning.
  Monitor black(Monitor::Configuration::standard, 0);
  feed(black, 0, 10, Shown::mostlyBlack, false);
  EXPECT_EQ(black.decision(10), Monitor::Decision(Monitor::KeepRecording{}));
}

TEST(ProtectedContentMonitorTest, EndingOnNormalPictureKeepsRecording) {
  Monitor monitor(Monitor::Configuration::standard, 0);
  feed(monitor, 0, 4, Shown::uniform, true);
  feed(monitor, 4, 5, Shown::normal, true);
  // Four uniform seconds with sound do not count against a recording whose last second shows
  // normal picture.
  EXPECT_EQ(monitor.decisionAtEnd(5), Monitor::Decision(Monitor::KeepRecording{}));
  // After real picture the end judgement starts at its end and keeps the usual minimum of 5 s.
  feed(monitor, 5, 9, Shown::uniform, true);
  // The uniform stretch from 5 to 9 lasts 4 s and misses the minimum. Two more seconds make it 6
  // s, and the keep point is then 5, where the normal picture ended.
  EXPECT_EQ(monitor.decisionAtEnd(9), Monitor::Decision(Monitor::KeepRecording{}));
  feed(monitor, 9, 11, Shown::uniform, true);
  EXPECT_NEAR(detection(monitor.decisionAtEnd(11)).keepUntil, 5, 1e-9);
}

TEST(ProtectedContentMonitorTest, SoundMergesAcrossAMillisecondButNotTwo) {
  // Binary fractions keep the stretch ends exact: gaps of 1/1024 s merge, 2/1024 s do not.
  for (const auto& [gap, reason] : {std::pair{1.0 / 1024, "100.0 %"}, std::pair{2.0 / 1024, "98.4 %"}}) {
    Monitor monitor(Monitor::Configuration::standard, 0);
    feed(monitor, 0, 10, Shown::uniform, false);
    // With the larger gap each stretch sounds for 0.125 - 2/1024 = 0.123046875 s. Eighty of them
    // make 9.84375 s of 10, which is 98.4 %.
    for (int index = 0; index < 80; ++index) monitor.addAudio(index * 0.125, 0.125 - gap, true);
    EXPECT_EQ(detection(monitor.decision(10)).reason,
              std::string("picture uniform or blank 100.0 % of the time while audio played ") + reason + " of it");
  }
}

TEST(ProtectedContentMonitorTest, IgnoresUnusableSound) {
  Monitor monitor(Monitor::Configuration::standard, 0);
  feed(monitor, 0, 10, Shown::uniform, false);
  // These four calls bring silent sound, a NaN length, an infinite start and a negative length.
  // None may count as playing, so the result is the same warning as without sound.
  monitor.addAudio(0, 10, false);
  monitor.addAudio(0, std::numeric_limits<double>::quiet_NaN(), true);
  monitor.addAudio(std::numeric_limits<double>::infinity(), 10, true);
  monitor.addAudio(0, -1, true);
  EXPECT_EQ(monitor.decision(10), Monitor::Decision(Monitor::BlankWithoutSustainedSound{}));
}

TEST(ProtectedContentMonitorTest, WindowNeverStartsBeforeTheHorizon) {
  Monitor monitor(Monitor::Configuration::standard, 100);
  // This sound ends just as the monitor starts at 100. A full window at 106 would reach back to
  // 96, where no frame exists, and the picture share would fall below 100 %.
  monitor.addAudio(94, 6, true);
  feed(monitor, 100, 106, Shown::uniform, true);
  EXPECT_EQ(detection(monitor.decision(106)).reason,
            "picture uniform or blank 100.0 % of the time while audio played 100.0 % of it");
}

TEST(ProtectedContentMonitorTest, IdleFramesAndPausesKeepTheStateShowing) {
  Monitor monitor(Monitor::Configuration::standard, 0);
  feed(monitor, 0, 1, Shown::normal, true);
  // The sample carries the time 0.5, but the resume time counts: normal picture still ends at 1,
  // as the last check shows.
  monitor.resume(1, sampleOf(Shown::uniform, 0.5));
  for (double time = 1; time < 12; time += 0.1) {
    // An idle frame means that nothing changed, so it must extend the uniform state set by the
    // resume.
    monitor.addFrame(FrameSample::withoutPicture(FrameStatus::idle, time));
    monitor.addAudio(time, 0.1, true);
  }
  // A sample from the past sets the state without moving time back.
  monitor.addFrame(sampleOf(Shown::uniform, 2));
  EXPECT_TRUE(std::holds_alternative<Monitor::Detection>(monitor.decision(12)));
  EXPECT_DOUBLE_EQ(monitor.normalSeconds(), 1.0);
}

TEST(ProtectedContentMonitorTest, AnalysisIntervalThinsMeasuredFrames) {
  Monitor everyFrame(Monitor::Configuration::standard, 0);
  // The standard interval is 0, so frames with a repeated or an earlier time are measured too.
  EXPECT_TRUE(everyFrame.shouldAnalyze(1));
  EXPECT_TRUE(everyFrame.shouldAnalyze(1));
  EXPECT_TRUE(everyFrame.shouldAnalyze(0.5));

  Monitor thinned(Monitor::Configuration::clamped(10, VerdictRules::standard, 1, 0.5, 1), 0);
  EXPECT_TRUE(thinned.shouldAnalyze(1));
  // With an interval of 0.5, 1.4 is too close to 1. The frame at 0.2 becomes the new reference, so
  // 0.75 is far enough from it.
  EXPECT_FALSE(thinned.shouldAnalyze(1.4));
  EXPECT_TRUE(thinned.shouldAnalyze(0.2)) << "an earlier time is let through";
  EXPECT_TRUE(thinned.shouldAnalyze(0.75));
  thinned.resume(0.8, std::nullopt);
  // Only 0.15 s have passed since the last measured frame, so without the resume this one would be
  // skipped.
  EXPECT_TRUE(thinned.shouldAnalyze(0.9)) << "a resume measures the next frame";
}

TEST(ProtectedContentMonitorTest, ConfigurationClamps) {
  const auto clamped = Monitor::Configuration::clamped(0.5, VerdictRules::standard, -1, -2, 0.05);
  // Each value is raised to its own lower limit: the window from 0.5 to 1, the two negative values
  // to 0 and the end minimum from 0.05 to 0.1.
  EXPECT_EQ(clamped.windowSeconds, 1.0);
  EXPECT_EQ(clamped.minimumRealPictureSeconds, 0.0);
  EXPECT_EQ(clamped.analysisInterval, 0.0);
  EXPECT_EQ(clamped.endMinimumSecondsWithoutPicture, 0.1);
  EXPECT_EQ(Monitor::Configuration::clamped(10, VerdictRules::standard, 1, 0, 1), Monitor::Configuration::standard);
}

}  // namespace
}  // namespace quorvel

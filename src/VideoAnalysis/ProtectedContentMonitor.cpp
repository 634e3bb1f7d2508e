/*
 * Turns frame samples into a timeline of picture segments and judges its latest window. Each
 * sample closes the stretch before it under the picture that showed until then, and trims what has
 * become too old. The decision methods change no state: they add up the seconds of each picture
 * state inside the window, pass the ratios to VerdictRules and translate its verdict. Normal
 * segments that are long enough also serve as keep points, which tell a detection how far real
 * picture reached.
 */
#include "VideoAnalysis/ProtectedContentMonitor.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// Absorbs floating-point rounding where two times that should be equal are compared.
constexpr double touchingSeconds = 1e-9;
constexpr double soundMergeSeconds = 0.001;
constexpr double keptBeforeWindowSeconds = 1.0;

}  // namespace

ProtectedContentMonitor::Configuration ProtectedContentMonitor::Configuration::clamped(
    double windowSeconds, const VerdictRules& rules, double minimumRealPictureSeconds, double analysisInterval,
    double endMinimumSecondsWithoutPicture) {
  return {.windowSeconds = windowSeconds <= 1.0 ? 1.0 : windowSeconds,
          .rules = rules,
          .minimumRealPictureSeconds = minimumRealPictureSeconds <= 0 ? 0.0 : minimumRealPictureSeconds,
          .analysisInterval = analysisInterval <= 0 ? 0.0 : analysisInterval,
          .endMinimumSecondsWithoutPicture =
              endMinimumSecondsWithoutPicture <= 0.1 ? 0.1 : endMinimumSecondsWithoutPicture};
}

ProtectedContentMonitor::ProtectedContentMonitor(const Configuration& configuration, double startingAt)
    : configuration_(configuration), horizon_(startingAt) {}

// An idle frame brings no new picture, so the state before it goes on. Uniformity is tested before
// blackness: an evenly black picture is therefore uniform, and only a mostly black one with other
// content becomes a black block, which judgeWindow treats differently.
ProtectedContentMonitor::Picture ProtectedContentMonitor::pictureOf(const FrameSample& sample) const {
  switch (sample.status) {
    case FrameStatus::idle:
      return picture_;
    case FrameStatus::blank:
      return Picture::blank;
    case FrameStatus::suspended:
    case FrameStatus::stopped:
    case FrameStatus::unknown:
      return Picture::none;
    case FrameStatus::complete:
    case FrameStatus::started:
      break;
  }
  if (!sample.hasPicture()) return Picture::none;
  if (sample.isUniform) return Picture::uniform;
  return sample.isMostlyBlack() ? Picture::blackBlock : Picture::normal;
}

bool ProtectedContentMonitor::shouldAnalyze(double time) {
  // With an interval of 0.5 and a last measurement at 2.0, a frame at 2.3 is refused and one at
  // 2.5 passes. A time earlier than the last one passes too and becomes the new reference, so a
  // step back cannot block measuring.
  if (lastAnalysisTime_ && *lastAnalysisTime_ <= time && time - *lastAnalysisTime_ < configuration_.analysisInterval) {
    return false;
  }
  lastAnalysisTime_ = time;
  return true;
}

void ProtectedContentMonitor::addFrame(const FrameSample& sample) {
  const double time = sample.time;
  if (lastSampleTime_) {
    const double last = *lastSampleTime_;
    // The elapsed time belongs to the picture that was showing, so this must run before `picture_`
    // is replaced. A sample with an earlier time adds nothing, and `lastSampleTime_` never moves
    // back.
    closeSegment(picture_, last, std::max(last, time));
    lastSampleTime_ = std::max(last, time);
  } else {
    lastSampleTime_ = time;
  }
  picture_ = pictureOf(sample);
  trimWindow(time);
}

void ProtectedContentMonitor::countCompleteFrame(double time) { completeFrameTimes_.push_back(time); }

void ProtectedContentMonitor::addAudio(double start, double seconds, bool audible) {
  if (!audible || !std::isfinite(seconds) || !(seconds > 0) || !std::isfinite(start)) return;
  const double end = start + seconds;
  // Only the latest interval is compared, which relies on stretches arriving in order of start.
  // After 0 to 1.0, a stretch starting at 1.0005 extends it; taking the larger end keeps a
  // contained stretch from shortening it.
  if (!audible_.empty() && start <= audible_.back().end + soundMergeSeconds) {
    audible_.back().end = std::max(audible_.back().end, end);
  } else {
    audible_.push_back({start, end});
  }
}

void ProtectedContentMonitor::resume(double time, const std::optional<FrameSample>& showing) {
  if (lastSampleTime_ && *lastSampleTime_ < time) closeSegment(picture_, *lastSampleTime_, time);
  lastSampleTime_ = lastSampleTime_ ? std::max(*lastSampleTime_, time) : time;
  // Forgetting the last measurement lets the next frame through shouldAnalyze whatever the
  // interval.
  lastAnalysisTime_.reset();
  if (showing) {
    FrameSample shown = *showing;
    // The sample is moved to the resume time, since its own time may be different. The stretch up
    // to there is already closed, so addFrame only changes the state and trims.
    shown.time = time;
    addFrame(shown);
  } else {
    trimWindow(time);
  }
}

void ProtectedContentMonitor::closeSegment(Picture picture, double from, double to) {
  if (!(from < to)) return;
  // Taken before the addition, so that `normalBefore` plus a segment's length is the normal total
  // at its end. With normal 0 to 3, uniform 3 to 5 and normal 5 to 9, the last segment stores 3
  // and its keep point is 9 with 7 seconds.
  const double normalBefore = normalSeconds_;
  if (picture == Picture::normal) normalSeconds_ += to - from;
  if (!segments_.empty() && segments_.back().picture == picture &&
      std::fabs(segments_.back().end - from) <= touchingSeconds) {
    segments_.back().end = to;
  } else {
    segments_.push_back({from, to, picture, normalBefore});
  }
}

void ProtectedContentMonitor::trimWindow(double time) {
  // With a horizon of 0, a window of 10 and a time of 25, whatever ended before 14 goes.
  const double cutOff = std::max(horizon_, time - configuration_.windowSeconds) - keptBeforeWindowSeconds;
  std::size_t leaving = 0;
  while (leaving < segments_.size() && segments_[leaving].end < cutOff) ++leaving;
  // Searches the leaving segments from the newest back and saves the latest one that qualifies,
  // because a keep point must outlive its segment. If none qualifies, the earlier saved point
  // stays valid.
  for (std::size_t index = leaving; index-- > 0;) {
    const Segment& segment = segments_[index];
    const double length = segment.end - segment.start;
    if (segment.picture == Picture::normal && length >= configuration_.minimumRealPictureSeconds) {
      droppedKeepPoint_ = KeepPoint{segment.end, segment.normalBefore + length};
      break;
    }
  }
  segments_.erase(segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(leaving));
  while (!audible_.empty() && audible_.front().end < cutOff) audible_.pop_front();
  while (!completeFrameTimes_.empty() && completeFrameTimes_.front() < cutOff) completeFrameTimes_.pop_front();
}

std::optional<ProtectedContentMonitor::KeepPoint> ProtectedContentMonitor::keepPoint(double atOrBefore) const {
  for (auto segment = segments_.rbegin(); segment != segments_.rend(); ++segment) {
    const double length = segment->end - segment->start;
    if (segment->picture == Picture::normal && segment->start <= atOrBefore + touchingSeconds &&
        length >= configuration_.minimumRealPictureSeconds) {
      return KeepPoint{segment->end, segment->normalBefore + length};
    }
  }
  // Dropped segments are older than those still held, so their saved point is only the fallback.
  return droppedKeepPoint_;
}

ProtectedContentMonitor::Decision ProtectedContentMonitor::judgeWindow(const VerdictRules& rules,
                                                                       bool allowsBlankDecision, double from,
                                                                       double to) const {
  const double duration = to - from;
  if (!(duration > 0)) return KeepRecording{};

  double normal = 0;
  double uniform = 0;
  double blank = 0;
  double blackBlock = 0;
  // Time without a picture is credited to no total; it lowers the coverage instead of the uniform
  // ratio.
  const auto credit = [&](Picture picture, double seconds) {
    if (!(seconds > 0)) return;
    switch (picture) {
      case Picture::normal:
        normal += seconds;
        break;
      case Picture::uniform:
        uniform += seconds;
        break;
      case Picture::blank:
        blank += seconds;
        break;
      case Picture::blackBlock:
        blackBlock += seconds;
        break;
      case Picture::none:
        break;
    }
  };
  for (const Segment& segment : segments_) {
    // Only the overlap counts: a segment from 8 to 13 gives 3 seconds to a window from 10 to 20.
    if (from < segment.end && segment.start < to) {
      credit(segment.picture, std::min(to, segment.end) - std::max(from, segment.start));
    }
  }
  // The stretch since the last sample is not yet a segment, so it is credited here to the current
  // picture. Without this, a picture that stands still with no new samples would lose coverage.
  if (lastSampleTime_ && *lastSampleTime_ < to) credit(picture_, to - std::max(*lastSampleTime_, from));

  double audibleSeconds = 0;
  for (const Interval& interval : audible_) {
    audibleSeconds += std::max(0.0, std::min(to, interval.end) - std::max(from, interval.start));
  }
  const double pictureSeconds = normal + uniform + blank + blackBlock;
  const auto frames = std::count_if(completeFrameTimes_.begin(), completeFrameTimes_.end(),
                                    [&](double time) { return from <= time && time <= to; });

  const double coverage = pictureSeconds / duration;
  const double uniformRatio = pictureSeconds > 0 ? (uniform + blank + blackBlock) / pictureSeconds : 0.0;
  auto judgement = rules.verdict(duration, coverage, uniformRatio, static_cast<double>(frames) / duration,
                                 audibleSeconds > 0, audibleSeconds);
  if (judgement.verdict == ProbeVerdict::protectedOrBlank) {
    const std::optional<KeepPoint> keep = keepPoint(from);
    Detection detection{.detectedAt = to,
                        .keepUntil = std::min(to, keep ? keep->end : 0.0),
                        .realPictureSeconds = keep ? keep->normalSeconds : 0.0,
                        .reason = std::move(judgement.reason)};
    // The first condition matters when the configured minimum is 0: without a keep point, 0
    // seconds would otherwise pass as real picture.
    detection.hasRealPicture =
        detection.keepUntil > 0 && detection.realPictureSeconds >= configuration_.minimumRealPictureSeconds;
    return detection;
  }
  // Black blocks count towards a detection above but not here, so a mostly black picture without
  // enough sound leads to KeepRecording, not to the blank decision.
  const double blankRatio = pictureSeconds > 0 ? (uniform + blank) / pictureSeconds : 0.0;
  if (allowsBlankDecision && duration >= rules.minimumDurationSeconds && coverage >= rules.minimumPictureCoverage &&
      blankRatio > rules.protectedMinimumRatio) {
    return BlankWithoutSustainedSound{};
  }
  return KeepRecording{};
}

ProtectedContentMonitor::Decision ProtectedContentMonitor::decision(double time) const {
  return judgeWindow(configuration_.rules, true, std::max(horizon_, time - configuration_.windowSeconds), time);
}

ProtectedContentMonitor::Decision ProtectedContentMonitor::decisionAtEnd(double time) const {
  const double windowStart = std::max(horizon_, time - configuration_.windowSeconds);
  Decision regular = judgeWindow(configuration_.rules, true, windowStart, time);
  if (std::holds_alternative<Detection>(regular)) return regular;
  // A blank decision from the regular window is not passed on: from here the result is a Detection
  // or KeepRecording.
  if (picture_ == Picture::normal) return KeepRecording{};
  const std::optional<KeepPoint> keep = keepPoint(time);
  VerdictRules endRules = configuration_.rules;
  // Only a recording without any keep point gets the shorter minimum, and the minimum is only ever
  // lowered.
  if (!keep && configuration_.endMinimumSecondsWithoutPicture < endRules.minimumDurationSeconds) {
    endRules.minimumDurationSeconds = configuration_.endMinimumSecondsWithoutPicture;
  }
  // Starting at the last keep point stops earlier real picture from diluting the ratio. With
  // normal 0 to 17 and uniform 17 to 20, the regular window 10 to 20 is only 30 % uniform, while
  // this one, 17 to 20, is wholly uniform.
  return judgeWindow(endRules, false, std::max(windowStart, keep ? keep->end : horizon_), time);
}

}  // namespace quorvel

#pragma once
// Decides, while a recording runs and once more at its end, whether the picture turned protected or
// blank: uniform, blank or mostly black while the recorded sound keeps playing. Fed with frame samples,
// the times of frames that carried a picture and stretches of sound, all in seconds on the movie's
// timeline (non-decreasing); it judges the last `windowSeconds` of that timeline. Memory stays
// bounded: what ended more than a second before the window is dropped as frames arrive. A value used
// from one queue at a time.
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "VideoAnalysis/FrameSample.h"
#include "VideoAnalysis/VerdictRules.h"

namespace quorvel {

class ProtectedContentMonitor {
 public:
  struct Configuration {
    double windowSeconds = 10.0;
    VerdictRules rules = VerdictRules::standard;
    // The shortest stretch of normal picture that counts as real picture for a keep point.
    double minimumRealPictureSeconds = 1.0;
    // The least time between two measured frames; 0 measures every frame.
    double analysisInterval = 0.0;
    // The shortest end judgement of a recording that never showed real picture.
    double endMinimumSecondsWithoutPicture = 1.0;

    // Clamped: a window of at most 1 s is 1 s, negative lengths 0, an end minimum of at most 0.1 s 0.1 s.
    static Configuration clamped(double windowSeconds, const VerdictRules& rules, double minimumRealPictureSeconds,
                                 double analysisInterval, double endMinimumSecondsWithoutPicture);
    static const Configuration standard;

    bool operator==(const Configuration&) const = default;
  };

  struct Detection {
    // The end of the judged window.
    double detectedAt = 0;
    // End of the latest real picture that began at or before the window's start, never after
    // `detectedAt`; 0 without one.
    double keepUntil = 0;
    // Normal picture seconds from the start through the keep point.
    double realPictureSeconds = 0;
    bool hasRealPicture = false;
    std::string reason;

    bool operator==(const Detection&) const = default;
  };

  struct KeepRecording {
    bool operator==(const KeepRecording&) const = default;
  };
  struct BlankWithoutSustainedSound {
    bool operator==(const BlankWithoutSustainedSound&) const = default;
  };
  using Decision = std::variant<Detection, KeepRecording, BlankWithoutSustainedSound>;

  ProtectedContentMonitor(const Configuration& configuration, double startingAt);

  const Configuration& configuration() const { return configuration_; }
  double normalSeconds() const { return normalSeconds_; }

  // Whether a frame at this time is to be measured; lets it through and remembers it when it is.
  bool shouldAnalyze(double time);
  void addFrame(const FrameSample& sample);
  void countCompleteFrame(double time);
  // Only audible stretches of finite start and positive finite length count; they merge across gaps
  // of up to 1 ms.
  void addAudio(double start, double seconds, bool audible);
  // Continues after a pause that began at `time`; the paused time counts in the state that showed.
  void resume(double time, const std::optional<FrameSample>& showing);

  Decision decision(double time) const;
  Decision decisionAtEnd(double time) const;

 private:
  enum class Picture { none, normal, uniform, blank, blackBlock };
  struct Segment {
    double start;
    double end;
    Picture picture;
    double normalBefore;
  };
  struct Interval {
    double start;
    double end;
  };
  struct KeepPoint {
    double end;
    double normalSeconds;
  };

  Picture pictureOf(const FrameSample& sample) const;
  void closeSegment(Picture picture, double from, double to);
  void trimWindow(double time);
  std::optional<KeepPoint> keepPoint(double atOrBefore) const;
  Decision judgeWindow(const VerdictRules& rules, bool allowsBlankDecision, double from, double to) const;

  Configuration configuration_;
  std::deque<Segment> segments_;
  std::deque<Interval> audible_;
  std::deque<double> completeFrameTimes_;
  Picture picture_ = Picture::none;
  std::optional<double> lastSampleTime_;
  std::optional<double> lastAnalysisTime_;
  double horizon_;
  std::optional<KeepPoint> droppedKeepPoint_;
  double normalSeconds_ = 0;
};

inline const ProtectedContentMonitor::Configuration ProtectedContentMonitor::Configuration::standard{};

}  // namespace quorvel

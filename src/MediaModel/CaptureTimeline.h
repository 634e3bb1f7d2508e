#pragma once
// The mapping between the host clock and positions in a captured sound stream, kept as the timing
// marks the real-time input recorded. From the marks it fits the device's actual sample rate against
// the host clock (host ticks per frame over the longest clean stretch of marks), reports its drift,
// converts host times into file positions and back, and checks a stored timeline for damage.
// A plain value: copy it freely between threads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "MediaModel/TimelineMark.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

struct CaptureTimelineError {
  enum class Kind { invalid };
  Kind kind = Kind::invalid;
  std::string reasonText;

  // "The recording's timeline is damaged: " followed by the reason.
  std::string reason() const;
  bool operator==(const CaptureTimelineError&) const = default;
};

class CaptureTimeline {
 public:
  // The largest deviation from the nominal rate, in parts per million, that a fitted rate may have.
  static constexpr double maximumPlausibleDriftPPM = 1000;

  // The clock fit fed one mark at a time; a timeline's fit equals that of a ClockFit fed its marks.
  class ClockFit {
   public:
    ClockFit(double sampleRate, double hostTicksPerSecond)
        : sampleRate_(sampleRate), hostTicksPerSecond_(hostTicksPerSecond) {}

    void append(const TimelineMark& mark);
    std::optional<double> fittedTicksPerFrame() const;
    // The fitted rate, else the nominal one.
    std::optional<double> ticksPerFrame() const;

   private:
    struct Result {
      double sampleSpan;
      double ticksPerFrame;
    };
    // The open segment as a candidate, replacing the best result when it spans more.
    void close(std::optional<Result>& best) const;

    double sampleRate_;
    double hostTicksPerSecond_;
    std::optional<Result> best_;
    std::optional<TimelineMark> first_;
    std::optional<TimelineMark> last_;
  };

  CaptureTimeline() = default;
  // Keeps the marks in host-time order (a stable sort); does not validate.
  CaptureTimeline(double sampleRate, double hostTicksPerSecond, std::vector<TimelineMark> marks);

  double sampleRate = 0;
  double hostTicksPerSecond = 0;
  // In ascending host time; the operations below assume that order.
  std::vector<TimelineMark> marks;

  std::optional<double> nominalTicksPerFrame() const;
  std::optional<double> fittedTicksPerFrame() const;
  std::optional<double> ticksPerFrame() const;
  // Positive when the device delivers frames faster than nominal.
  std::optional<double> driftPPM() const;

  // Fractional frame position in the captured stream, never past the next mark's position.
  std::optional<double> fileFrame(std::uint64_t hostTime) const;
  std::optional<double> fileSeconds(std::uint64_t hostTime) const;
  std::optional<std::uint64_t> hostTime(double fileFrame) const;

  Expected<void, CaptureTimelineError> validate() const;

  bool operator==(const CaptureTimeline&) const = default;
};

void to_json(nlohmann::json& json, const TimelineMark& mark);
void from_json(const nlohmann::json& json, TimelineMark& mark);
// Reading sorts the marks and validates; a damaged timeline throws CaptureTimelineError.
void to_json(nlohmann::json& json, const CaptureTimeline& timeline);
void from_json(const nlohmann::json& json, CaptureTimeline& timeline);

}  // namespace quorvel

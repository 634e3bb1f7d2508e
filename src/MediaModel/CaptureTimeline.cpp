/*
 * Fits how many host-clock ticks pass per sound frame and uses that rate to convert between host
 * times and file positions. Marks run through a ClockFit, which cuts them into segments at
 * discontinuities and keeps the rate of the longest plausible one; where none qualifies, the
 * nominal rate stands in. Each conversion then picks one mark as reference and extrapolates from
 * it. The fit is redone on every call, so a changed mark takes effect at once. JSON input passes
 * through the sorting constructor and then validate before it replaces the target.
 */
#include "MediaModel/CaptureTimeline.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "MediaModel/HostTimeJson.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {
namespace {

// 2^64, the first double past the std::uint64_t range.
constexpr double twoToThe64 = 18446744073709551616.0;

CaptureTimelineError invalid(std::string reason) { return {CaptureTimelineError::Kind::invalid, std::move(reason)}; }

// NaN fails both comparisons and so gives nullopt, as zero does. With 1e9 ticks per second and
// 48000 frames per second the result is about 20833.33.
std::optional<double> nominal(double sampleRate, double hostTicksPerSecond) {
  if (sampleRate > 0 && hostTicksPerSecond > 0) return hostTicksPerSecond / sampleRate;
  return std::nullopt;
}

}  // namespace

std::string CaptureTimelineError::reason() const { return "The recording's timeline is damaged: " + reasonText + "."; }

// Leaves the segment open, so fittedTicksPerFrame can try it against a copy of the best result
// while marks are still arriving.
void CaptureTimeline::ClockFit::close(std::optional<Result>& best) const {
  // Demanding a later host time rejects a segment of one mark and keeps the unsigned subtraction
  // below from wrapping.
  if (!first_ || !last_ || last_->hostTime <= first_->hostTime) return;
  const double span = last_->sampleTime - first_->sampleTime;
  // The segment must cover at least sampleRate_ frames, one second of sound: the shorter the span,
  // the more small errors in its two end stamps distort the slope.
  if (!(span > 0) || !std::isfinite(span) || std::isnan(sampleRate_) || span < sampleRate_) return;
  const double slope = static_cast<double>(last_->hostTime - first_->hostTime) / span;
  if (const auto nominalRate = nominal(sampleRate_, hostTicksPerSecond_)) {
    // With a nominal 20833.33 ticks per frame, a slope of 20812.5 deviates by about 1001 parts per
    // million and is refused. Without a nominal rate there is nothing to compare with, and the
    // slope stands.
    if (!(std::abs(*nominalRate / slope - 1) * 1'000'000 <= maximumPlausibleDriftPPM)) return;
  }
  if (!best || span > best->sampleSpan) best = Result{span, slope};
}

void CaptureTimeline::ClockFit::append(const TimelineMark& mark) {
  // Comes before the anchor test, so a discontinuity carried by a fallback mark still splits the
  // segment. The old segment is closed first, since a slope across the jump would mix two
  // unrelated stretches of the sample clock.
  if ((mark.flags & TimelineMark::Flag::afterDiscontinuity) != 0) {
    close(best_);
    first_.reset();
    last_.reset();
  }
  if (!mark.isAnchor()) return;
  if (!first_) first_ = mark;
  // Only the two end anchors set the slope, so memory stays constant however many marks arrive.
  last_ = mark;
}

std::optional<double> CaptureTimeline::ClockFit::fittedTicksPerFrame() const {
  std::optional<Result> best = best_;
  close(best);
  if (!best) return std::nullopt;
  return best->ticksPerFrame;
}

std::optional<double> CaptureTimeline::ClockFit::ticksPerFrame() const {
  if (auto fitted = fittedTicksPerFrame()) return fitted;
  return nominal(sampleRate_, hostTicksPerSecond_);
}

CaptureTimeline::CaptureTimeline(double sampleRate, double hostTicksPerSecond, std::vector<TimelineMark> marks)
    : sampleRate(sampleRate), hostTicksPerSecond(hostTicksPerSecond), marks(std::move(marks)) {
  // Sorts the member, as the parameter of the same name has been moved from. Marks with equal host
  // times keep the order they were given in.
  std::stable_sort(this->marks.begin(), this->marks.end(),
                   [](const TimelineMark& a, const TimelineMark& b) { return a.hostTime < b.hostTime; });
}

std::optional<double> CaptureTimeline::nominalTicksPerFrame() const { return nominal(sampleRate, hostTicksPerSecond); }

std::optional<double> CaptureTimeline::fittedTicksPerFrame() const {
  ClockFit fit(sampleRate, hostTicksPerSecond);
  for (const TimelineMark& mark : marks) fit.append(mark);
  return fit.fittedTicksPerFrame();
}

std::optional<double> CaptureTimeline::ticksPerFrame() const {
  if (auto fitted = fittedTicksPerFrame()) return fitted;
  return nominalTicksPerFrame();
}

std::optional<double> CaptureTimeline::driftPPM() const {
  const auto nominalRate = nominalTicksPerFrame();
  const auto rate = ticksPerFrame();
  if (!nominalRate || !rate || !(*rate > 0)) return std::nullopt;
  // Fewer ticks per frame than nominal means faster delivery: 20833.33 against a fitted 20831.25
  // gives about +100. Without a fit both rates are the nominal one and the drift is 0.
  return (*nominalRate / *rate - 1) * 1'000'000;
}

std::optional<double> CaptureTimeline::fileFrame(std::uint64_t hostTime) const {
  const auto rate = ticksPerFrame();
  if (!rate || !(*rate > 0) || !std::isfinite(*rate) || marks.empty()) return std::nullopt;
  // The reference is the last mark at or before hostTime. A time before the first mark uses that
  // first mark and may give a negative frame, which is why the times become doubles before they
  // are subtracted.
  auto after = std::upper_bound(marks.begin(), marks.end(), hostTime,
                                [](std::uint64_t time, const TimelineMark& mark) { return time < mark.hostTime; });
  const auto reference = after == marks.begin() ? marks.begin() : std::prev(after);
  double frame = (static_cast<double>(hostTime) - static_cast<double>(reference->hostTime)) / *rate +
                 static_cast<double>(reference->fileFrame);
  if (const auto next = std::next(reference); next != marks.end()) {
    // At 20000 ticks per frame, a time 10,000,000 ticks after a mark at frame 0 gives frame 500;
    // if the next mark, still later in time, sits at frame 480, the result is 480.
    frame = std::min(frame, static_cast<double>(next->fileFrame));
  }
  return frame;
}

std::optional<double> CaptureTimeline::fileSeconds(std::uint64_t hostTime) const {
  const auto frame = fileFrame(hostTime);
  if (!(sampleRate > 0) || !frame) return std::nullopt;
  return *frame / sampleRate;
}

std::optional<std::uint64_t> CaptureTimeline::hostTime(double fileFrame) const {
  const auto rate = ticksPerFrame();
  if (!rate || !(*rate > 0) || marks.empty()) return std::nullopt;
  // File positions need not rise with host time (fallback marks are not ordered), so this scans.
  const TimelineMark* reference = &marks.front();
  // The last match wins, so of several marks at one file position the latest in host time is used.
  // A position before every mark is extrapolated back from the first.
  for (const TimelineMark& mark : marks) {
    if (static_cast<double>(mark.fileFrame) <= fileFrame) reference = &mark;
  }
  const double time =
      (fileFrame - static_cast<double>(reference->fileFrame)) * *rate + static_cast<double>(reference->hostTime);
  // Range checks must precede the cast, since converting a double outside the std::uint64_t range
  // is undefined behaviour.
  if (!std::isfinite(time) || time >= twoToThe64) return std::nullopt;
  const double rounded = std::round(time);
  if (rounded < 0) return std::nullopt;
  return static_cast<std::uint64_t>(rounded);
}

Expected<void, CaptureTimelineError> CaptureTimeline::validate() const {
  // Zero passes here so that a default-constructed timeline without marks is valid; once there are
  // marks, both rates must be above zero.
  const auto usable = [](double rate) { return std::isfinite(rate) && rate >= 0; };
  if (!usable(sampleRate) || !usable(hostTicksPerSecond)) {
    return unexpected(invalid("its sample rate and host clock rate must be positive numbers"));
  }
  if (marks.empty()) return {};
  if (sampleRate <= 0 || hostTicksPerSecond <= 0) {
    return unexpected(invalid("it has clock marks but no sample rate or host clock rate"));
  }
  std::optional<std::int64_t> latest;
  for (const TimelineMark& mark : marks) {
    if (!std::isfinite(mark.sampleTime) || mark.fileFrame < 0) {
      return unexpected(invalid("a clock mark has no usable sample time or file position"));
    }
    // A fallback mark's host time was read on arrival, so sorting can put it out of file order. It
    // is neither held to the order nor used as the latest position, though the checks above still
    // apply to it.
    if ((mark.flags & TimelineMark::Flag::hostTimeFallback) != 0) continue;
    if (latest && mark.fileFrame < *latest) {
      return unexpected(invalid("its clock marks go backwards in the file as time goes on"));
    }
    latest = mark.fileFrame;
  }
  return {};
}

void to_json(nlohmann::json& json, const TimelineMark& mark) {
  json = nlohmann::json{{"hostTime", mark.hostTime},
                        {"sampleTime", mark.sampleTime},
                        {"fileFrame", mark.fileFrame},
                        {"frameCount", mark.frameCount},
                        {"flags", mark.flags}};
}

void from_json(const nlohmann::json& json, TimelineMark& mark) {
  JsonFields::requireObject(json, "clock mark");
  mark = TimelineMark{readHostTime(json, "hostTime"), JsonFields::number(json, "sampleTime"),
                      JsonFields::integer(json, "fileFrame"), JsonFields::integer<std::uint32_t>(json, "frameCount"),
                      JsonFields::integer<std::uint32_t>(json, "flags")};
}

void to_json(nlohmann::json& json, const CaptureTimeline& timeline) {
  json = nlohmann::json{{"sampleRate", timeline.sampleRate},
                        {"hostTicksPerSecond", timeline.hostTicksPerSecond},
                        {"marks", timeline.marks}};
}

void from_json(const nlohmann::json& json, CaptureTimeline& timeline) {
  JsonFields::requireObject(json, "timeline");
  const nlohmann::json& marks = JsonFields::member(json, "marks");
  if (!marks.is_array()) throw nlohmann::json::type_error::create(302, "timeline marks must be an array", &marks);
  // Sorting happens in the constructor, before validate, whose order check relies on ascending
  // host times.
  CaptureTimeline read(JsonFields::number(json, "sampleRate"), JsonFields::number(json, "hostTicksPerSecond"),
                       marks.get<std::vector<TimelineMark>>());
  if (auto valid = read.validate(); !valid) throw valid.error();
  timeline = std::move(read);
}

}  // namespace quorvel

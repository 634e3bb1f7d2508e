/*
 * Counts frames one at a time and splits the time between them by picture state. Each added sample
 * first charges the gap since the last one to the state then in force, is counted by status, and
 * may set the state for the gap that follows. The last stretch therefore stays open until shares
 * closes it on a copy. The JSON form holds the state and the last sample time as well as the
 * counts, so a tally read back can go on counting where it stopped.
 */
#include "VideoAnalysis/FrameTally.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {
namespace {

// The product of the two decimal numbers a key like "1920x1080" holds; 0 for any other shape.
double areaOfSizeKey(std::string_view key) {
  std::vector<double> sides;
  std::size_t start = 0;
  // The end position is included so that an empty key or an empty last part is still visited once;
  // start then moves past the end and the loop stops. For "1920x1080" the parts begin at 0 and 5,
  // and the next start, 10, is beyond the size of 9.
  while (start <= key.size()) {
    const std::size_t end = std::min(key.find('x', start), key.size());
    const std::string_view part = key.substr(start, end - start);
    std::int64_t value = 0;
    const auto [consumed, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The number has to fill the whole part, so "12a" adds no side.
    if (!part.empty() && error == std::errc{} && consumed == part.data() + part.size()) {
      // Held as double so that the product of two large sides cannot overflow an integer.
      sides.push_back(static_cast<double>(value));
    }
    start = end + 1;
  }
  return sides.size() == 2 ? sides[0] * sides[1] : 0.0;
}

}  // namespace

// Returns a reference so that add can increase the matching total in place. The state none shares
// the return after the switch, which gives every path a result.
double& FrameTally::secondsOf(PictureState state) {
  switch (state) {
    case PictureState::normal:
      return normalSeconds_;
    case PictureState::uniform:
      return uniformSeconds_;
    case PictureState::blank:
      return blankSeconds_;
    case PictureState::none:
      break;
  }
  return noPictureSeconds_;
}

void FrameTally::add(const FrameSample& sample) {
  ++framesDelivered_;
  // This must run before the switch below changes state_, because the gap belongs to what was
  // shown until now. With a normal picture at 0 s and a blank frame at 2 s, the 2 seconds count as
  // normal. The first sample has no gap and only starts the clock.
  if (lastSampleTime_) {
    const double gap = sample.time - *lastSampleTime_;
    if (gap > 0 && std::isfinite(gap)) secondsOf(state_) += gap;
    // The clock never runs backwards, so no stretch is charged twice: for times 5, 3 and 6 the
    // last sample adds 1 second, not 3. A time that is not a number fails the comparison inside
    // max and leaves the clock where it was.
    lastSampleTime_ = std::max(*lastSampleTime_, sample.time);
  } else {
    lastSampleTime_ = sample.time;
  }
  switch (sample.status) {
    case FrameStatus::complete:
      ++completeFrames_;
      break;
    case FrameStatus::started:
      ++startedFrames_;
      break;
    case FrameStatus::idle:
      ++idleFrames_;
      // Returning without touching state_ lets the time go on counting for whatever was shown
      // before the idle frame.
      return;
    case FrameStatus::blank:
      ++blankFrames_;
      state_ = PictureState::blank;
      return;
    case FrameStatus::suspended:
      ++suspendedFrames_;
      state_ = PictureState::none;
      return;
    case FrameStatus::stopped:
      ++stoppedFrames_;
      state_ = PictureState::none;
      return;
    case FrameStatus::unknown:
      ++unknownFrames_;
      state_ = PictureState::none;
      return;
  }
  // Only complete and started frames get here; every other status has returned above.
  if (sample.width >= 1 && sample.height >= 1) {
    ++sizeCounts_[std::to_string(sample.width) + "x" + std::to_string(sample.height)];
    if (sample.isUniform) ++uniformFrames_;
    state_ = sample.isUniform ? PictureState::uniform : PictureState::normal;
  } else {
    // The frame stays counted under its status as well, but the time after it goes to the seconds
    // without a picture.
    ++unreadablePictures_;
    state_ = PictureState::none;
  }
}

// Works on a copy of the totals, so it can be asked repeatedly while frames still arrive. With a
// normal picture last seen at 8 s, shares(10) adds 2 normal seconds. A time at or before the last
// sample adds nothing, and the totals are not cut back to it.
TimeShares FrameTally::shares(double time) const {
  TimeShares shares{normalSeconds_, uniformSeconds_, blankSeconds_, noPictureSeconds_};
  if (lastSampleTime_) {
    const double running = time - *lastSampleTime_;
    if (running > 0 && std::isfinite(running)) {
      switch (state_) {
        case PictureState::normal:
          shares.normalSeconds += running;
          break;
        case PictureState::uniform:
          shares.uniformSeconds += running;
          break;
        case PictureState::blank:
          shares.blankSeconds += running;
          break;
        case PictureState::none:
          shares.noPictureSeconds += running;
          break;
      }
    }
  }
  return shares;
}

std::optional<std::string> FrameTally::mostCommonSize() const {
  const std::pair<const std::string, std::int64_t>* best = nullptr;
  // With 1280x720 and 1920x1080 counted equally often, the areas 921600 and 2073600 decide for the
  // second. If the areas tie too, the first key in map order stays, so the answer does not depend
  // on the order in which frames arrived.
  for (const auto& entry : sizeCounts_) {
    if (best == nullptr || entry.second > best->second ||
        (entry.second == best->second && areaOfSizeKey(entry.first) > areaOfSizeKey(best->first))) {
      best = &entry;
    }
  }
  if (best == nullptr) return std::nullopt;
  return best->first;
}

void to_json(nlohmann::json& json, const FrameTally& tally) {
  json = {{"framesDelivered", tally.framesDelivered_},
          {"completeFrames", tally.completeFrames_},
          {"startedFrames", tally.startedFrames_},
          {"idleFrames", tally.idleFrames_},
          {"blankFrames", tally.blankFrames_},
          {"suspendedFrames", tally.suspendedFrames_},
          {"stoppedFrames", tally.stoppedFrames_},
          {"unknownFrames", tally.unknownFrames_},
          {"uniformFrames", tally.uniformFrames_},
          {"unreadablePictures", tally.unreadablePictures_},
          {"sizeCounts", tally.sizeCounts_},
          {"normalSeconds", tally.normalSeconds_},
          {"uniformSeconds", tally.uniformSeconds_},
          {"blankSeconds", tally.blankSeconds_},
          {"noPictureSeconds", tally.noPictureSeconds_},
          {"state", std::string(toString(tally.state_))}};
  if (tally.lastSampleTime_) json["lastSampleTime"] = *tally.lastSampleTime_;
}

void from_json(const nlohmann::json& json, FrameTally& tally) {
  JsonFields::requireObject(json, "frame tally");
  // Read into a fresh tally and moved over at the end, so a missing or mistyped field leaves the
  // caller's tally unchanged. The counts are not checked against each other.
  FrameTally read;
  read.framesDelivered_ = JsonFields::integer(json, "framesDelivered");
  read.completeFrames_ = JsonFields::integer(json, "completeFrames");
  read.startedFrames_ = JsonFields::integer(json, "startedFrames");
  read.idleFrames_ = JsonFields::integer(json, "idleFrames");
  read.blankFrames_ = JsonFields::integer(json, "blankFrames");
  read.suspendedFrames_ = JsonFields::integer(json, "suspendedFrames");
  read.stoppedFrames_ = JsonFields::integer(json, "stoppedFrames");
  read.unknownFrames_ = JsonFields::integer(json, "unknownFrames");
  read.uniformFrames_ = JsonFields::integer(json, "uniformFrames");
  read.unreadablePictures_ = JsonFields::integer(json, "unreadablePictures");
  const nlohmann::json& sizes = JsonFields::member(json, "sizeCounts");
  JsonFields::requireObject(sizes, "size counts");
  for (const auto& [key, value] : sizes.items()) read.sizeCounts_[key] = JsonFields::integer(sizes, key);
  read.normalSeconds_ = JsonFields::number(json, "normalSeconds");
  read.uniformSeconds_ = JsonFields::number(json, "uniformSeconds");
  read.blankSeconds_ = JsonFields::number(json, "blankSeconds");
  read.noPictureSeconds_ = JsonFields::number(json, "noPictureSeconds");
  read.state_ = RawValueJson::read(JsonFields::member(json, "state"), framePictureStateRawValues, "picture state");
  read.lastSampleTime_ = JsonFields::optionalNumber(json, "lastSampleTime");
  tally = std::move(read);
}

}  // namespace quorvel

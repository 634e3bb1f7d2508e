#pragma once
// A whole capture's frames counted by status and picture state, with its time split by state.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "QuorvelCore/RawValueTable.h"
#include "VideoAnalysis/FrameSample.h"
#include "VideoAnalysis/TimeShares.h"

namespace quorvel {

class FrameTally {
 public:
  enum class PictureState { none, normal, uniform, blank };

  void add(const FrameSample& sample);
  // The running stretch counted up to `time`; the tally itself is unchanged.
  TimeShares shares(double time) const;
  // The size key counted most often, the larger area on a tie; absent when no picture was counted.
  std::optional<std::string> mostCommonSize() const;

  std::int64_t framesDelivered() const { return framesDelivered_; }
  std::int64_t completeFrames() const { return completeFrames_; }
  std::int64_t startedFrames() const { return startedFrames_; }
  std::int64_t idleFrames() const { return idleFrames_; }
  std::int64_t blankFrames() const { return blankFrames_; }
  std::int64_t suspendedFrames() const { return suspendedFrames_; }
  std::int64_t stoppedFrames() const { return stoppedFrames_; }
  std::int64_t unknownFrames() const { return unknownFrames_; }
  std::int64_t uniformFrames() const { return uniformFrames_; }
  std::int64_t unreadablePictures() const { return unreadablePictures_; }
  // Keyed by width, "x" and height in decimal ("1920x1080").
  const std::map<std::string, std::int64_t>& sizeCounts() const { return sizeCounts_; }
  double normalSeconds() const { return normalSeconds_; }
  double uniformSeconds() const { return uniformSeconds_; }
  double blankSeconds() const { return blankSeconds_; }
  double noPictureSeconds() const { return noPictureSeconds_; }
  PictureState state() const { return state_; }
  std::optional<double> lastSampleTime() const { return lastSampleTime_; }

  bool operator==(const FrameTally&) const = default;

  // Every field under its name; the last sample time left out when absent.
  friend void to_json(nlohmann::json& json, const FrameTally& tally);
  friend void from_json(const nlohmann::json& json, FrameTally& tally);

 private:
  double& secondsOf(PictureState state);

  std::int64_t framesDelivered_ = 0;
  std::int64_t completeFrames_ = 0;
  std::int64_t startedFrames_ = 0;
  std::int64_t idleFrames_ = 0;
  std::int64_t blankFrames_ = 0;
  std::int64_t suspendedFrames_ = 0;
  std::int64_t stoppedFrames_ = 0;
  std::int64_t unknownFrames_ = 0;
  std::int64_t uniformFrames_ = 0;
  std::int64_t unreadablePictures_ = 0;
  std::map<std::string, std::int64_t> sizeCounts_;
  double normalSeconds_ = 0;
  double uniformSeconds_ = 0;
  double blankSeconds_ = 0;
  double noPictureSeconds_ = 0;
  PictureState state_ = PictureState::none;
  std::optional<double> lastSampleTime_;
};

inline constexpr auto framePictureStateRawValues = rawValueTable<FrameTally::PictureState>({
    {FrameTally::PictureState::none, "none"},
    {FrameTally::PictureState::normal, "normal"},
    {FrameTally::PictureState::uniform, "uniform"},
    {FrameTally::PictureState::blank, "blank"},
});

constexpr std::string_view toString(FrameTally::PictureState state) { return framePictureStateRawValues.raw(state); }

}  // namespace quorvel

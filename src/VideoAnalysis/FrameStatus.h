#pragma once
// The display server's verdict on one captured frame. The raw texts are what analysis records store.
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class FrameStatus {
  complete,
  idle,
  blank,
  suspended,
  started,
  stopped,
  unknown,  // anything the capture reports that is none of the above
};

inline constexpr auto frameStatusRawValues = rawValueTable<FrameStatus>({
    {FrameStatus::complete, "complete"},
    {FrameStatus::idle, "idle"},
    {FrameStatus::blank, "blank"},
    {FrameStatus::suspended, "suspended"},
    {FrameStatus::started, "started"},
    {FrameStatus::stopped, "stopped"},
    {FrameStatus::unknown, "unknown"},
});
inline constexpr auto allFrameStatuses = frameStatusRawValues.values();

constexpr std::string_view toString(FrameStatus status) { return frameStatusRawValues.raw(status); }
constexpr std::optional<FrameStatus> frameStatusFromString(std::string_view rawValue) {
  return frameStatusRawValues.value(rawValue);
}

// Only these frames carry pixels.
constexpr bool deliversPicture(FrameStatus status) {
  return status == FrameStatus::complete || status == FrameStatus::started;
}

// The raw text; reading any other value throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, FrameStatus status);
void from_json(const nlohmann::json& json, FrameStatus& status);

}  // namespace quorvel

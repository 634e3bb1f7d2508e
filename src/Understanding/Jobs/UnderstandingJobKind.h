#pragma once
// What an understanding job reads. The raw values are stored in the job journal.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class UnderstandingJobKind {
  shotText,    // the text shown in a screenshot
  transcript,  // the speech in a recording's sound
  screenText,  // the text shown in a recording's frames
  seriesText,  // the text shown in one part of a series of screenshots
};

inline constexpr auto understandingJobKindRawValues = rawValueTable<UnderstandingJobKind>({
    {UnderstandingJobKind::shotText, "shotText"},
    {UnderstandingJobKind::transcript, "transcript"},
    {UnderstandingJobKind::screenText, "screenText"},
    {UnderstandingJobKind::seriesText, "seriesText"},
});
inline constexpr auto allUnderstandingJobKinds = understandingJobKindRawValues.values();

constexpr std::string_view toString(UnderstandingJobKind kind) { return understandingJobKindRawValues.raw(kind); }
// Exactly one of the four raw values, case and all; nothing for any other text.
constexpr std::optional<UnderstandingJobKind> understandingJobKindFromString(std::string_view rawValue) {
  return understandingJobKindRawValues.value(rawValue);
}

// The raw value as a JSON string; reading anything else throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, UnderstandingJobKind kind);
void from_json(const nlohmann::json& json, UnderstandingJobKind& kind);

}  // namespace quorvel

#pragma once
// The fourteen pages of the help, in the order of the help window's list and of the search index.
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class HelpTopic {
  shots,
  series,
  recording,
  microphone,
  stopped,
  alert,
  finding,
  speech,
  editing,
  files,
  shortcuts,
  recovery,
  privacy,
  acknowledgements,
};

inline constexpr auto helpTopicRawValues = rawValueTable<HelpTopic>({
    {HelpTopic::shots, "shots"},
    {HelpTopic::series, "series"},
    {HelpTopic::recording, "recording"},
    {HelpTopic::microphone, "microphone"},
    {HelpTopic::stopped, "stopped"},
    {HelpTopic::alert, "alert"},
    {HelpTopic::finding, "finding"},
    {HelpTopic::speech, "speech"},
    {HelpTopic::editing, "editing"},
    {HelpTopic::files, "files"},
    {HelpTopic::shortcuts, "shortcuts"},
    {HelpTopic::recovery, "recovery"},
    {HelpTopic::privacy, "privacy"},
    {HelpTopic::acknowledgements, "acknowledgements"},
});
inline constexpr auto allHelpTopics = helpTopicRawValues.values();

constexpr std::string_view toString(HelpTopic topic) { return helpTopicRawValues.raw(topic); }
// Compared exactly: any other text names no topic.
constexpr std::optional<HelpTopic> helpTopicFromRawValue(std::string_view rawValue) {
  return helpTopicRawValues.value(rawValue);
}

}  // namespace quorvel

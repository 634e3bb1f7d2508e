/*
 * Runs the shared help search over a fixed set of entries and hands the topics out as strings. The
 * menu passes such a string back to get its title or to open it, so toString() and
 * helpTopicFromRawValue() have to agree.
 */
#include "ProductUI/Models/Help/HelpMenuSearcher.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace quorvel {

HelpMenuSearcher::HelpMenuSearcher(Executor& mainExecutor, std::vector<HelpSearchEntry> entries, Open open)
    : main_(mainExecutor), entries_(std::move(entries)), open_(std::move(open)) {}

void HelpMenuSearcher::searchForItems(std::string_view search, std::int64_t resultLimit,
                                      const std::function<void(std::vector<std::string>)>& matched) const {
  // The blank search is stopped here because HelpSearch::topics() takes a query without words as
  // matching every entry.
  if (resultLimit < 1 || HelpSearch::words(search).empty()) {
    matched({});
    return;
  }
  std::vector<std::string> items;
  for (const HelpTopic topic : HelpSearch::topics(search, entries_)) {
    if (static_cast<std::int64_t>(items.size()) == resultLimit) break;
    items.emplace_back(toString(topic));
  }
  matched(std::move(items));
}

std::vector<std::string> HelpMenuSearcher::localizedTitles(std::string_view item) const {
  const std::optional<HelpTopic> topic = helpTopicFromRawValue(item);
  if (!topic) return {};
  const auto entry = std::ranges::find(entries_, *topic, &HelpSearchEntry::topic);
  if (entry == entries_.end()) return {};
  return {entry->title};
}

void HelpMenuSearcher::performAction(std::string_view item) const {
  const std::optional<HelpTopic> topic = helpTopicFromRawValue(item);
  if (!topic) return;
  // The queued work holds copies of the callback and the topic, so it does not need this object
  // when it runs.
  main_.enqueue([open = open_, topic = *topic] {
    if (open) open(topic);
  });
}

}  // namespace quorvel

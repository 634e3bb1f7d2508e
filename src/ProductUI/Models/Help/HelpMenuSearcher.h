#pragma once
// The Help menu's search: finds topics for the menu's search field, names them, and opens the one
// chosen. Its items are the topics' raw values ("shots"). It searches the entries it was made with,
// which hold the pages' fixed texts only (no shortcuts, folders or packages). Opening runs on a later
// turn of the main executor, never during the call.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ProductUI/Models/Help/HelpSearch.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class HelpMenuSearcher final {
 public:
  using Open = std::function<void(HelpTopic)>;

  HelpMenuSearcher(Executor& mainExecutor, std::vector<HelpSearchEntry> entries, Open open);

  // Calls `matched` once: the best `resultLimit` items, or none for a blank search or a limit below 1.
  void searchForItems(std::string_view search, std::int64_t resultLimit,
                      const std::function<void(std::vector<std::string>)>& matched) const;
  // The item's title; none for an item that names no topic.
  std::vector<std::string> localizedTitles(std::string_view item) const;
  // Opens the item's topic; an item that names no topic opens nothing.
  void performAction(std::string_view item) const;

 private:
  Executor& main_;
  const std::vector<HelpSearchEntry> entries_;
  const Open open_;
};

}  // namespace quorvel

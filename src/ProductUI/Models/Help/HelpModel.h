#pragma once
// The help window's model: the search text, the chosen topic, the facts the pages put in and the search
// index over them, the window's keys, and the requests to focus the search field and to close. begin()
// reads the shortcuts and folders again each time the window comes on screen; the packages are loaded
// once in the model's life, off the main executor, and a model released meanwhile drops them. The index
// is built again only when the facts change. Main executor only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Help/HelpBlock.h"
#include "ProductUI/Models/Help/HelpFacts.h"
#include "ProductUI/Models/Help/HelpSearch.h"
#include "ProductUI/Models/Help/HelpTopic.h"
#include "ProductUI/Models/Help/ShellWindowKey.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class HelpModel final : public std::enable_shared_from_this<HelpModel> {
 public:
  using ReadShortcuts = std::function<ShellShortcuts()>;
  using ReadFolders = std::function<ShellFolders()>;
  // Does its work off the main executor.
  using Loader = std::function<Task<std::vector<Acknowledgement>>()>;

  // Reads nothing until begin().
  static std::shared_ptr<HelpModel> make(Executor& mainExecutor, std::string productName, ReadShortcuts shortcuts,
                                         ReadFolders folders, Loader acknowledgements,
                                         std::optional<std::int64_t> seriesHours);

  const std::string& productName() const { return productName_; }
  Observed<std::string>& query() { return query_; }
  Observed<HelpTopic>& selection() { return selection_; }
  Observed<HelpFacts>& facts() { return facts_; }
  // Raised by one at each request to put the keyboard into the search field, its text selected.
  Observed<std::int64_t>& searchFocusCount() { return searchFocusCount_; }
  Observed<std::vector<HelpSearchEntry>>& index() { return index_; }
  bool isLoading() const { return loading_.has_value(); }
  bool hasLoadedAcknowledgements() const { return hasLoadedAcknowledgements_; }

  // Hides the window; set by its controller.
  std::function<void()> onClose;

  void begin();

  // The topics the query leaves, best first.
  std::vector<HelpTopic> shownTopics() const;
  // The selection while the query leaves it, else the first topic left; none when none is left.
  std::optional<HelpTopic> shown() const;
  std::vector<HelpBlock> blocks() const;

  void select(HelpTopic topic);
  // Within the shown topics, stopping at either end.
  void move(std::int64_t offset);
  // Empties the query, so that the topic is among the shown ones, and selects it.
  void open(HelpTopic topic);
  void setQuery(std::string query);
  // Empties a query holding anything, blanks included; with none, asks to close.
  void cancel();
  void close();
  // Whether the window's key was used: Escape cancels, up and down move, find focuses the search field.
  bool handle(ShellWindowKey key);

 private:
  HelpModel(Executor& mainExecutor, std::string productName, ReadShortcuts shortcuts, ReadFolders folders,
            Loader acknowledgements, std::optional<std::int64_t> seriesHours);
  void storeFacts(HelpFacts facts);
  static Task<void> loadInto(std::weak_ptr<HelpModel> model, Task<std::vector<Acknowledgement>> loading);

  Executor& main_;
  const std::string productName_;
  const ReadShortcuts readShortcuts_;
  const ReadFolders readFolders_;
  const Loader loadAcknowledgements_;
  Observed<std::string> query_;
  Observed<HelpTopic> selection_{HelpTopic::shots};
  Observed<HelpFacts> facts_;
  Observed<std::int64_t> searchFocusCount_{0};
  Observed<std::vector<HelpSearchEntry>> index_;
  std::optional<TaskHandle<void>> loading_;
  bool hasLoadedAcknowledgements_ = false;
};

}  // namespace quorvel

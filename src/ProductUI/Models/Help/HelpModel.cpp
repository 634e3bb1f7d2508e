/*
 * Holds the help window's state and derives what is shown from it on demand. Facts enter through
 * storeFacts(), which renews the index with them; query, index and selection together decide
 * shown(), and blocks() builds that topic's page. begin() has to run before the shortcuts, folders
 * and packages appear.
 */
#include "ProductUI/Models/Help/HelpModel.h"

#include <algorithm>
#include <utility>

#include "ProductUI/Models/Help/HelpContent.h"

namespace quorvel {

std::shared_ptr<HelpModel> HelpModel::make(Executor& mainExecutor, std::string productName, ReadShortcuts shortcuts,
                                           ReadFolders folders, Loader acknowledgements,
                                           std::optional<std::int64_t> seriesHours) {
  // The constructor is private, so std::make_shared can't reach it. Shared ownership is required,
  // as begin() takes a weak pointer to the model.
  return std::shared_ptr<HelpModel>(new HelpModel(mainExecutor, std::move(productName), std::move(shortcuts),
                                                  std::move(folders), std::move(acknowledgements), seriesHours));
}

// Members are initialised in the order of their declaration: productName_ must stay ahead of
// facts_, which copies it, and facts_ ahead of index_, which is built from it.
HelpModel::HelpModel(Executor& mainExecutor, std::string productName, ReadShortcuts shortcuts, ReadFolders folders,
                     Loader acknowledgements, std::optional<std::int64_t> seriesHours)
    : main_(mainExecutor),
      productName_(std::move(productName)),
      readShortcuts_(std::move(shortcuts)),
      readFolders_(std::move(folders)),
      loadAcknowledgements_(std::move(acknowledgements)),
      facts_(HelpFacts{productName_, {}, std::nullopt, {}, seriesHours}),
      index_(HelpSearch::index(facts_.get())) {}

void HelpModel::begin() {
  // Starting from the present facts keeps the loaded packages and the series hours.
  HelpFacts read = facts_.get();
  read.shortcuts = readShortcuts_();
  read.folders = readFolders_();
  storeFacts(std::move(read));
  // Stops a second load while one is running or after one has finished.
  if (hasLoadedAcknowledgements_ || loading_) return;
  loading_ = spawn(main_, loadInto(weak_from_this(), loadAcknowledgements_()));
}

void HelpModel::storeFacts(HelpFacts facts) {
  if (facts == facts_.get()) return;
  // Built before the facts are moved away on the next line.
  std::vector<HelpSearchEntry> index = HelpSearch::index(facts);
  facts_.set(std::move(facts));
  index_.set(std::move(index));
}

// Static and given a weak pointer, so that a waiting load does not keep the model alive.
Task<void> HelpModel::loadInto(std::weak_ptr<HelpModel> model, Task<std::vector<Acknowledgement>> loading) {
  std::vector<Acknowledgement> list = co_await std::move(loading);
  const auto alive = model.lock();
  if (!alive) co_return;
  // The facts as they are now: shortcuts and folders read during the load stay.
  HelpFacts loaded = alive->facts_.get();
  loaded.acknowledgements = std::move(list);
  alive->storeFacts(std::move(loaded));
  alive->hasLoadedAcknowledgements_ = true;
  alive->loading_.reset();
}

std::vector<HelpTopic> HelpModel::shownTopics() const { return HelpSearch::topics(query_.get(), index_.get()); }

// The stored selection is left alone when the query hides it, so it shows again once the query
// allows it.
std::optional<HelpTopic> HelpModel::shown() const {
  const std::vector<HelpTopic> topics = shownTopics();
  if (topics.empty()) return std::nullopt;
  if (std::ranges::find(topics, selection_.get()) != topics.end()) return selection_.get();
  return topics.front();
}

std::vector<HelpBlock> HelpModel::blocks() const {
  const std::optional<HelpTopic> topic = shown();
  if (!topic) return {};
  return HelpContent::blocks(*topic, facts_.get());
}

void HelpModel::select(HelpTopic topic) { selection_.set(topic); }

// Counts from the topic shown, not the stored selection. With three topics and the last one shown,
// an offset of 1 gives clamp(3, 0, 2) = 2 and stays there. The return on an empty list keeps the
// upper bound from falling below 0.
void HelpModel::move(std::int64_t offset) {
  const std::vector<HelpTopic> topics = shownTopics();
  const std::optional<HelpTopic> current = shown();
  if (!current) return;
  const auto position = static_cast<std::int64_t>(std::ranges::find(topics, *current) - topics.begin());
  const std::int64_t last = static_cast<std::int64_t>(topics.size()) - 1;
  const std::int64_t target = std::clamp(position + offset, std::int64_t{0}, last);
  selection_.set(topics[static_cast<std::size_t>(target)]);
}

void HelpModel::open(HelpTopic topic) {
  query_.set(std::string());
  selection_.set(topic);
}

void HelpModel::setQuery(std::string query) { query_.set(std::move(query)); }

void HelpModel::cancel() {
  if (!query_.get().empty()) {
    query_.set(std::string());
    return;
  }
  close();
}

void HelpModel::close() {
  if (onClose) onClose();
}

bool HelpModel::handle(ShellWindowKey key) {
  switch (key) {
    case ShellWindowKey::escape:
      cancel();
      return true;
    case ShellWindowKey::up:
      move(-1);
      return true;
    case ShellWindowKey::down:
      move(1);
      return true;
    case ShellWindowKey::find:
      // A count changes with each request, where a flag already set would not.
      searchFocusCount_.set(searchFocusCount_.get() + 1);
      return true;
    case ShellWindowKey::confirm:
    case ShellWindowKey::left:
    case ShellWindowKey::right:
      return false;
  }
  return false;
}

}  // namespace quorvel

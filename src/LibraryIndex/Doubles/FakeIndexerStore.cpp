/*
 * Plays the indexer's library store from tables in memory, all guarded by one mutex. Calls such as
 * put, willIngest and failReconcile load items, answers and errors; the coroutine operations
 * record themselves first and then read or change those tables. Apart from openIndex, the
 * operations returning Expected need the index to be open and check that before they use a
 * scripted error or answer. The mutex is not recursive, so record and isOpen must be called while
 * it is free.
 */
#include "LibraryIndex/Doubles/FakeIndexerStore.h"

#include <algorithm>

namespace quorvel {
namespace {

std::string flag(bool value) { return value ? "true" : "false"; }

}  // namespace

FakeIndexerStore::FakeIndexerStore(LibraryFolders folders) : folders_(std::move(folders)) {}

void FakeIndexerStore::record(std::string call) {
  const std::lock_guard guard(lock_);
  calls_.push_back(std::move(call));
}

bool FakeIndexerStore::isOpen() const {
  const std::lock_guard guard(lock_);
  return open_;
}

Task<LibraryFolders> FakeIndexerStore::folders() {
  record("folders");
  const std::lock_guard guard(lock_);
  co_return folders_;
}

Task<Expected<void, LibraryIndexError>> FakeIndexerStore::openIndex() {
  record("openIndex");
  // Awaited before the lock is taken: a held call must not keep the mutex, or the test could not
  // read calls or script an error meanwhile. An error set during the hold still takes effect.
  co_await opening.pass();
  const std::lock_guard guard(lock_);
  if (openingError_) co_return unexpected(*openingError_);
  open_ = true;
  co_return Expected<void, LibraryIndexError>{};
}

Task<Expected<LibraryChanges, LibraryIndexError>> FakeIndexerStore::reconcile() {
  record("reconcile");
  const std::lock_guard guard(lock_);
  if (!open_) co_return unexpected(LibraryIndexError::notOpen());
  // Checked before the queue is touched, so a failing call uses up no batch. With one batch queued
  // and an error set, the call fails; once the error is cleared, the next call returns that batch.
  if (reconcileError_) co_return unexpected(*reconcileError_);
  if (reconciles_.empty()) co_return LibraryChanges{};
  LibraryChanges changes = std::move(reconciles_.front());
  reconciles_.pop_front();
  // The batch is only reported; items_ stays as it is, so a test that wants the items to match
  // must put or remove them itself.
  co_return changes;
}

Task<Expected<LibraryChanges, LibraryIndexError>> FakeIndexerStore::changeFolders(LibraryFolders folders) {
  record("changeFolders");
  const std::lock_guard guard(lock_);
  if (!open_) co_return unexpected(LibraryIndexError::notOpen());
  // Fails before the assignment, so the old folders stay in force.
  if (openingError_) co_return unexpected(*openingError_);
  folders_ = std::move(folders);
  co_return LibraryChanges{};
}

Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> FakeIndexerStore::itemsToRead(bool includingFailed) {
  record("itemsToRead " + flag(includingFailed));
  const std::lock_guard guard(lock_);
  if (!open_) co_return unexpected(LibraryIndexError::notOpen());
  std::vector<LibraryItem> missing;
  for (const auto& [id, item] : items_) {
    const auto kinds = jobKinds(item.kind);
    // An item is listed if at least one kind its item kind calls for is unread. No state and off
    // both count as unread, since they equal neither done nor failed. With one kind done and the
    // other failed, the item is listed only when includingFailed is true.
    const bool lacks = std::ranges::any_of(kinds, [&, &held = item](UnderstandingJobKind kind) {
      const std::optional<IndexingState> state = held.indexing[kind];
      return state != IndexingState::done && (includingFailed || state != IndexingState::failed);
    });
    if (lacks) missing.push_back(item);
  }
  // Newest first; items created at the same moment keep the table's id order, which makes the
  // result repeatable.
  std::ranges::stable_sort(missing, std::ranges::greater(), &LibraryItem::createdAt);
  co_return missing;
}

Task<Expected<std::optional<LibraryItem>, LibraryIndexError>> FakeIndexerStore::item(Uuid id) {
  record("item " + id.text());
  const std::lock_guard guard(lock_);
  if (!open_) co_return unexpected(LibraryIndexError::notOpen());
  const auto found = items_.find(id);
  co_return found == items_.end() ? std::nullopt : std::optional(found->second);
}

Task<Expected<void, LibraryIndexError>> FakeIndexerStore::forgetReadings(Uuid item) {
  record("forgetReadings " + item.text());
  const std::lock_guard guard(lock_);
  if (!open_) co_return unexpected(LibraryIndexError::notOpen());
  // An unknown id is not an error: the call still succeeds.
  if (const auto found = items_.find(item); found != items_.end()) found->second.indexing = {};
  // The kept results must go too, or setIndexing would go on refusing every state but done for
  // this item.
  std::erase_if(results_, [&](const auto& result) { return result.first == item; });
  co_return Expected<void, LibraryIndexError>{};
}

Task<Expected<bool, LibraryIndexError>> FakeIndexerStore::setIndexing(IndexingState state, UnderstandingJobKind kind,
                                                                      Uuid item, bool force) {
  record("setIndexing " + std::string(toString(state)) + " " + std::string(toString(kind)) + " " + item.text() + " " +
         flag(force));
  const std::lock_guard guard(lock_);
  if (!open_) co_return unexpected(LibraryIndexError::notOpen());
  if (setIndexingError_) co_return unexpected(*setIndexingError_);
  const auto found = items_.find(item);
  // False means that nothing changed, which covers an unknown item as well as a refused or
  // repeated state.
  if (found == items_.end()) co_return false;
  std::optional<IndexingState>& current = found->second.indexing[kind];
  if (current == state) co_return false;
  // Force is not consulted here, so even a forced pending cannot displace a kept result.
  if (results_.contains({item, kind}) && state != IndexingState::done) co_return false;
  // From failed, pending is refused without force and accepted with it; from off or no state it is
  // accepted either way.
  if (state == IndexingState::pending && !force && current && current != IndexingState::off) co_return false;
  current = state;
  co_return true;
}

Task<std::optional<std::int64_t>> FakeIndexerStore::nextSeriesPart(Uuid item) {
  record("nextSeriesPart " + item.text());
  const std::lock_guard guard(lock_);
  const auto found = nextParts_.find(item);
  // Answers even while the index is closed.
  co_return found == nextParts_.end() ? std::nullopt : std::optional(found->second);
}

Task<Expected<FakeIndexerStore::Ingested, LibraryIndexError>> FakeIndexerStore::ingestFile(std::filesystem::path url,
                                                                                           std::optional<Uuid> id,
                                                                                           ItemFacts facts) {
  record("ingestFile " + url.string());
  const std::lock_guard guard(lock_);
  // Kept before the open check, so the facts of a call that fails with notOpen are listed as well.
  ingestedFacts_.push_back(facts);
  if (!open_) co_return unexpected(LibraryIndexError::notOpen());
  if (const auto answer = ingests_.find(url); answer != ingests_.end()) {
    // Stored so that later lookups find the item. The answer is not used up: ingesting the file
    // again returns it again and overwrites states set on the item in between.
    items_.insert_or_assign(answer->second.item.id, answer->second.item);
    co_return answer->second;
  }
  for (const auto& entry : items_) {
    // An item already at this path wins, and the id asked for is ignored.
    if (entry.second.fileURL == url) co_return Ingested{entry.second, std::nullopt, false};
  }
  LibraryItem item;
  item.id = id.value_or(Uuid::random());
  item.fileURL = url;
  items_.insert_or_assign(item.id, item);
  co_return Ingested{item, std::nullopt, false};
}

Task<Expected<void, LibraryIndexError>> FakeIndexerStore::recordingStarted(Uuid id, Date, std::optional<std::string>) {
  record("recordingStarted " + id.text());
  // Uses isOpen because no lock is held here. The call leaves no item behind.
  if (!isOpen()) co_return unexpected(LibraryIndexError::notOpen());
  co_return Expected<void, LibraryIndexError>{};
}

Task<bool> FakeIndexerStore::hasFile(std::filesystem::path url) {
  record("hasFile " + url.string());
  const std::lock_guard guard(lock_);
  // Looks only in the test's table, never on disk; ingesting a file does not add it here.
  co_return files_.contains(url);
}

Task<bool> FakeIndexerStore::setTranscriptPending(Uuid item) {
  record("setTranscriptPending " + item.text());
  const std::lock_guard guard(lock_);
  const auto found = items_.find(item);
  if (!open_ || found == items_.end()) co_return false;
  std::optional<IndexingState>& transcript = found->second.indexing.transcript;
  // Looser than setIndexing without force: a transcript marked failed, or done with no kept
  // result, goes back to pending. A closed index or unknown item gives false, not an error.
  if (transcript == IndexingState::pending || results_.contains({item, UnderstandingJobKind::transcript}))
    co_return false;
  transcript = IndexingState::pending;
  co_return true;
}

void FakeIndexerStore::put(LibraryItem item) {
  const std::lock_guard guard(lock_);
  items_.insert_or_assign(item.id, std::move(item));
}

void FakeIndexerStore::remove(const Uuid& id) {
  const std::lock_guard guard(lock_);
  items_.erase(id);
}

std::optional<LibraryItem> FakeIndexerStore::stored(const Uuid& id) const {
  const std::lock_guard guard(lock_);
  const auto found = items_.find(id);
  return found == items_.end() ? std::nullopt : std::optional(found->second);
}

void FakeIndexerStore::keepResult(const Uuid& item, UnderstandingJobKind kind) {
  const std::lock_guard guard(lock_);
  // Needs no stored item and leaves the indexing state alone; it only limits what setIndexing and
  // setTranscriptPending may do later.
  results_.insert({item, kind});
}

void FakeIndexerStore::setNextSeriesPart(const Uuid& item, std::optional<std::int64_t> part) {
  const std::lock_guard guard(lock_);
  if (part) {
    nextParts_.insert_or_assign(item, *part);
  } else {
    nextParts_.erase(item);
  }
}

void FakeIndexerStore::addFile(const std::filesystem::path& file) {
  const std::lock_guard guard(lock_);
  files_.insert(file);
}

void FakeIndexerStore::failOpening(std::optional<LibraryIndexError> error) {
  const std::lock_guard guard(lock_);
  // Passing nullopt clears the error. An index that is already open stays open.
  openingError_ = error;
}

void FakeIndexerStore::failReconcile(std::optional<LibraryIndexError> error) {
  const std::lock_guard guard(lock_);
  reconcileError_ = error;
}

void FakeIndexerStore::failSetIndexing(std::optional<LibraryIndexError> error) {
  const std::lock_guard guard(lock_);
  setIndexingError_ = error;
}

void FakeIndexerStore::willReconcile(LibraryChanges changes) {
  const std::lock_guard guard(lock_);
  reconciles_.push_back(std::move(changes));
}

void FakeIndexerStore::willIngest(const std::filesystem::path& file, Ingested answer) {
  const std::lock_guard guard(lock_);
  // A second answer for the same path replaces the first.
  ingests_.insert_or_assign(file, std::move(answer));
}

std::vector<std::string> FakeIndexerStore::calls() const {
  const std::lock_guard guard(lock_);
  return calls_;
}

std::vector<ItemFacts> FakeIndexerStore::ingestedFacts() const {
  const std::lock_guard guard(lock_);
  return ingestedFacts_;
}

}  // namespace quorvel

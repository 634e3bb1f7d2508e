/*
 * Gives callers an asynchronous front to the IsolatedLibraryStore, which holds the actual state.
 * Nearly every method packs its arguments into a lambda and passes it to `turn`, which hands the
 * lambda the isolated store. Reconciling is the exception with several steps, as it walks the
 * folders between two turns. Change streams are registered in a turn too, and are dropped through
 * the serial queue when they end.
 */
#include "LibraryIndex/Store/LibraryStore.h"

#include "LibraryIndex/Store/IsolatedLibraryStore.h"
#include "LibraryIndex/Store/LibraryWalk.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {

// The store has to be owned by a shared_ptr: reconcile calls shared_from_this, which throws
// without such an owner, and the change streams refer back to the store through a weak_ptr.
std::shared_ptr<LibraryStore> LibraryStore::make(Configuration configuration) {
  return std::make_shared<LibraryStore>(Passkey(), std::move(configuration));
}

LibraryStore::LibraryStore(Passkey, Configuration configuration)
    : isolated_(std::make_unique<IsolatedLibraryStore>(std::move(configuration))),
      queue_(std::make_unique<SerialExecutor>(std::string(queueLabel), Priority::utility)) {}

// Defined here because deleting through the unique_ptr needs the complete IsolatedLibraryStore,
// whose header this file includes.
LibraryStore::~LibraryStore() = default;

Task<LibraryFolders> LibraryStore::folders() {
  // The lambda states no return type, so it returns by value: the caller gets folders of its own,
  // never a reference into the store.
  return turn([](IsolatedLibraryStore& store) { return store.folders(); });
}

Task<Expected<void, LibraryIndexError>> LibraryStore::openIndex() {
  return turn([](IsolatedLibraryStore& store) { return store.openIndex(); });
}

Task<Expected<LibraryChanges, LibraryIndexError>> LibraryStore::open() {
  return turn([](IsolatedLibraryStore& store) { return store.open(); });
}

Task<Expected<LibraryChanges, LibraryIndexError>> LibraryStore::rebuild() {
  return turn([](IsolatedLibraryStore& store) { return store.rebuild(); });
}

Task<Expected<LibraryChanges, LibraryIndexError>> LibraryStore::changeFolders(LibraryFolders folders) {
  // The task can outlive this call, so the lambda owns its arguments. The other methods move or
  // copy theirs in for the same reason; capturing a parameter by reference would leave it
  // dangling.
  return turn([folders = std::move(folders)](IsolatedLibraryStore& store) { return store.changeFolders(folders); });
}

// Works in three steps: a turn that reads the settings, a walk on the global executor, and a turn
// that applies what was found. Other turns can run between the first and the last, so the store
// may have changed by the time the findings arrive.
Task<Expected<LibraryChanges, LibraryIndexError>> LibraryStore::reconcile() {
  // Each step is a named task before it is awaited: g++ 12 destroys a moved-into lambda twice when it
  // is made inside the awaited expression.
  const std::shared_ptr<LibraryStore> self = shared_from_this();
  using Walk = std::pair<LibraryFolders, std::optional<std::string>>;
  // Both values are read in one turn, so they belong to the same state of the store. The
  // coroutine's hold on `self` keeps the store alive while it is suspended here and during the
  // walk.
  Task<Walk> asking =
      turn([](IsolatedLibraryStore& store) { return Walk(store.folders(), store.seriesManifestName()); });
  const Walk walk = co_await std::move(asking);
  // Walking only reads the folders, so it runs outside the store's turns: listings, searches and
  // hand-ins go on while a large library is walked.
  auto walking =
      runOn(globalExecutor(Priority::utility), [walk] { return LibraryWalk::walkFolders(walk.first, walk.second); });
  std::vector<FoundFile> found = co_await std::move(walking);
  // Passes on the folders that were walked, not the current ones, because changeFolders may have
  // run during the walk and the files found belong to the earlier folders.
  Task<Expected<LibraryChanges, LibraryIndexError>> reconciling =
      self->turn([folders = walk.first, found = std::move(found)](IsolatedLibraryStore& store) mutable {
        // Moving the list out changes the lambda's own capture, which is why the lambda is
        // mutable. It can therefore be run only once with its list intact.
        return store.reconcile(folders, std::move(found));
      });
  co_return co_await std::move(reconciling);
}

Task<void> LibraryStore::close() {
  return turn([](IsolatedLibraryStore& store) { store.close(); });
}

Task<Expected<LibraryStore::Ingested, LibraryIndexError>> LibraryStore::ingestFile(std::filesystem::path url,
                                                                                   std::optional<Uuid> id,
                                                                                   ItemFacts facts) {
  return turn([url = std::move(url), id, facts = std::move(facts)](IsolatedLibraryStore& store) {
    return store.ingestFile(url, id, facts);
  });
}

Task<Expected<void, LibraryIndexError>> LibraryStore::recordingStarted(Uuid id, Date at,
                                                                       std::optional<std::string> appName) {
  return turn([id, at, appName = std::move(appName)](IsolatedLibraryStore& store) {
    return store.recordingStarted(id, at, appName);
  });
}

// The result type has no place for an error, so an empty value is all the caller sees, whatever
// the cause.
Task<std::optional<LibraryStore::StoredSidecar>> LibraryStore::readSidecar(Uuid id) {
  return turn([id](IsolatedLibraryStore& store) { return store.readSidecar(id); });
}

Task<Expected<void, LibraryIndexError>> LibraryStore::writeSidecarAndRow(LibrarySidecar sidecar, LibraryFolder folder) {
  return turn([sidecar = std::move(sidecar), folder](IsolatedLibraryStore& store) {
    return store.writeSidecarAndRow(sidecar, folder);
  });
}

Task<bool> LibraryStore::hasFile(std::filesystem::path url) {
  return turn([url = std::move(url)](IsolatedLibraryStore& store) { return store.hasFile(url); });
}

Task<bool> LibraryStore::hasResult(UnderstandingJobKind kind, Uuid forItem) {
  return turn([kind, forItem](IsolatedLibraryStore& store) { return store.hasResult(kind, forItem); });
}

// Passing nullopt as the part still calls the three-argument form of the isolated store, so it is
// not the same call as leaving the part out.
Task<bool> LibraryStore::hasResult(UnderstandingJobKind kind, Uuid forItem, std::optional<std::int64_t> part) {
  return turn([kind, forItem, part](IsolatedLibraryStore& store) { return store.hasResult(kind, forItem, part); });
}

Task<Expected<void, UnderstandingError>> LibraryStore::store(UnderstandingResult result, UnderstandingJob job) {
  return turn([result = std::move(result), job = std::move(job)](IsolatedLibraryStore& store) {
    return store.store(result, job);
  });
}

Task<std::optional<std::int64_t>> LibraryStore::nextSeriesPart(Uuid item) {
  return turn([item](IsolatedLibraryStore& store) { return store.nextSeriesPart(item); });
}

Task<Expected<void, LibraryIndexError>> LibraryStore::forgetReadings(Uuid item) {
  return turn([item](IsolatedLibraryStore& store) { return store.forgetReadings(item); });
}

Task<Expected<bool, LibraryIndexError>> LibraryStore::setIndexing(IndexingState state, UnderstandingJobKind kind,
                                                                  Uuid item, bool force) {
  // The copy capture takes just the parameters used. No member is named inside, so `this` is not
  // captured and the lambda does not depend on this object.
  return turn([=](IsolatedLibraryStore& store) { return store.setIndexing(state, kind, item, force); });
}

Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> LibraryStore::items(LibraryFilter filter,
                                                                                std::int64_t limit,
                                                                                std::int64_t offset) {
  return turn([=](IsolatedLibraryStore& store) { return store.items(filter, limit, offset); });
}

Task<Expected<std::int64_t, LibraryIndexError>> LibraryStore::count(LibraryFilter filter) {
  return turn([filter](IsolatedLibraryStore& store) { return store.count(filter); });
}

// The two layers are separate answers: the outer one carries an index failure, while the inner one
// can be empty without any failure.
Task<Expected<std::optional<LibraryItem>, LibraryIndexError>> LibraryStore::item(Uuid id) {
  return turn([id](IsolatedLibraryStore& store) { return store.item(id); });
}

Task<std::optional<LibrarySidecar>> LibraryStore::sidecar(Uuid id) {
  return turn([id](IsolatedLibraryStore& store) { return store.sidecar(id); });
}

Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> LibraryStore::itemsToRead(bool includingFailed) {
  return turn([includingFailed](IsolatedLibraryStore& store) { return store.itemsToRead(includingFailed); });
}

Task<Expected<std::vector<SearchHit>, LibraryIndexError>> LibraryStore::search(std::string typed, LibraryFilter filter,
                                                                               std::int64_t limit) {
  // The lambda owns the typed text, so a view taken of it stays valid for as long as the lambda
  // runs.
  return turn([typed = std::move(typed), filter, limit](IsolatedLibraryStore& store) {
    return store.search(typed, filter, limit);
  });
}

Task<AsyncStream<LibraryChanges>> LibraryStore::changes() {
  // The stream's termination handler must not own the store. The store keeps the sending end, and
  // the handler is attached to that, so a shared_ptr here would form a cycle and neither would be
  // freed.
  std::weak_ptr<LibraryStore> weak = weak_from_this();
  return turn([weak = std::move(weak)](IsolatedLibraryStore& store) {
    auto made = AsyncStream<LibraryChanges>::make(StreamBuffering::bufferingNewest(changeBuffer));
    const Uuid key = Uuid::random();
    // Attached before the sending end is moved into the store, while it is still at hand. The key
    // is the only link between the two: the handler knows nothing but the key to remove.
    made.second.setOnTermination([weak, key](StreamTermination) { dropListener(weak, key); });
    // From here the store holds the sending end under the key, and the caller receives the reading
    // end.
    store.addListener(key, std::move(made.second));
    return std::move(made.first);
  });
}

Task<void> LibraryStore::broadcast(LibraryChanges changes) {
  return turn([changes = std::move(changes)](IsolatedLibraryStore& store) { store.broadcast(changes); });
}

Task<std::size_t> LibraryStore::listenerCount() {
  return turn([](IsolatedLibraryStore& store) { return store.listenerCount(); });
}

// Called when a stream ends. It does not touch the listeners itself but queues the removal on the
// store's serial executor. If the store is already gone, its listeners went with it and nothing is
// left to do.
void LibraryStore::dropListener(const std::weak_ptr<LibraryStore>& store, const Uuid& key) {
  const std::shared_ptr<LibraryStore> alive = store.lock();
  if (!alive) return;
  // The queued job captures the weak pointer again, not `alive`, so a waiting removal does not
  // prolong the store's life. It locks once more when it runs, which keeps the store in place
  // during the removal.
  alive->queue_->enqueue([store, key] {
    if (const auto still = store.lock()) still->isolated_->removeListener(key);
  });
}

}  // namespace quorvel

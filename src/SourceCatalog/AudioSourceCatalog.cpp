/*
 * Reads the sound server's processes, resolves them into sources by owner and, while observed,
 * streams the list whenever it changes. A listener on the process list and one on each process
 * object hop to the main executor, where a burst of notifications is gathered into one delayed
 * read on the pool. The generation number ties late work to the observation that began it.
 * Listener reactions change the catalog's state on the main executor, so starting and stopping
 * belong there too.
 */
#include "SourceCatalog/AudioSourceCatalog.h"

#include <algorithm>
#include <set>

#include "AudioHardware/AudioProcessInfo.h"
#include "AudioHardware/AudioSystem.h"
#include "AudioHardware/Live/LiveAudioHardware.h"
#include "AudioHardware/PropertyListener.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/Sleep.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Text/UnicodeText.h"
#include "SourceCatalog/OwnerResolver.h"
#include "SourceCatalog/SourceCatalogLog.h"

namespace quorvel {
namespace {

// The cast drops fractions of a nanosecond: 0.25 seconds becomes 250,000,000. A cancelled sleep
// returns `Cancelled`, by which `emitAfterQuiet` knows to give up.
Task<Expected<void, Cancelled>> catalogSleep(double seconds) {
  const auto duration = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
  co_return co_await sleep(duration);
}

// Does the whole read on the calling thread; `snapshot` and `read` both go through it, so they
// resolve sources the same way.
Expected<AudioSourceCatalog::Sources, AudioHardwareError> readAndResolve(const ProcessInfoProviding& provider,
                                                                         AudioHardware& hardware) {
  auto processes = AudioProcessInfo::readAll(hardware);
  if (!processes) return unexpected(std::move(processes.error()));
  return OwnerResolver(provider).resolve(*processes);
}

std::string foldedForMatch(std::string_view text) { return UnicodeText::lowerCased(text); }

}  // namespace

// The environment holds plain pointers, so `main` has to outlive the catalog and the tasks it
// spawns.
AudioSourceCatalog::Environment AudioSourceCatalog::Environment::live(Executor& main) {
  return {&LiveAudioHardware::shared(), &main, &globalExecutor(Priority::userInitiated), &catalogSleep};
}

// The catalog has to be owned by a shared_ptr, because observing relies on `weak_from_this`, which
// is empty for an object without such an owner.
std::shared_ptr<AudioSourceCatalog> AudioSourceCatalog::make(std::shared_ptr<const ProcessInfoProviding> provider,
                                                             Environment environment) {
  return std::shared_ptr<AudioSourceCatalog>(new AudioSourceCatalog(std::move(provider), std::move(environment)));
}

AudioSourceCatalog::AudioSourceCatalog(std::shared_ptr<const ProcessInfoProviding> provider, Environment environment)
    : provider_(std::move(provider)), environment_(std::move(environment)) {}

// Finishes the stream too, so a consumer still waiting on it is released. Tasks already queued can
// no longer lock their weak pointer and end quietly.
AudioSourceCatalog::~AudioSourceCatalog() { stopObserving(); }

Task<Expected<AudioSourceCatalog::Sources, AudioHardwareError>> AudioSourceCatalog::read(
    std::shared_ptr<const ProcessInfoProviding> provider, AudioHardware& hardware, Executor& pool) {
  // The closure shares ownership of the provider until the work is done, but holds the hardware
  // only by reference, so that must outlive the read.
  auto work = [provider = std::move(provider), &hardware] { return readAndResolve(*provider, hardware); };
  co_return co_await runOn(pool, std::move(work));
}

// Blocks the caller for the length of the read and leaves a running observation and its last sent
// list alone.
Expected<AudioSourceCatalog::Sources, AudioHardwareError> AudioSourceCatalog::snapshot() const {
  return readAndResolve(*provider_, *environment_.hardware);
}

// Replaces a running observation, whose stream finishes first. If the list listener cannot be
// made, its error is returned and the old observation stays ended.
Expected<AsyncStream<AudioSourceCatalog::Sources>, AudioHardwareError> AudioSourceCatalog::startObserving() {
  stopObserving();
  const std::int64_t generation = ++generation_;
  // A slow consumer finds only the newest list. Dropping the ones between loses nothing, as each
  // list is complete in itself.
  auto [stream, feed] = AsyncStream<Sources>::make(StreamBuffering::bufferingNewest(1));
  auto listener = PropertyListener::make(*environment_.hardware, AudioObjects::systemObject,
                                         {AudioProperty::processObjectList}, AudioObjects::globalScope,
                                         AudioObjects::mainElement, onMain([](AudioSourceCatalog& catalog) {
                                           // The hop may run after observing has stopped, so this
                                           // is asked again on arrival. Listeners are then synced
                                           // before the emit is scheduled, so that a process that
                                           // just joined is watched as well.
                                           if (!catalog.observing()) return;
                                           catalog.syncProcessListeners();
                                           catalog.scheduleEmit();
                                         }));
  if (!listener) return unexpected(std::move(listener.error()));
  listListener_ = std::move(*listener);
  // The end of a stream is handled later, on the main executor, when a new observation may already
  // be running; the generation check keeps an old stream from stopping it.
  feed.setOnTermination([weak = weak_from_this(), main = environment_.main, generation](StreamTermination) {
    auto end = [weak, generation]() -> Task<void> {
      const auto catalog = weak.lock();
      if (catalog && catalog->generation_ == generation && catalog->observing()) catalog->stopObserving();
      co_return;
    };
    spawn(*main, std::move(end));
  });
  // Stored before the first emit is spawned, because `emit` yields through it.
  continuation_ = std::move(feed);
  syncProcessListeners();
  // The first list is read without the quiet wait. If that read fails, the observation ends and
  // the stream finishes, so the consumer is not left waiting; later failures are only logged.
  pendingEmit_ = spawn(*environment_.main, emit(weak_from_this(), generation, true));
  return std::move(stream);
}

// May be called when nothing is observed, as each step checks for or tolerates emptiness.
// Forgetting the last list lets the next observation send its first one even if it is the same.
void AudioSourceCatalog::stopObserving() {
  if (pendingEmit_) pendingEmit_->cancel();
  pendingEmit_.reset();
  if (listListener_) listListener_->cancel();
  listListener_.reset();
  for (const auto& [id, listener] : processListeners_) listener->cancel();
  processListeners_.clear();
  lastEmitted_.reset();
  // The feed is taken out of the member before it is finished, so whatever finishing sets off no
  // longer finds it there.
  if (auto feed = std::exchange(continuation_, std::nullopt)) feed->finish();
}

// Wraps a reaction so that it runs on the main executor whatever thread the notification comes on.
// The catalog is held weakly because it owns the listeners that keep this callback; a strong hold
// would be a cycle and the destructor would never run.
std::function<void(std::vector<AudioObjectPropertyAddress>)> AudioSourceCatalog::onMain(
    std::function<void(AudioSourceCatalog&)> react) {
  return [weak = weak_from_this(), main = environment_.main,
          react = std::move(react)](std::vector<AudioObjectPropertyAddress>) {
    auto hop = [weak, react]() -> Task<void> {
      if (const auto catalog = weak.lock()) react(*catalog);
      co_return;
    };
    spawn(*main, std::move(hop));
  };
}

// Brings the listeners in line with the present processes. With listeners for 4 and 7 and
// processes 7 and 9, the one for 4 is cancelled, 7 keeps its own and 9 gets a new one. If the list
// cannot be read, the existing listeners stay.
void AudioSourceCatalog::syncProcessListeners() {
  const auto ids = AudioSystem::processObjectIDs(*environment_.hardware);
  if (!ids) {
    sourceCatalogLog()->error("reading the process list failed: {}", ids.error().errorDescription());
    return;
  }
  const std::set<AudioObjectID> present(ids->begin(), ids->end());
  std::erase_if(processListeners_, [&](const auto& entry) {
    if (present.contains(entry.first)) return false;
    entry.second->cancel();
    return true;
  });
  for (const AudioObjectID id : present) {
    if (processListeners_.contains(id)) continue;
    auto listener = PropertyListener::make(*environment_.hardware, id, {AudioProperty::processIsRunning},
                                           AudioObjects::globalScope, AudioObjects::mainElement,
                                           onMain([](AudioSourceCatalog& catalog) { catalog.scheduleEmit(); }));
    // One process without a listener does not hold up the rest. Nothing is stored for it, so the
    // next change of the process list tries again.
    if (!listener) {
      sourceCatalogLog()->debug("no IsRunning listener for process object {}: {}", id,
                                listener.error().errorDescription());
      continue;
    }
    processListeners_.emplace(id, std::move(*listener));
  }
}

void AudioSourceCatalog::scheduleEmit() {
  if (!observing()) return;
  // Each call restarts the wait, so five notifications in quick succession lead to one read after
  // the last of them.
  if (pendingEmit_) pendingEmit_->cancel();
  pendingEmit_ = spawn(*environment_.main, emitAfterQuiet(weak_from_this(), generation_));
}

Task<void> AudioSourceCatalog::emitAfterQuiet(std::weak_ptr<AudioSourceCatalog> catalog, std::int64_t generation) {
  Sleep sleep;
  // The strong reference lasts only for this copy, so the wait does not keep the catalog alive.
  if (const auto alive = catalog.lock()) sleep = alive->environment_.sleep;
  if (!sleep) co_return;
  Task<Expected<void, Cancelled>> quiet = sleep(debounceInterval);
  const auto slept = co_await std::move(quiet);
  if (!slept) co_return;
  Task<void> refresh = emit(std::move(catalog), generation, false);
  co_await std::move(refresh);
}

// Holds the catalog strongly only before and after the read, so it can go away meanwhile; the
// provider is kept by its own shared pointer.
Task<void> AudioSourceCatalog::emit(std::weak_ptr<AudioSourceCatalog> catalog, std::int64_t generation,
                                    bool stopOnFailure) {
  std::shared_ptr<const ProcessInfoProviding> provider;
  AudioHardware* hardware = nullptr;
  Executor* pool = nullptr;
  {
    const auto alive = catalog.lock();
    if (!alive || !alive->observing() || alive->generation_ != generation) co_return;
    provider = alive->provider_;
    hardware = alive->environment_.hardware;
    pool = alive->environment_.pool;
  }
  Task<Expected<Sources, AudioHardwareError>> reading = read(std::move(provider), *hardware, *pool);
  auto sources = co_await std::move(reading);
  const auto alive = catalog.lock();
  if (!alive) co_return;
  if (!sources) {
    sourceCatalogLog()->error("rebuilding the catalog failed: {}", sources.error().errorDescription());
    if (stopOnFailure && alive->generation_ == generation) alive->stopObserving();
    co_return;
  }
  // Observing may have stopped, restarted or been overtaken by a newer notification during the
  // read, so the result is checked again before it is sent.
  if (isCancelled() || alive->generation_ != generation || !alive->observing()) co_return;
  // `lastEmitted_` is empty at the start and then equals no list, so even an empty first list goes
  // out.
  if (alive->lastEmitted_ == *sources) co_return;
  alive->lastEmitted_ = *sources;
  alive->continuation_->yield(std::move(*sources));
}

// The bundle identifier doubles as the icon name; without one, or with an empty one, a generic
// name is chosen by kind.
std::string AudioSourceCatalog::icon(const AudioSource& source) {
  if (source.bundleID && !source.bundleID->empty()) return *source.bundleID;
  return source.kind == AudioSourceKind::process ? "application-x-executable" : "application-default-icon";
}

// Tries the exact identifier, then the exact name, then a part of the name, and stops at the first
// pass that finds something. With "Music" and "Music Box" listed by name only, " music " finds
// just the first and "mus" finds both. Matches keep the order of `sources`.
AudioSourceCatalog::Sources AudioSourceCatalog::match(std::string_view query, const Sources& sources) {
  const std::string_view trimmed = UnicodeText::trimmed(query, &UnicodeText::isWhiteSpace);
  // Without this, a blank query would reach the last pass, where an empty string is found in every
  // name.
  if (trimmed.empty()) return {};
  const std::string wanted = foldedForMatch(trimmed);
  const auto pass = [&](auto&& matches) {
    Sources found;
    std::ranges::copy_if(sources, std::back_inserter(found), matches);
    return found;
  };
  Sources byIdentifier =
      pass([&](const AudioSource& source) { return source.bundleID && foldedForMatch(*source.bundleID) == wanted; });
  if (!byIdentifier.empty()) return byIdentifier;
  Sources byName = pass([&](const AudioSource& source) { return foldedForMatch(source.displayName) == wanted; });
  if (!byName.empty()) return byName;
  return pass(
      [&](const AudioSource& source) { return foldedForMatch(source.displayName).find(wanted) != std::string::npos; });
}

}  // namespace quorvel

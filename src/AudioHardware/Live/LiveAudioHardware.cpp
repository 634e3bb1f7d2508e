/*
 * Answers property reads from PulseAudio's introspection calls and turns server events into
 * listener calls. A public read goes through Connection::read to fetch, which connects if needed,
 * starts a Round of queries and sleeps until the main loop has gathered the answers; ServerObjects
 * then interprets the snapshot. Server events start the same kind of Round with no waiting caller,
 * and its snapshot is compared with baseline_. The main loop's lock guards the context, rounds and
 * registrations; stateMutex_ guards objects_ and baseline_. Reads and registrations are refused on
 * the loop's own thread, so a listener cannot make them from its callback.
 */
#include "AudioHardware/Live/LiveAudioHardware.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "AudioHardware/Live/PulseSetup.h"
#include "AudioHardware/Live/ServerSnapshot.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

// In microseconds, so a lost server is tried again after half a second.
constexpr pa_usec_t retryInterval = 500'000;
// Reading a text property asks for this many bytes, the size of a reference to the text.
constexpr std::uint32_t textPropertySize = 8;

// A null string becomes empty text, so callers need no check of their own.
std::string textOf(const char* text) { return text == nullptr ? std::string() : UnicodeText::repairedUtf8(text); }

// Gives 0 when the property is missing, is not wholly a number or is out of range: "4242" gives
// 4242, while "42x" and "-1" give 0. Clients with 0 later share one process object, because
// ServerObjects numbers processes by pid.
std::int32_t pidOf(const pa_proplist* properties) {
  const char* text = properties == nullptr ? nullptr : pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID);
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && pid > 0 && pid <= INT32_MAX ? static_cast<std::int32_t>(pid) : 0;
}

// Works for sinks and sources alike, whose info structures share these field names. A latency of 0
// is taken as not measured, and the configured one stands in for it.
template <class Info>
ServerSnapshot::Device deviceOf(const Info& info) {
  return {info.index,
          textOf(info.name),
          textOf(info.description),
          info.sample_spec.rate,
          info.sample_spec.channels,
          info.latency != 0 ? info.latency : info.configured_latency};
}

// One round of introspection: the six lists that make a snapshot, answered on the main loop.
struct Round {
  ServerSnapshot snapshot;
  // One for each query that startRound sends. The two must stay equal: too low a count would end
  // the round before all lists came, too high a count would leave it open.
  int outstanding = 6;
  std::vector<pa_operation*> operations;
  // Run on the main loop once every list came.
  std::function<void(const ServerSnapshot&)> onDone;
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool failed = false;

  // Called once for each query, when its list ends or when it fails. One failure marks the whole
  // round as failed, but the round still waits for the other answers before it ends.
  void finishOne(bool ok) {
    if (!ok) failed = true;
    if (--outstanding > 0) return;
    // onDone runs before done is set. It may start another round, whose sweep drops rounds that
    // are done; set earlier, done would let that sweep destroy this round and the function still
    // running in it.
    if (!failed && onDone) onDone(snapshot);
    std::lock_guard lock(mutex);
    done = true;
    changed.notify_all();
  }
  // Ends the round at once when the connection is lost. onDone is not called, so a half-filled
  // snapshot does not become a baseline.
  void fail() {
    std::lock_guard lock(mutex);
    failed = true;
    done = true;
    changed.notify_all();
  }
};

// The library calls this once for each entry with eol 0, then once more with a positive eol at the
// end of the list or a negative one on error. Only that last call counts towards the round.
template <class Info>
void collect(int eol, const Info* info, Round& round, std::vector<ServerSnapshot::Device>& into) {
  if (eol != 0) return round.finishOne(eol > 0);
  if (info != nullptr) into.push_back(deviceOf(*info));
}

}  // namespace

// Holds the single connection and the thread that serves it. loop_ is null when the loop could not
// be started; the entry points check for that and answer notRunning.
class LiveAudioHardware::Connection {
 public:
  explicit Connection(std::chrono::milliseconds deadline) : deadline_(deadline), loop_(PulseSetup::startLoop()) {}

  // Under the lock no callback can run, so the timer, the context and the pending operations,
  // which all point back here or into a Round, are taken away first. The lock must be released
  // before endLoop, because stopping waits for the loop's thread, which needs that lock to finish.
  ~Connection() {
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    if (retry_ != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(retry_);
    dropContext();
    for (const auto& round : rounds_) releaseOperations(*round);
    pa_threaded_mainloop_unlock(loop_);
    PulseSetup::endLoop(loop_);
  }

  // A fresh snapshot, and the objects that read it, under the state lock.
  template <class Read>
  auto read(Read read)
      -> Expected<std::invoke_result_t<Read&, const ServerSnapshot&, const ServerObjects&>, AudioStatus> {
    // The wait happens before stateMutex_ is taken, so the loop's callbacks can still use it
    // meanwhile. learn comes before the reader, or processes new in this snapshot would have no
    // object ID yet. The reader runs under the lock and must not call read again.
    auto snapshot = fetch();
    if (!snapshot) return unexpected(snapshot.error());
    std::lock_guard lock(stateMutex_);
    objects_.learn(*snapshot);
    return read(*snapshot, objects_);
  }

  Expected<void, AudioStatus> add(AudioObjectID object, AudioObjectPropertyAddress address, ListenerProc proc,
                                  void* clientData) {
    if (loop_ == nullptr) return unexpected(AudioStatusCode::notRunning);
    // The library forbids taking the lock from the loop's own thread. The refusal also keeps
    // registrations_ from changing while deliver walks through it.
    if (pa_threaded_mainloop_in_thread(loop_)) return unexpected(AudioStatusCode::illegalOperation);
    pa_threaded_mainloop_lock(loop_);
    // Entered before connecting, because scheduleRetry gives up when nobody is registered. Success
    // does not mean that the server was reached. Equal registrations are not merged: one added
    // twice is called twice and needs two removals.
    registrations_.push_back({object, address, proc, clientData});
    if (phase_ != Phase::ready && phase_ != Phase::connecting) connect();
    pa_threaded_mainloop_unlock(loop_);
    return {};
  }

  // Under the main loop's lock, so that no delivery is running when it returns.
  Expected<void, AudioStatus> remove(AudioObjectID object, AudioObjectPropertyAddress address, ListenerProc proc,
                                     void* clientData) {
    if (loop_ == nullptr) return unexpected(AudioStatusCode::notRunning);
    if (pa_threaded_mainloop_in_thread(loop_)) return unexpected(AudioStatusCode::illegalOperation);
    pa_threaded_mainloop_lock(loop_);
    // All four values must match, and only the first match is erased. Without a match the answer
    // is illegalOperation.
    const auto found = std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& entry) {
      return entry.object == object && entry.address == address && entry.proc == proc && entry.clientData == clientData;
    });
    const bool known = found != registrations_.end();
    if (known) registrations_.erase(found);
    pa_threaded_mainloop_unlock(loop_);
    if (!known) return unexpected(AudioStatusCode::illegalOperation);
    return {};
  }

 private:
  // idle lasts until the first connect. From idle or failed, the next read or registration
  // connects anew; connecting and ready are left alone.
  enum class Phase { idle, connecting, ready, failed };
  struct Registration {
    AudioObjectID object;
    AudioObjectPropertyAddress address;
    ListenerProc proc;
    void* clientData;
  };

  Expected<ServerSnapshot, AudioStatus> fetch() {
    if (loop_ == nullptr) return unexpected(AudioStatusCode::notRunning);
    if (pa_threaded_mainloop_in_thread(loop_)) return unexpected(AudioStatusCode::illegalOperation);
    // One deadline covers both waits below: with two seconds in all, a connection that takes 1.5
    // seconds leaves half a second for the answers.
    const auto until = std::chrono::steady_clock::now() + deadline_;
    pa_threaded_mainloop_lock(loop_);
    if (phase_ != Phase::ready && phase_ != Phase::connecting) connect();
    pa_threaded_mainloop_unlock(loop_);
    {
      std::unique_lock lock(phaseMutex_);
      // The loop's lock is not held here, since the loop needs it to run the callbacks that change
      // the phase.
      if (!phaseChanged_.wait_until(lock, until, [&] { return phase_ == Phase::ready || phase_ == Phase::failed; })) {
        return unexpected(AudioStatusCode::notReady);
      }
      if (phase_ == Phase::failed) return unexpected(AudioStatusCode::notRunning);
    }
    pa_threaded_mainloop_lock(loop_);
    // The connection may have been lost between the wait and this lock, and startRound needs a
    // ready context, so the phase is looked at again.
    std::shared_ptr<Round> round = phase_ == Phase::ready ? startRound(nullptr) : nullptr;
    pa_threaded_mainloop_unlock(loop_);
    if (!round) return unexpected(AudioStatusCode::notRunning);
    bool finished = false;
    {
      std::unique_lock lock(round->mutex);
      finished = round->changed.wait_until(lock, until, [&] { return round->done; });
    }
    // Needed after a timeout too: the queries hold a bare pointer to the round, and cancelling
    // them under the lock ensures that none writes to it later. After this the snapshot can be
    // read without a lock.
    pa_threaded_mainloop_lock(loop_);
    endRound(round);
    pa_threaded_mainloop_unlock(loop_);
    if (!finished) return unexpected(AudioStatusCode::notReady);
    if (round->failed) return unexpected(AudioStatusCode::notRunning);
    return round->snapshot;
  }

  void setPhase(Phase phase) {
    {
      // Changed under the mutex so that a waiting fetch cannot miss the change between testing the
      // phase and falling asleep.
      std::lock_guard lock(phaseMutex_);
      phase_ = phase;
    }
    phaseChanged_.notify_all();
  }

  // The main loop's lock is held from here on down.
  void connect() {
    dropContext();
    context_ = PulseSetup::makeContext(loop_, "Quorvel", {&Connection::stateChanged, &Connection::serverEvent, this});
    if (context_ == nullptr) return setPhase(Phase::failed);
    // Set before connecting starts, because that may already call stateChanged with a failure,
    // which a later setPhase(connecting) would overwrite.
    setPhase(Phase::connecting);
    if (!PulseSetup::connect(context_)) {
      setPhase(Phase::failed);
      scheduleRetry();
    }
  }

  void dropContext() { PulseSetup::dropContext(context_); }

  // While anyone listens, a lost server is looked for again and again.
  void scheduleRetry() {
    // Without listeners nobody needs the connection now; the next read makes a new one through
    // fetch.
    if (registrations_.empty()) return;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), retryInterval);
    // One timer serves all retries. It is made on the first failure and set again later, so two
    // failures in a row push the same retry back instead of queuing a second.
    if (retry_ == nullptr) {
      retry_ = api->time_new(api, &when, &Connection::retryDue, this);
    } else {
      api->time_restart(retry_, &when);
    }
  }

  static void retryDue(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
    auto& connection = *static_cast<Connection*>(userdata);
    if (connection.phase_ == Phase::failed || connection.phase_ == Phase::idle) connection.connect();
  }

  static void stateChanged(pa_context* context, void* userdata) {
    auto& connection = *static_cast<Connection*>(userdata);
    switch (pa_context_get_state(context)) {
      case PA_CONTEXT_READY: {
        // The old value tells a first connection from a later one; only the later one is announced
        // to listeners as a restart.
        const bool reconnected = connection.everReady_;
        connection.everReady_ = true;
        // A comparison cut off with the old connection never finished.
        connection.refreshing_ = false;
        connection.refreshAgain_ = false;
        connection.setPhase(Phase::ready);
        // Subscribed before the baseline is read, so that a change made after the lists were
        // answered still brings an event and is not lost between the two steps.
        pa_operation_unref(pa_context_subscribe(
            context,
            static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT |
                                                PA_SUBSCRIPTION_MASK_CLIENT | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr));
        connection.refreshBaseline(reconnected);
        break;
      }
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        connection.setPhase(Phase::failed);
        // The answers these rounds wait for will not come any more. Failing them wakes the waiting
        // reads now instead of at their deadline.
        for (const auto& round : connection.rounds_) round->fail();
        QuorvelCore::logger("AudioHardware")
            ->info("the sound server connection ended: {}", pa_strerror(pa_context_errno(context)));
        connection.scheduleRetry();
        break;
      default:
        break;
    }
  }

  // The state every later change is measured against; a reconnection is announced once it is known.
  void refreshBaseline(bool announceRestart) {
    startRound([this, announceRestart](const ServerSnapshot& snapshot) {
      {
        std::lock_guard lock(stateMutex_);
        objects_.learn(snapshot);
        baseline_ = snapshot;
      }
      // Delivered after stateMutex_ is released and baseline_ is stored, so listeners do not run
      // under that mutex and later events are compared with the new server's state.
      if (announceRestart) {
        deliver(AudioObjects::systemObject, {{AudioProperty::serviceRestarted, AudioObjects::globalScope, 0}});
      }
    });
  }

  static void serverEvent(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* userdata) {
    auto& connection = *static_cast<Connection*>(userdata);
    if (connection.refreshing_) {
      connection.refreshAgain_ = true;
      return;
    }
    connection.refresh();
  }

  // Compares what the server holds now with the baseline and announces the differences. Events that
  // come while a comparison runs are folded into one more comparison after it.
  void refresh() {
    refreshing_ = true;
    refreshAgain_ = false;
    startRound([this](const ServerSnapshot& snapshot) {
      std::vector<std::pair<AudioObjectID, std::vector<AudioObjectPropertyAddress>>> changes;
      {
        std::lock_guard lock(stateMutex_);
        objects_.learn(snapshot);
        // An event can arrive before the first baseline is known. There is nothing to compare
        // then, and this snapshot simply becomes the baseline.
        if (baseline_) changes = objects_.changes(*baseline_, snapshot);
        baseline_ = snapshot;
      }
      for (const auto& [object, addresses] : changes) deliver(object, addresses);
      // Cleared only after the listeners have run. If events came in the meantime, a single
      // further round covers them all: five events during one comparison lead to one more, not
      // five.
      refreshing_ = false;
      if (refreshAgain_) refresh();
    });
  }

  void deliver(AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses) {
    // Listeners run on the loop's thread with its lock held, so a slow one holds up every answer
    // and event, including the reads other threads are waiting for.
    for (const Registration& registration : registrations_) {
      if (registration.object == object) registration.proc(object, addresses, registration.clientData);
    }
  }

  std::shared_ptr<Round> startRound(std::function<void(const ServerSnapshot&)> onDone) {
    // Rounds started for events have no caller to end them, so finished ones are cleared out
    // whenever a new round starts.
    sweep();
    auto round = std::make_shared<Round>();
    round->onDone = std::move(onDone);
    Round* raw = round.get();
    // A query that could not be sent will have no callback, so it is counted as a failed answer
    // here; otherwise the round would not end.
    const auto track = [&](pa_operation* operation) {
      if (operation == nullptr) {
        raw->finishOne(false);
      } else {
        raw->operations.push_back(operation);
      }
    };
    track(pa_context_get_server_info(
        context_,
        [](pa_context*, const pa_server_info* info, void* userdata) {
          auto& round = *static_cast<Round*>(userdata);
          if (info != nullptr) round.snapshot.defaultSinkName = textOf(info->default_sink_name);
          // Server information comes as one call without an end marker, and a null info means that
          // the query failed.
          round.finishOne(info != nullptr);
        },
        raw));
    track(pa_context_get_sink_info_list(
        context_,
        [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
          auto& round = *static_cast<Round*>(userdata);
          collect(eol, info, round, round.snapshot.sinks);
        },
        raw));
    track(pa_context_get_source_info_list(
        context_,
        [](pa_context*, const pa_source_info* info, int eol, void* userdata) {
          auto& round = *static_cast<Round*>(userdata);
          collect(eol, info, round, round.snapshot.sources);
        },
        raw));
    track(pa_context_get_client_info_list(
        context_,
        [](pa_context*, const pa_client_info* info, int eol, void* userdata) {
          auto& round = *static_cast<Round*>(userdata);
          // At the end of the list or on error info is null, so eol must be tested before any
          // field is read.
          if (eol != 0) return round.finishOne(eol > 0);
          const char* application =
              info->proplist == nullptr ? nullptr : pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_ID);
          round.snapshot.clients.push_back({info->index, pidOf(info->proplist), textOf(application)});
        },
        raw));
    track(pa_context_get_sink_input_info_list(
        context_,
        [](pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
          auto& round = *static_cast<Round*>(userdata);
          if (eol != 0) return round.finishOne(eol > 0);
          round.snapshot.sinkInputs.push_back({info->index, info->client, info->corked != 0});
        },
        raw));
    track(pa_context_get_source_output_info_list(
        context_,
        [](pa_context*, const pa_source_output_info* info, int eol, void* userdata) {
          auto& round = *static_cast<Round*>(userdata);
          if (eol != 0) return round.finishOne(eol > 0);
          round.snapshot.sourceOutputs.push_back({info->index, info->client, info->corked != 0});
        },
        raw));
    rounds_.push_back(round);
    return round;
  }

  // Takes a round back; its callbacks cannot run afterwards.
  void endRound(const std::shared_ptr<Round>& round) {
    // sweep may already have dropped a finished round; then there are no operations left and
    // nothing to erase, and the caller's own pointer keeps the snapshot alive.
    releaseOperations(*round);
    std::erase(rounds_, round);
  }

  // Lets go of the rounds that have ended; a round whose last answer is being handled has not.
  void sweep() {
    std::erase_if(rounds_, [](const std::shared_ptr<Round>& round) {
      {
        std::lock_guard lock(round->mutex);
        if (!round->done) return false;
      }
      releaseOperations(*round);
      return true;
    });
  }

  static void releaseOperations(Round& round) {
    for (pa_operation* operation : round.operations) {
      // A cancelled operation does not call back, which is what makes it possible to free the
      // round its callback points to.
      if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
      pa_operation_unref(operation);
    }
    round.operations.clear();
  }

  std::chrono::milliseconds deadline_;
  pa_threaded_mainloop* loop_;
  // From here on, under the main loop's lock.
  pa_context* context_ = nullptr;
  pa_time_event* retry_ = nullptr;
  bool everReady_ = false;
  bool refreshing_ = false;
  bool refreshAgain_ = false;
  std::vector<std::shared_ptr<Round>> rounds_;
  std::vector<Registration> registrations_;
  // Written under both the main loop's lock and phaseMutex_.
  std::mutex phaseMutex_;
  std::condition_variable phaseChanged_;
  Phase phase_ = Phase::idle;
  // Loop callbacks take this mutex while they hold the loop's lock, so code holding it must not
  // ask for the loop's lock, or the two threads could block each other.
  std::mutex stateMutex_;
  ServerObjects objects_;
  std::optional<ServerSnapshot> baseline_;
};

// Made on the first call. That starts the loop's thread but does not connect yet; the first read
// or registration does.
LiveAudioHardware& LiveAudioHardware::shared() {
  static LiveAudioHardware hardware;
  return hardware;
}

LiveAudioHardware::LiveAudioHardware(std::chrono::milliseconds deadline)
    : connection_(std::make_unique<Connection>(deadline)) {}

LiveAudioHardware::~LiveAudioHardware() = default;

bool LiveAudioHardware::hasProperty(AudioObjectID object, AudioObjectPropertyAddress address) {
  auto has = connection_->read([&](const ServerSnapshot& snapshot, const ServerObjects& objects) {
    return objects.hasProperty(snapshot, object, address);
  });
  // A server that cannot be reached in time also reads as false, so false does not prove that the
  // property is absent.
  return has && *has;
}

Expected<bool, AudioStatus> LiveAudioHardware::isPropertySettable(AudioObjectID object,
                                                                  AudioObjectPropertyAddress address) {
  auto answered = connection_->read([&](const ServerSnapshot& snapshot, const ServerObjects& objects) {
    return objects.answer(snapshot, object, address, {});
  });
  // Two results are nested here: the outer one fails when no snapshot could be had, the inner one
  // when the object or property is unknown.
  if (!answered) return unexpected(answered.error());
  if (!*answered) return unexpected(answered->error());
  return false;
}

Expected<std::uint32_t, AudioStatus> LiveAudioHardware::propertyDataSize(AudioObjectID object,
                                                                         AudioObjectPropertyAddress address,
                                                                         std::span<const std::byte> qualifier) {
  auto answered = connection_->read([&](const ServerSnapshot& snapshot, const ServerObjects& objects) {
    return objects.answer(snapshot, object, address, qualifier);
  });
  if (!answered) return unexpected(answered.error());
  if (!*answered) return unexpected(answered->error());
  if (const auto* bytes = std::get_if<std::vector<std::byte>>(&**answered)) {
    return static_cast<std::uint32_t>(bytes->size());
  }
  return textPropertySize;
}

Expected<std::uint32_t, AudioStatus> LiveAudioHardware::propertyData(AudioObjectID object,
                                                                     AudioObjectPropertyAddress address,
                                                                     std::span<const std::byte> qualifier,
                                                                     std::span<std::byte> data) {
  auto answered = connection_->read([&](const ServerSnapshot& snapshot, const ServerObjects& objects) {
    return objects.answer(snapshot, object, address, qualifier);
  });
  if (!answered) return unexpected(answered.error());
  if (!*answered) return unexpected(answered->error());
  const auto* bytes = std::get_if<std::vector<std::byte>>(&**answered);
  // Text has no byte form here and must be read with propertyText.
  if (bytes == nullptr) return unexpected(AudioStatusCode::badPropertySize);
  // A buffer that is too small gets the first part of the value and no error. The returned count
  // is what was copied, so callers learn the full size from propertyDataSize.
  const std::size_t count = std::min(bytes->size(), data.size());
  std::memcpy(data.data(), bytes->data(), count);
  return static_cast<std::uint32_t>(count);
}

Expected<std::optional<std::string>, AudioStatus> LiveAudioHardware::propertyText(AudioObjectID object,
                                                                                  AudioObjectPropertyAddress address) {
  auto answered = connection_->read([&](const ServerSnapshot& snapshot, const ServerObjects& objects) {
    return objects.answer(snapshot, object, address, {});
  });
  if (!answered) return unexpected(answered.error());
  if (!*answered) return unexpected(answered->error());
  if (const auto* text = std::get_if<std::optional<std::string>>(&**answered)) return *text;
  // A property that holds bytes reads as no text, the same answer as a text property without a
  // value.
  return std::optional<std::string>();
}

Expected<void, AudioStatus> LiveAudioHardware::setPropertyData(AudioObjectID object, AudioObjectPropertyAddress address,
                                                               std::span<const std::byte>) {
  // Asked only for its error, so that an unknown object or property is reported as such and not as
  // an unsupported operation.
  auto settable = isPropertySettable(object, address);
  if (!settable) return unexpected(settable.error());
  return unexpected(AudioStatusCode::unsupportedOperation);
}

Expected<void, AudioStatus> LiveAudioHardware::addPropertyListener(AudioObjectID object,
                                                                   AudioObjectPropertyAddress address,
                                                                   ListenerProc proc, void* clientData) {
  return connection_->add(object, address, proc, clientData);
}

Expected<void, AudioStatus> LiveAudioHardware::removePropertyListener(AudioObjectID object,
                                                                      AudioObjectPropertyAddress address,
                                                                      ListenerProc proc, void* clientData) {
  return connection_->remove(object, address, proc, clientData);
}

}  // namespace quorvel

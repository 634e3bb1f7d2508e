/*
 * Captures the sound of chosen processes, or of the default output, from a PulseAudio server. A
 * clock stream on a sink's monitor sets the pace, while tap streams push their samples into
 * staging buffers; each clock delivery makes a TapCycle run over them. Server events start a query
 * of the server's lists, and its answer opens and closes tap streams to match. Callers go through
 * makeTap(), makeAggregate(), createIOProc() and startDevice() in that order. Apart from the loop
 * and the base layer, the engine's state is guarded by the main loop's lock, which libpulse holds
 * while it runs callbacks.
 */
#include "Capture/Live/PulseCaptureBackend.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "AudioHardware/AudioObject.h"
#include "AudioHardware/Live/PulseHeard.h"
#include "AudioHardware/Live/PulseSetup.h"
#include "Capture/AggregateDescription.h"
#include "Capture/CaptureLog.h"
#include "Capture/IOContext.h"
#include "Capture/Live/PulseView.h"
#include "Capture/Live/TapCycle.h"
#include "Capture/Live/TapStaging.h"
#include "MediaModel/HostTicks.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {
namespace {

// Object IDs of this back end's taps and devices: kinds the shared layer never uses in the top bits.
constexpr AudioObjectID pulseTapKind = 0x60000000;
constexpr AudioObjectID pulseDeviceKind = 0x70000000;
// Keeps the top four bits, which tell a tap from a device: 0x70000002 masked gives 0x70000000, a
// device.
constexpr AudioObjectID pulseKindMask = 0xF0000000;
// The clock and the tap streams deliver in fragments of this many seconds.
constexpr double pulseFragmentSeconds = 0.01;
// Seconds of sound one tap stream may hold while the clock lags.
constexpr double pulseStagingSeconds = 2.0;
// Seconds a tap stream is kept ahead of the clock: the server posts the streams of one render in no
// fixed order, and a busy computer delays their deliveries unevenly.
constexpr double pulseReserveSeconds = 0.05;
// Seconds the clock waits at most for a tap stream whose delivery is late, and a start for the first
// frames of its tap streams.
constexpr double pulseHoldSeconds = 0.25;
// Seconds of the largest single cycle; a longer delivery is split.
constexpr double pulseLargestCycleSeconds = 0.5;
// Tap streams one capture hears at most.
constexpr std::size_t pulseMaximumStreams = 64;
// Failures in a row, without a delivery between, after which a stream is not opened again.
constexpr int pulseReopenLimit = 3;
// The IO thread's priority where the limits allow real-time scheduling, else its nice level.
constexpr int pulseRealtimePriority = 10;
constexpr int pulseNiceLevel = -11;

// Works on the thread that calls it, by pthread_self() and gettid(). Real-time priority is the
// smaller of the limit and 10, so a limit of 5 gives 5 and one of 99 gives 10. If the limit is 0
// or scheduling is refused, the nice level is tried instead, and a failure there is ignored
// because capture also works at normal priority.
void raisePulseIOThread(pa_threaded_mainloop*, void*) {
  static const std::string name = ProductIdentity::current().kernelThreadName("capture.io");
  pthread_setname_np(pthread_self(), name.c_str());
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0) {
    sched_param parameters{};
    parameters.sched_priority = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, pulseRealtimePriority));
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0) return;
  }
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), pulseNiceLevel);
}

std::string pulseTapOperation(AudioObjectID tap) {
  return fmt::format("setting the description of process tap {}", tap);
}

}  // namespace

// Does the work behind PulseCaptureBackend and is at the same time the AudioHardware its users
// see: questions about its own taps and devices are answered here, those about other objects go to
// the base layer. Public methods may be called from any thread, but those that wait for the server
// must stay off the main loop's thread, because that thread delivers the answers.
class PulseCaptureBackend::Engine final : public AudioHardware {
 public:
  // A loop that could not be started leaves loop_ null. The object still exists then, but
  // connect() returns false, so no tap can be made.
  explicit Engine(AudioHardware& base) : base_(base), loop_(PulseSetup::startLoop(&raisePulseIOThread)) {}

  ~Engine() override {
    if (loop_ == nullptr) return;
    {
      // Streams go before the context they belong to, and the lock is given up at the end of this
      // block because a threaded main loop must not be stopped by a thread that holds its lock.
      const Locked locked(*this);
      for (auto& [id, device] : devices_) closeStreams(device);
      dropContext();
    }
    PulseSetup::endLoop(loop_);
  }

  // Only writes down what to tap and in which format; no stream is opened until the device starts.
  // The sample rate is that of the sink on which the tapped sound plays now, or of the default
  // sink when nothing plays.
  Expected<ProcessTap, CaptureError> makeTap(const CaptureSource& source, TapMuteBehavior mute, bool mono) {
    if (source.kind == CaptureSource::Kind::processes && source.objects.empty()) {
      return unexpected(CaptureError::of(CaptureError::Kind::noProcesses));
    }
    const auto failed = [](AudioStatus status) {
      return unexpected(CaptureError::tap({status, "creating the process tap"}));
    };
    // A monitor stream listens without changing what is played, so any muting behavior is turned
    // down rather than ignored.
    if (mute != TapMuteBehavior::unmuted) return failed(AudioStatusCode::unsupportedOperation);
    TapRecord tap;
    tap.kind = source.kind;
    // Asks the base layer before the lock is taken, so its calls do not run inside this engine's
    // lock.
    tap.pids = pidsOf(source.objects);
    const Locked locked(*this);
    if (!connect()) return failed(AudioStatusCode::notRunning);
    const auto view = query();
    if (!view) return failed(AudioStatusCode::notRunning);
    const PulseView::Sink* sink = tappedSink(*view, tap);
    if (sink == nullptr) return failed(AudioStatusCode::badDevice);
    const std::int64_t channels = mono ? 1 : 2;
    // The last value is the size of an interleaved frame: 4 bytes for mono, 8 for stereo.
    tap.format = {static_cast<double>(sink->rate), channels, true, true, channels * std::int64_t{sizeof(float)}};
    tap.uid = Uuid::random().text();
    // Taps and devices draw from one counter. The first tap is 0x60000001, and a device made next
    // is 0x70000002.
    const AudioObjectID id = pulseTapKind | ++lastNumber_;
    taps_.emplace(id, tap);
    return ProcessTap{id, tap.uid, tap.format};
  }

  // Finds the tap by its UID, picks the sink whose monitor will act as clock, and stores a device
  // record. Nothing plays or records yet. The name and UID come from the shared aggregate
  // description, while rate and channel count are the tap's own.
  Expected<AggregateDevice, CaptureError> makeAggregate(const std::string& tapUID, AggregateComposition composition) {
    const auto failed = [](AudioStatus status) {
      return unexpected(CaptureError::aggregate({status, "creating the aggregate capture device"}));
    };
    const Locked locked(*this);
    const auto tap = std::ranges::find_if(taps_, [&](const auto& entry) { return entry.second.uid == tapUID; });
    if (tap == taps_.end()) return failed(AudioStatusCode::badObject);
    if (!connect()) return failed(AudioStatusCode::notRunning);
    const auto view = query();
    if (!view) return failed(AudioStatusCode::notRunning);
    const bool clocked = composition == AggregateComposition::clockedByDefaultOutput;
    // The composition chooses the clock: the default output if it asks for that, else the sink the
    // tapped sound plays on. The two cases fail with different errors below.
    const PulseView::Sink* clock = clocked ? view->sinkNamed(view->defaultSink) : tappedSink(*view, tap->second);
    if (clocked && clock == nullptr) return unexpected(CaptureError::of(CaptureError::Kind::outputDeviceUnavailable));
    if (clock == nullptr) return failed(AudioStatusCode::badDevice);
    auto description =
        AggregateDescription::make(tapUID, composition, clocked ? std::optional(clock->name) : std::nullopt);
    if (!description) return unexpected(std::move(description.error()));
    const TapFormat& format = tap->second.format;
    DeviceRecord device;
    device.tap = tap->first;
    device.clockSink = clock->name;
    device.clockSinkIndex = clock->index;
    const AudioObjectID id = pulseDeviceKind | ++lastNumber_;
    AggregateDevice made;
    made.id = id;
    made.uid = description->uid;
    made.info.id = id;
    made.info.uid = description->uid;
    made.info.name = description->name;
    made.info.nominalSampleRate = format.sampleRate;
    // Frames in one fragment: 48000 Hz times 0.01 s is 480.
    made.info.bufferFrameSize = static_cast<std::uint32_t>(format.sampleRate * pulseFragmentSeconds);
    made.info.isAlive = true;
    made.info.hasInputStreams = true;
    made.composition = composition;
    made.outputDeviceUID = description->mainSubDevice;
    made.inputBufferChannels = {format.channelCount};
    devices_.emplace(id, std::move(device));
    return made;
  }

  Expected<IOProcID, AudioStatus> createIOProc(AudioObjectID id, std::shared_ptr<IOContext> context) {
    const Locked locked(*this);
    DeviceRecord* device = deviceAt(id);
    if (device == nullptr) return unexpected(AudioStatusCode::badDevice);
    device->context = std::move(context);
    // A device has one procedure, so its own ID serves as the procedure's. A second call replaces
    // the context.
    return IOProcID{id};
  }

  Expected<void, AudioStatus> restrictIOProc(AudioObjectID id, const std::vector<std::uint32_t>& usage) {
    // The device's one input stream is the tap's; there is nothing else to leave out.
    const Locked locked(*this);
    if (deviceAt(id) == nullptr) return unexpected(AudioStatusCode::badDevice);
    // The flags must be exactly one entry of 1; an empty list, {0} or {1, 0} is refused as a bad
    // stream.
    if (usage != std::vector<std::uint32_t>{1}) return unexpected(AudioStatusCode::badStream);
    return {};
  }

  // Opens the clock, waits until the server has it ready, then lets refresh() open the tap streams
  // and waits briefly for their first frames. Each failure after the clock exists either closes it
  // again or happens before it was stored. Must not run on the main loop's thread, since it waits
  // for callbacks from there.
  Expected<void, AudioStatus> startDevice(AudioObjectID id) {
    const Locked locked(*this);
    DeviceRecord* device = deviceAt(id);
    if (device == nullptr || !device->context) return unexpected(AudioStatusCode::badDevice);
    const TapRecord* tap = tapAt(device->tap);
    if (tap == nullptr) return unexpected(AudioStatusCode::badObject);
    if (!connect()) return unexpected(AudioStatusCode::notRunning);
    const TapFormat& format = tap->format;
    // Made before any tap stream, because open() attaches each stream's staging buffer to it. At
    // 48000 Hz the largest cycle is 24000 frames.
    device->cycle = std::make_unique<TapCycle>(device->context, format.channelCount, format.sampleRate,
                                               static_cast<std::int64_t>(format.sampleRate * pulseLargestCycleSeconds),
                                               pulseMaximumStreams, reserveFrames(format));
    // One channel is enough: runCycles() uses the clock's frame counts and timing and never reads
    // its samples.
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(format.sampleRate), 1};
    // The hold in bytes of mono float: 48000 Hz times 0.25 s is 12000 frames, or 48000 bytes.
    device->holdBytes = static_cast<std::size_t>(format.sampleRate * pulseHoldSeconds) * sizeof(float);
    device->clock = pa_stream_new(context_, "capture clock", &sampleFormat, nullptr);
    if (device->clock == nullptr) return unexpected(AudioStatusCode::badStream);
    device->clockID = id;
    // Callbacks are set before the connection is asked for, so that the state changes the loop
    // below waits for are signalled from the start.
    pa_stream_set_state_callback(device->clock, &Engine::clockStateChanged, this);
    pa_stream_set_read_callback(device->clock, &Engine::clockReadable, this);
    pa_stream_set_moved_callback(device->clock, &Engine::clockMoved, this);
    pa_stream_set_overflow_callback(device->clock, &Engine::clockOverflowed, this);
    const pa_buffer_attr attributes = bufferAttributes(sampleFormat);
    // PulseAudio names the source that carries a sink's output after the sink, with ".monitor"
    // added.
    const std::string monitor = device->clockSink + ".monitor";
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_record(device->clock, monitor.c_str(), &attributes, flags) < 0) {
      closeStreams(*device);
      return unexpected(AudioStatusCode::badStream);
    }
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(device->clock);
      if (state == PA_STREAM_READY) break;
      if (!PA_STREAM_IS_GOOD(state)) {
        closeStreams(*device);
        return unexpected(AudioStatusCode::badStream);
      }
      // Waiting gives up the lock and takes it back on waking. Other callbacks signal the same
      // loop, so the state is read anew each time.
      pa_threaded_mainloop_wait(loop_);
    }
    // Set before refresh(), because apply() finds its device through running_. Until now the
    // clock's read callback found no match and ran no cycles.
    running_ = id;
    refresh();
    awaitFirstFrames(*device);
    return {};
  }

  // Leaves the context and the tap in place, so the device can be started again; startDevice()
  // then makes a new cycle. An unknown ID is ignored.
  void stopDevice(AudioObjectID id) {
    const Locked locked(*this);
    if (DeviceRecord* device = deviceAt(id)) closeStreams(*device);
    if (running_ == id) running_ = 0;
  }

  void destroyIOProc(AudioObjectID id) {
    const Locked locked(*this);
    DeviceRecord* device = deviceAt(id);
    if (device == nullptr) return;
    // Streams are closed before the cycle goes, because closing each one detaches its staging
    // buffer from that cycle.
    closeStreams(*device);
    device->cycle.reset();
    device->context.reset();
  }

  void destroyAggregate(AudioObjectID id) {
    const Locked locked(*this);
    DeviceRecord* device = deviceAt(id);
    if (device == nullptr) {
      captureLog()->error("destroying aggregate device {}: no such device", id);
      return;
    }
    // Has to come before the erase: the streams' callbacks and the clock refer to this record's
    // device.
    closeStreams(*device);
    if (running_ == id) running_ = 0;
    devices_.erase(id);
  }

  void destroyTap(AudioObjectID id) {
    const Locked locked(*this);
    // A device made from the tap keeps only its ID. Looking that up later finds nothing, so a
    // start answers badObject and apply() leaves the streams alone.
    if (taps_.erase(id) == 0) captureLog()->error("destroying process tap {}: no such tap", id);
  }

  // Gives the format fixed when the tap was made. While a device of this tap has its clock open,
  // rate and sample type are read from that stream instead, and a stream without a sample format
  // makes the answer empty.
  std::optional<TapFormat> tapFormat(AudioObjectID id) {
    const Locked locked(*this);
    const TapRecord* tap = tapAt(id);
    if (tap == nullptr) return std::nullopt;
    TapFormat format = tap->format;
    for (const auto& [deviceID, device] : devices_) {
      if (device.tap != id || device.clock == nullptr) continue;
      const pa_sample_spec* sampleFormat = pa_stream_get_sample_spec(device.clock);
      if (sampleFormat == nullptr) return std::nullopt;
      format.sampleRate = sampleFormat->rate;
      format.isFloat32 = sampleFormat->format == PA_SAMPLE_FLOAT32LE;
    }
    return format;
  }

  Expected<void, AudioHardwareError> setTapMute(AudioObjectID id, TapMuteBehavior mute) {
    const Locked locked(*this);
    if (tapAt(id) == nullptr) return unexpected(AudioHardwareError{AudioStatusCode::badObject, pulseTapOperation(id)});
    if (mute != TapMuteBehavior::unmuted) {
      return unexpected(AudioHardwareError{AudioStatusCode::unsupportedOperation, pulseTapOperation(id)});
    }
    return {};
  }

  // Changes the tap's process list and lets a running capture follow. The streams are opened and
  // closed when the server's answer arrives, so they may still be the old ones when this returns.
  Expected<void, AudioHardwareError> setTapProcesses(AudioObjectID id, const std::vector<AudioObjectID>& objects) {
    std::vector<std::int32_t> pids = pidsOf(objects);
    const Locked locked(*this);
    TapRecord* tap = tapAt(id);
    if (tap == nullptr) return unexpected(AudioHardwareError{AudioStatusCode::badObject, pulseTapOperation(id)});
    // Asks for a connection that is already up and does not make one, so this method never waits
    // and can also be called on the main loop's thread.
    if (!contextReady()) return unexpected(AudioHardwareError{AudioStatusCode::notRunning, pulseTapOperation(id)});
    tap->pids = std::move(pids);
    if (running_ != 0) refresh();
    return {};
  }

  Expected<void, AudioStatus> setOverloadClient(AudioObjectID id, void* client) {
    const Locked locked(*this);
    DeviceRecord* device = deviceAt(id);
    if (device == nullptr) return unexpected(AudioStatusCode::badDevice);
    // Null is a valid value and means no listener, since countOverload() does nothing with it.
    device->overloadClient = client;
    return {};
  }

  // The view of the layer with this back end's objects added.
  bool hasProperty(AudioObjectID object, AudioObjectPropertyAddress address) override {
    if (!ownObject(object)) return base_.hasProperty(object, address);
    // Existence is decided by trying to answer, so the set of known properties is kept in
    // ownAnswer() alone.
    return ownAnswer(object, address).has_value();
  }
  Expected<bool, AudioStatus> isPropertySettable(AudioObjectID object, AudioObjectPropertyAddress address) override {
    if (!ownObject(object)) return base_.isPropertySettable(object, address);
    auto answer = ownAnswer(object, address);
    if (!answer) return unexpected(answer.error());
    // A property that exists is reported as read-only, while an unknown one gives an error.
    return false;
  }
  Expected<std::uint32_t, AudioStatus> propertyDataSize(AudioObjectID object, AudioObjectPropertyAddress address,
                                                        std::span<const std::byte> qualifier) override {
    if (!ownObject(object)) return base_.propertyDataSize(object, address, qualifier);
    auto answer = ownAnswer(object, address);
    if (!answer) return unexpected(answer.error());
    return static_cast<std::uint32_t>(answer->size());
  }
  Expected<std::uint32_t, AudioStatus> propertyData(AudioObjectID object, AudioObjectPropertyAddress address,
                                                    std::span<const std::byte> qualifier,
                                                    std::span<std::byte> data) override {
    if (!ownObject(object)) return base_.propertyData(object, address, qualifier, data);
    auto answer = ownAnswer(object, address);
    if (!answer) return unexpected(answer.error());
    // Copies no more than the caller's buffer holds and returns that count: a 4-byte buffer for
    // the 8-byte sample rate receives 4 bytes.
    const std::size_t count = std::min(answer->size(), data.size());
    std::memcpy(data.data(), answer->data(), count);
    return static_cast<std::uint32_t>(count);
  }
  Expected<std::optional<std::string>, AudioStatus> propertyText(AudioObjectID object,
                                                                 AudioObjectPropertyAddress address) override {
    if (!ownObject(object)) return base_.propertyText(object, address);
    return unexpected(AudioStatusCode::unknownProperty);
  }
  Expected<void, AudioStatus> setPropertyData(AudioObjectID object, AudioObjectPropertyAddress address,
                                              std::span<const std::byte> data) override {
    if (!ownObject(object)) return base_.setPropertyData(object, address, data);
    return unexpected(AudioStatusCode::unsupportedOperation);
  }
  Expected<void, AudioStatus> addPropertyListener(AudioObjectID object, AudioObjectPropertyAddress address,
                                                  ListenerProc proc, void* clientData) override {
    if (!ownObject(object)) return base_.addPropertyListener(object, address, proc, clientData);
    if (loop_ == nullptr) return unexpected(AudioStatusCode::notRunning);
    const Locked locked(*this);
    // The object's existence is not checked, and registering the same listener twice makes it run
    // twice per announcement.
    registrations_.push_back({object, address, proc, clientData});
    return {};
  }
  Expected<void, AudioStatus> removePropertyListener(AudioObjectID object, AudioObjectPropertyAddress address,
                                                     ListenerProc proc, void* clientData) override {
    if (!ownObject(object)) return base_.removePropertyListener(object, address, proc, clientData);
    if (loop_ == nullptr) return unexpected(AudioStatusCode::notRunning);
    const Locked locked(*this);
    // All four values must match. Equal entries are removed together, so one removal undoes a
    // double registration.
    const auto removed = std::erase_if(registrations_, [&](const Registration& entry) {
      return entry.object == object && entry.address == address && entry.proc == proc && entry.clientData == clientData;
    });
    if (removed == 0) return unexpected(AudioStatusCode::illegalOperation);
    return {};
  }

 private:
  // The main loop's lock, unless this is the main loop's own thread, which holds it already.
  class Locked {
   public:
    explicit Locked(Engine& engine)
        : loop_(engine.loop_ != nullptr && !pa_threaded_mainloop_in_thread(engine.loop_) ? engine.loop_ : nullptr) {
      if (loop_ != nullptr) pa_threaded_mainloop_lock(loop_);
    }
    ~Locked() {
      if (loop_ != nullptr) pa_threaded_mainloop_unlock(loop_);
    }
    // A copy would unlock the loop a second time.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

  struct TapRecord {
    CaptureSource::Kind kind = CaptureSource::Kind::processes;
    // Tapped for processes, left out for a system mix.
    std::vector<std::int32_t> pids;
    TapFormat format;
    std::string uid;
  };

  // One recording stream and the buffer it fills. Its address is given to libpulse as callback
  // data, so it lives behind a unique_ptr and does not move when the map changes. The callbacks
  // have to be cleared before it is destroyed, which closeStream() and the failure path in open()
  // do.
  struct TapStream {
    Engine* engine = nullptr;
    AudioObjectID device = 0;
    std::string key;
    // The single sink input that is heard; empty when the stream records the sink's whole monitor.
    std::optional<std::uint32_t> input;
    pa_stream* stream = nullptr;
    std::unique_ptr<TapStaging> staging;
    std::int64_t frameBytes = 0;
    bool delivered = false;
    // Set when the server ends the stream. The next apply() sees it and closes the stream, then
    // opens a new one under the same key if it is still wanted.
    bool failed = false;
  };

  // A made device and, once started, what it runs on. The clock is non-null from the start until
  // closeStreams(), and tap streams are opened only while the clock and the cycle exist.
  struct DeviceRecord {
    AudioObjectID tap = 0;
    std::string clockSink;
    std::uint32_t clockSinkIndex = PA_INVALID_INDEX;
    // Goes from true to false once and is what the deviceIsAlive property answers.
    bool alive = true;
    std::shared_ptr<IOContext> context;
    std::unique_ptr<TapCycle> cycle;
    pa_stream* clock = nullptr;
    AudioObjectID clockID = 0;
    std::map<std::string, std::unique_ptr<TapStream>> streams;
    // Failures in a row per input, reset by a delivery.
    std::map<std::uint32_t, int> failures;
    // Once set, apply() opens and closes no more tap streams for this device.
    bool stoppedAbnormally = false;
    void* overloadClient = nullptr;
    // Clock bytes beyond which a cycle no longer waits for a late tap stream.
    std::size_t holdBytes = 0;
  };

  struct Registration {
    AudioObjectID object;
    AudioObjectPropertyAddress address;
    ListenerProc proc;
    void* clientData;
  };

  static bool ownObject(AudioObjectID object) {
    const AudioObjectID kind = object & pulseKindMask;
    return kind == pulseTapKind || kind == pulseDeviceKind;
  }

  TapRecord* tapAt(AudioObjectID id) {
    const auto found = taps_.find(id);
    return found == taps_.end() ? nullptr : &found->second;
  }
  DeviceRecord* deviceAt(AudioObjectID id) {
    const auto found = devices_.find(id);
    return found == devices_.end() ? nullptr : &found->second;
  }

  // The single source of answers about this engine's objects; the property methods derive
  // existence, size and data from its bytes. A known tap has no properties and gives
  // unknownProperty, while an ID that is not found gives badObject.
  Expected<std::vector<std::byte>, AudioStatus> ownAnswer(AudioObjectID object, AudioObjectPropertyAddress address) {
    const Locked locked(*this);
    if ((object & pulseKindMask) == pulseTapKind) {
      if (tapAt(object) == nullptr) return unexpected(AudioStatusCode::badObject);
      return unexpected(AudioStatusCode::unknownProperty);
    }
    DeviceRecord* device = deviceAt(object);
    if (device == nullptr) return unexpected(AudioStatusCode::badObject);
    const auto bytesOf = [](const auto& value) {
      std::vector<std::byte> bytes(sizeof value);
      std::memcpy(bytes.data(), &value, sizeof value);
      return bytes;
    };
    if (address.selector == AudioProperty::deviceIsAlive) return bytesOf(std::uint32_t{device->alive});
    if (address.selector == AudioProperty::nominalSampleRate) {
      const TapRecord* tap = tapAt(device->tap);
      // A device can outlive its tap, and then answers a rate of 0.
      return bytesOf(tap == nullptr ? 0.0 : tap->format.sampleRate);
    }
    return unexpected(AudioStatusCode::unknownProperty);
  }

  // Process objects as PIDs; one that is gone is left out.
  std::vector<std::int32_t> pidsOf(const std::vector<AudioObjectID>& objects) {
    std::vector<std::int32_t> pids;
    for (const AudioObjectID object : objects) {
      const auto pid = AudioObject(base_, object).propertyValue<std::int32_t>(AudioProperty::processPID);
      if (pid && *pid > 0) pids.push_back(*pid);
    }
    return pids;
  }

  // What the tap hears, each entry under a key that changes when the input moves to another sink.
  struct Wanted {
    std::optional<std::uint32_t> input;
    std::string sink;
  };
  // Works out which streams should be open for a tap. For processes, that is each input of a
  // chosen process other than this one. For a system mix it is one stream of the default sink's
  // monitor, unless something on that sink must be left out; then each remaining input gets a
  // stream. With inputs 4 and 5 on the sink and 5 excluded, the result is one stream, for input 4.
  std::map<std::string, Wanted> wanted(const PulseView& view, const TapRecord& tap) const {
    std::map<std::string, Wanted> streams;
    const std::int32_t own = getpid();
    const auto add = [&](const PulseView::Input& input) {
      const PulseView::Sink* sink = view.sinkAt(input.sink);
      // An input whose sink is missing from the view is skipped. If input 7 moves from sink "a" to
      // sink "b", its key changes from "input 7 on a" to "input 7 on b", so apply() closes the old
      // stream and opens another.
      if (sink != nullptr) streams[fmt::format("input {} on {}", input.index, sink->name)] = {input.index, sink->name};
    };
    if (tap.kind == CaptureSource::Kind::processes) {
      for (const auto& input : view.inputs) {
        const std::int32_t pid = view.pidOf(input);
        if (pid != 0 && pid != own && std::ranges::find(tap.pids, pid) != tap.pids.end()) add(input);
      }
      return streams;
    }
    const PulseView::Sink* sink = view.sinkNamed(view.defaultSink);
    if (sink == nullptr) return streams;
    const auto excluded = [&](const PulseView::Input& input) {
      const std::int32_t pid = view.pidOf(input);
      // This process's own sound counts as excluded even if the tap does not list it.
      return pid == own || std::ranges::find(tap.pids, pid) != tap.pids.end();
    };
    const bool anyExcluded = std::ranges::any_of(
        view.inputs, [&](const PulseView::Input& input) { return input.sink == sink->index && excluded(input); });
    // A monitor carries the finished mix, from which no single input can be taken out again, so it
    // serves only when nothing has to be left out.
    if (!anyExcluded) {
      streams["monitor of " + sink->name] = {std::nullopt, sink->name};
      return streams;
    }
    for (const auto& input : view.inputs) {
      if (input.sink == sink->index && !excluded(input)) add(input);
    }
    return streams;
  }

  // Where the tapped inputs play, else the default sink.
  const PulseView::Sink* tappedSink(const PulseView& view, const TapRecord& tap) const {
    // The first match in the text order of the keys wins. With inputs 9 and 10 on different sinks,
    // "input 10" sorts first, so its sink is taken.
    for (const auto& [key, stream] : wanted(view, tap)) {
      if (const PulseView::Sink* sink = view.sinkNamed(stream.sink)) return sink;
    }
    return view.sinkNamed(view.defaultSink);
  }

  static std::int64_t reserveFrames(const TapFormat& format) {
    // At 48000 Hz, 0.05 s is 2400 frames. The cycle and each staging buffer get the same number.
    return static_cast<std::int64_t>(format.sampleRate * pulseReserveSeconds);
  }

  static pa_buffer_attr bufferAttributes(const pa_sample_spec& sampleFormat) {
    pa_buffer_attr attributes{};
    // The largest unsigned value tells the server to choose. For recording, only the maximum
    // length and the fragment size matter; the other three fields concern playback.
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(-1);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    // Depends on the sample format: 10 ms at 48000 Hz are 1920 bytes for the mono clock and 3840
    // for a stereo tap.
    attributes.fragsize = static_cast<std::uint32_t>(
        pa_usec_to_bytes(static_cast<pa_usec_t>(pulseFragmentSeconds * PA_USEC_PER_SEC), &sampleFormat));
    return attributes;
  }

  // Connection, with the lock held, off the main loop.
  bool contextReady() const { return context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY; }

  // Returns at once if the connection is up, else replaces the context and waits until it is ready
  // or has failed. Waiting releases the lock, so other threads may change the engine's state
  // meanwhile.
  bool connect() {
    if (loop_ == nullptr) return false;
    if (contextReady()) return true;
    dropContext();
    context_ =
        PulseSetup::makeContext(loop_, "Quorvel capture", {&Engine::contextStateChanged, &Engine::serverEvent, this});
    if (context_ == nullptr || !PulseSetup::connect(context_)) return false;
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context_);
      if (state == PA_CONTEXT_READY) break;
      if (!PA_CONTEXT_IS_GOOD(state)) return false;
      pa_threaded_mainloop_wait(loop_);
    }
    pa_operation* subscribed = pa_context_subscribe(
        context_,
        static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                            PA_SUBSCRIPTION_MASK_CLIENT | PA_SUBSCRIPTION_MASK_SERVER),
        nullptr, nullptr);
    // Gives up only the handle; the request itself goes on, and its events reach serverEvent().
    if (subscribed != nullptr) pa_operation_unref(subscribed);
    return true;
  }

  void dropContext() { PulseSetup::dropContext(context_); }

  static void contextStateChanged(pa_context*, void* userdata) {
    auto& engine = *static_cast<Engine*>(userdata);
    // Wakes the threads that wait in connect() or query(), which then read the state themselves.
    pa_threaded_mainloop_signal(engine.loop_, 0);
  }

  bool ask(std::function<void(const PulseQuery&)> done) {
    return contextReady() && askPulseView(context_, std::move(done));
  }

  // The lists, waited for off the main loop with the lock held.
  std::optional<PulseView> query() {
    // These locals are filled on the main loop's thread while this one waits with the lock
    // released. A failed round sets finished but no view, so the caller gets an empty result for
    // it as for a lost connection.
    bool finished = false;
    std::optional<PulseView> view;
    const bool asked = ask([&](const PulseQuery& done) {
      if (!done.failed) view = done.view;
      finished = true;
      pa_threaded_mainloop_signal(loop_, 0);
    });
    if (!asked) return std::nullopt;
    while (!finished && contextReady()) pa_threaded_mainloop_wait(loop_);
    // A connection that broke mid-round never answers; the round is then lost with the context.
    return finished ? view : std::nullopt;
  }

  // On the main loop: brings the running capture's streams in line with the server. Events that come
  // while a round is out fold into one more round after it.
  void refresh() {
    // At most one round is out at a time. If three events arrive during it, they set the same flag
    // and lead to one more round, whose lists are newer than all three.
    if (refreshing_) {
      refreshAgain_ = true;
      return;
    }
    refreshing_ = true;
    refreshAgain_ = false;
    const bool asked = ask([this](const PulseQuery& done) {
      // Cleared before apply(), because a listener called from there may ask for a refresh, which
      // then starts a new round at once. The signal comes last, so a waiting start sees the
      // streams already opened.
      refreshing_ = false;
      if (!done.failed) apply(done.view);
      if (refreshAgain_) refresh();
      pa_threaded_mainloop_signal(loop_, 0);
    });
    // Without this, a round that never began would make each later refresh() wait for its end.
    if (!asked) refreshing_ = false;
  }

  // Off the main loop, with the lock held: until the first round of the server's lists has opened the
  // started capture's tap streams and each has handed over its first frames, or failed, for a moment at
  // most. A stream hears only what plays from its connection on, so a start that returned before would
  // let the recording's first picture come before the first sound the capture can have.
  void awaitFirstFrames(const DeviceRecord& device) {
    // Lives on this stack frame and is handed to the timer, so the timer has to be freed before
    // the function returns.
    struct Deadline {
      pa_threaded_mainloop* loop;
      bool passed = false;
    } deadline{loop_};
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    timeval when{};
    // A quarter of a second is 250000 microseconds from now.
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(pulseHoldSeconds * PA_USEC_PER_SEC));
    pa_time_event* timer = api->time_new(
        api, &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
          auto& reached = *static_cast<Deadline*>(userdata);
          reached.passed = true;
          pa_threaded_mainloop_signal(reached.loop, 0);
        },
        &deadline);
    const auto waiting = [](const auto& entry) { return !entry.second->delivered && !entry.second->failed; };
    // The round is checked as well as the streams, since before its answer the map is empty and
    // nothing would seem to be waiting. If nothing is playing, the wait ends with that first
    // round. Without a timer there is no waiting at all, as nothing would bound it.
    while (timer != nullptr && !deadline.passed && (refreshing_ || std::ranges::any_of(device.streams, waiting))) {
      pa_threaded_mainloop_wait(loop_);
    }
    if (timer != nullptr) api->time_free(timer);
  }

  // Makes the open streams match the server's lists: streams that failed or are no longer wanted
  // are closed first, then missing ones are opened. Because a failed stream leaves the map, the
  // same pass can open it again.
  void apply(const PulseView& view) {
    DeviceRecord* device = deviceAt(running_);
    if (device == nullptr || device->clock == nullptr) return;
    // Tested before the abnormal stop, so that a sink that vanishes later is still announced.
    if (view.sinkAt(device->clockSinkIndex) == nullptr) return clockSinkGone(*device);
    if (device->stoppedAbnormally) return;
    const TapRecord* tap = tapAt(device->tap);
    if (tap == nullptr) return;
    const std::map<std::string, Wanted> streams = wanted(view, *tap);
    std::erase_if(device->streams, [&](auto& entry) {
      if (!entry.second->failed && streams.contains(entry.first)) return false;
      closeStream(*device, *entry.second);
      return true;
    });
    for (const auto& [key, want] : streams) {
      if (device->streams.contains(key)) continue;
      // An input that has not failed is entered with 0. Its first, second and third failures bring
      // the count to 3; after the first two it is opened again, and the third ends the capture's
      // stream handling.
      if (want.input && device->failures[*want.input] >= pulseReopenLimit) {
        return stopAbnormally(*device,
                              fmt::format("sink input {} failed {} times in a row", *want.input, pulseReopenLimit));
      }
      if (!open(*device, *tap, key, want)) return stopAbnormally(*device, "a tap stream could not be opened");
    }
  }

  // Prepares a stream with its buffer and callbacks, connects it to the sink's monitor and hands
  // it to the device. Whatever fails returns false with nothing added to the map, so each failure
  // path has to release the libpulse stream itself.
  bool open(DeviceRecord& device, const TapRecord& tap, const std::string& key, const Wanted& want) {
    const TapFormat& format = tap.format;
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(format.sampleRate),
                                      static_cast<std::uint8_t>(format.channelCount)};
    auto stream = std::make_unique<TapStream>();
    stream->engine = this;
    stream->device = running_;
    stream->key = key;
    stream->input = want.input;
    stream->frameBytes = format.bytesPerFrame;
    // At 48000 Hz the buffer is asked to hold 96000 frames, with a reserve of 2400.
    stream->staging = std::make_unique<TapStaging>(static_cast<std::int64_t>(format.sampleRate * pulseStagingSeconds),
                                                   format.channelCount, reserveFrames(format));
    stream->stream = pa_stream_new(context_, "capture tap", &sampleFormat, nullptr);
    if (stream->stream == nullptr) return false;
    // Narrows the recording to one sink input. libpulse takes this only before the stream is
    // connected.
    if (want.input && pa_stream_set_monitor_stream(stream->stream, *want.input) < 0) {
      pa_stream_unref(stream->stream);
      return false;
    }
    // The pointer stays valid when the unique_ptr is moved into the map below, since the object
    // itself does not move.
    pa_stream_set_state_callback(stream->stream, &Engine::tapStateChanged, stream.get());
    pa_stream_set_read_callback(stream->stream, &Engine::tapReadable, stream.get());
    pa_stream_set_overflow_callback(stream->stream, &Engine::tapOverflowed, stream.get());
    const pa_buffer_attr attributes = bufferAttributes(sampleFormat);
    const std::string monitor = want.sink + ".monitor";
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_record(stream->stream, monitor.c_str(), &attributes, flags) < 0) {
      // The TapStream dies on return, so libpulse must not keep a pointer to it in a callback.
      pa_stream_set_state_callback(stream->stream, nullptr, nullptr);
      pa_stream_set_read_callback(stream->stream, nullptr, nullptr);
      pa_stream_set_overflow_callback(stream->stream, nullptr, nullptr);
      pa_stream_unref(stream->stream);
      return false;
    }
    // A stream that finds no place is kept in the map all the same; otherwise each later round
    // would open it again and fail in the same way.
    if (!device.cycle->attach(*stream->staging)) {
      captureLog()->error("more than {} tapped streams; {} is not heard", pulseMaximumStreams, key);
    }
    captureLog()->info("tapping {}", key);
    device.streams.emplace(key, std::move(stream));
    return true;
  }

  void closeStream(DeviceRecord& device, TapStream& stream) {
    // Detached first, so that no cycle can read the staging buffer once its stream is gone.
    if (device.cycle) device.cycle->detach(*stream.staging);
    if (stream.staging->shortFrames() != 0 || stream.staging->overflowFrames() != 0) {
      captureLog()->info("{} ran short of {} frames and lost {} frames", stream.key, stream.staging->shortFrames(),
                         stream.staging->overflowFrames());
    }
    if (stream.stream == nullptr) return;
    // Cleared before disconnecting: the end of the connection changes the stream's state, and
    // tapStateChanged() would count that as a failure and start a new round.
    pa_stream_set_state_callback(stream.stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream.stream, nullptr, nullptr);
    pa_stream_set_overflow_callback(stream.stream, nullptr, nullptr);
    // A stream that has already failed or ended is only released, not disconnected.
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream.stream))) pa_stream_disconnect(stream.stream);
    pa_stream_unref(stream.stream);
    stream.stream = nullptr;
  }

  // Closes tap streams and then the clock. Calling it again does no harm, as it finds an empty map
  // and a null clock, so stop and both destroy methods can each call it.
  void closeStreams(DeviceRecord& device) {
    for (auto& [key, stream] : device.streams) closeStream(device, *stream);
    device.streams.clear();
    if (device.clock != nullptr) {
      pa_stream_set_state_callback(device.clock, nullptr, nullptr);
      pa_stream_set_read_callback(device.clock, nullptr, nullptr);
      pa_stream_set_moved_callback(device.clock, nullptr, nullptr);
      pa_stream_set_overflow_callback(device.clock, nullptr, nullptr);
      if (PA_STREAM_IS_GOOD(pa_stream_get_state(device.clock))) pa_stream_disconnect(device.clock);
      pa_stream_unref(device.clock);
      device.clock = nullptr;
    }
  }

  void announce(AudioObjectID object, std::uint32_t selector) {
    const AudioObjectPropertyAddress address{selector, AudioObjects::globalScope, AudioObjects::mainElement};
    // Listeners are called from a copy because one of them may add or remove registrations, which
    // would upset the loop. They run on the main loop's thread with its lock held, so they must
    // not wait for the server.
    const std::vector<Registration> registered = registrations_;
    for (const Registration& registration : registered) {
      if (registration.object == object) registration.proc(object, std::span(&address, 1), registration.clientData);
    }
  }

  void clockSinkGone(DeviceRecord& device) {
    // The removal can show up both as an event and in a later list; the flag lets it be logged and
    // announced once.
    if (!device.alive) return;
    device.alive = false;
    captureLog()->error("the capture clock's sink {} went away", device.clockSink);
    announce(device.clockID, AudioProperty::deviceIsAlive);
  }

  // Announces that the streams can no longer be kept up, once per device record. It closes nothing
  // itself; the streams stay until the device is stopped or destroyed. The flag is set before the
  // announcement, so a second call from a listener ends at once.
  void stopAbnormally(DeviceRecord& device, const std::string& why) {
    if (device.stoppedAbnormally) return;
    device.stoppedAbnormally = true;
    captureLog()->error("capture streams stopped: {}", why);
    announce(device.clockID, CaptureProperty::ioStoppedAbnormally);
  }

  // Main-loop callbacks.
  static void serverEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* userdata) {
    auto& engine = *static_cast<Engine*>(userdata);
    DeviceRecord* device = engine.deviceAt(engine.running_);
    if (device == nullptr) return;
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // The removal of the clock's own sink is acted on straight away, without asking for the lists.
    if (facility == PA_SUBSCRIPTION_EVENT_SINK && kind == PA_SUBSCRIPTION_EVENT_REMOVE &&
        index == device->clockSinkIndex) {
      return engine.clockSinkGone(*device);
    }
    // Other events start a round without a look at what they concern; apply() compares the lists
    // and changes nothing if the same streams are still wanted.
    engine.refresh();
  }

  static void clockStateChanged(pa_stream* stream, void* userdata) {
    auto& engine = *static_cast<Engine*>(userdata);
    // Signalled for each state, since startDevice() waits for both success and failure.
    pa_threaded_mainloop_signal(engine.loop_, 0);
    if (pa_stream_get_state(stream) != PA_STREAM_FAILED) return;
    DeviceRecord* device = engine.deviceAt(engine.running_);
    // While the clock is still being started, running_ does not name its device yet. The failure
    // is then left to startDevice(), which returns it.
    if (device == nullptr || device->clock != stream) return;
    // The sink's removal, if that is why, shows in the next round.
    const bool asked = engine.ask([&engine](const PulseQuery& done) {
      // Looked up again because the device may have been stopped or destroyed while the question
      // was out.
      DeviceRecord* running = engine.deviceAt(engine.running_);
      if (running == nullptr) return;
      if (!done.failed && done.view.sinkAt(running->clockSinkIndex) == nullptr) return engine.clockSinkGone(*running);
      engine.stopAbnormally(*running, "the capture clock's stream failed");
    });
    if (!asked) engine.stopAbnormally(*device, "the capture clock's stream failed with the connection");
  }

  static void clockReadable(pa_stream* stream, std::size_t, void* userdata) {
    auto& engine = *static_cast<Engine*>(userdata);
    DeviceRecord* device = engine.deviceAt(engine.running_);
    if (device != nullptr && device->clock == stream) engine.runCycles(*device);
  }

  // The IO cycles of what the clock delivered. A cycle waits while a tap stream that is being heard has
  // not delivered its part yet, so that a late delivery is no gap, unless the clock holds back too much.
  void runCycles(DeviceRecord& device) {
    // Takes the clock's data fragment by fragment and runs one cycle for each. Called when the
    // clock delivers, and also when a tap stream does, since that may be the delivery a cycle was
    // waiting for.
    pa_stream* stream = device.clock;
    if (stream == nullptr || !device.cycle) return;
    while (pa_stream_readable_size(stream) > 0) {
      const void* data = nullptr;
      std::size_t bytes = 0;
      if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
      const auto frames = static_cast<std::int64_t>(bytes / sizeof(float));
      // Returning before the drop leaves the fragment with libpulse, so the next call meets the
      // same one. At 48000 Hz the wait ends once 48000 bytes have piled up, which is 25 fragments
      // of 10 ms.
      if (data != nullptr && device.cycle->waitsFor(frames) && pa_stream_readable_size(stream) < device.holdBytes) {
        return;
      }
      // Bytes without data are a hole in the recording. Its length is passed on so that the
      // cycle's time keeps pace, and it never waits for a tap stream.
      if (data == nullptr) {
        device.cycle->skip(frames);
      } else {
        const std::optional<double> age = PulseHeard::secondsAgo(stream);
        // When the stream's age is unknown, the flag is false and the 0 beside it is a mere
        // filler.
        device.cycle->run(frames, age.has_value(), age.value_or(0), HostTicks::now());
      }
      pa_stream_drop(stream);
    }
  }

  static void clockMoved(pa_stream*, void* userdata) {
    auto& engine = *static_cast<Engine*>(userdata);
    DeviceRecord* device = engine.deviceAt(engine.running_);
    // The move is announced on the tap, not on the device, so that whoever listens there reads
    // tapFormat() again.
    if (device != nullptr) engine.announce(device->tap, CaptureProperty::tapFormat);
  }

  static void clockOverflowed(pa_stream*, void* userdata) {
    auto& engine = *static_cast<Engine*>(userdata);
    DeviceRecord* device = engine.deviceAt(engine.running_);
    // Lost clock data counts as an overload in the statistics; without a listener the call does
    // nothing.
    if (device != nullptr) countOverload(device->overloadClient);
  }

  static void tapStateChanged(pa_stream* stream, void* userdata) {
    auto& tap = *static_cast<TapStream*>(userdata);
    if (pa_stream_get_state(stream) != PA_STREAM_FAILED && pa_stream_get_state(stream) != PA_STREAM_TERMINATED) return;
    Engine& engine = *tap.engine;
    DeviceRecord* device = engine.deviceAt(tap.device);
    if (device == nullptr) return;
    // The stream is only marked here, because this is its own callback. The round that follows
    // closes it from apply(). An end caused by closeStream() does not come here, since the
    // callback is cleared by then.
    tap.failed = true;
    if (tap.input) ++device->failures[*tap.input];
    engine.refresh();
  }

  static void tapReadable(pa_stream* stream, std::size_t, void* userdata) {
    auto& tap = *static_cast<TapStream*>(userdata);
    // Empties the stream into the staging buffer, notes the first delivery, and then gives the
    // clock's waiting fragments another try.
    while (pa_stream_readable_size(stream) > 0) {
      const void* data = nullptr;
      std::size_t bytes = 0;
      if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
      const std::int64_t frames = static_cast<std::int64_t>(bytes) / tap.frameBytes;
      const std::optional<double> age = PulseHeard::secondsAgo(stream);
      std::optional<double> heardAfter;
      if (age) {
        // The time in host ticks at which the fragment ends. 480 frames at 48000 Hz last 0.01 s;
        // with an age of 0.03 s the sum is -0.02 s, so 20 ms before now.
        heardAfter =
            static_cast<double>(HostTicks::now()) +
            (static_cast<double>(frames) / pa_stream_get_sample_spec(stream)->rate - *age) * HostTicks::ticksPerSecond;
      }
      tap.staging->push(static_cast<const float*>(data), frames, heardAfter);
      pa_stream_drop(stream);
    }
    if (!tap.delivered) {
      // Wakes a start that waits in awaitFirstFrames(); later deliveries need no signal.
      tap.delivered = true;
      pa_threaded_mainloop_signal(tap.engine->loop_, 0);
    }
    DeviceRecord* device = tap.engine->deviceAt(tap.device);
    if (device == nullptr) return;
    // Back to 0 with each delivery, so only failures without any sound between them add up to the
    // limit.
    if (tap.input) device->failures[*tap.input] = 0;
    tap.engine->runCycles(*device);
  }

  static void tapOverflowed(pa_stream*, void* userdata) {
    auto& tap = *static_cast<TapStream*>(userdata);
    DeviceRecord* device = tap.engine->deviceAt(tap.device);
    if (device != nullptr) countOverload(device->overloadClient);
  }

  // Held by reference, so the base layer has to outlive this engine.
  AudioHardware& base_;
  pa_threaded_mainloop* loop_;
  // From here on, under the main loop's lock.
  pa_context* context_ = nullptr;
  // Raised before each use and not reset, so an ID is not handed out again after its object is
  // destroyed.
  std::uint32_t lastNumber_ = 0;
  std::map<AudioObjectID, TapRecord> taps_;
  std::map<AudioObjectID, DeviceRecord> devices_;
  // The started device, or 0 for none. Zero cannot be a real ID, because each one carries its kind
  // in the top bits.
  AudioObjectID running_ = 0;
  bool refreshing_ = false;
  bool refreshAgain_ = false;
  std::vector<Registration> registrations_;
};

PulseCaptureBackend::PulseCaptureBackend(AudioHardware& hardware) : engine_(std::make_unique<Engine>(hardware)) {}

// Defined here, where Engine is a complete type; the unique_ptr could not delete it from the
// header.
PulseCaptureBackend::~PulseCaptureBackend() = default;

// Users have to ask through this object and not the base layer, which does not know the taps and
// devices made here.
AudioHardware& PulseCaptureBackend::hardware() { return *engine_; }

Expected<ProcessTap, CaptureError> PulseCaptureBackend::makeTap(const CaptureSource& source, TapMuteBehavior mute,
                                                                bool mono) {
  return engine_->makeTap(source, mute, mono);
}

Expected<AggregateDevice, CaptureError> PulseCaptureBackend::makeAggregate(const std::string& tapUID,
                                                                           AggregateComposition composition) {
  return engine_->makeAggregate(tapUID, composition);
}

Expected<IOProcID, AudioStatus> PulseCaptureBackend::createIOProc(AudioObjectID device,
                                                                  std::shared_ptr<IOContext> context) {
  return engine_->createIOProc(device, std::move(context));
}

Expected<void, AudioStatus> PulseCaptureBackend::restrictIOProc(AudioObjectID device, IOProcID,
                                                                const std::vector<std::uint32_t>& streamUsage) {
  return engine_->restrictIOProc(device, streamUsage);
}

Expected<void, AudioStatus> PulseCaptureBackend::startDevice(AudioObjectID device, IOProcID) {
  return engine_->startDevice(device);
}

// Reports success whatever the ID, since the engine's stop has no failure to pass on.
Expected<void, AudioStatus> PulseCaptureBackend::stopDevice(AudioObjectID device, IOProcID) {
  engine_->stopDevice(device);
  return {};
}

// Like the stop, this succeeds for an unknown device too, so it can be called after a start that
// failed.
Expected<void, AudioStatus> PulseCaptureBackend::destroyIOProc(AudioObjectID device, IOProcID) {
  engine_->destroyIOProc(device);
  return {};
}

void PulseCaptureBackend::destroyAggregate(AudioObjectID device) { engine_->destroyAggregate(device); }

void PulseCaptureBackend::destroyTap(AudioObjectID tap) { engine_->destroyTap(tap); }

std::optional<TapFormat> PulseCaptureBackend::tapFormat(AudioObjectID tap) { return engine_->tapFormat(tap); }

Expected<void, AudioHardwareError> PulseCaptureBackend::setTapMute(AudioObjectID tap, TapMuteBehavior mute) {
  return engine_->setTapMute(tap, mute);
}

Expected<void, AudioHardwareError> PulseCaptureBackend::setTapProcesses(AudioObjectID tap,
                                                                        const std::vector<AudioObjectID>& processes) {
  return engine_->setTapProcesses(tap, processes);
}

Expected<void, AudioStatus> PulseCaptureBackend::addOverloadListener(AudioObjectID device, void* clientData) {
  return engine_->setOverloadClient(device, clientData);
}

// The client pointer given here is not compared with the stored one; a device has a single
// listener, and it is cleared.
Expected<void, AudioStatus> PulseCaptureBackend::removeOverloadListener(AudioObjectID device, void*) {
  return engine_->setOverloadClient(device, nullptr);
}

}  // namespace quorvel

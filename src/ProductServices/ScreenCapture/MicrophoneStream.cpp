/*
 * Records a mono float stream through a PulseAudio loop with a thread of its own. Opening locks
 * that loop, connects a context and then a stream, and waits for each to become ready. From then
 * on the read callback gathers fragments on the loop's thread, asks the timeline for the block's
 * time and queues the block for the handler. Ending keeps a fixed order: the callback is cleared
 * under the loop's lock, the stream disconnected, the lock released and the connection destroyed.
 */
#include "ProductServices/ScreenCapture/MicrophoneStream.h"

#include <pulse/pulseaudio.h>
#include <spdlog/spdlog.h>

#include <optional>
#include <vector>

#include "AudioHardware/Live/PulseHeard.h"
#include "AudioHardware/Live/PulseSetup.h"
#include "ProductServices/ScreenCapture/MicrophoneTimeline.h"
#include "ProductServices/ScreenCapture/PlatformError.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Product/Logging.h"
#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/SampleBufferAudio.h"

namespace quorvel {

// Owns the loop, the context and the stream. The read callback holds a raw pointer to it, so it
// must keep its address until that callback is cleared.
struct MicrophoneStream::Connection {
  std::shared_ptr<CaptureSampleHandling> handler;
  pa_threaded_mainloop* loop = PulseSetup::startLoop();
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  MicrophoneTimeline timeline{sampleRate};

  ~Connection() {
    if (loop == nullptr) return;
    // Keeps the loop's thread out while its objects are released; the lock is given back before
    // the loop ends, since that thread may need it to finish.
    pa_threaded_mainloop_lock(loop);
    if (stream != nullptr) pa_stream_unref(stream);
    PulseSetup::dropContext(context);
    pa_threaded_mainloop_unlock(loop);
    PulseSetup::endLoop(loop);
  }

  // Reads the context's last error, so it is called under the loop's lock, before the context is
  // dropped.
  PlatformError failure() const {
    return {"The microphone could not be started.", PlatformError::Source::pulseAudio,
            context != nullptr ? pa_context_errno(context) : PA_ERR_INTERNAL};
  }

  static void signal(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }
  static void streamSignal(pa_stream*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }

  // On the loop's thread: everything the server has for us, as one block, timed by its count and the
  // server's timing of its first frame (for a sink's monitor, when the sink plays it). What the server
  // lost comes as a hole, which silence stands in for, so that the sound after it keeps its time.
  static void readable(pa_stream* stream, std::size_t, void* self) {
    auto& connection = *static_cast<Connection*>(self);
    const std::int64_t now = HostClock::now().time_since_epoch().count();
    std::optional<std::int64_t> heardStart;
    // Asked before any fragment is dropped, while the block's first frame is still the next to
    // read.
    if (const std::optional<double> ago = PulseHeard::secondsAgo(stream)) heardStart = now - nanosecondsOfSeconds(*ago);
    std::vector<float> samples;
    std::size_t lost = 0;
    const void* data = nullptr;
    std::size_t bytes = 0;
    // Zero bytes mean an empty buffer, which must not be dropped; a hole has a length but no data.
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
      const auto* first = static_cast<const float*>(data);
      if (first != nullptr) {
        samples.insert(samples.end(), first, first + bytes / sizeof(float));
      } else {
        // A hole of 3840 bytes becomes 960 zeros, 20 ms at 48000 frames a second.
        samples.insert(samples.end(), bytes / sizeof(float), 0.0F);
        lost += bytes / sizeof(float);
      }
      pa_stream_drop(stream);
    }
    if (lost > 0) {
      QuorvelCore::logger("video")->info(
          "the sound server lost {:.1f} ms of the microphone's sound: silence stands in for it",
          static_cast<double>(lost) * 1000 / sampleRate);
    }
    if (!samples.empty()) connection.deliver(samples, heardStart, now);
  }

  // Stamping also advances the timeline's frame count, so each block must pass here once, in
  // order.
  void deliver(const std::vector<float>& samples, std::optional<std::int64_t> heardStart, std::int64_t now) {
    const MicrophoneTimeline::Stamp stamp = timeline.stamp(static_cast<std::int64_t>(samples.size()), heardStart, now);
    if (stamp.moved) {
      QuorvelCore::logger("video")->info(
          "the microphone's sound ran {:+.1f} ms off the server's timing for seconds, as sound that never came "
          "or clocks that drift apart leave it: its blocks are timed anew",
          static_cast<double>(*stamp.moved) / 1e6);
    }
    auto block = std::make_shared<const SoundSampleBuffer>(
        SoundSampleBuffer::float32(samples, 1, sampleRate, captureTimeOfNanoseconds(stamp.time)));
    // The job shares ownership of the handler and the block, so it may run after the connection is
    // gone.
    handler->sampleQueue().async(
        [receiver = handler, block = std::move(block)] { deliverMicrophone(*receiver, block); });
  }

  // Under the loop's lock.
  Expected<void, PlatformError> connect(const std::optional<std::string>& deviceID) {
    context = PulseSetup::makeContext(loop, "microphone", {.stateChanged = signal, .userdata = loop});
    if (context == nullptr || !PulseSetup::connect(context)) return unexpected(failure());
    // The state is checked before each wait, as it may have settled already; waiting gives up the
    // lock so that the loop's thread can change it.
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context);
      if (state == PA_CONTEXT_READY) break;
      if (!PA_CONTEXT_IS_GOOD(state)) return unexpected(failure());
      pa_threaded_mainloop_wait(loop);
    }
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(sampleRate), 1};
    stream = pa_stream_new(context, "Microphone", &format, nullptr);
    if (stream == nullptr) return unexpected(failure());
    pa_stream_set_state_callback(stream, streamSignal, loop);
    pa_stream_set_read_callback(stream, readable, this);
    // Blocks of about 20 ms, so that the writer gets the microphone as steadily as the pictures.
    const pa_buffer_attr sizes{static_cast<std::uint32_t>(-1), 0, 0, 0,
                               static_cast<std::uint32_t>(sampleRate / 50 * sizeof(float))};
    // The two timing flags keep the server's timing up to date between its reports, which the
    // heard time of a block rests on.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_record(stream, deviceID ? deviceID->c_str() : nullptr, &sizes, flags) < 0) {
      return unexpected(failure());
    }
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream);
      if (state == PA_STREAM_READY) return {};
      if (!PA_STREAM_IS_GOOD(state)) return unexpected(failure());
      pa_threaded_mainloop_wait(loop);
    }
  }
};

Expected<std::shared_ptr<MicrophoneStream>, WindowCaptureError> MicrophoneStream::open(
    const std::optional<std::string>& deviceID, std::shared_ptr<CaptureSampleHandling> handler) {
  auto connection = std::make_unique<Connection>();
  // Set before connecting, since blocks may arrive while connect() still waits.
  connection->handler = std::move(handler);
  if (connection->loop == nullptr) return unexpected(WindowCaptureError::microphoneUnavailable());
  pa_threaded_mainloop_lock(connection->loop);
  const auto connected = connection->connect(deviceID);
  // Released before a failure destroys the connection, whose destructor takes the lock itself and
  // ends the loop.
  pa_threaded_mainloop_unlock(connection->loop);
  if (!connected) {
    QuorvelCore::logger("video")->info("the microphone was refused: {}",
                                       PlatformErrors::errorDetail(connected.error()));
    return unexpected(WindowCaptureError::microphoneUnavailable());
  }
  return std::shared_ptr<MicrophoneStream>(new MicrophoneStream(std::move(connection)));
}

MicrophoneStream::MicrophoneStream(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

MicrophoneStream::~MicrophoneStream() { end(); }

void MicrophoneStream::end() {
  if (!connection_) return;
  pa_threaded_mainloop_lock(connection_->loop);
  if (connection_->stream != nullptr) {
    // Once this is cleared under the lock, no read callback can run with a pointer to the
    // connection freed below.
    pa_stream_set_read_callback(connection_->stream, nullptr, nullptr);
    pa_stream_disconnect(connection_->stream);
  }
  pa_threaded_mainloop_unlock(connection_->loop);
  connection_.reset();
}

Task<void> MicrophoneStream::stop() {
  // Held past end(), which frees the connection; a second stop finds none and has nothing to wait
  // for.
  const auto handler = connection_ ? connection_->handler : nullptr;
  end();
  // After end() no more blocks are queued, so an empty job run in its turn comes after the last
  // delivery.
  if (handler) handler->sampleQueue().sync([] {});
  co_return;
}

}  // namespace quorvel

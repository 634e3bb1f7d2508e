#pragma once
// The microphone of a recording: a record stream on the sound server from the chosen source, or the
// default one, whose blocks go to the handler's microphone stamped on the host clock. A microphone
// that goes away mid-recording only ends the blocks: the writer fills the silence.
#include <memory>
#include <optional>
#include <string>

#include "QuorvelCore/Expected.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel {

class MicrophoneStream final : public WindowCaptureRun {
 public:
  static constexpr double sampleRate = 48000;

  // Waits until the stream records; microphoneUnavailable when the server or the source refuses.
  static Expected<std::shared_ptr<MicrophoneStream>, WindowCaptureError> open(
      const std::optional<std::string>& deviceID, std::shared_ptr<CaptureSampleHandling> handler);
  ~MicrophoneStream() override;
  MicrophoneStream(const MicrophoneStream&) = delete;
  MicrophoneStream& operator=(const MicrophoneStream&) = delete;

  // Ends the stream, then waits for the deliveries already on the handler's queue.
  Task<void> stop() override;

 private:
  struct Connection;

  explicit MicrophoneStream(std::unique_ptr<Connection> connection);
  void end();

  std::unique_ptr<Connection> connection_;
};

}  // namespace quorvel

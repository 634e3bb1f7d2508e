#pragma once
// The recording engine as the recording model drives it, and the chooser that turns a person's choice
// into a source.
#include <cstdint>
#include <optional>
#include <vector>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "VideoRecorderModel/CaptureArea.h"
#include "VideoRecorderModel/SavedVideo.h"
#include "VideoRecorderModel/VideoCapabilities.h"
#include "VideoRecorderModel/VideoRecorderSnapshot.h"
#include "VideoRecorderModel/VideoRecordingRequest.h"
#include "VideoRecorderModel/WindowChoice.h"

namespace quorvel {

class VideoRecordingEngineProtocol {
 public:
  virtual ~VideoRecordingEngineProtocol() = default;

  // Answered at once, without waiting for the engine.
  virtual VideoCapabilities capabilities() const = 0;
  // A stream of its own per call: the current snapshot, then every change; at most the 8 newest
  // undelivered snapshots are kept for a slow reader.
  virtual AsyncStream<VideoRecorderSnapshot> updates() = 0;
  // A request taken up first shows as a `starting` snapshot with its source and format; every outcome
  // is seen only in later snapshots.
  virtual Task<void> start(VideoRecordingRequest request) = 0;
  virtual Task<void> pause() = 0;
  virtual Task<void> resume() = 0;
  // Returns once the engine is idle again: a start gives up, a recording is finished and placed.
  virtual Task<void> stop() = 0;
  // What an earlier run left unfinished, saved now; called once after launch.
  virtual Task<std::vector<SavedVideo>> recoverUnfinishedRecordings() = 0;
};

// Every source a chooser returns carries a fresh identifier, by which the capture side finds it again.
class WindowChoosing {
 public:
  virtual ~WindowChoosing() = default;

  // The person picks one window.
  virtual Task<WindowChoice> chooseWindow() = 0;
  // The floating video window on screen.
  virtual Task<WindowChoice> choosePictureInPicture() = 0;
  virtual Task<WindowChoice> chooseWindowWithID(std::uint32_t windowID) = 0;
  // The whole display without a rectangle, else that area of it.
  virtual Task<WindowChoice> chooseDisplay(std::uint32_t displayID, std::optional<CaptureRect> sourceRect) = 0;
};

// Where the engine hands each recording it has placed in the library.
class VideoLibrarySink {
 public:
  virtual ~VideoLibrarySink() = default;

  virtual Task<void> videoSaved(SavedVideo video) = 0;
};

}  // namespace quorvel

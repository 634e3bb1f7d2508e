#pragma once
// The hooks of the recording engine that depend on how movies are written and read on this platform.
// The running application's are made by the movie writer's module; tests script their own.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "VideoAnalysis/ProtectedContentMonitor.h"
#include "VideoEngine/VideoFileError.h"
#include "VideoEngine/VideoWriterRequest.h"
#include "VideoEngine/VideoWriting.h"
#include "VideoRecorderModel/CaptureProblems.h"
#include "VideoRecorderModel/VideoCapabilities.h"

namespace quorvel {

using MakeVideoWriter =
    std::function<Expected<std::shared_ptr<VideoWriting>, WindowCaptureError>(const VideoWriterRequest& request)>;
// Writes the source's tracks into a new file at the destination without re-encoding, up to `upTo`
// seconds when given, else whole. The source stays as it is; a failed copy leaves no file behind.
using PassthroughCopy = std::function<Task<Expected<void, VideoFileError>>(
    std::filesystem::path source, std::filesystem::path destination, std::optional<double> upTo)>;
// The seconds a player can play; none when the file cannot be read as a movie.
using PlayableDuration = std::function<Task<std::optional<double>>(std::filesystem::path movie)>;
// Runs the protected-picture detector over the end of a movie; none when it was not judged protected.
using ReplayDetector = std::function<Task<std::optional<ProtectedContentMonitor::Detection>>(
    std::filesystem::path movie, ProtectedContentMonitor::Configuration configuration)>;

// Every hook may be called from any thread.
struct VideoPlatform {
  // Of every movie the engine names, without the dot.
  std::string fileExtension = "mov";
  // Reported when the engine is built without capabilities of its own.
  VideoCapabilities capabilities;
  // A writer ready to take samples on its queue at once; on failure no writer exists and the caller
  // removes the file at the request's url.
  MakeVideoWriter makeWriter;
  PassthroughCopy passthroughCopy;
  PlayableDuration playableDuration;
  ReplayDetector replay;
  // Finishing places a passthrough copy of every movie rather than the writer's own file.
  bool finishesByCopy = false;
};

}  // namespace quorvel

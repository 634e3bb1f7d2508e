/*
 * Builds the writer in steps that can each fail, and the first failure ends the call with its
 * error. A corner mark is prepared when the request asks for one, then the file is created, the
 * encoder takes that file over, and the pipeline takes over the encoder and the mark.
 */
#include "VideoCapture/LiveVideoWriter.h"

#include <cstring>

#include "QuorvelCore/Files/FileSystemCalls.h"
#include "VideoCapture/FFmpegMovieEncoding.h"
#include "VideoCapture/VideoWriterPipeline.h"

namespace quorvel {
namespace {

// Marked copies the encoder may hold before the next picture is dropped instead.
constexpr std::int64_t markedFramesInFlight = 12;

}  // namespace

Expected<std::shared_ptr<VideoWriting>, WindowCaptureError> makeLiveVideoWriter(const VideoWriterRequest& request) {
  std::unique_ptr<MarkedFrames> marker;
  if (request.marksPicture) {
    // Prepared ahead of the file, so a mark that fails leaves nothing at the request's path.
    auto made = MarkedFrames::make(request.width, request.height, PixelFormat::bgra, markedFramesInFlight);
    if (!made) {
      return unexpected(
          WindowCaptureError::failed("The corner mark could not be prepared: " + made.error().detail + "."));
    }
    marker = std::move(*made);
  }
  // Exclusive creation fails when something already exists at the path, and the system's sentence
  // for that becomes the error.
  auto file = FileSystemCalls::live().createExclusive(request.url, 0644);
  if (!file) return unexpected(WindowCaptureError::failed(std::strerror(file.error())));
  auto encoding = FFmpegMovieEncoding::open(std::move(*file), {.format = request.format,
                                                               .width = request.width,
                                                               .height = request.height,
                                                               .fragmentInterval = request.fragmentInterval,
                                                               .recordsSound = request.recordsSound,
                                                               .recordsMicrophone = request.recordsMicrophone});
  if (!encoding) return unexpected(encoding.error());
  auto pipeline = std::make_shared<VideoWriterPipeline>(request, std::move(*encoding), std::move(marker));
  // Nobody else holds the pipeline yet, so no picture can arrive while it prepares.
  pipeline->prepare(FFmpegMovieEncoding::pictureRoom);
  return pipeline;
}

}  // namespace quorvel

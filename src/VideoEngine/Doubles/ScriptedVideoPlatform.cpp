/*
 * Builds platform hooks whose results come from small text files on disk and from one locked
 * state. The hooks and the scripting methods share that state, so a failure or detection set after
 * platform() was called still reaches hooks already handed out, and platforms made by the same
 * object see each other's writers, copies and replays. Each hook reads its script and notes its
 * call under the lock, while the files are read and written outside it.
 */
#include "VideoEngine/Doubles/ScriptedVideoPlatform.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace quorvel {

ScriptedVideoPlatform::ScriptedVideoPlatform(std::shared_ptr<ScriptedCallOrder> order)
    : order_(std::move(order)), state_(std::make_shared<Locked<State>>()) {}

// The stream's default format keeps six significant digits: 12.5 is read back as 12.5, but
// 1234.5678 is written as 1234.57.
void ScriptedVideoPlatform::writeMovie(const std::filesystem::path& file, std::optional<double> seconds) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (seconds) out << *seconds;
}

std::optional<double> ScriptedVideoPlatform::movieSeconds(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  double seconds = 0;
  const auto [end, failure] = std::from_chars(content.data(), content.data() + content.size(), seconds);
  // The number has to fill the whole file: "12.5" gives 12.5, while "12.5" followed by a line
  // break or a space gives none.
  if (content.empty() || failure != std::errc() || end != content.data() + content.size()) return std::nullopt;
  return seconds;
}

VideoPlatform ScriptedVideoPlatform::platform(bool finishesByCopy) const {
  VideoPlatform platform;
  platform.fileExtension = "mov";
  platform.capabilities = VideoCapabilities{true, true};
  platform.finishesByCopy = finishesByCopy;
  platform.makeWriter =
      [state = state_, order = order_](
          const VideoWriterRequest& request) -> Expected<std::shared_ptr<VideoWriting>, WindowCaptureError> {
    // The exchange takes the failure out under the lock, so it fails a single request; that
    // request adds no writer to the list, and the next one succeeds.
    auto failure = state->withLock([](State& current) { return std::exchange(current.writerFailure, std::nullopt); });
    if (failure) return unexpected(std::move(*failure));
    auto writer = std::make_shared<ScriptedVideoWriter>(request, order);
    state->withLock([&](State& current) { current.writers.push_back(writer); });
    return std::shared_ptr<VideoWriting>(std::move(writer));
  };
  platform.passthroughCopy = [state = state_](std::filesystem::path source, std::filesystem::path destination,
                                              std::optional<double> upTo) -> Task<Expected<void, VideoFileError>> {
    // The copy is noted before its outcome is known, so failed ones are listed too. The failure is
    // copied, not taken, and so stays in force for later copies.
    const auto [failure, empty] = state->withLock([&](State& current) {
      current.copies.push_back(Copy{source, destination, upTo});
      return std::pair(current.copyFailure, current.emptyCopies);
    });
    if (failure) co_return unexpected(VideoFileError{*failure});
    // The source is checked before the destination is opened, so a source that is no movie leaves
    // an existing destination as it was.
    const std::optional<double> length = movieSeconds(source);
    if (!length) co_return unexpected(VideoFileError{"The file is not a movie."});
    // A cut can shorten a movie but not lengthen it: of 10 seconds, upTo 4 leaves 4 and upTo 12
    // leaves 10.
    writeMovie(destination, empty ? std::nullopt : std::optional(upTo ? std::min(*length, *upTo) : *length));
    co_return Expected<void, VideoFileError>{};
  };
  platform.playableDuration = [](std::filesystem::path movie) -> Task<std::optional<double>> {
    co_return movieSeconds(movie);
  };
  platform.replay = [state = state_](std::filesystem::path movie, ProtectedContentMonitor::Configuration)
      -> Task<std::optional<ProtectedContentMonitor::Detection>> {
    // The movie's path is noted but its file is not opened; the same detection answers every
    // replay until another is set.
    co_return state->withLock([&](State& current) {
      current.replays.push_back(movie);
      return current.detection;
    });
  };
  return platform;
}

void ScriptedVideoPlatform::failNextWriter(WindowCaptureError error) {
  state_->withLock([&](State& current) { current.writerFailure = std::move(error); });
}

std::vector<std::shared_ptr<ScriptedVideoWriter>> ScriptedVideoPlatform::writers() const {
  return state_->withLock([](const State& current) { return current.writers; });
}

std::shared_ptr<ScriptedVideoWriter> ScriptedVideoPlatform::lastWriter() const {
  return state_->withLock(
      [](const State& current) { return current.writers.empty() ? nullptr : current.writers.back(); });
}

void ScriptedVideoPlatform::failCopies(std::optional<std::string> detail) {
  state_->withLock([&](State& current) { current.copyFailure = std::move(detail); });
}

void ScriptedVideoPlatform::leaveEmptyCopies(bool empty) {
  state_->withLock([&](State& current) { current.emptyCopies = empty; });
}

std::vector<ScriptedVideoPlatform::Copy> ScriptedVideoPlatform::copies() const {
  return state_->withLock([](const State& current) { return current.copies; });
}

void ScriptedVideoPlatform::setReplayDetection(std::optional<ProtectedContentMonitor::Detection> detection) {
  state_->withLock([&](State& current) { current.detection = std::move(detection); });
}

std::vector<std::filesystem::path> ScriptedVideoPlatform::replays() const {
  return state_->withLock([](const State& current) { return current.replays; });
}

}  // namespace quorvel

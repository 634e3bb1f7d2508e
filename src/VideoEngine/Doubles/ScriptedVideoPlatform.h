#pragma once
// Platform hooks for tests, on real files: the writers are ScriptedVideoWriters, and a "movie" is a file
// whose text is the number of seconds it plays (empty or anything else: not a movie), so that copies,
// cuts and lengths can be followed on disk. Copies, replays and writer failures are scripted. Safe to
// use from any thread; the hooks keep the state alive.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/Locked.h"
#include "VideoEngine/Doubles/ScriptedCallOrder.h"
#include "VideoEngine/Doubles/ScriptedVideoWriter.h"
#include "VideoEngine/VideoPlatform.h"

namespace quorvel {

class ScriptedVideoPlatform {
 public:
  struct Copy {
    std::filesystem::path source;
    std::filesystem::path destination;
    std::optional<double> upTo;
    bool operator==(const Copy&) const = default;
  };

  explicit ScriptedVideoPlatform(std::shared_ptr<ScriptedCallOrder> order = std::make_shared<ScriptedCallOrder>());

  // The hooks, with the extension "mov" and copies only when the platform finishes by copy.
  VideoPlatform platform(bool finishesByCopy = false) const;

  // A movie that plays `seconds`; without them an empty file, which is not a movie.
  static void writeMovie(const std::filesystem::path& file, std::optional<double> seconds);
  // The seconds a movie file plays; none for anything else.
  static std::optional<double> movieSeconds(const std::filesystem::path& file);

  void failNextWriter(WindowCaptureError error);
  std::vector<std::shared_ptr<ScriptedVideoWriter>> writers() const;
  // The latest writer made; the test fails on a null pointer when none was.
  std::shared_ptr<ScriptedVideoWriter> lastWriter() const;

  // Copies fail with this detail, leaving nothing at the destination; none lets them work again.
  void failCopies(std::optional<std::string> detail);
  // Copies succeed but leave an empty file, as a power cut before the data reached the disk would.
  void leaveEmptyCopies(bool empty);
  std::vector<Copy> copies() const;
  void setReplayDetection(std::optional<ProtectedContentMonitor::Detection> detection);
  std::vector<std::filesystem::path> replays() const;

 private:
  struct State {
    std::optional<WindowCaptureError> writerFailure;
    std::vector<std::shared_ptr<ScriptedVideoWriter>> writers;
    std::optional<std::string> copyFailure;
    bool emptyCopies = false;
    std::vector<Copy> copies;
    std::optional<ProtectedContentMonitor::Detection> detection;
    std::vector<std::filesystem::path> replays;
  };
  std::shared_ptr<ScriptedCallOrder> order_;
  std::shared_ptr<Locked<State>> state_;
};

}  // namespace quorvel

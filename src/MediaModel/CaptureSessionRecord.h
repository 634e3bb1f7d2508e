#pragma once
// The small JSON file beside a captured sound file that describes it: the sound file's name, rate and
// channels, the capture timeline that places host times in it, the now-playing events seen during the
// capture, the captured source and the wall-clock start.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "MediaModel/CaptureTimeline.h"
#include "MediaModel/NowPlayingEvent.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel {

struct CaptureSessionRecordError {
  enum class Kind {
    fileSystem,  // errorNumber says why
    encoding,    // a number that is not finite, or a text that is not UTF-8
    decoding,    // not JSON, too large or too deep, a key missing or of the wrong type
    timeline,    // the timeline is damaged
  };
  Kind kind = Kind::fileSystem;
  int errorNumber = 0;
  // The decoder's or encoder's words, or the timeline's reason.
  std::string detail;

  std::string reason() const;
  bool operator==(const CaptureSessionRecordError&) const = default;
};

struct CaptureSessionRecord {
  static constexpr std::int64_t currentVersion = 1;
  static constexpr const char* fileExtension = "session.json";
  // Larger files are refused unread.
  static constexpr std::size_t maximumFileSize = std::size_t{64} << 20;

  std::string audioFileName{};
  double sampleRate = 0;
  std::int64_t channelCount = 0;
  CaptureTimeline timeline{};
  std::vector<NowPlayingEvent> events{};
  std::string sourceDescription{};
  // Whole seconds are kept in the file.
  std::optional<std::chrono::system_clock::time_point> startedAt{};
  std::int64_t version = currentVersion;

  // The audio file's path with its last extension replaced by "session.json".
  static std::filesystem::path url(const std::filesystem::path& audioFile);

  // Pretty-printed with sorted keys, written whole to a hidden file beside `file` that then replaces
  // it; on any failure nothing at `file` changes.
  Expected<void, CaptureSessionRecordError> write(const std::filesystem::path& file,
                                                  const FileSystemCalls& calls = FileSystemCalls::live()) const;
  // A regular file, not through a link; never a partial record.
  static Expected<CaptureSessionRecord, CaptureSessionRecordError> read(const std::filesystem::path& file);

  bool operator==(const CaptureSessionRecord&) const = default;
};

void to_json(nlohmann::json& json, const CaptureSessionRecord& record);
void from_json(const nlohmann::json& json, CaptureSessionRecord& record);

}  // namespace quorvel

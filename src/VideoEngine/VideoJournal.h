#pragma once
// The per-recording journal: which movie file belongs to which recording, where it goes and how it is
// to be cut, so that a recording interrupted by a crash or a power loss is finished at the next launch.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Text/Uuid.h"
#include "VideoRecorderModel/VideoFormat.h"
#include "VideoRecorderModel/VideoSource.h"

namespace quorvel {

struct VideoJournal {
  Uuid id;
  // The movie to place: first the writer's own file, later a finished copy of it.
  std::filesystem::path temporaryPath;
  // The library that receives the recording, in its "Videos" folder.
  std::filesystem::path libraryRoot;
  VideoSource source;
  VideoFormat format;
  // To the whole second.
  std::chrono::system_clock::time_point startedAt;
  // Where the movie has to end because protected picture followed; 0 when nothing before it is real.
  std::optional<double> protectedCutAt;
  // `temporaryPath` names a complete passthrough copy, not the writer's own file.
  std::optional<bool> finishedCopy;
  std::optional<bool> recordsMicrophone;

  // The words of the copies beside the writer's file.
  static constexpr std::string_view keptCopy = "kept";
  static constexpr std::string_view finishedCopyWord = "finished";
  static constexpr std::string_view recoveredCopy = "recovered";

  // The writer's own movie, also once `temporaryPath` names a copy of it.
  std::filesystem::path originalURL() const;
  // A copy of the writer's movie for one of the words, beside it.
  std::filesystem::path copyURL(std::string_view word) const;

  // Compact UTF-8 JSON, "/" written as "\/", the identifier in upper case, the start time to the whole
  // second in UTC with "Z", absent optionals left out. Fails for a number that is not finite or a path
  // that is not UTF-8.
  Expected<std::string, Json::Error> encoded() const;
  // Unknown keys are ignored; a missing required key, a value of the wrong type, an unknown codec or
  // resolution, a frame rate other than 30 or 60, or a start time in any other form refuse the whole
  // journal.
  static std::optional<VideoJournal> decoded(std::string_view text);

  bool operator==(const VideoJournal&) const = default;
};

}  // namespace quorvel

#pragma once
// Writes the encoded bytes of one screenshot into the screenshots folder as
// "Screenshot YYYY-MM-DD HH.MM.SS.ext", dated in local time, with " (n)" from 2 up to 9999 added when
// the name is taken. The bytes first go to a hidden working file with a random name; an exclusive
// placement then gives it its final name, so an existing file is never replaced, not even when two
// writers race for one name. Three placement methods are tried in the configured order, so that file
// systems without renameat2's no-replace flag or without hard links still work. The hidden file is
// flushed before it is placed and the folder after, so that a power cut never leaves an empty picture
// under a final name. Every failure removes the hidden file and leaves nothing under a final name.
//
// A value without shared state: any number of writes may run at once, on any threads. A write blocks
// its thread for the file work, so callers run it off the main executor. This is the one rule for
// screenshot names; the series of screenshots names its pictures and folders with it too.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "CaptureBar/Choices/ScreenshotFormat.h"
#include "CaptureBar/Shots/ShotFileError.h"
#include "CaptureBar/Shots/ShotsFolderLocating.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/ExclusivePlacement.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

struct ShotFileWriter {
  // How the hidden file gets its final name; none replaces an existing file.
  using Placement = ExclusivePlacement::Method;
  static constexpr std::array<Placement, 3> allPlacements{Placement::exclusiveRename, Placement::link,
                                                          Placement::exclusiveCreate};
  static constexpr std::int64_t maximumCounter = 9999;

  using Bytes = std::span<const std::uint8_t>;
  // Writes the bytes to the hidden file; called on the writing thread.
  using WritesHidden = std::function<Expected<void, std::error_code>(Bytes, const std::filesystem::path&)>;

  ShotFileWriter(std::shared_ptr<const ShotsFolderLocating> folder, ProductIdentity identity,
                 std::optional<std::string> timeZone, std::vector<Placement> placements, WritesHidden writesHidden,
                 const FileSystemCalls& calls = FileSystemCalls::live());

  // Hidden screenshot files begin with identity.hiddenFilePrefix(hiddenFileKind()): ".<slug>-shot-".
  static ProductIdentity::HiddenFileKind hiddenFileKind() { return {"shot"}; }

  // The hidden write of the application: a new file (O_EXCL, never through a link, mode 644) that
  // fails when the name exists.
  static WritesHidden writingWithoutOverwriting(const FileSystemCalls& calls = FileSystemCalls::live());

  // "Screenshot 2026-03-04 05.06.07.png", dated in the ICU time zone named `timeZone` (an unknown name
  // counts as UTC); a counter of 2 or more adds " (n)" before the extension. Touches no file.
  static std::string fileName(std::chrono::system_clock::time_point capturedAt, const std::string& timeZone,
                              ScreenshotFormat format, std::int64_t counter);

  // The path under which the picture now lies.
  Expected<std::filesystem::path, ShotFileError> write(Bytes bytes, std::chrono::system_clock::time_point capturedAt,
                                                       ScreenshotFormat format) const;

  // Asked again at every write.
  std::shared_ptr<const ShotsFolderLocating> folder;
  // Gives the hidden file's prefix.
  ProductIdentity identity;
  // The ICU identifier of the zone names are dated in; none means the computer's zone at each write.
  std::optional<std::string> timeZone;
  // Tried in this order; a method found unsupported is dropped for the rest of that write.
  std::vector<Placement> placements;
  WritesHidden writesHidden;
  // The system calls of folder creation and placement; never null.
  const FileSystemCalls* calls;
};

}  // namespace quorvel

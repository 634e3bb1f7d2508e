#pragma once
// Puts a finished export under a free name without ever overwriting a file: the base name, else the
// base name with a counter, taken by an exclusive rename, a hard link or an exclusive create (the first
// the volume supports). The only file ever replaced is one the person agreed to replace, and only when
// it is a plain file in the target folder and not the recording being exported.
//
// A staged file is journalled with ExportLeftovers from `stage` until it is placed or discarded, so a
// crash's hidden file goes at a later launch's sweep. Removing leftovers and discarding never report
// errors and act only on hidden export names. Holds no state between calls; safe on any thread.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "Export/Placer/ExportStagedFile.h"
#include "Export/Values/ExportError.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class ExportFilePlacer {
 public:
  enum class Placement {
    exclusiveRename,  // rename that fails when the target exists
    link,             // a hard link at the target, then the staged name goes
    exclusiveCreate,  // an empty placeholder made exclusively, then the file renamed over it
  };
  static constexpr std::array<Placement, 3> allPlacements{Placement::exclusiveRename, Placement::link,
                                                          Placement::exclusiveCreate};
  // The highest counter tried in a name.
  static constexpr std::int64_t maximumCounter = 9'999;

  // Whose hidden-file prefix names staged files.
  ProductIdentity identity;
  // The ways of placing, in the order they are tried.
  std::vector<Placement> placements;

  explicit ExportFilePlacer(ProductIdentity identity,
                            std::vector<Placement> placements = {allPlacements.begin(), allPlacements.end()},
                            const FileSystemCalls& calls = FileSystemCalls::live());

  // Makes the folder and its missing parents: folderNotWritable when refused for permission or a
  // read-only volume, else folderUnavailable.
  Expected<void, ExportError> prepare(const std::filesystem::path& folder) const;
  // A hidden file name in `folder`, journalled as begun.
  ExportStagedFile stage(const std::filesystem::path& folder, std::string_view fileExtension) const;
  // `folder`/<hidden export prefix><new identifier>.<extension>.
  std::filesystem::path hiddenFile(const std::filesystem::path& folder, std::string_view fileExtension) const;
  bool isHiddenExport(const std::filesystem::path& file) const;

  // Places a staged file in `folder` and returns where it now is. On failure the staged file is gone.
  Expected<std::filesystem::path, ExportError> place(const ExportStagedFile& staged,
                                                     const std::filesystem::path& folder, std::string_view baseName,
                                                     std::string_view fileExtension,
                                                     const std::optional<std::filesystem::path>& replacing,
                                                     const std::optional<std::filesystem::path>& keeping) const;
  // The same for a bare file; `folder` none means the file's own folder. With `listing`, the file's
  // leftovers (hidden side files named after it) go first. On failure the file is gone.
  Expected<std::filesystem::path, ExportError> placeFile(const std::filesystem::path& file,
                                                         const std::optional<std::filesystem::path>& folder,
                                                         std::string_view baseName, std::string_view fileExtension,
                                                         const std::optional<std::filesystem::path>& replacing,
                                                         const std::optional<std::filesystem::path>& keeping,
                                                         bool listing) const;

  void discard(const ExportStagedFile& staged) const;
  // The file's leftovers and the file.
  void discardFile(const std::filesystem::path& file) const;
  // Removes the other entries of the file's folder whose names begin with the file's name, when that
  // name is a hidden export name; anything else is left alone.
  static void removeLeftovers(const std::filesystem::path& file,
                              const FileSystemCalls& calls = FileSystemCalls::live());

 private:
  enum class Attempt { placed, taken, unsupported, failed };
  struct AttemptResult {
    Attempt attempt = Attempt::placed;
    int error = 0;
  };

  AttemptResult attempt(Placement placement, const std::filesystem::path& file,
                        const std::filesystem::path& target) const;
  // The agreed file to replace, when it may be replaced.
  bool mayReplace(const std::filesystem::path& replaced, const std::filesystem::path& folder,
                  const std::optional<std::filesystem::path>& keeping) const;
  void remove(const std::filesystem::path& file, bool listing) const;

  const FileSystemCalls* calls_;
};

}  // namespace quorvel

#pragma once
// The sidecar files of one library folder: a hidden folder inside it holding one "<ID>.json" per item
// (the identifier in upper case). A file found under an item's name that is not a readable sidecar of
// that item is never overwritten: it is moved aside to "<ID>.json.unreadable" first.
//
// A stamp is a sidecar file's content modification time in seconds since 1970. The stamps listed and
// the stamp a write returns come from one and the same conversion, so a catch-up that compares them
// never mistakes an unchanged file for a changed one.
//
// Nothing here follows a symbolic link: linked entries are no sidecars, and a link in place of the
// folder makes it unlistable and unwritable.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LibraryIndex/LibraryIndexError.h"
#include "LibraryIndex/Sidecars/LibrarySidecar.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class SidecarFolder {
 public:
  // Larger files are not read: a day-long transcript stays far below this.
  static constexpr std::size_t maximumSidecarBytes = 128 * 1024 * 1024;

  struct Contents {
    // In ascending order of their identifier text.
    std::vector<LibrarySidecar> sidecars;
    // Files named like sidecars that could not be read as the sidecar of their name.
    std::size_t notRead = 0;
  };

  explicit SidecarFolder(std::filesystem::path url, const FileSystemCalls& calls = FileSystemCalls::live());

  // The sidecar folder's name inside a library folder: the hidden-file stem followed by "index".
  static std::string folderName(std::string_view hiddenFileStem);
  // "<ID>.json", the identifier in upper case.
  static std::string fileName(const Uuid& id);

  const std::filesystem::path& url() const { return url_; }

  // Every "<ID>.json" file (identifier in either case) with its stamp, from one listing; an unlistable
  // folder gives none.
  std::map<Uuid, double> stamps() const;
  // Every readable sidecar of the folder; an unlistable folder gives none and 0 not read.
  Contents readAll() const;
  // Writes the sidecar atomically (temporary file, flushed, renamed, folder flushed), creating the folder
  // and its parents when missing. Gives the written file's stamp, or nothing when it cannot be read back.
  Expected<std::optional<double>, LibraryIndexError> write(const LibrarySidecar& sidecar) const;
  // Removes the item's sidecar; a missing file or any failure is ignored.
  void remove(const Uuid& id) const;

 private:
  std::filesystem::path url_;
  const FileSystemCalls* calls_;
};

}  // namespace quorvel

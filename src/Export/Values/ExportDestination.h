#pragma once
// Where a movie export goes, as the person chose it in the save dialog.
#include <filesystem>
#include <optional>
#include <string>

namespace quorvel {

struct ExportDestination {
  std::filesystem::path folder;
  // The file name without the "mp4" extension.
  std::string baseName;
  // An existing file the person agreed to replace.
  std::optional<std::filesystem::path> replaces;

  // From the file the save dialog answered and whether a file is there already. Only an "mp4" name loses
  // its extension and only an existing "mp4" file is replaced; a name that is empty, "/", "." or ".."
  // gives none.
  static std::optional<ExportDestination> chosen(const std::filesystem::path& file, bool exists);

  bool replacesExisting() const { return replaces.has_value(); }

  bool operator==(const ExportDestination&) const = default;
};

}  // namespace quorvel

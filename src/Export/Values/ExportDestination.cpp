#include "Export/Values/ExportDestination.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quorvel {

std::optional<ExportDestination> ExportDestination::chosen(const std::filesystem::path& file, bool exists) {
  const std::string name = file.filename().string();
  const std::string extension = file.extension().string();
  const bool isMovie =
      std::equal(extension.begin(), extension.end(), std::string_view(".mp4").begin(), std::string_view(".mp4").end(),
                 [](unsigned char a, unsigned char b) { return std::tolower(a) == b; });
  const std::string baseName = isMovie ? file.stem().string() : name;
  // A path ending in "/" has an empty last component: it names a folder, not a file.
  if (baseName.empty() || baseName == "/" || baseName == "." || baseName == "..") return std::nullopt;
  ExportDestination destination{file.parent_path(), baseName, std::nullopt};
  if (exists && isMovie) destination.replaces = file;
  return destination;
}

}  // namespace quorvel

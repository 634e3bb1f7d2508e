#include "LibraryIndex/Items/LibraryFolder.h"

#include <nlohmann/json.hpp>
#include <string>

#include "LibraryIndex/Sidecars/RawValueJson.h"

namespace quorvel {

std::string_view toString(LibraryFolder folder) {
  switch (folder) {
    case LibraryFolder::pictures:
      return "pictures";
    case LibraryFolder::movies:
      return "movies";
  }
  return "pictures";
}

std::optional<LibraryFolder> libraryFolderFromString(std::string_view rawValue) {
  for (LibraryFolder folder : allLibraryFolders) {
    if (toString(folder) == rawValue) return folder;
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, LibraryFolder folder) { json = std::string(toString(folder)); }

void from_json(const nlohmann::json& json, LibraryFolder& folder) {
  folder = RawValueJson::read(json, libraryFolderFromString, "library folder");
}

}  // namespace quorvel

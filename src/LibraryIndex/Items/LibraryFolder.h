#pragma once
// One of the two library folders: pictures (screenshots, GIFs, series) and movies (recordings). The
// raw values are stored in the index.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class LibraryFolder { pictures, movies };

inline constexpr auto libraryFolderRawValues = rawValueTable<LibraryFolder>({
    {LibraryFolder::pictures, "pictures"},
    {LibraryFolder::movies, "movies"},
});
inline constexpr auto allLibraryFolders = libraryFolderRawValues.values();

constexpr std::string_view toString(LibraryFolder folder) { return libraryFolderRawValues.raw(folder); }
constexpr std::optional<LibraryFolder> libraryFolderFromString(std::string_view rawValue) {
  return libraryFolderRawValues.value(rawValue);
}

// The raw value as a JSON string; reading any other value throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, LibraryFolder folder);
void from_json(const nlohmann::json& json, LibraryFolder& folder);

}  // namespace quorvel

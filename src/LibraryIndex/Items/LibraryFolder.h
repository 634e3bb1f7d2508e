#pragma once
// One of the two library folders: pictures (screenshots, GIFs, series) and movies (recordings). The
// raw values are stored in the index.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace quorvel {

enum class LibraryFolder { pictures, movies };

inline constexpr std::array allLibraryFolders = {LibraryFolder::pictures, LibraryFolder::movies};

std::string_view toString(LibraryFolder folder);
std::optional<LibraryFolder> libraryFolderFromString(std::string_view rawValue);

// The raw value as a JSON string; reading any other value throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, LibraryFolder folder);
void from_json(const nlohmann::json& json, LibraryFolder& folder);

}  // namespace quorvel

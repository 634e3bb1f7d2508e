#pragma once
// What a library item is: a screenshot, a recording, a GIF or a series of screenshots. The raw values
// are stored in sidecars and in the index.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "QuorvelCore/RawValueTable.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"

namespace quorvel {

enum class LibraryItemKind { screenshot, recording, gif, series };

inline constexpr auto libraryItemKindRawValues = rawValueTable<LibraryItemKind>({
    {LibraryItemKind::screenshot, "screenshot"},
    {LibraryItemKind::recording, "recording"},
    {LibraryItemKind::gif, "gif"},
    {LibraryItemKind::series, "series"},
});
inline constexpr auto allLibraryItemKinds = libraryItemKindRawValues.values();

constexpr std::string_view toString(LibraryItemKind kind) { return libraryItemKindRawValues.raw(kind); }
// Exactly one of the raw values, case and all; nothing for any other text.
constexpr std::optional<LibraryItemKind> libraryItemKindFromString(std::string_view rawValue) {
  return libraryItemKindRawValues.value(rawValue);
}

// The kind whose files carry this extension (given without its dot, in any letter case). A series is a
// folder and is never found this way.
std::optional<LibraryItemKind> libraryItemKindFromFileExtension(std::string_view fileExtension);

// The lower-case extensions, without the dot, of the kind's files; empty for a series.
const std::set<std::string>& fileExtensions(LibraryItemKind kind);

// The readings the library asks for an item of the kind, in the order they are planned.
std::vector<UnderstandingJobKind> jobKinds(LibraryItemKind kind);

// The raw value as a JSON string; reading any other value throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, LibraryItemKind kind);
void from_json(const nlohmann::json& json, LibraryItemKind& kind);

}  // namespace quorvel

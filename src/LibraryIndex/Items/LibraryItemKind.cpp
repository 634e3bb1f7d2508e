/*
 * Ties each item kind to its file extensions, its readings and its JSON text. Lookup by extension
 * searches the same sets that fileExtensions() returns, so a new extension is added in one place.
 */
#include "LibraryIndex/Items/LibraryItemKind.h"

#include <map>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {

const std::set<std::string>& fileExtensions(LibraryItemKind kind) {
  static const std::map<LibraryItemKind, std::set<std::string>> extensions = {
      {LibraryItemKind::screenshot, {"png", "heic", "jpg", "jpeg"}},
      {LibraryItemKind::recording, {"mov", "mp4", "m4v"}},
      {LibraryItemKind::gif, {"gif"}},
  };
  // Static like the map, because the function returns a reference that must outlive the call;
  // series has no entry and ends up here.
  static const std::set<std::string> none;
  const auto found = extensions.find(kind);
  return found == extensions.end() ? none : found->second;
}

std::optional<LibraryItemKind> libraryItemKindFromFileExtension(std::string_view fileExtension) {
  std::string lowered(fileExtension);
  // Only ASCII letters are changed, whatever the locale: "HEIC" becomes "heic".
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // No extension stands in two sets, so the order of the kinds doesn't affect the result.
  for (LibraryItemKind kind : allLibraryItemKinds) {
    if (fileExtensions(kind).contains(lowered)) return kind;
  }
  return std::nullopt;
}

std::vector<UnderstandingJobKind> jobKinds(LibraryItemKind kind) {
  switch (kind) {
    case LibraryItemKind::screenshot:
      return {UnderstandingJobKind::shotText};
    case LibraryItemKind::recording:
      return {UnderstandingJobKind::transcript, UnderstandingJobKind::screenText};
    case LibraryItemKind::gif:
      // An empty list means no reading is asked for, while the kind still counts as known.
      return {};
    case LibraryItemKind::series:
      return {UnderstandingJobKind::seriesText};
  }
  return {};
}

void to_json(nlohmann::json& json, LibraryItemKind kind) { json = std::string(toString(kind)); }

void from_json(const nlohmann::json& json, LibraryItemKind& kind) {
  kind = RawValueJson::read(json, libraryItemKindRawValues, "library item kind");
}

}  // namespace quorvel

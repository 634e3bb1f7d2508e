/*
 * Carries a library folder through JSON as its raw string, with the shared table deciding which
 * texts are accepted.
 */
#include "LibraryIndex/Items/LibraryFolder.h"

#include <string>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {

void to_json(nlohmann::json& json, LibraryFolder folder) { json = std::string(toString(folder)); }

void from_json(const nlohmann::json& json, LibraryFolder& folder) {
  folder = RawValueJson::read(json, libraryFolderRawValues, "library folder");
}

}  // namespace quorvel

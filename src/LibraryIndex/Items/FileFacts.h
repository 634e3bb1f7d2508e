#pragma once
// The facts of a file or series folder lying at a place in a library folder. A series folder is a
// real folder (not a link) holding a manifest that summarises; any other entry is a library file when
// it is a regular file whose extension names a kind. Links are never followed.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "LibraryIndex/Items/FoundFile.h"
#include "LibraryIndex/Items/LibraryFolder.h"

namespace quorvel::FileFacts {

// Nothing when the entry is no library file. Dates are rounded to whole milliseconds; without a birth
// time on the file system, `createdAt` stays absent.
std::optional<FoundFile> of(const std::filesystem::path& url, LibraryFolder folder, std::string_view path,
                            const std::optional<std::string>& seriesManifestName);

// Only the series case of `of`.
std::optional<FoundFile> ofSeriesFolder(const std::filesystem::path& url, LibraryFolder folder, std::string_view path,
                                        const std::optional<std::string>& seriesManifestName);

}  // namespace quorvel::FileFacts

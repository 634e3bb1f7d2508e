#pragma once
// Whether a recording an earlier run or this one left unfinished names a movie inside a folder: such
// a folder must not be moved away under the recorder. Journals are only read, their paths only compared.
#include <filesystem>

namespace quorvel::UnfinishedRecordings {

// A journal's movie, or the writer's own file behind it, lies somewhere under `folder` (links
// resolved, the folder itself not counted). False when the journal folder is missing or holds none.
bool areNamed(const std::filesystem::path& folder, const std::filesystem::path& journalFolder);

}  // namespace quorvel::UnfinishedRecordings

/*
 * Looks through the journals for a movie path below a folder, comparing resolved paths as text.
 */
#include "ProductServices/LibraryRuntime/UnfinishedRecordings.h"

#include <string>

#include "Library/StandardizedPath.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/VideoJournal.h"

namespace quorvel::UnfinishedRecordings {

bool areNamed(const std::filesystem::path& folder, const std::filesystem::path& journalFolder) {
  std::string prefix = resolvedPath(folder).string();
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  // The closing slash keeps siblings out: "/a/shots/" does not match "/a/shots2/x.mp4". A root
  // folder, stripped to nothing above, becomes "/" again.
  prefix += '/';
  for (const VideoJournal& journal : VideoFiles::journals(journalFolder)) {
    for (const std::filesystem::path& movie : {journal.temporaryPath, journal.originalURL()}) {
      if (resolvedPath(movie).string().starts_with(prefix)) return true;
    }
  }
  return false;
}

}  // namespace quorvel::UnfinishedRecordings

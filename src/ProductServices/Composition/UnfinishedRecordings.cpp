/*
 * Tells whether a video journal in the journal folder names a movie inside a given folder, at any
 * depth. Both sides go through resolvedPath, so that a relative or linked spelling compares equal
 * to the real one.
 */
#include "ProductServices/Composition/UnfinishedRecordings.h"

#include <string>
#include <system_error>

#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/VideoJournal.h"

namespace quorvel::UnfinishedRecordings {
namespace {

// Made absolute and normal, links resolved as far as the path exists.
std::string resolvedPath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  if (error) resolved = std::filesystem::absolute(path, error).lexically_normal();
  return resolved.string();
}

}  // namespace

bool areNamed(const std::filesystem::path& folder, const std::filesystem::path& journalFolder) {
  std::string prefix = resolvedPath(folder);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  // The closing slash keeps /v/Shots from matching /v/Shots2/a.mp4. A folder of "/" is stripped to
  // nothing and becomes "/" again.
  prefix += '/';
  for (const VideoJournal& journal : VideoFiles::journals(journalFolder)) {
    for (const std::filesystem::path& movie : {journal.temporaryPath, journal.originalURL()}) {
      if (resolvedPath(movie).starts_with(prefix)) return true;
    }
  }
  return false;
}

}  // namespace quorvel::UnfinishedRecordings

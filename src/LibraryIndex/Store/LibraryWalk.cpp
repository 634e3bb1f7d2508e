/*
 * Lists the files of both library folders, one FolderWalk per root, and joins the sorted results.
 * The walk descends through open descriptors: each name is checked, and each subfolder opened,
 * relative to its parent's descriptor, while a string prefix carries the path relative to the
 * root. A regular file or a folder with a manifest goes to consider; other folders are visited in
 * turn.
 */
#include "LibraryIndex/Store/LibraryWalk.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <memory>

#include "LibraryIndex/Items/EntryStatus.h"
#include "LibraryIndex/Items/FileFacts.h"
#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel::LibraryWalk {
namespace {

struct FolderCloser {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

// The names in an open folder, hidden ones left out. The descriptor stays open for the caller.
std::vector<std::string> visibleNames(const FileDescriptor& folder) {
  std::vector<std::string> names;
  // closedir also closes the descriptor given to fdopendir, so the listing gets a duplicate;
  // otherwise the caller's folder would be closed before its entries are examined.
  const int listingDescriptor = ::dup(folder.get());
  if (listingDescriptor < 0) return names;
  std::unique_ptr<DIR, FolderCloser> listing(::fdopendir(listingDescriptor));
  if (!listing) {
    ::close(listingDescriptor);
    return names;
  }
  while (const dirent* entry = ::readdir(listing.get())) {
    if (entry->d_name[0] == '.') continue;
    names.emplace_back(entry->d_name);
  }
  return names;
}

FileDescriptor openFolderAt(int parent, const std::string& name) {
  return FileDescriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

class FolderWalk {
 public:
  FolderWalk(LibraryFolder folder, std::filesystem::path root, const std::optional<std::string>& manifestName)
      : folder_(folder), root_(std::move(root)), manifestName_(manifestName) {}

  std::vector<FoundFile> run() {
    const FileDescriptor root(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.isOpen()) visit(root, "", 0);
    std::sort(found_.begin(), found_.end(), [](const FoundFile& a, const FoundFile& b) { return a.path < b.path; });
    // Hands the list out by move, so a walk object is good for one run.
    return std::move(found_);
  }

 private:
  void visit(const FileDescriptor& folder, const std::string& prefix, int depth) {
    for (const std::string& name : visibleNames(folder)) {
      const std::string path = prefix + name;
      const auto status = EntryStatus::read(folder.get(), name);
      if (!status) continue;
      if (status->isRegularFile) {
        consider(path);
        continue;
      }
      if (!status->isDirectory) continue;
      const FileDescriptor inner = openFolderAt(folder.get(), name);
      if (!inner.isOpen()) continue;
      // Tested before the depth, so a series folder inside a folder at depth 256 is still
      // reported, while a plain one there is not entered.
      if (isSeriesFolder(inner)) {
        consider(path);
      } else if (depth < maximumDepth) {
        // With the prefix "2024/", the folder "may" is visited as "2024/may/", and a file in it is
        // recorded as "2024/may/a.png".
        visit(inner, path + "/", depth + 1);
      }
    }
  }

  bool isSeriesFolder(const FileDescriptor& folder) const {
    if (!manifestName_) return false;
    const auto manifest = EntryStatus::read(folder.get(), *manifestName_);
    return manifest && manifest->isRegularFile;
  }

  void consider(const std::string& path) {
    if (auto facts = FileFacts::of(root_ / path, folder_, path, manifestName_)) found_.push_back(std::move(*facts));
  }

  LibraryFolder folder_;
  std::filesystem::path root_;
  // A reference, so the optional given to the constructor must outlive the walk.
  const std::optional<std::string>& manifestName_;
  std::vector<FoundFile> found_;
};

}  // namespace

std::vector<FoundFile> walkFolders(const LibraryFolders& folders,
                                   const std::optional<std::string>& seriesManifestName) {
  std::vector<FoundFile> found;
  for (LibraryFolder folder : allLibraryFolders) {
    std::vector<FoundFile> inFolder = FolderWalk(folder, folders.url(folder), seriesManifestName).run();
    found.insert(found.end(), std::make_move_iterator(inFolder.begin()), std::make_move_iterator(inFolder.end()));
  }
  return found;
}

}  // namespace quorvel::LibraryWalk

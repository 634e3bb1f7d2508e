/*
 * Holds both library roots in resolved form and places files by comparing path text against them.
 * The constructor and both setters resolve what they are given, and place() brings a file's parent
 * into the same form before it tests the prefix. Equality and the hash therefore work on resolved
 * roots, not on the paths as passed in.
 */
#include "LibraryIndex/Items/LibraryFolders.h"

#include "Library/StandardizedPath.h"
#include "QuorvelCore/HashCombine.h"

namespace quorvel {

LibraryFolders::LibraryFolders(const std::filesystem::path& pictures, const std::filesystem::path& movies)
    : pictures_(resolvedPath(pictures)), movies_(resolvedPath(movies)) {}

LibraryFolders LibraryFolders::standard(const ProductIdentity& identity, const std::filesystem::path& picturesDirectory,
                                        const std::filesystem::path& moviesDirectory) {
  return LibraryFolders(picturesDirectory / identity.libraryFolderName(),
                        moviesDirectory / identity.libraryFolderName());
}

void LibraryFolders::setPictures(const std::filesystem::path& pictures) { pictures_ = resolvedPath(pictures); }

void LibraryFolders::setMovies(const std::filesystem::path& movies) { movies_ = resolvedPath(movies); }

const std::filesystem::path& LibraryFolders::url(LibraryFolder folder) const {
  return folder == LibraryFolder::pictures ? pictures_ : movies_;
}

std::string LibraryFolders::rootPath(const std::filesystem::path& folder) {
  std::string root = resolvedPath(folder).string();
  while (!root.empty() && root.back() == '/') root.pop_back();
  // Stripping first gives one slash whatever came in: "/" shrinks to nothing and becomes "/"
  // again.
  return root + "/";
}

std::optional<LibraryPlace> LibraryFolders::place(const std::filesystem::path& file) const {
  const std::filesystem::path standard = standardizedPath(file);
  // Without a last component, there is no name to join back onto the resolved parent.
  if (!standard.has_filename()) return std::nullopt;
  const std::string resolved = (resolvedPath(standard.parent_path()) / standard.filename()).string();
  for (LibraryFolder folder : allLibraryFolders) {
    const std::string root = rootPath(url(folder));
    // The size test rules out an empty inner path. With the root "/p/Lib/", "/p/Lib/a/b.png" is
    // placed as "a/b.png".
    if (resolved.size() > root.size() && resolved.starts_with(root)) {
      return LibraryPlace{folder, resolved.substr(root.size())};
    }
  }
  return std::nullopt;
}

}  // namespace quorvel

std::size_t std::hash<quorvel::LibraryFolders>::operator()(const quorvel::LibraryFolders& folders) const noexcept {
  std::size_t seed = 0;
  quorvel::hashCombine(seed, std::filesystem::hash_value(folders.pictures()));
  quorvel::hashCombine(seed, std::filesystem::hash_value(folders.movies()));
  return seed;
}

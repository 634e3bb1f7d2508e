#include "LibraryIndex/Items/LibraryFolders.h"

#include <system_error>

#include "Library/StandardizedPath.h"
#include "QuorvelCore/HashCombine.h"

namespace quorvel {
namespace {

// Standardised, then with every link resolved as far as the path exists; the part that does not exist
// yet is kept as written.
std::filesystem::path resolvedFolder(const std::filesystem::path& folder) {
  const std::filesystem::path standard = standardizedPath(folder);
  if (standard.empty()) return standard;
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(standard, error);
  if (error) return standard;
  if (resolved.has_relative_path() && !resolved.has_filename()) resolved = resolved.parent_path();
  return resolved;
}

}  // namespace

LibraryFolders::LibraryFolders(const std::filesystem::path& pictures, const std::filesystem::path& movies)
    : pictures_(resolvedFolder(pictures)), movies_(resolvedFolder(movies)) {}

LibraryFolders LibraryFolders::standard(const ProductIdentity& identity, const std::filesystem::path& picturesDirectory,
                                        const std::filesystem::path& moviesDirectory) {
  return LibraryFolders(picturesDirectory / identity.libraryFolderName(),
                        moviesDirectory / identity.libraryFolderName());
}

void LibraryFolders::setPictures(const std::filesystem::path& pictures) { pictures_ = resolvedFolder(pictures); }

void LibraryFolders::setMovies(const std::filesystem::path& movies) { movies_ = resolvedFolder(movies); }

const std::filesystem::path& LibraryFolders::url(LibraryFolder folder) const {
  return folder == LibraryFolder::pictures ? pictures_ : movies_;
}

std::string LibraryFolders::rootPath(const std::filesystem::path& folder) {
  std::string root = resolvedFolder(folder).string();
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root + "/";
}

std::optional<LibraryPlace> LibraryFolders::place(const std::filesystem::path& file) const {
  const std::filesystem::path standard = standardizedPath(file);
  if (!standard.has_filename()) return std::nullopt;
  const std::string resolved = (resolvedFolder(standard.parent_path()) / standard.filename()).string();
  for (LibraryFolder folder : allLibraryFolders) {
    const std::string root = rootPath(url(folder));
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

#pragma once
// The two library roots, and the rule that maps a file to its library folder and its path inside it.
//
// Roots are kept absolute, without "." or ".." components and with their symbolic links resolved, so
// that a root reached through a link places the same files. A file's own last component is never
// resolved: a link inside the library is placed as the link, and is never taken for what it points at.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "LibraryIndex/Items/LibraryFolder.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

struct LibraryPlace {
  LibraryFolder folder = LibraryFolder::pictures;
  // Relative to the folder's root, "/" between components.
  std::string path;

  bool operator==(const LibraryPlace&) const = default;
};

class LibraryFolders {
 public:
  LibraryFolders(const std::filesystem::path& pictures, const std::filesystem::path& movies);

  // The product's own folder inside the user's Pictures and Movies folders.
  static LibraryFolders standard(const ProductIdentity& identity, const std::filesystem::path& picturesDirectory,
                                 const std::filesystem::path& moviesDirectory);

  const std::filesystem::path& pictures() const { return pictures_; }
  const std::filesystem::path& movies() const { return movies_; }
  void setPictures(const std::filesystem::path& pictures);
  void setMovies(const std::filesystem::path& movies);

  const std::filesystem::path& url(LibraryFolder folder) const;

  // The folder that holds the file and the file's path inside it; pictures is tried first, so a file
  // under both roots (one inside the other) is placed in pictures. Nothing for a file outside both and
  // for a root itself.
  std::optional<LibraryPlace> place(const std::filesystem::path& file) const;

  // The resolved folder path with exactly one "/" at its end: the text file paths are matched against,
  // so that a sibling folder whose name merely begins with the root's name never matches.
  static std::string rootPath(const std::filesystem::path& folder);

  bool operator==(const LibraryFolders&) const = default;

 private:
  std::filesystem::path pictures_;
  std::filesystem::path movies_;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::LibraryFolders> {
  std::size_t operator()(const quorvel::LibraryFolders& folders) const noexcept;
};

#pragma once
// Where the library keeps its files: the two library folders, the index database and the
// understanding-job journal, and beside the database the folder of hand-in notes.
#include <filesystem>

#include "LibraryIndex/Items/LibraryFolders.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

struct LibraryLocations {
  LibraryFolders folders;
  std::filesystem::path databaseFile;
  std::filesystem::path journalFile;

  // "Handed in" beside the database file.
  std::filesystem::path handInNotes() const;

  // The product's folders in the person's Pictures and Videos folders; the database and the journal in
  // the product's data folder. Looks the folders up; creates nothing.
  static LibraryLocations standard(const ProductIdentity& identity);
  // A whole library below `root`: Pictures, Movies and Support.
  static LibraryLocations under(const ProductIdentity& identity, const std::filesystem::path& root);

  bool operator==(const LibraryLocations&) const = default;
};

}  // namespace quorvel

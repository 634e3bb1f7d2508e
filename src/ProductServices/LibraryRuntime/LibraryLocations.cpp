/*
 * Derives each library path from three base folders, which are either the user's own or subfolders
 * of one root.
 */
#include "ProductServices/LibraryRuntime/LibraryLocations.h"

#include "ProductServices/Files/UserFolders.h"

namespace quorvel {

namespace {

LibraryLocations locationsIn(const ProductIdentity& identity, const std::filesystem::path& pictures,
                             const std::filesystem::path& movies, const std::filesystem::path& support) {
  return {LibraryFolders::standard(identity, pictures, movies), support / "Library.sqlite",
          support / "Understanding jobs.json"};
}

}  // namespace

std::filesystem::path LibraryLocations::handInNotes() const { return databaseFile.parent_path() / "Handed in"; }

LibraryLocations LibraryLocations::standard(const ProductIdentity& identity) {
  return locationsIn(identity, UserFolders::pictures(), UserFolders::movies(),
                     UserFolders::applicationSupport(identity));
}

LibraryLocations LibraryLocations::under(const ProductIdentity& identity, const std::filesystem::path& root) {
  return locationsIn(identity, root / "Pictures", root / "Movies", root / "Support");
}

}  // namespace quorvel

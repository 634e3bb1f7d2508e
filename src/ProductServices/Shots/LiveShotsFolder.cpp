/*
 * Joins the Pictures folder and library folder name anew on each call.
 */
#include "ProductServices/Shots/LiveShotsFolder.h"

#include "ProductServices/Files/UserFolders.h"

namespace quorvel {

std::filesystem::path LiveShotsFolder::shotsFolder() const {
  return UserFolders::pictures() / identity_.libraryFolderName();
}

}  // namespace quorvel

/*
 * Joins the recording paths from a product identity and two base folders. `standard` takes the
 * parent of the product's data folder because the constructor appends the product's folder name
 * itself; without that step the name would appear twice.
 */
#include "ProductServices/Recorder/RecordingFolders.h"

#include "ProductServices/Files/UserFolders.h"

namespace quorvel {

RecordingFolders::RecordingFolders(const ProductIdentity& identity, const std::filesystem::path& movies,
                                   const std::filesystem::path& applicationSupport)
    : libraryRoot(movies / identity.libraryFolderName()),
      journalFolder(applicationSupport / identity.applicationSupportFolderName() / journalFolderName) {}

RecordingFolders RecordingFolders::standard(const ProductIdentity& identity) {
  // The product's data folder already ends in the product name.
  return RecordingFolders(identity, UserFolders::movies(), UserFolders::applicationSupport(identity).parent_path());
}

}  // namespace quorvel
